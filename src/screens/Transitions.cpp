/*
 * Plays one transition as a full-screen widget. Start resets the counters for a kind and, for the
 * picture kinds, copies the screen into an owned MemoryImage. Update advances the kind through
 * Step, and Draw picks a drawing routine by kind. The curtain and glow kinds chain into their
 * second kind by themselves. Every kind ends in Finish, which drops the picture, takes the widget
 * out of the manager, queues it for deferred deletion and tells the owner the final kind. The
 * masked kinds change the captured picture's pixels in place as the mask square grows.
 */
#include "screens/Transitions.h"

#include "game/GameApp.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "screens/TransitionCallback.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Lumo {

namespace {

// The game area's size, used both for the widget's own size and for centring the curtain, the mask
// square and the glow image.
constexpr int W = gGameWidth;
constexpr int H = gGameHeight;

// A missing image counts as zero high, so a curtain without image B has no edge offset and its
// fill meets mOffset exactly.
int HeightOf(const Image* image) { return image ? image->GetHeight() : 0; }

// Used by kMaskCut: the pixel becomes zero, colour and alpha alike, so it is fully transparent in
// one step.
uint32_t Cut(uint32_t) { return 0; }
// Used by kMaskWear: shifts the alpha byte down one bit and keeps RGB, so alpha 0xFF becomes 0x7F
// and 0x01 becomes 0. A pixel that stays under the mask goes from fully opaque to zero alpha in
// eight steps.
uint32_t HalveAlpha(uint32_t pixel) { return ((pixel >> 25) << 24) | (pixel & 0xFFFFFF); }

}  // namespace

Transitions::Transitions(GameApp* app, TransitionCallback* owner) : mApp(app), mOwner(owner)
{
    // The widget spans the whole game area, is flagged as having alpha and transparencies, and
    // hides the mouse while it plays.
    Resize(0, 0, W, H);
    mHasAlpha = true;
    mHasTransparencies = true;
    mMouseVisible = false;
}

Transitions::~Transitions() { DropImage(); }

void Transitions::Start(int kind)
{
    mKind = kind;
    mActive = true;
    // Every counter is reset whatever the kind, so a restarted widget gets fresh values. Curtains
    // start at the bottom (mOffset = H), the spin window starts at full screen size, and the spin
    // and fade start at full alpha.
    mOffset = H;
    mCountA = W;
    mCountB = H;
    mAccum = 0;
    mSpinAlpha = 255;
    mFadeAlpha = 255;
    // A glow that starts at kGlowIn rises from 0. Starting directly at kGlowOut begins fully
    // black.
    mGlowAlpha = kind == kGlowOut ? 255 : 0;
    mSize = 0;
    // Only these four kinds draw the captured picture. The curtain and glow kinds draw their own
    // images.
    if (kind == kSpin || kind == kFade || kind == kMaskCut || kind == kMaskWear) CaptureScreen();
}

// Both masked kinds keep the mask as given. The cut kind takes the picture's pixels under the
// mask's opaque area straight to transparent, rather than drawing an opaque magenta copy of
// the mask into the picture as a colour key: the captured picture is drawn with its alpha on
// every route, where a key colour drawn into it would show as magenta.
void Transitions::SetMask(Image* mask, Image* overlay)
{
    mMask = mask;
    mOverlay = overlay;
}

void Transitions::SetImages(Image* imageA, Image* imageB, int red, int green, int blue, int alpha)
{
    mImageA = imageA;
    mImageB = imageB;
    mCurtainColor[0] = red;
    mCurtainColor[1] = green;
    mCurtainColor[2] = blue;
    mCurtainColor[3] = alpha;
}

void Transitions::CaptureScreen()
{
    // Any earlier copy is freed first, so at most one picture is owned.
    DropImage();
    // With no display or no screen image, mImage stays null. Drawing then skips the picture and
    // MaskImage changes nothing.
    DDImage* screen = mApp->GetDisplay() ? mApp->GetDisplay()->GetScreenImage() : nullptr;
    if (screen) mImage = screen->CopyPicture();
}

void Transitions::DropImage()
{
    delete mImage;
    mImage = nullptr;
}

void Transitions::Update()
{
    Widget::Update();
    MarkDirty();
    // Each update marks the widget dirty. Steps are skipped on updates whose count is a multiple
    // of five, and after the transition has finished.
    if (mUpdateCnt % 5 == 0 || !mActive) return;
    Step();
    // Finish clears mActive, so a finished widget is not marked dirty a second time.
    if (mActive) MarkDirty();
}

