// Decides whether the adapter can be trusted with the 3-D route: identifies it, checks its
// memory, consults a per-user cache keyed by its identifier, judges it by its driver's age
// and two card lists, and draws five blending and clipping tests on a small device whose
// pixels it reads back. The outcome is a failure reason, a warning or neither; it is cached
// and passed through the demo stream.
#pragma once
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/Device3D.h"

namespace Lumo {

class DisplayHost;

class D3DTestImage {
public:
    virtual ~D3DTestImage() = default;

    std::unique_ptr<uint32_t[]> mBits;
    int mWidth = 0;
    int mHeight = 0;

    void Create(int width, int height);
    void FillRect(int x, int y, int width, int height, uint32_t argb);
    // Odd columns white, even columns black.
    void MakeStripes();
    // Squared distance of the red, green and blue bytes; alpha ignored.
    static int ColorDistanceSq(uint32_t a, uint32_t b);
    // Over the top-left width x height pixels: errors = pixels farther than 768 from the
    // expected colour; true when all of them equal the first pixel.
    bool CheckUniformColor(uint32_t expected, int& errors, int width, int height) const;
    int CountStripeErrors(int width, int height, int x, int y) const;
};

// True after a test when the device offered A8R8G8B8 textures.
extern bool gTest3DHas8888;

class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : mMessage(std::move(message)) {}
        const char* what() const noexcept override { return mMessage.c_str(); }

    private:
        std::string mMessage;
    };

    explicit D3DTester(DisplayHost* app);
    virtual ~D3DTester();
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;

    void SetVidMemoryConstraints(uint32_t minimumMB, uint32_t recommendedMB);
    void TestD3D(plat::DeviceFactory3D* factory);
    bool DoTest(plat::DeviceFactory3D* factory);
    bool RunTests();
    bool TestAlphaBlend();
    bool TestAdditiveBlend();
    bool TestAlphaAddBlend();
    bool TestAlphaModulate();
    bool TestClipping();

    bool ReadCachedResult();
    void WriteCachedResult();
    // Nothing when the file cannot be opened, else whether a line of it occurs in the
    // description (case ignored). The lists are plain files in the working folder, not
    // entries of the game's archive: an installation's own lists, beside the game.
    std::optional<bool> FileListContains(const std::string& file, const std::string& description) const;
    bool IsSupportedCard(const std::string& description) const;
    void CopyPrimaryToImage();
    bool IsFullyOk() const { return mFailureReason.empty() && mWarning.empty(); }
    void CloseRegKey();

    const std::string& GetFailureReason() const { return mFailureReason; }
    const std::string& GetWarning() const { return mWarning; }
    bool IsFreshResult() const { return mFreshResult; }
    const std::string& GetDescription() const { return mDescription; }
    int GetDriverYear() const { return mDriverYear; }
    const D3DTestImage& GetTestImage() const { return mTestImage; }
    // The settings key of the cache: "SOFTWARE\<registry key>\Test3D".
    std::string CacheKey() const;

private:
    bool Fail(const std::string& text);
    bool Warn(const std::string& text);
    void CheckDXError(plat::HResult hr, const std::string& operation);
    // Draws the two layers of a blend test and compares the read-back pixels.
    bool BlendTest(uint32_t srcBlend, uint32_t destBlend, bool modulate, uint32_t image1, uint32_t color1,
                   uint32_t image2, uint32_t color2, uint32_t expected, const char* failText, const char* warnText);
    void BeginTestScene(uint32_t srcBlend, uint32_t destBlend, bool modulate);
    void DrawTestImage(const D3DTestImage& image, float x, float y, uint32_t color);
    void EndTestScene();

    DisplayHost* mApp;
    plat::DeviceFactory3D* mFactory = nullptr;
    std::unique_ptr<plat::Device3D> mDevice;  // drawing into the 100 x 100 test target
    std::unique_ptr<plat::Texture3D> mTexture1;
    std::unique_ptr<plat::Texture3D> mTexture2;
    bool mCacheOpen = false;
    std::array<uint8_t, 16> mDisplayGuid{};
    std::string mDriver;
    std::string mDescription;
    D3DTestImage mTestImage;
    std::string mFailureReason;
    std::string mWarning;
    uint32_t mMinVidMemory = 0;
    uint32_t mRecVidMemory = 0;
    bool mUseCache = true;
    bool mWriteCache = false;
    bool mFreshResult = false;
    int mDriverYear = 0;
};

}  // namespace Lumo
