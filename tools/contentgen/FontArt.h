// The fonts of the font ids: bitmap fonts rendered from an installed face, each a font
// descriptor with its glyph image.
#pragma once
#include <string>

#include "resources/ImageLib.h"

namespace contentgen {

struct FontFiles {
    std::string descriptorPath;  // "fonts/<id>.txt", the path the manifest names
    std::string descriptor;      // the descriptor's text (Windows-1251)
    std::string imagePath;       // "fonts/<id>.png", beside the descriptor
    ImageLib::Image glyphs;      // white glyphs, coverage in alpha
};

// The attributes after the id, for instance: path="fonts/FONT_IFC.txt".
std::string FontAttributes(const std::string& id);
FontFiles RenderFont(const std::string& id);

}  // namespace contentgen