void Transitions::Step()
{
    switch (mKind) {
    case kCurtainClose:
    case kCurtainOpen:
        // mOffset falls by 5 from H. On reaching 0, a closing curtain turns into an opening one
        // with mOffset back at H, and the end of the opening finishes the transition.
        mOffset -= 5;
        if (mOffset > 0) break;
        if (mKind == kCurtainOpen) {
            Finish();
        } else {
            mKind = kCurtainOpen;
            mOffset = H;
        }
        break;
    case kSpin:
        mCountA -= 5;
        mCountB -= 5;
        // The clamp makes the window square at the smaller size after the first step. If W were
        // 800 and H 600, mCountA would become 595, matching mCountB. Both would then shrink
        // together and finish after 120 steps.
        mCountA = std::min(mCountA, mCountB);
        // The angle handed to DrawImageRotated grows by 0.1 per step.
        mAccum += 0.1;
        if (mCountA <= 0 || mCountB <= 0) Finish();
        break;
    case kGlowIn:
        mGlowAlpha += 5;
        // Rising by 5 from 0, the glow reaches 250 on the 50th step and switches to kGlowOut at
        // 255. The fall by 5 then finishes at 10 after 49 more steps.
        if (mGlowAlpha < 250) break;
        mKind = kGlowOut;
        mGlowAlpha = 255;
        MarkDirty();
        break;
    case kGlowOut:
        mGlowAlpha -= 5;
        if (mGlowAlpha <= 10) Finish();
        break;
    case kMaskCut:
        if (!mMask) {  // without a mask: a fade
            StepFade();
            break;
        }
        // The mask square grows by 5 per step. The cut finishes once the square is wider than
        // twice the screen.
        mSize += 5;
        MaskImage(Cut);
        if (mSize > 2 * W) Finish();
        break;
    case kMaskWear:
        // Without a mask the old picture stays whole until the square has grown past the
        // screen; then it goes at once.
        mSize += 5;
        if (mMask) MaskImage(HalveAlpha);
        // The wear finishes once the square passes W + W/5 (960 if W were 800).
        if (mSize > W + W / 5) Finish();
        break;
    case kFade: StepFade(); break;
    }
}

void Transitions::StepFade()
{
    // Falling by 2 from 255, the fade finishes on its 123rd step, when the alpha reaches 9.
    mFadeAlpha -= 2;
    if (mFadeAlpha < 11) Finish();
}

void Transitions::Finish()
{
    // The picture and mask are released and the widget is queued for deferred deletion before the
    // owner is told. For the chained kinds, mKind by then is kCurtainOpen or kGlowOut.
    DropImage();
    mMask = nullptr;
    if (WidgetManager* manager = mApp->GetWidgetManager()) manager->RemoveWidget(this);
    mApp->DeferWidgetDelete(this);
    mActive = false;
    if (mOwner) mOwner->TransitionDone(mKind);
}

void Transitions::MaskImage(uint32_t (*change)(uint32_t))
{
    // Only a MemoryImage mask exposes pixels. Any other mask, a missing picture, or an empty
    // square leaves the picture unchanged.
    auto* mask = dynamic_cast<MemoryImage*>(mMask);
    const uint32_t* maskPixels = mask ? mask->GetPixels() : nullptr;
    uint32_t* pixels = mImage ? mImage->GetPixels() : nullptr;
    if (!maskPixels || !pixels || mSize <= 0) return;
    // The square is centred on the screen. Its left and top go negative once mSize exceeds W or H,
    // and the loops clamp rows and columns to the picture's own size.
    const int left = (W - mSize) / 2, top = (H - mSize) / 2;
    const int maskW = mask->GetWidth(), maskH = mask->GetHeight();
    for (int y = std::max(top, 0); y < std::min(top + mSize, mImage->GetHeight()); ++y) {
        const int my = (y - top) * maskH / mSize;
        for (int x = std::max(left, 0); x < std::min(left + mSize, mImage->GetWidth()); ++x) {
            // Each square position is scaled to the mask: with mSize 200 and a 100-wide mask,
            // column 150 of the square reads mask column 75.
            const int mx = (x - left) * maskW / mSize;
            uint32_t& pixel = pixels[size_t(y) * mImage->GetWidth() + x];
            // A pixel changes only if both it and the mask pixel have nonzero alpha, so pixels
            // that are already transparent are skipped.
            if ((maskPixels[size_t(my) * maskW + mx] >> 24) != 0 && (pixel >> 24) != 0) pixel = change(pixel);
        }
    }
    // Called once after all the in-place writes through GetPixels.
    mImage->MarkPixelsChanged();
}

