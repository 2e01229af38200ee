// The loaders that turn one manifest record into a loaded image, sound id or font.
#include <algorithm>
#include <mutex>

#include "audio/SoundManager.h"
#include "graphics/DDImage.h"
#include "resources/ImageLib.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceManagerHost.h"
#include "base/CommonUtils.h"

namespace Lumo {

namespace {

// The low byte of each alpha pixel (blue, or the grey level) becomes the target's alpha.
uint32_t WithAlpha(uint32_t pixel, uint32_t alphaPixel) {
    return (pixel & 0x00FFFFFF) | (alphaPixel << 24);
}

}  // namespace

void ResourceManager::SoundRes::DeleteResource() {
    if (mSoundId >= 0 && mSoundManager != nullptr) mSoundManager->FreeSound(mSoundId);
    mSoundId = -1;
    mSoundManager = nullptr;
}

bool ResourceManager::LoadImageResource(ImageRes* res) {
    std::lock_guard lock(mLock);
    // An image made from an alpha companion alone takes the record's colour.
    ImageLib::gAlphaComposeColor = res->mAlphaColor;
    bool isNew = false;
    SharedImageHandle handle =
        mApp->AcquireSharedImage(mLoadPathPrefix + res->mPath, res->mVariant, &isNew);
    ImageLib::gAlphaComposeColor = 0xFFFFFF;

    DDImage* image = handle.GetDDImage();
    if (image == nullptr) {
        if (mAllowMissingProgramResources) return true;
        return ReportError(FormatString("Failed to load image: %s", res->mPath.c_str()));
    }
    // A cached image has had its alpha merged by the record that loaded it.
    if (isNew) {
        if (!res->mAlphaImage.empty() && !LoadAlphaImage(res, image)) return false;
        if (!res->mAlphaGridImage.empty() && !LoadAlphaGridImage(res, image)) return false;
    }

    image->RecomputeTransAlpha();
    res->mImage = handle;
    image->mDropPixelsWanted = res->mPurgeBits;
    if (res->mDDSurface) {
        image->RecomputeTransAlpha();
        if (!image->mHasTranslucent) {
            image->mSurfaceWanted = true;
            image->mDropPixelsWanted = true;
        }
    }
    if (res->mPalletize) {
        if (image->mSurface == nullptr)
            image->ConvertToPalette();
        else
            image->mPalettizeWanted = true;
    }
    if (res->mA4R4G4B4) image->mTextureHints |= 4;
    if (res->mA8R8G8B8) image->mTextureHints |= 8;
    if (res->mMinimizeSubdivisions) image->mTextureHints |= 1;
    if (res->mAnimInfo.mAnimType != CelAnimInfo::ANIM_NONE)
        image->mAnimInfo = std::make_unique<CelAnimInfo>(res->mAnimInfo);
    // A cel size is a division by these: a value that did not parse (0) counts as 1.
    image->mNumRows = std::max(res->mRows, 1);
    image->mNumCols = std::max(res->mCols, 1);
    // The image keeps its pixels until a surface, texture or native copy holds them: the
    // screen is drawn from one of those.
    if (image->mDropPixelsWanted) image->DropPixels();

    ResourceLoaded(res);
    return true;
}

bool ResourceManager::LoadAlphaImage(ImageRes* res, MemoryImage* image) {
    std::lock_guard lock(mLock);
    std::unique_ptr<ImageLib::Image> alpha =
        ImageLib::LoadImageFile(mLoadPathPrefix + res->mAlphaImage, true);
    if (!alpha)
        return ReportError(FormatString("Failed to load image: %s", res->mAlphaImage.c_str()));
    if (alpha->mWidth != image->mWidth || alpha->mHeight != image->mHeight)
        return ReportError(FormatString("AlphaImage size mismatch between %s and %s",
                                        res->mPath.c_str(), res->mAlphaImage.c_str()));
    uint32_t* pixels = image->GetPixels();
    if (pixels == nullptr)
        return ReportError(FormatString("Failed to load image: %s", res->mPath.c_str()));
    const size_t count = size_t(image->PixelCount());
    for (size_t i = 0; i < count; ++i) pixels[i] = WithAlpha(pixels[i], alpha->mBits[i]);
    image->MarkPixelsChanged();
    return true;
}

bool ResourceManager::LoadAlphaGridImage(ImageRes* res, MemoryImage* image) {
    std::lock_guard lock(mLock);
    std::unique_ptr<ImageLib::Image> grid = ImageLib::LoadImageFile(res->mAlphaGridImage, true);
    if (!grid)
        return ReportError(
            FormatString("Failed to load image: %s", res->mAlphaGridImage.c_str()));
    // Without a whole cel grid there is no cel size to match: that is a mismatch too.
    const bool hasCels = res->mRows > 0 && res->mCols > 0;
    const int celWidth = hasCels ? image->mWidth / res->mCols : 0;
    const int celHeight = hasCels ? image->mHeight / res->mRows : 0;
    if (!hasCels || grid->mWidth != celWidth || grid->mHeight != celHeight)
        return ReportError(FormatString("GridAlphaImage size mismatch between %s and %s",
                                        res->mPath.c_str(), res->mAlphaGridImage.c_str()));
    uint32_t* pixels = image->GetPixels();
    if (pixels == nullptr)
        return ReportError(FormatString("Failed to load image: %s", res->mPath.c_str()));
    for (int row = 0; row < res->mRows; ++row)
        for (int col = 0; col < res->mCols; ++col)
            for (int y = 0; y < celHeight; ++y) {
                uint32_t* line = pixels + size_t(row * celHeight + y) * size_t(image->mWidth) +
                                 size_t(col * celWidth);
                const uint32_t* alphaLine = grid->mBits.data() + size_t(y) * size_t(celWidth);
                for (int x = 0; x < celWidth; ++x) line[x] = WithAlpha(line[x], alphaLine[x]);
            }
    image->MarkPixelsChanged();
    return true;
}

bool ResourceManager::LoadSoundResource(SoundRes* res) {
    std::lock_guard lock(mLock);
    SoundManager* sounds = mApp->GetSoundManager();
    const int id = sounds != nullptr ? sounds->FindUnusedId() : -1;
    if (id < 0) return ReportError("Out of free sound ids");
    if (!sounds->LoadSoundFile(id, res->mPath))
        return ReportError(FormatString("Failed to load sound: %s", res->mPath.c_str()));
    if (res->mVolume >= 0) sounds->SetBaseVolume(id, res->mVolume);
    if (res->mPanning != 0) sounds->SetBasePan(id, res->mPanning);
    res->mSoundId = id;
    res->mSoundManager = sounds;
    ResourceLoaded(res);
    return true;
}

}  // namespace Lumo
