#include "screens/TitleScreen.h"

#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/Clock.h"
#include "widgets/WidgetManager.h"

namespace Lumo {

namespace {

struct Page {
    Image** mImage;
    bool mOptional;
    bool mStretched;
};

const Page kPages[TitleScreen::kPageCount] = {
    {&IMAGE_OPTIONAL_PELLORAN_SPLASH2, true, true},
    {&IMAGE_OPTIONAL_PELLORAN_SPLASH1, true, true},
    {&IMAGE_OPTIONAL_PARTNER_LOGO, true, false},
    {&IMAGE_PUBLISHER_LOGO, false, false},
    {&IMAGE_LOGO_KELDRA, false, false},
    {&IMAGE_LOGO_QV, false, false},
    {&IMAGE_MENU_BACK_1, false, false},  // the picture the menu opens on
};

constexpr int kFadeInStep = 2;
constexpr int kFadeOutStep = 3;
constexpr uint32_t kShownHoldMs = 2000;
constexpr uint32_t kBlackHoldMs = 1000;

}  // namespace

TitleScreen::TitleScreen(GameApp* app) : mApp(app) {}

void TitleScreen::OnAttached(WidgetManager* manager)
{
    Widget::OnAttached(manager);
    mApp->SwapTheMusic(kTuneMenu);
}

void TitleScreen::Update()
{
    Widget::Update();
    // Each resource the loading thread loads of the menu's groups redraws the screen. The
    // thread only counts; the widget tree is touched here, on the main thread.
    if (mApp && mApp->mLoadTasksDone != mLoadStepsSeen) {
        mLoadStepsSeen = mApp->mLoadTasksDone;
        MarkDirty();
    }
    const uint32_t now = plat::TickMs();
    if (mAdvance) {
        mAdvance = false;
        ++mPage;
        mAlpha = 0;
        mHolding = false;
        mFadingIn = true;
    } else if (!mHolding) {
        if (mFadingIn) {
            mAlpha += kFadeInStep;
            if (mAlpha >= 255) {
                mAlpha = 255;
                mHolding = true;
                mHoldUntil = now + kShownHoldMs;
                mFadingIn = false;
            }
        } else if (mPage == kLastPage) {
            // The loading thread only raises its flags; the hand-over happens here, on the
            // main thread, at the first update after the loop noticed the thread's end (the
            // update a recorded demo replays it at).
            mWaitingAtEnd = true;
            if (mApp->mLoadingCompleted && mApp->mAllShipsLoaded) Finish();
            return;
        } else {
            mAlpha -= kFadeOutStep;
            if (mAlpha <= 0) {
                mAlpha = 0;
                mHolding = true;
                mHoldUntil = now + kBlackHoldMs;
            }
        }
        MarkDirty();
    } else if (int32_t(now - mHoldUntil) > 0) {
        mHolding = false;
        if (!mFadingIn && mAlpha == 0) mAdvance = true;
    }
}

void TitleScreen::Draw(Graphics* g)
{
    if (mPage < 0) return;
    // Missing optional pages are skipped as they come up.
    while (mPage < kLastPage && kPages[mPage].mOptional && !*kPages[mPage].mImage) ++mPage;

    g->SetColor(Color(0, 0, 0));
    g->FillRect(0, 0, mWidth, mHeight);
    const bool faded = mAlpha != 255;
    if (faded) {
        g->SetColor(Color(255, 255, 255, mAlpha));
        g->SetTintImages(true);
    }
    if (Image* image = *kPages[mPage].mImage) {
        if (kPages[mPage].mStretched) g->DrawImage(image, 0, 0, mWidth, mHeight);
        else g->DrawImage(image, mWidth / 2 - image->GetWidth() / 2, mHeight / 2 - image->GetHeight() / 2);
    }
    if (faded) g->SetTintImages(false);
    if (IMAGE_LOADING) {
        g->SetColor(Color(255, 255, 255));
        g->DrawImage(IMAGE_LOADING, mWidth - IMAGE_LOADING->GetWidth() - 30, mHeight - IMAGE_LOADING->GetHeight() - 15);
    }
}

void TitleScreen::Finish()
{
    if (mFinished) return;
    mFinished = true;
    if (mWidgetManager) mWidgetManager->RemoveWidget(this);
    mApp->DeferWidgetDelete(this);
    mApp->ShowMenu();
}

}  // namespace Lumo
