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

ImageSpec SpecFor(const std::string& id);
ImageLib::Image DrawImage(const std::string& id, const ImageSpec& spec);

}  // namespace contentgen
