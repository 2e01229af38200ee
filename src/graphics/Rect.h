// Rectangles with exclusive right and bottom edges, over int (Rect) and double (FRect).
#pragma once

namespace Lumo {

template <typename T>
struct TRect {
    T mX = 0;
    T mY = 0;
    T mWidth = 0;
    T mHeight = 0;

    TRect() = default;
    TRect(T x, T y, T width, T height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    // Touching rectangles give a zero-width or zero-height rectangle on the shared edge;
    // disjoint ones give (0, 0, 0, 0).
    TRect Intersection(const TRect& other) const {
        T left = mX > other.mX ? mX : other.mX;
        T top = mY > other.mY ? mY : other.mY;
        T right = mX + mWidth < other.mX + other.mWidth ? mX + mWidth : other.mX + other.mWidth;
        T bottom =
            mY + mHeight < other.mY + other.mHeight ? mY + mHeight : other.mY + other.mHeight;
        if (right - left < 0) return TRect();
        if (bottom - top < 0) return TRect();
        return TRect(left, top, right - left, bottom - top);
    }

    // Strict overlap: touching edges do not intersect.
    bool Intersects(const TRect& other) const {
        return !(other.mX + other.mWidth <= mX || other.mY + other.mHeight <= mY ||
                 other.mX >= mX + mWidth || other.mY >= mY + mHeight);
    }

    bool operator==(const TRect&) const = default;
};

using Rect = TRect<int>;
using FRect = TRect<double>;

}  // namespace Lumo
