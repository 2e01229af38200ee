// A legacy font over a width file of any bytes, its glyphs in a small image; the font is
// built and measured.
#include "FuzzInput.h"
#include "fonts/ImageFont.h"
#include "graphics/MemoryImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzinput::WriteScratch("widths.txt", data, size);
    Lumo::MemoryImage glyphs(nullptr);
    glyphs.Create(64, 12);
    Lumo::ImageFont font(&glyphs, path);
    font.TextWidth("The quick brown fox, 0123456789!");
    font.CharWidthWithKerning('b', 'a');
    return 0;
}
