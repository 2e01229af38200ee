// The binder of every resource group, Bind<stem>Resources (stems in ResourceGroups.def).
// After the caller has loaded a group, its binder looks every id of the group up in the
// manager, in the table's order, and stores the result in the id's global. It neither
// loads the group nor changes the manager's allow-missing-images switch.
#pragma once
#include <span>
#include <string>

#include "catalogue/ResourceIds.h"

namespace Lumo {

class ResourceManager;

using GroupBinder = bool (*)(ResourceManager* manager);

#define LUMO_GROUP(stem, name) bool Bind##stem##Resources(ResourceManager* manager);
#include "catalogue/ResourceGroups.def"

// True when every lookup succeeded. A lookup that throws ResourceManagerException ends the
// binding with false: the entries before it keep their new values, it and those after it
// their old ones. Other exceptions pass to the caller.
bool BindEntries(ResourceManager* manager, std::span<const ResourceEntry> entries);

// Sets the globals of the named group back to their unbound values (null, sound 0), or of
// every group for "": the manager's listener for unloaded groups.
void UnbindGroup(const std::string& group);

}  // namespace Lumo
