// The board readers take their files from the current folder: a target works in its
// scratch folder while it runs an input and goes back after, so the fuzzer's own relative
// paths stay good. One board, of an application that is never started, serves every input.
#pragma once
#include <filesystem>

#include "FuzzInput.h"
#include "board/Board.h"
#include "game/GameApp.h"

namespace fuzzinput {

class InScratchFolder {
public:
    InScratchFolder() : mBack(std::filesystem::current_path()) { std::filesystem::current_path(ScratchFolder()); }
    ~InScratchFolder() { std::filesystem::current_path(mBack); }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    std::filesystem::path mBack;
};

// Made on the first call, which must be in the scratch folder.
inline Lumo::Board& ScratchBoard()
{
    static Lumo::Board* const board = [] {
        std::filesystem::create_directories("environments");
        static Lumo::GameApp app;
        static Lumo::Board made(&app);
        return &made;
    }();
    return *board;
}

}  // namespace fuzzinput
