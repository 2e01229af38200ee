/*
 * Holds one parsed font description, built in one of two ways. Load runs a descriptor file through
 * the DescParser reader, and RunCommand interprets each command to fill the layers and the
 * character map. LoadLegacy fills a single unnamed layer from an image and a plain-text width
 * file. Both refuse an object that is already loaded. AddRef and Release keep the reference count
 * shared by image fonts. Error turns reader and command failures into a popup through the host,
 * naming the file and, when one is running, the command and its line.
 */
#include "fonts/FontData.h"

#include "fonts/FontHost.h"
#include "graphics/MemoryImage.h"
#include "resources/FolderPath.h"
#include "base/CommonUtils.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace Lumo {

// Every byte starts by mapping to itself; only SetCharMap and the legacy letter-case folding
// change entries.
FontData::FontData()
{
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<unsigned char>(i);
}

FontData::~FontData() = default;

// The count starts at 0, so whoever creates the object must call AddRef once; ImageFont does this
// in its constructors.
FontData* FontData::AddRef()
{
    ++mRefCount;
    return this;
}

void FontData::Release()
{
    if (--mRefCount == 0)
        delete this;
}

FontLayer* FontData::AddLayer(const std::string& name, const FontLayer* from)
{
    // A std::list keeps earlier layer pointers in mLayerMap valid across this append. A copy takes
    // the source's owner pointer, tags, characters and image handle; a fresh layer is owned by
    // this object.
    FontLayer* layer = from ? &mLayers.emplace_back(*from) : &mLayers.emplace_back(this);
    // A name already present is re-pointed to the new layer, while the older layer stays in
    // mLayers.
    mLayerMap[name] = layer;
    return layer;
}

bool FontData::Load(FontHost* app, const std::string& path)
{
    // A second load would mix two descriptions in one object, so it is refused.
    if (mLoaded)
        return false;
    mApp = app;
    // Cleared so that an error raised before the first command runs carries no stale command text.
    mCurrentCommand.clear();
    mErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourcePath = path;
    // The outcome is kept only in mLoaded; callers that build layers check it rather than this
    // return value.
    mLoaded = ReadDescriptorFile(path);
    return true;
}

bool FontData::Error(const std::string& message)
{
    // Without a host, as with legacy fonts, a failure is silent but still fails.
    if (!mApp)
        return false;
    std::string text = mErrorHeader + message;
    if (!mCurrentCommand.empty())
        text += " on Line " + FormatString("%d:\r\n\r\n", mCurrentLine) + mCurrentCommand;
    mApp->ShowFatalPopup(text);
    return false;
}

namespace {

// The tokens of a legacy width file, taken as the C scanner takes "%d" and "%1s", except that
// a number outside the int range is refused rather than left undefined.
class WidthFileReader {
public:
    enum class Number { kRead, kMissing, kOutOfRange };

    explicit WidthFileReader(std::string text) : mText(std::move(text)) {}

    // The next character that is not blank; false at the end.
    bool Glyph(char* out)
    {
        SkipBlanks();
        if (mPos == mText.size())
            return false;
        *out = mText[mPos++];
        return true;
    }

    // A missing number consumes nothing, so the same text is read again as a glyph. An
    // out-of-range number still consumes its digits.
    Number Int(int* out)
    {
        SkipBlanks();
        const char* start = mText.c_str() + mPos;
        char* end = nullptr;
        // Reset so that an ERANGE left by an earlier call is not taken as this call's overflow.
        errno = 0;
        const long long value = std::strtoll(start, &end, 10);
        if (end == start)
            return Number::kMissing;
        mPos += static_cast<size_t>(end - start);
        if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return Number::kOutOfRange;
        *out = static_cast<int>(value);
        return Number::kRead;
    }

private:
    void SkipBlanks()
    {
        while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos])))
            ++mPos;
    }

    std::string mText;
    size_t mPos = 0;
};

// Binary mode, so line endings reach the reader unchanged; an unopenable file gives nullopt.
std::optional<std::string> ReadPlainFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

bool FontData::LoadLegacy(MemoryImage* image, const std::string& path)
{
    if (mLoaded)
        return false;
    // The layer is added before the width file is read, so a missing file still leaves it in the
    // object, with mLoaded false.
    FontLayer* layer = AddLayer("", nullptr);
    layer->mImage = image;
    const int imageHeight = image ? image->GetHeight() : 0;
    layer->mDefaultHeight = imageHeight;
    layer->mAscent = imageHeight;

    std::optional<std::string> text = ReadPlainFile(LocateFolderFile(path));
    if (!text)
        return false;
    mSourcePath = path;
    WidthFileReader reader(std::move(*text));
    using Number = WidthFileReader::Number;

    // Each of the two header values that reads is kept, even when the other does not.
    Number header = reader.Int(&layer->mChars[' '].mWidth);
    if (header == Number::kRead)
        header = reader.Int(&layer->mAscent);
    if (header == Number::kOutOfRange)
        return false;

    // In 64 bits: glyph positions that pass the int limit refuse the file instead of wrapping.
    int64_t x = 0;
    char glyph;
    // Glyphs are laid side by side along one strip of the image. For example, "A5B7" puts A at x 0
    // with width 5 and B at x 5 with width 7. A glyph without a number gets width 0 at the current
    // x.
    while (reader.Glyph(&glyph)) {
        int width = 0;
        if (reader.Int(&width) == Number::kOutOfRange || x + width > INT_MAX ||
            x + width < INT_MIN)
            return false;
        LayerCharInfo& info = layer->mChars[static_cast<unsigned char>(glyph)];
        info.mImageRect = Rect(static_cast<int>(x), 0, width, imageHeight);
        info.mWidth = width;
        x += width;
    }

    // A letter with no width in one case borrows the other case. For example, if 'A' has width 0
    // and 'a' has width 6, 'A' maps to 'a'.
    for (int c = 'A'; c <= 'Z'; ++c)
        if (layer->mChars[c].mWidth == 0 && layer->mChars[c + 32].mWidth != 0)
            mCharMap[c] = static_cast<unsigned char>(c + 32);
    for (int c = 'a'; c <= 'z'; ++c)
        if (layer->mChars[c].mWidth == 0 && layer->mChars[c - 32].mWidth != 0)
            mCharMap[c] = static_cast<unsigned char>(c - 32);

    mLoaded = true;
    return true;
}

}  // namespace Lumo
