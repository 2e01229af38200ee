// A file of the installation folder that the game reads directly, not through the pak.
#pragma once
#include <string>

namespace contentgen {

struct LooseFile {
    std::string path;  // relative to the installation folder, '/' between folders
    std::string bytes;
};

}  // namespace contentgen
