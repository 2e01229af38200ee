// The data files the board and the career map read from the installation folder: one
// environment file per environment code, the map markers "map.dat", and the two shortcut
// files.
#pragma once
#include <vector>

#include "LooseFile.h"

namespace contentgen {

std::vector<LooseFile> EnvironmentFiles();

}  // namespace contentgen
