// The JPEG reader over a file of any bytes.
#include "FuzzInput.h"
#include "resources/ImageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageLib::ReadJPEG(fuzzinput::WriteScratch("input.jpg", data, size));
    return 0;
}
