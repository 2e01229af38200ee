// What the image readers share: an open data file that closes itself, and the size check
// every reader applies to dimensions taken from a file.
#pragma once
#include "resources/PakFile.h"
#include "resources/ImageLib.h"

namespace ImageLib {

using Lumo::PakFilePtr;

inline PakFilePtr OpenImageFile(const std::string& path) {
    return PakFilePtr(Lumo::PakFOpen(path.c_str(), "rb"));
}

inline bool IsAcceptedSize(long long width, long long height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide;
}

}  // namespace ImageLib
