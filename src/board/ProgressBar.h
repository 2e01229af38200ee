// The board's bar gauge: a frame with a fill clipped to value / maximum. The shown value
// rises toward its target over about ten updates and falls at once; a horizontal fill then
// follows the shown value by one pixel per drawing.
#pragma once

namespace Lumo {

class Graphics;
class Image;

class ProgressBar {
public:
    // The images are not owned; the frame and the markers may be null.
    ProgressBar(int x, int y, int fillOffsetX, int fillOffsetY, Image* frameImage,
                Image* fillImage, Image* markerImage, Image* altMarkerImage, bool vertical);

    // A maximum of exactly -1 moves only the target (cut to the maximum); any other sets
    // maximum, value, target and fill at once.
    void SetValue(float value, float maximum);
    void SetValueInt(int value, int maximum);
    float GetValue() const { return mValue; }
    bool IsFull() const { return mValue == mMaximum; }
    float GetRemainingFraction() const { return 1.0f - mValue / mMaximum; }
    void SetFlag(bool useAltMarker) { mUseAltMarker = useAltMarker; }
    // Centres the frame on x, ending 5 pixels above y.
    void CenterAt(int x, int y);
    void Update();
    void Draw(Graphics* g, int yOffset);

    float mX;
    float mY;
    Image* mFrameImage;
    Image* mFillImage;
    Image* mMarkerImage;
    Image* mAltMarkerImage;
    bool mUseAltMarker = false;
    float mMaximum = 9999.0f;
    float mValue = 0.0f;
    float mTarget = 0.0f;
    float mStep = 0.0f;
    int mFillOffsetX;
    int mFillOffsetY;
    bool mVertical;
    int mFillTarget = 0;
    int mFillShown = 0;
    bool mShowMarker = false;
};

}  // namespace Lumo
