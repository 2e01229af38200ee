/*
 * Checks small graphics value types against worked values: how Color packs and unpacks, how Rect
 * and FRect intersect and overlap, and in which order Matrix3 applies its modifiers. It also
 * covers when Transform2D keeps a plain scale instead of a full matrix, and how Ratio reduces a
 * pair. Each test builds its own values, so no state is shared and no order between tests is
 * needed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <numbers>

#include "graphics/Color.h"
#include "graphics/Ratio.h"
#include "graphics/Rect.h"
#include "graphics/Transform2D.h"

using namespace Lumo;

TEST(ColorTest, PackedFormReadsAlphaZeroAsOpaque) {
    // The alpha byte here is zero, yet the colour comes back opaque. In the next line, 0x80 is
    // kept as 128.
    EXPECT_EQ(ColorFromInt(0x00FF0000), Color(255, 0, 0, 255));
    EXPECT_EQ(ColorFromInt(0x80FF0000), Color(255, 0, 0, 128));
    EXPECT_EQ(ColorFromInt(0x00000000), Color(0, 0, 0, 255));
    EXPECT_EQ(Color(255, 255, 255, 255).ToInt(), 0xFFFFFFFFu);
    // ToInt puts alpha in the top byte, followed by red, green and blue.
    EXPECT_EQ(Color(0x12, 0x34, 0x56, 0x78).ToInt(), 0x78123456u);
    EXPECT_EQ(Color(), Color(0, 0, 0, 255));
    const int rgb[3] = {1, 2, 3};
    EXPECT_EQ(ColorFromArray(rgb), Color(1, 2, 3, 255));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
}

TEST(RectTest, IntersectionAndStrictOverlap) {
    const Rect a(0, 0, 10, 10);
    // Touching edges give a zero-width rectangle at x 10, yet Intersects reports no overlap.
    EXPECT_EQ(a.Intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
    EXPECT_FALSE(a.Intersects(Rect(10, 0, 5, 5)));
    EXPECT_EQ(a.Intersection(Rect(11, 0, 5, 5)), Rect(0, 0, 0, 0));
    EXPECT_FALSE(a.Intersects(Rect(11, 0, 5, 5)));
    EXPECT_TRUE(a.Intersects(Rect(9, 9, 5, 5)));
    EXPECT_EQ(a.Intersection(Rect(9, 9, 5, 5)), Rect(9, 9, 1, 1));
    // x runs from 0 to -5 + 8 = 3 and y from 3 to 10, giving width 3 and height 7.
    EXPECT_EQ(a.Intersection(Rect(-5, 3, 8, 100)), Rect(0, 3, 3, 7));
    // Ends past the int limit do not wrap.
    EXPECT_EQ(Rect(INT_MAX - 1, 0, 5, 5).Intersection(Rect(0, 0, INT_MAX, 5)),
              Rect(INT_MAX - 1, 0, 1, 5));
    // A y of INT_MAX starts below a's bottom edge, which gives the default rectangle.
    EXPECT_EQ(Rect(0, INT_MAX, 5, 5).Intersection(a), Rect());
    // Width test comes first: disjoint in y only still gives the zero rectangle.
    EXPECT_EQ(a.Intersection(Rect(2, 20, 3, 3)), Rect(0, 0, 0, 0));
    EXPECT_EQ(FRect(0, 0, 1.5, 1.5).Intersection(FRect(0.5, 0.5, 2, 2)), FRect(0.5, 0.5, 1, 1));
}

TEST(MatrixTest, ModifiersActLastAppliedLast) {
    Matrix3 m;
    m.Scale(2, 3);
    // Translate, applied after Scale, acts after it: (1, 1) scales to (2, 3), then moves to (12,
    // 23).
    m.Translate(10, 20);
    const float p[2] = {1, 1};
    float out[2];
    m.TransformPoint(p, out);
    EXPECT_FLOAT_EQ(out[0], 12);
    EXPECT_FLOAT_EQ(out[1], 23);
    Matrix3 r;
    r.Rotate(float(std::numbers::pi / 2));
    r.TransformPoint(p, out);  // rows (c, s), (-s, c): (1, 1) -> (1, -1)
    EXPECT_NEAR(out[0], 1, 1e-6);
    EXPECT_NEAR(out[1], -1, 1e-6);
    const float v[3] = {1, 2, 1};
    float vo[3];
    // With a third component of 1 the vector is translated too: 2 x 1 + 10 and 3 x 2 + 20.
    m.TransformVector(v, vo);
    EXPECT_FLOAT_EQ(vo[0], 12);
    EXPECT_FLOAT_EQ(vo[1], 26);
    EXPECT_FLOAT_EQ(vo[2], 1);
}

TEST(Transform2DTest, ScaleStaysSimpleOnlyForPlainScalesAndOneMirror) {
    Transform2D t;
    t.Scale(-1, 1);
    // One negative x scale with y at 1 keeps the simple form.
    EXPECT_FALSE(t.mComplex);
    EXPECT_EQ(t.mScaleX, -1);
    EXPECT_EQ(t.mScaleY, 1);
    t.Scale(-1, 1);  // product 1, but sx negative and not a mirror
    EXPECT_TRUE(t.mComplex);
    EXPECT_FLOAT_EQ(t.GetMatrix().m[0], 1);  // mirrored twice

    Transform2D u;
    u.Scale(2, -1);
    EXPECT_TRUE(u.mComplex);

    Transform2D w;
    w.Scale(2, 3);
    // GetMatrix still reads the second translation when it is set directly, and places it in m[2].
    w.mTransX2 = 5;
    const Matrix3& m = w.GetMatrix();
    EXPECT_FALSE(w.mComplex);
    EXPECT_FLOAT_EQ(m.m[0], 2);
    EXPECT_FLOAT_EQ(m.m[4], 3);
    EXPECT_FLOAT_EQ(m.m[2], 5);

    Transform2D moved;
    moved.mTransX1 = 1;
    moved.Scale(2, 2);  // a first translation forces the matrix
    EXPECT_TRUE(moved.mComplex);
    EXPECT_FLOAT_EQ(moved.mMatrix.m[0], 2);
    // The earlier x translation of 1 is doubled to 2 in the matrix.
    EXPECT_FLOAT_EQ(moved.mMatrix.m[2], 2);
}

TEST(RatioTest, ReducesByGreatestCommonDivisor) {
    Ratio r;
    EXPECT_EQ(r.mNumerator, 1);
    EXPECT_EQ(r.mDenominator, 1);
    r.Set(1280, 720);
    // 1280 and 720 share 80, giving 16 by 9.
    EXPECT_EQ(r.mNumerator, 16);
    EXPECT_EQ(r.mDenominator, 9);
    r.Set(1024, 768);
    EXPECT_EQ(r.mNumerator, 4);
    EXPECT_EQ(r.mDenominator, 3);
    r.Set(0, 0);  // no divisor: kept, no division by zero
    EXPECT_EQ(r.mNumerator, 0);
}
