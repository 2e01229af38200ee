// A level warp file of any bytes, read as a new board reads it; only a mission row is taken.
#include "FuzzBoard.h"
#include "board/MissionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::InScratchFolder here;
    Lumo::Board& board = fuzzinput::ScratchBoard();
    fuzzinput::WriteScratch("load_level.txt", data, size);
    board.mLevelWarp = -1;
    board.ReadLevelWarp();
    if (board.mLevelWarp < -1 || board.mLevelWarp >= Lumo::kMissionRows) std::abort();
    return 0;
}
