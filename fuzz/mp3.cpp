// The MP3 reader over a file of any bytes.
#include "FuzzInput.h"
#include "audio/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Lumo::ReadMp3File(fuzzinput::WriteScratch("input.mp3", data, size));
    return 0;
}
