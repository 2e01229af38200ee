// The data files the board and the career map read from the installation folder: one
// environment file per environment code, the map markers "map.dat", and the two shortcut
// files; and the environment folders of the scenery images.
#pragma once
#include <string>
#include <vector>

#include "LooseFile.h"

namespace contentgen {

std::vector<LooseFile> EnvironmentFiles();

// The board loads these groups with the level's environment folder in front of their
// manifest paths, so their images live once in every environment folder.
bool IsEnvironmentGroup(const std::string& group);

// "images/env<location>/<time of day>" for every location the environment files name, with
// no separator at the end: the board puts the folder straight in front of the path.
std::vector<std::string> EnvironmentFolders();

}  // namespace contentgen
