// The font loader: system fonts, fonts from a descriptor or from an image and a width file,
// and aliases of loaded fonts.
#include <mutex>

#include "fonts/FontData.h"
#include "fonts/ImageFont.h"
#include "fonts/SysFont.h"
#include "graphics/DDImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceManagerHost.h"
#include "base/CommonUtils.h"

namespace Lumo {

bool ResourceManager::LoadFontResource(FontRes* res) {
    std::lock_guard lock(mLock);
    std::unique_ptr<Font> font;
    if (res->mSysFont) {
        bool bold = res->mBold;
        bool simulatedBold = false;
        // When CheckWindowsVersion answers true, the face is not asked for bold; the bold look
        // comes from double strike instead.
        if (CheckWindowsVersion()) {
            simulatedBold = bold;
            bold = false;
        }
        auto sysFont =
            std::make_unique<SysFont>(res->mPath, res->mSize, bold, res->mItalic, res->mUnderline);
        sysFont->mShadow = res->mShadow;
        sysFont->mDoubleStrike = simulatedBold;
        font = std::move(sysFont);
    } else if (!res->mImagePath.empty()) {
        // The record keeps the image because the ImageFont is given only a raw pointer to it.
        res->mImage.reset(mApp->LoadImageAsSurface(res->mImagePath, true));
        if (!res->mImage)
            return ReportError(FormatString("Failed to load image: %s", res->mImagePath.c_str()));
        font = std::make_unique<ImageFont>(res->mImage.get(), res->mPath);
    } else if (res->mPath.starts_with("!ref:")) {
        // 5 is the length of "!ref:"; the referenced font must already be loaded, so it has to
        // come earlier in loading order.
        const std::string refId = res->mPath.substr(5);
        Font* ref = FindFontRes(refId);
        if (ref == nullptr) return ReportError("Ref font not found: " + refId);
        font.reset(ref->Clone());
    } else {
        font = std::make_unique<ImageFont>(mApp, res->mPath);
    }

    // Whichever branch made an ImageFont, it must hold loaded font data, or the record stays
    // unloaded.
    if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
        if (imageFont->mFontData == nullptr || !imageFont->mFontData->mLoaded)
            return ReportError(FormatString("Failed to load font: %s", res->mPath.c_str()));
        static const char kTagSeparators[] = ", \t\r\n";
        const std::string& tags = res->mTags;
        bool added = false;
        size_t start = 0;
        // Tags are split on commas and blanks, so "a, b\tc" adds a, b and c; at the last tag end
        // is npos, the substring runs to the end and the loop stops.
        while ((start = tags.find_first_not_of(kTagSeparators, start)) != std::string::npos) {
            const size_t end = tags.find_first_of(kTagSeparators, start);
            imageFont->AddTag(tags.substr(start, end - start));
            added = true;
            start = end;
        }
        if (added) imageFont->EnsureActiveLayers();
    }
    res->mFont = std::move(font);
    ResourceLoaded(res);
    return true;
}

}  // namespace Lumo
