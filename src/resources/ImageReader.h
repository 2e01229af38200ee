// What the image readers and writers share: an open data file that closes itself, the size
// check every reader applies to dimensions taken from a file, and the writers' closing.
#pragma once
#include <cstdio>
#include <string>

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

// The bytes from the read position to the end of the file, the position kept; -1 when the
// file cannot tell. Readers check a header's size against it before allocating pixels.
inline long long RemainingBytes(PakFileHandle* file) {
    long here = Lumo::PakFTell(file);
    if (here < 0 || Lumo::PakFSeek(file, 0, SEEK_END) != 0) return -1;
    long end = Lumo::PakFTell(file);
    if (Lumo::PakFSeek(file, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

// Closes a file a writer made; a failed write, including a failed final flush, removes it,
// so that callers never find a half-written picture.
inline bool CloseWrittenFile(FILE* file, const std::string& path, bool written) {
    written = fclose(file) == 0 && written;
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace ImageLib
