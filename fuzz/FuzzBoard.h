// The board readers take their files from the current folder: the process works in its
// scratch folder, with one board of an application that is never started.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "FuzzInput.h"
#include "board/Board.h"
#include "game/GameApp.h"

namespace fuzzinput {

inline Lumo::Board& ScratchBoard()
{
    static Lumo::Board* const board = [] {
        std::filesystem::create_directories(ScratchFolder() / "environments");
        if (chdir(ScratchFolder().c_str()) != 0) std::abort();
        static Lumo::GameApp app;
        static Lumo::Board made(&app);
        return &made;
    }();
    return *board;
}

}  // namespace fuzzinput
