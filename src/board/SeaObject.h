// A floating target of the target-practice missions: it sways on the water of one layer,
// dives for a while when hit and rises again.
#pragma once

namespace Lumo {

class Graphics;
class Image;

inline constexpr int kSeaObjectKinds = 21;
extern Image** const gSeaObjectImages[kSeaObjectKinds];
extern Image** const gSeaObjectReflections[kSeaObjectKinds];  // null where a kind has none

class SeaObject {
public:
    void Init(int kind, int x, int y, int layer, int phase, int value);
    void Update(int tick);
    void Draw(Graphics* g);
    // The kind's reflection when it has one and its image is loaded.
    Image* Reflection() const;

    int mType = 0;
    Image* mImage = nullptr;         // not owned
    Image** mReflection = nullptr;   // read when drawn
    int mLayer = 0;
    int mFrame = 0;
    bool mMirror = false;
    int mPhase = 0;
    int mX = 0;
    int mY = 0;  // the water line
    int mRiseRows = -1;  // -1 fully shown
    int mValue = 0;
    int mSubmerged = 0;  // updates left under water
    float mDrift = 0.0f;
    float mSway = 0.0f;
    float mScale = 1.0f;
};

}  // namespace Lumo
