// The TGA reader over a file of any bytes.
#include "FuzzInput.h"
#include "resources/ImageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageLib::ReadTGA(fuzzinput::WriteScratch("input.tga", data, size));
    return 0;
}
