/*
 * Expands the group list into each id's global, a constant entry table per group, the list of all
 * groups and each table's public span.
 */
#include "catalogue/ResourceIds.h"

namespace Lumo {

// Globals start unbound: null for images and fonts, 0 for sounds.
#define LUMO_IMAGE(id) Image* id = nullptr;
#define LUMO_SOUND(id) int id = 0;
#define LUMO_FONT(id) Font* id = nullptr;
#include "catalogue/ResourceGroups.def"

namespace {

#define LUMO_GROUP(stem, name) constexpr ResourceEntry k##stem##Entries[] = {
#define LUMO_GROUP_END(stem) };
// Each entry pairs the stringized id with its global's address; e.g. an image id foo gives {"foo",
// &foo, nullptr, nullptr}.
#define LUMO_IMAGE(id) {#id, &id, nullptr, nullptr},
#define LUMO_SOUND(id) {#id, nullptr, &id, nullptr},
#define LUMO_FONT(id) {#id, nullptr, nullptr, &id},
#include "catalogue/ResourceGroups.def"

#define LUMO_GROUP(stem, name) {name, k##stem##Entries},
constexpr ResourceGroup kGroups[] = {
#include "catalogue/ResourceGroups.def"
};

}  // namespace

// Constant-initialized, so readable from any other static initializer.
#define LUMO_GROUP(stem, name) const std::span<const ResourceEntry> g##stem##Entries = k##stem##Entries;
#include "catalogue/ResourceGroups.def"

std::span<const ResourceGroup> ResourceGroups() { return kGroups; }

}  // namespace Lumo
