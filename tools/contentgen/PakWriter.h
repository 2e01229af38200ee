// Packs files into the scrambled archive the game mounts as "main.pak".
#pragma once
#include <string>
#include <vector>

namespace contentgen {

struct PackedFile {
    std::string name;  // relative to the installation folder, '/' between folders
    std::string data;
};

// The whole archive: header, one record per file, the end flag, the data; every byte
// XORed with the scramble key. Time stamps are zero so the bytes never change.
std::string ScrambledPak(const std::vector<PackedFile>& files);

}  // namespace contentgen
