// A 2-D transform kept as simple fields (translations, rotation or scale) for the fast
// drawing paths, turned into a full matrix only when it can no longer stay simple.
#pragma once
#include "graphics/Matrix3.h"

namespace Lumo {

struct Transform2D {
    Matrix3 mMatrix{false};  // valid only after CalcMatrix
    bool mNeedCalc = true;
    bool mComplex = false;   // the transform lives in the matrix alone
    bool mHaveRot = false;
    bool mHaveScale = false;
    float mTransX1 = 0, mTransY1 = 0;  // applied first: p -> R(p + t)
    float mTransX2 = 0, mTransY2 = 0;  // applied last
    float mScaleX = 1, mScaleY = 1;
    float mRot = 0;  // radians

    Transform2D() { Reset(); }

    void Reset();
    void Scale(float sx, float sy);
    void MakeComplex();
    void CalcMatrix();
    const Matrix3& GetMatrix();
};

}  // namespace Lumo
