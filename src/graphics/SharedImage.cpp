/*
 * Counts the owners of shared images through handles. A handle on a slot holds one count on it,
 * and dropping the last count leaves the slot and its image in place but raises gSharedImagesDirty
 * for the application's purge. A handle may instead hold an image outside the sharing scheme;
 * Release deletes that image only when mOwnsUnshared is set.
 */
#include "graphics/SharedImage.h"

#include "graphics/DDImage.h"

namespace Lumo {

std::atomic<bool> gSharedImagesDirty{false};

SharedImageHandle::SharedImageHandle(SharedImageSlot* slot) : mShared(slot) {
    if (mShared) ++mShared->mRefCount;
}

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : mShared(other.mShared), mUnshared(other.mUnshared) {
    if (mShared) ++mShared->mRefCount;
}

void SharedImageHandle::Release() {
    if (mOwnsUnshared && mUnshared) delete mUnshared;
    mUnshared = nullptr;
    // The count falling to zero deletes nothing here; only the flag records it.
    if (mShared && --mShared->mRefCount == 0) gSharedImagesDirty = true;
    mShared = nullptr;
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    if (this == &other) return *this;
    SharedImageSlot* slot = other.mShared;
    if (slot) ++slot->mRefCount;  // before Release, so a shared slot never reads as unused
    Release();
    mShared = slot;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageSlot* slot) {
    if (slot) ++slot->mRefCount;
    Release();
    mShared = slot;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(MemoryImage* image) {
    Release();
    mUnshared = image;
    return *this;
}

MemoryImage* SharedImageHandle::GetMemoryImage() const {
    // The unshared image wins; otherwise the slot's DDImage is returned, which converts to
    // MemoryImage here.
    return mUnshared ? mUnshared : GetDDImage();
}

Image* SharedImageHandle::GetImage() const { return GetMemoryImage(); }

}  // namespace Lumo
