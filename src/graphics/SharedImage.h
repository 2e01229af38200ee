// Images loaded once and used by several owners, counted by handles. The last handle to let
// go raises gSharedImagesDirty; the application's update then deletes every shared image
// whose count is 0.
#pragma once
#include <atomic>

namespace Lumo {

class DDImage;
class Image;
class MemoryImage;

struct SharedImageSlot {
    DDImage* mImage = nullptr;  // owned by the application's shared-image table
    // Handles change the count on the main and on the loading thread.
    std::atomic<int> mRefCount{0};
};

// Set when a shared image lost its last handle; the application clears it when it purges.
extern std::atomic<bool> gSharedImagesDirty;

class SharedImageHandle {
public:
    SharedImageSlot* mShared = nullptr;
    MemoryImage* mUnshared = nullptr;  // held outside the sharing scheme
    bool mOwnsUnshared = false;

    SharedImageHandle() = default;
    SharedImageHandle(SharedImageSlot* slot);
    // Takes the same slot and the same unshared image, never its ownership.
    SharedImageHandle(const SharedImageHandle& other);
    ~SharedImageHandle() { Release(); }

    void Release();
    // Takes the other's slot; its unshared image is not taken.
    SharedImageHandle& operator=(const SharedImageHandle& other);
    SharedImageHandle& operator=(SharedImageSlot* slot);
    SharedImageHandle& operator=(MemoryImage* image);

    MemoryImage* GetMemoryImage() const;
    Image* GetImage() const;
    DDImage* GetDDImage() const { return mShared ? mShared->mImage : nullptr; }
};

}  // namespace Lumo
