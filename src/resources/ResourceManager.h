// The records of every image, sound and font the resource manifest declares, filed by id
// and by group, and the reader of the manifest. Reading loads nothing.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fonts/Font.h"
#include "graphics/CelAnimInfo.h"
#include "graphics/Image.h"

namespace Lumo {

class XMLElement;
class XMLParser;

class ResourceManager {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        // Releases whatever was loaded for the record.
        virtual void DeleteResource() {}

        int mType = ResType_Image;
        std::string mId;        // with the id prefix
        std::string mResGroup;  // the section that declared it
        std::string mPath;      // with the default path, unless it begins with '!'
        std::map<std::string, std::string> mXMLAttributes;
        bool mFromProgram = false;  // "!program": made by the program, never loaded
    };

    struct ImageRes : BaseRes {
        ImageRes() { mType = ResType_Image; }

        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mMinimizeSubdivisions = false;
        int mRows = 1;
        int mCols = 1;
        uint32_t mAlphaColor = 0xFFFFFF;
        CelAnimInfo mAnimInfo;
    };

    struct SoundRes : BaseRes {
        SoundRes() { mType = ResType_Sound; }

        int mSoundId = -1;
        double mVolume = -1.0;  // below 0: not given
        int mPanning = 0;
    };

    struct FontRes : BaseRes {
        FontRes() { mType = ResType_Font; }

        std::unique_ptr<Font> mFont;    // null until loaded
        std::unique_ptr<Image> mImage;  // the layer image of an image-plus-widths font
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::list<BaseRes*>;

    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // True when the whole manifest was read without an error.
    bool ReadManifest(const std::string& fileName);

    // Only the first error of a run is kept; always false.
    bool ReportError(const std::string& message);
    std::string GetErrorMessage() const { return mError; }
    bool HasFailed() const { return mHasFailed; }

    // One integer (as atoi reads it) from the start and after every comma.
    static void ReadIntList(const std::string& text, std::vector<int>& out);

protected:
    // Takes the record; it is registered under its id, or deleted on failure.
    virtual bool ReadCommonAttributes(const XMLElement& element, std::unique_ptr<BaseRes> res,
                                      ResMap& map);
    virtual bool ReadSoundElement(const XMLElement& element);
    virtual bool ReadImageElement(const XMLElement& element);
    virtual bool ReadFontElement(const XMLElement& element);
    virtual bool ReadSetDefaultsElement(const XMLElement& element);
    virtual bool ReadGroupElements(const XMLElement& section);

    bool ReadGroups();


    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    std::unique_ptr<XMLParser> mXMLParser;  // only while the manifest is read
    std::string mError;
    bool mHasFailed = false;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    std::map<std::string, ResList> mResGroupMap;
    ResList* mCurResGroupList = nullptr;

private:
    // A new record of the kind with the common attributes read and filed; null on failure.
    template <class Res>
    Res* ReadNewRecord(const XMLElement& element, ResMap& map);
};

}  // namespace Lumo
