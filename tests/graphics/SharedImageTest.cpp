/*
 * Checks the reference counting of shared image handles. Each handle on a slot adds one to its
 * mRefCount and takes one away when it goes, and the global gSharedImagesDirty flag is raised only
 * when a count drops to zero. A handle given a MemoryImage directly holds it without counting. It
 * deletes that image only when mOwnsUnshared is set.
 */
#include <gtest/gtest.h>

#include "graphics/MemoryImage.h"
#include "graphics/SharedImage.h"

using namespace Lumo;

TEST(SharedImageTest, CountsHandlesAndRaisesTheCleanUpFlagAtTheLastRelease) {
    SharedImageSlot slot;
    // The flag is global, so it is lowered first; a last release in an earlier test would
    // otherwise leave it raised.
    gSharedImagesDirty = false;
    {
        SharedImageHandle first(&slot);
        EXPECT_EQ(slot.mRefCount, 1);
        {
            SharedImageHandle copy(first);
            EXPECT_EQ(slot.mRefCount, 2);
        }
        EXPECT_EQ(slot.mRefCount, 1);
        EXPECT_FALSE(gSharedImagesDirty);
        first = first;  // self-assignment keeps the count
        SharedImageHandle other;
        other = first;
        EXPECT_EQ(slot.mRefCount, 2);
        other = &slot;  // re-taking the same slot never reads as unused
        EXPECT_EQ(slot.mRefCount, 2);
        EXPECT_FALSE(gSharedImagesDirty);
    }
    EXPECT_EQ(slot.mRefCount, 0);
    EXPECT_TRUE(gSharedImagesDirty);
    // Lowered again so the next test starts with the flag down.
    gSharedImagesDirty = false;
}

TEST(SharedImageTest, UnsharedImagesAreHeldButNotOwnedUnlessAsked) {
    MemoryImage image(nullptr);
    SharedImageSlot slot;
    SharedImageHandle handle(&slot);
    EXPECT_EQ(handle.GetMemoryImage(), nullptr);  // slot not loaded yet
    handle = &image;
    EXPECT_EQ(slot.mRefCount, 0);
    EXPECT_EQ(handle.GetMemoryImage(), &image);
    EXPECT_EQ(handle.GetImage(), &image);
    SharedImageHandle copy(handle);
    EXPECT_EQ(copy.GetMemoryImage(), &image);
    EXPECT_FALSE(copy.mOwnsUnshared);
    SharedImageHandle assigned;
    assigned = handle;  // the unshared image is not taken by assignment
    EXPECT_EQ(assigned.GetMemoryImage(), nullptr);

    SharedImageHandle owner;
    owner = new MemoryImage(nullptr);
    owner.mOwnsUnshared = true;
    owner.Release();  // deletes it (checked by leak-free runs)
    EXPECT_EQ(owner.mUnshared, nullptr);
    gSharedImagesDirty = false;
}
