// The GIF reader over a file of any bytes.
#include "FuzzInput.h"
#include "resources/ImageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageLib::ReadGIF(fuzzinput::WriteScratch("input.gif", data, size));
    return 0;
}
