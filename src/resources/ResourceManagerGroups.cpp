// Loading, counting and releasing resources by group, and the lookups the binders use.
#include <mutex>

#include "fonts/FontData.h"
#include "resources/ResourceManager.h"
#include "base/CommonUtils.h"

namespace Lumo {

namespace {

// A record counts as loaded when it holds an image, a sound id other than -1, or a font.
bool IsLoaded(const ResourceManager::BaseRes& res) {
    switch (res.mType) {
    case ResourceManager::ResType_Image:
        return static_cast<const ResourceManager::ImageRes&>(res).mImage.GetImage() != nullptr;
    case ResourceManager::ResType_Sound:
        return static_cast<const ResourceManager::SoundRes&>(res).mSoundId != -1;
    case ResourceManager::ResType_Font:
        return static_cast<const ResourceManager::FontRes&>(res).mFont != nullptr;
    }
    return false;
}

}  // namespace

void ResourceManager::SetLoadPathPrefix(std::string prefix) {
    std::lock_guard lock(mLock);
    mLoadPathPrefix = std::move(prefix);
}

void ResourceManager::SetAllowMissingImages(bool allow) {
    std::lock_guard lock(mLock);
    mAllowMissingProgramResources = allow;
}

void ResourceManager::BeginGroupLoad(const std::string& group) {
    std::lock_guard lock(mLock);
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    mCurResGroupList = &mResGroupMap[group];
    // Clearing the error lets a new group load go ahead after an earlier failure; the iterator
    // starts at the group's first record, in declaration order.
    mCurResGroupListItr = mCurResGroupList->begin();
}

bool ResourceManager::LoadNextInGroup() {
    std::lock_guard lock(mLock);
    // With no group begun there is no list; after the manifest is read the iterator sits at a
    // list's end, so the answer is false there too.
    if (mHasFailed || mCurResGroupList == nullptr) return false;
    while (mCurResGroupListItr != mCurResGroupList->end()) {
        // The iterator moves on before loading, so a failed record is not tried again; records
        // already loaded or made by the program are passed over, so each call loads at most one.
        BaseRes* res = *mCurResGroupListItr++;
        if (res->mFromProgram || IsLoaded(*res)) continue;
        switch (res->mType) {
        case ResType_Image:
            return LoadImageResource(static_cast<ImageRes*>(res));
        case ResType_Sound:
            return LoadSoundResource(static_cast<SoundRes*>(res));
        case ResType_Font:
            return LoadFontResource(static_cast<FontRes*>(res));
        }
    }
    return false;
}

bool ResourceManager::LoadGroup(const std::string& group) {
    std::lock_guard lock(mLock);
    BeginGroupLoad(group);
    while (LoadNextInGroup()) {
    }
    // Only a full load with no error puts the group in mLoadedGroups.
    if (mHasFailed) return false;
    mLoadedGroups.insert(group);
    return true;
}

bool ResourceManager::IsGroupLoaded(const std::string& group) {
    std::lock_guard lock(mLock);
    return mLoadedGroups.count(group) != 0;
}

void ResourceManager::UnloadGroup(const std::string& group) {
    std::lock_guard lock(mLock);
    UnloadGroupInMap(mImageMap, group);
    UnloadGroupInMap(mSoundMap, group);
    UnloadGroupInMap(mFontMap, group);
    mLoadedGroups.erase(group);
    // The listener hears of the group only after its resources are released.
    if (mGroupUnloaded) mGroupUnloaded(group);
}

void ResourceManager::UnloadGroupInMap(ResMap& map, const std::string& group) {
    std::lock_guard lock(mLock);
    // An empty group name matches every record.
    for (auto& [id, res] : map)
        if (group.empty() || res->mResGroup == group) res->DeleteResource();
}

int ResourceManager::CountGroupResourcesInMap(const std::string& group, const ResMap& map) {
    std::lock_guard lock(mLock);
    // An empty group counts every record, program-made ones included.
    if (group.empty()) return static_cast<int>(map.size());
    int count = 0;
    for (const auto& [id, res] : map)
        if (res->mResGroup == group && !res->mFromProgram) ++count;
    return count;
}

int ResourceManager::CountGroupImages(const std::string& group) {
    return CountGroupResourcesInMap(group, mImageMap);
}

int ResourceManager::CountGroupSounds(const std::string& group) {
    return CountGroupResourcesInMap(group, mSoundMap);
}

int ResourceManager::CountGroupFonts(const std::string& group) {
    return CountGroupResourcesInMap(group, mFontMap);
}

std::vector<ImageDecodeAhead::Request> ResourceManager::GroupImageFiles(const std::string& group) {
    std::lock_guard lock(mLock);
    std::vector<ImageDecodeAhead::Request> files;
    // find rather than [] so that asking about an unknown group adds no empty entry.
    auto found = mResGroupMap.find(group);
    if (found == mResGroupMap.end()) return files;
    for (const BaseRes* res : found->second) {
        if (res->mFromProgram) continue;
        if (res->mType == ResType_Image) {
            const auto* image = static_cast<const ImageRes*>(res);
            // Images already loaded are left out, and only image paths get the load path prefix.
            if (!image->mImage.GetImage()) files.push_back({mLoadPathPrefix + image->mPath, image->mAlphaColor});
        } else if (res->mType == ResType_Font) {
            // Font images load under the default colour of an image made from alpha alone.
            const auto* font = static_cast<const FontRes*>(res);
            // System fonts, aliases and fonts already loaded read no image files.
            if (font->mFont || font->mSysFont || font->mPath.starts_with("!ref:")) continue;
            if (!font->mImagePath.empty()) {
                files.push_back({font->mImagePath});
                continue;
            }
            for (std::string& file : DescriptorImageFiles(font->mPath)) files.push_back({std::move(file)});
        }
    }
    return files;
}

int ResourceManager::CountGroupResources(const std::string& group) {
    return CountGroupImages(group) + CountGroupSounds(group) + CountGroupFonts(group);
}

void ResourceManager::ResourceLoaded(BaseRes*) {}

SharedImageHandle ResourceManager::GetImageOrThrow(const std::string& id) {
    std::lock_guard lock(mLock);
    auto it = mImageMap.find(id);
    if (it != mImageMap.end()) {
        auto& res = static_cast<ImageRes&>(*it->second);
        if (res.mImage.GetImage() != nullptr) return res.mImage;
    }
    // While missing images are allowed, an unknown or unloaded id gives an empty handle and
    // records no error.
    if (mAllowMissingProgramResources) return SharedImageHandle();
    ReportError(FormatString("Image resource not found: %s", id.c_str()));
    // The thrown text is the first error of the run, which can be older than this lookup's own
    // report.
    throw ResourceManagerException(GetErrorMessage());
}

int ResourceManager::GetSoundOrThrow(const std::string& id) {
    std::lock_guard lock(mLock);
    auto it = mSoundMap.find(id);
    if (it != mSoundMap.end()) {
        int soundId = static_cast<SoundRes&>(*it->second).mSoundId;
        if (soundId != -1) return soundId;
    }
    ReportError(FormatString("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorMessage());
}

Font* ResourceManager::GetFontOrThrow(const std::string& id) {
    std::lock_guard lock(mLock);
    if (Font* font = FindFontRes(id)) return font;
    ReportError(FormatString("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorMessage());
}

Font* ResourceManager::FindFontRes(const std::string& id) {
    std::lock_guard lock(mLock);
    auto it = mFontMap.find(id);
    // Null both for an unknown id and for a declared font that is not loaded yet.
    return it == mFontMap.end() ? nullptr : static_cast<FontRes&>(*it->second).mFont.get();
}

}  // namespace Lumo
