// The global of every resource id, named as the id, and the groups' id tables. The globals
// are filled only by the binders of their groups (GroupBinders.h) and own nothing: image
// and font globals point into the resource manager, sound globals hold sound ids.
#pragma once
#include <span>

namespace Lumo {

class Font;
class Image;

// One id of a group with its global; exactly one of the three slots is set, by the kind.
struct ResourceEntry {
    const char* mId;
    Image** mImage;
    int* mSound;
    Font** mFont;
};

struct ResourceGroup {
    const char* mName;
    std::span<const ResourceEntry> mEntries;
};

// The globals, and the id table of each group (g<stem>Entries, named after its binder).
#define LUMO_GROUP(stem, name) extern const std::span<const ResourceEntry> g##stem##Entries;
#define LUMO_IMAGE(id) extern Image* id;
#define LUMO_SOUND(id) extern int id;
#define LUMO_FONT(id) extern Font* id;
#include "catalogue/ResourceGroups.def"

// Every group of the manifest, in the order of the id list.
std::span<const ResourceGroup> ResourceGroups();

}  // namespace Lumo
