/*
 * Keeps a transform as separate fields while it stays a plain scale, rotation or translation, and
 * folds those fields into mMatrix only on demand. Scale either updates the fields or switches to
 * the matrix for good, and CalcMatrix rebuilds the matrix from the fields whenever mNeedCalc is
 * set.
 */
#include "graphics/Transform2D.h"

namespace Lumo {

void Transform2D::Reset() {
    mNeedCalc = true;
    mComplex = false;
    mHaveRot = false;
    mHaveScale = false;
    mTransX1 = mTransY1 = 0;
    mTransX2 = mTransY2 = 0;
    mScaleX = mScaleY = 1;
    mRot = 0;
}

void Transform2D::Scale(float sx, float sy) {
    // A simple scale (or a horizontal mirror) keeps the fast paths; anything else needs
    // the matrix.
    bool simple = !mComplex && !mHaveRot && mTransX1 == 0 && mTransY1 == 0 && sy >= 0 &&
                  (sx >= 0 || mScaleX * sx == -1);
    if (simple) {
        mNeedCalc = true;
        mHaveScale = true;
        mScaleX *= sx;
        mScaleY *= sy;
        return;
    }
    // MakeComplex first builds the matrix from the current fields, so the new scale composes with
    // what was already there.
    MakeComplex();
    mMatrix.Scale(sx, sy);
}

void Transform2D::MakeComplex() {
    if (mComplex) return;
    mComplex = true;
    CalcMatrix();
}

void Transform2D::CalcMatrix() {
    if (!mNeedCalc) return;
    mNeedCalc = false;
    mMatrix.LoadIdentity();
    mMatrix.m[2] = mTransX1;
    mMatrix.m[5] = mTransY1;
    mMatrix.m[8] = 1;
    if (mHaveScale) {
        mMatrix.m[0] = mScaleX;
        mMatrix.m[4] = mScaleY;
    } else if (mHaveRot) {
        mMatrix.Rotate(mRot);
    }
    if (mTransX2 != 0 || mTransY2 != 0) mMatrix.Translate(mTransX2, mTransY2);
}

const Matrix3& Transform2D::GetMatrix() {
    CalcMatrix();
    return mMatrix;
}

}  // namespace Lumo
