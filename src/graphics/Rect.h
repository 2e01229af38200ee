// Rectangles with exclusive right and bottom edges, over int (Rect) and double (FRect).
#pragma once
#include <algorithm>
#include <cstdint>
#include <type_traits>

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
    // Integer edges are summed in 64 bits, so a rectangle reaching past the int limit does not
    // wrap.
    TRect Intersection(const TRect& other) const {
        using Edge = std::conditional_t<std::is_integral_v<T>, int64_t, T>;
        Edge left = mX > other.mX ? mX : other.mX;
        Edge top = mY > other.mY ? mY : other.mY;
        Edge right = std::min(Edge(mX) + mWidth, Edge(other.mX) + other.mWidth);
        Edge bottom = std::min(Edge(mY) + mHeight, Edge(other.mY) + other.mHeight);
        if (right - left < 0) return TRect();
        if (bottom - top < 0) return TRect();
        return TRect(T(left), T(top), T(right - left), T(bottom - top));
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
