// The WAV reader over a file of any bytes.
#include "FuzzInput.h"
#include "audio/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Lumo::ReadWavFile(fuzzinput::WriteScratch("input.wav", data, size));
    return 0;
}
