// The pictures of the image ids: size, cel layout and drawing.
#pragma once
#include <string>

#include "resources/ImageLib.h"

namespace contentgen {

struct ImageSpec {
    int width = 64;
    int height = 64;
    int rows = 1;  // cel grid, as the manifest declares it
    int cols = 1;
};

// The optional title pages are left out: the title screen skips a page it does not have,
// and the start reaches the menu sooner.
bool LeftOut(const std::string& id);
ImageSpec SpecFor(const std::string& id);
ImageLib::Image DrawImage(const std::string& id, const ImageSpec& spec);

}  // namespace contentgen
