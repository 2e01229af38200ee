// The first screen: seven full-screen pages, each fading in from black, holding and fading
// out; the last stays until the loading thread has loaded everything, then the screen hands
// over to the menu.
#pragma once
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

#include <cstdint>

namespace Lumo {

class GameApp;

class TitleScreen : public Widget, public ButtonListener {
public:
    static constexpr int kPageCount = 7;
    static constexpr int kLastPage = kPageCount - 1;

    explicit TitleScreen(GameApp* app);

    void OnAttached(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    // Leaves the tree and has the application show the menu; only the first call acts.
    void Finish();

    GameApp* mApp;
    int mPage = -1;
    int mAlpha = -1;
    bool mAdvance = true;
    bool mWaitingAtEnd = false;
    bool mHolding = false;
    uint32_t mHoldUntil = 0;
    bool mFadingIn = false;
    bool mFinished = false;
    int mLoadStepsSeen = 0;  // the loading thread's progress count at the last redraw
};

}  // namespace Lumo
