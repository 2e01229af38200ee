// An environment file of any bytes, read as a level set-up reads the mission's environment.
#include "FuzzBoard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::InScratchFolder here;
    Lumo::Board& board = fuzzinput::ScratchBoard();
    fuzzinput::WriteScratch("environments/fuzz", data, size);
    board.ReadEnvironmentConfig("fuzz", -1);
    return 0;
}
