// The JPEG 2000 reader (code stream or JP2) over a file of any bytes.
#include "FuzzInput.h"
#include "resources/ImageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Decoding is available only while the codec is loaded, as the application does.
    static const bool loaded = (ImageLib::LoadJ2KLibrary(), true);
    (void)loaded;
    ImageLib::ReadJPEG2000(fuzzinput::WriteScratch("input.j2k", data, size));
    return 0;
}