void Transitions::Draw(Graphics* g)
{
    // Pushing and popping the state keeps each routine's colour, tint, stretch and draw-mode
    // settings from leaking to later drawing.
    g->PushState();
    switch (mKind) {
    case kCurtainClose:
    case kCurtainOpen: DrawCurtain(g); break;
    case kSpin: DrawSpin(g); break;
    case kGlowIn:
    case kGlowOut: DrawGlow(g); break;
    // Fade and both mask kinds draw the captured picture.
    default: DrawPicture(g); break;
    }
    g->PopState();
}

void Transitions::DrawCurtain(Graphics* g)
{
    const DDInterface* display = mApp->GetDisplay();
    // Quick stretching is used when there is no display or the display does not draw in 3D.
    if (!display || !display->Draws3D()) g->SetQuickStretch(true);
    g->SetColor(Color(mCurtainColor[0], mCurtainColor[1], mCurtainColor[2], mCurtainColor[3]));
    // The fill reaches the middle of image B, whose top is drawn at mOffset.
    const int edge = HeightOf(mImageB) / 2;
    const int heightA = HeightOf(mImageA);
    if (mKind == kCurtainClose) {
        // While closing, the fill runs from B's middle down past the bottom and grows upward as
        // mOffset falls. Image A appears once the curtain's edge has passed above A's top.
        g->FillRect(0, mOffset + edge, W, H + HeightOf(mImageB));
        if (mImageA && mOffset < (H - heightA) / 2) g->DrawImage(mImageA, (W - mImageA->GetWidth()) / 2, (H - heightA) / 2);
    } else {
        // While opening, the fill runs from the top down to B's middle and shrinks as mOffset
        // falls. Image A stays shown while the edge is still below A's top.
        g->FillRect(0, 0, W, mOffset + edge);
        if (mImageA && mOffset > (H - heightA) / 2) g->DrawImage(mImageA, (W - mImageA->GetWidth()) / 2, (H - heightA) / 2);
    }
    // Image B is stretched across the full width at its own height.
    if (mImageB) g->DrawImage(mImageB, 0, mOffset, W, mImageB->GetHeight());
}

void Transitions::DrawSpin(Graphics* g)
{
    if (mImage) {
        g->SetColor(Color(255, 255, 255, mSpinAlpha));
        g->SetTintImages(true);
        // The mCountA by mCountB window is centred in the picture, with its origin clamped to
        // non-negative values.
        const int x = (mImage->GetWidth() - mCountA) / 2, y = (mImage->GetHeight() - mCountB) / 2;
        const Rect window(std::max(x, 0), std::max(y, 0), mCountA, mCountB);
        g->DrawImageRotated(mImage, x, y, mAccum, &window);
    }
    // This alpha falls on every draw rather than on every step, and stops at 0.
    mSpinAlpha = std::max(mSpinAlpha - 5, 0);
}

void Transitions::DrawPicture(Graphics* g)
{
    g->SetColor(Color(255, 255, 255, mFadeAlpha));
    g->SetQuickStretch(true);
    g->SetTintImages(true);
    // SetAdditive switches the picture to draw mode 1.
    if (mAdditive) g->SetDrawMode(1);
    if (mImage) g->DrawImage(mImage, 0, 0);
    // The overlay covers the opening square at its current size for both mask kinds, but not for a
    // plain fade.
    if (mKind != kFade && mOverlay) g->DrawImage(mOverlay, (W - mSize) / 2, (H - mSize) / 2, mSize, mSize);
}

void Transitions::DrawGlow(Graphics* g)
{
    // A black cover at the glow alpha. The glow image, if set, is drawn centred, tinted with the
    // same alpha, in draw mode 1.
    g->SetColor(Color(0, 0, 0, mGlowAlpha));
    g->FillRect(0, 0, W, H);
    if (!mGlowImage) return;
    g->SetColor(Color(255, 255, 255, mGlowAlpha));
    g->SetTintImages(true);
    g->SetDrawMode(1);
    g->DrawImage(mGlowImage, (W - mGlowImage->GetWidth()) / 2, (H - mGlowImage->GetHeight()) / 2);
}

}  // namespace Lumo
