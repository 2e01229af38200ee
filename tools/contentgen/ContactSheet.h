// A picture of many images side by side, each shrunk into a square cell over a chequer
// board that shows its transparency, so a person can look a whole group over at once.
#pragma once
#include <vector>

#include "resources/ImageLib.h"

namespace contentgen {

class ContactSheet {
public:
    // Cells in the order added, eight to a row.
    void Add(const ImageLib::Image& image);
    bool Empty() const { return mCells.empty(); }
    ImageLib::Image Compose() const;

private:
    std::vector<ImageLib::Image> mCells;
};

}  // namespace contentgen
