#include "fonts/FontData.h"

#include "fonts/FontHost.h"
#include "graphics/MemoryImage.h"
#include "resources/FolderPath.h"
#include "base/CommonUtils.h"

#include <cstdio>

namespace Lumo {

FontData::FontData()
{
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<unsigned char>(i);
}

FontData::~FontData() = default;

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
    FontLayer* layer = from ? &mLayers.emplace_back(*from) : &mLayers.emplace_back(this);
    mLayerMap[name] = layer;
    return layer;
}

bool FontData::Load(FontHost* app, const std::string& path)
{
    if (mLoaded)
        return false;
    mApp = app;
    mCurrentCommand.clear();
    mErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourcePath = path;
    mLoaded = ReadDescriptorFile(path);
    return true;
}

bool FontData::Error(const std::string& message)
{
    if (!mApp)
        return false;
    std::string text = mErrorHeader + message;
    if (!mCurrentCommand.empty())
        text += " on Line " + FormatString("%d:\r\n\r\n", mCurrentLine) + mCurrentCommand;
    mApp->ShowFatalPopup(text);
    return false;
}

bool FontData::LoadLegacy(MemoryImage* image, const std::string& path)
{
    if (mLoaded)
        return false;
    FontLayer* layer = AddLayer("", nullptr);
    layer->mImage = image;
    const int imageHeight = image ? image->GetHeight() : 0;
    layer->mDefaultHeight = imageHeight;
    layer->mAscent = imageHeight;

    FILE* file = std::fopen(LocateFolderFile(path).c_str(), "r");
    if (!file)
        return false;
    mSourcePath = path;

    // Each of the two header values that reads is kept, even when the other does not.
    std::fscanf(file, "%d%d", &layer->mChars[' '].mWidth, &layer->mAscent);

    int x = 0;
    for (;;) {
        char glyph[2] = {};
        int width = 0;
        const int fields = std::fscanf(file, "%1s%d", glyph, &width);
        if (fields < 1)
            break;
        if (fields < 2)
            width = 0;
        LayerCharInfo& info = layer->mChars[static_cast<unsigned char>(glyph[0])];
        info.mImageRect = Rect(x, 0, width, imageHeight);
        info.mWidth = width;
        x += width;
    }

    for (int c = 'A'; c <= 'Z'; ++c)
        if (layer->mChars[c].mWidth == 0 && layer->mChars[c + 32].mWidth != 0)
            mCharMap[c] = static_cast<unsigned char>(c + 32);
    for (int c = 'a'; c <= 'z'; ++c)
        if (layer->mChars[c].mWidth == 0 && layer->mChars[c - 32].mWidth != 0)
            mCharMap[c] = static_cast<unsigned char>(c - 32);

    mLoaded = true;
    std::fclose(file);
    return true;
}

}  // namespace Lumo
