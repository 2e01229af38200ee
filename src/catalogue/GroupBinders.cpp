/*
 * Fills and clears the id globals of resource groups: BindEntries looks each entry up and stores
 * the result, UnbindGroup resets globals, and the def file expands into one binder per group.
 */
#include "catalogue/GroupBinders.h"

#include <string>

#include "graphics/SharedImage.h"
#include "resources/ResourceManager.h"

namespace Lumo {

bool BindEntries(ResourceManager* manager, std::span<const ResourceEntry> entries)
{
    try {
        for (const ResourceEntry& entry : entries) {
            const std::string id = entry.mId;
            // The lookup's handle goes at the end of the statement; the manager's record
            // keeps the image alive while the group stays loaded.
            if (entry.mImage != nullptr)
                *entry.mImage = manager->GetImageOrThrow(id).GetImage();
            else if (entry.mSound != nullptr)
                *entry.mSound = manager->GetSoundOrThrow(id);
            else
                *entry.mFont = manager->GetFontOrThrow(id);
        }
    } catch (const ResourceManagerException&) {
        return false;
    }
    return true;
}

void UnbindGroup(const std::string& group)
{
    for (const ResourceGroup& named : ResourceGroups()) {
        // An empty name matches every group, so UnbindGroup("") clears all of them.
        if (!group.empty() && group != named.mName) continue;
        for (const ResourceEntry& entry : named.mEntries) {
            // The entry's set slot picks the kind, tested in the order image, sound, font.
            if (entry.mImage != nullptr) *entry.mImage = nullptr;
            else if (entry.mSound != nullptr) *entry.mSound = 0;
            else *entry.mFont = nullptr;
        }
    }
}

// E.g. the CruiserAgano group yields BindCruiserAganoResources, which binds gCruiserAganoEntries.
#define LUMO_GROUP(stem, name) \
    bool Bind##stem##Resources(ResourceManager* manager) { return BindEntries(manager, g##stem##Entries); }
#include "catalogue/ResourceGroups.def"

}  // namespace Lumo
