// A board playing through the game's real loop on the stand-in content: the menu, a quick
// game or a career mission, the start button pressed the way the player does, and steps of
// one update and one frame under the virtual clock.
#pragma once
#include "board/Board.h"
#include "support/HeadlessGame.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

namespace headless {

class BoardRun : public GameRun {
protected:
    // One update and one frame, 10 ms of the virtual clock apart; updates alone where the
    // picture does not matter.
    void Step(HeadlessGame& app, int count = 1, bool draw = true)
    {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            if (draw) app.DrawFrame();
            app.FlushDeferredDeletes();
        }
    }

    // The menu reached and a board just made, before its first update.
    Board* NewBoard(HeadlessGame& app, bool quick)
    {
        ReachMenu(app);
        app.mQuickGame = quick;
        app.StartGame(0);
        return app.mBoard;
    }

    // From the menu to a board waiting for its start button.
    Board* StartMission(HeadlessGame& app, bool quick)
    {
        app.mQuickGame = quick;
        app.StartGame(0);
        Board* board = app.mBoard;
        if (!board) return nullptr;
        for (int i = 0; i < 50 && board->mLevelNotStarted; ++i) Step(app);
        return board->mLevelNotStarted ? nullptr : board;
    }

    // Presses the start button the way the player does, then steps once.
    void PressStart(HeadlessGame& app, Board* board, bool draw = true)
    {
        ButtonWidget* button = board->mStartButton;
        ASSERT_NE(button, nullptr);
        WidgetManager* manager = app.GetWidgetManager();
        const int x = button->mX + button->mWidth / 2, y = button->mY + button->mHeight / 2;
        manager->MouseMove(x, y);
        manager->MouseDown(x, y, 1);
        manager->MouseUp(x, y, 1);
        Step(app, 1, draw);
    }

    Board* PlayingBoard(HeadlessGame& app, bool quick = true)
    {
        ReachMenu(app);
        Board* board = StartMission(app, quick);
        if (!board) return nullptr;
        PressStart(app, board);
        return board->mWaitingForStart ? nullptr : board;
    }
};

}  // namespace headless
