/*
 * Implements the row-major 3 by 3 matrix. Translate, Rotate and Scale each build an elementary
 * matrix from the identity and multiply it onto the left of the current matrix.
 */
#include "graphics/Matrix3.h"

#include <cmath>

namespace Lumo {

void Matrix3::LoadIdentity() {
    for (float& v : m) v = 0.0f;
    m[0] = m[4] = m[8] = 1.0f;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const {
    Matrix3 result(false);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            // Element (i, j) is row i of this matrix dotted with column j of the other matrix.
            for (int k = 0; k < 3; ++k) sum += double(m[i * 3 + k]) * double(other.m[k * 3 + j]);
            result.m[i * 3 + j] = float(sum);
        }
    }
    return result;
}

void Matrix3::TransformPoint(const float in[2], float out[2]) const {
    float x = in[0], y = in[1];
    // The point is taken as (x, y, 1) and the third row is ignored, so no perspective divide takes
    // place.
    out[0] = m[0] * x + m[1] * y + m[2];
    out[1] = m[3] * x + m[4] * y + m[5];
}

void Matrix3::TransformVector(const float in[3], float out[3]) const {
    float x = in[0], y = in[1], z = in[2];
    for (int i = 0; i < 3; ++i) out[i] = m[i * 3] * x + m[i * 3 + 1] * y + m[i * 3 + 2] * z;
}

void Matrix3::Translate(float tx, float ty) {
    Matrix3 t;
    t.m[2] = tx;
    t.m[5] = ty;
    *this = t * *this;
}

// The angle is in radians, as std::cos and std::sin expect. The matrix maps (x, y) to (c·x + s·y,
// −s·x + c·y), so an angle of π/2 sends (1, 0) to (0, −1).
void Matrix3::Rotate(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Matrix3 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    *this = r * *this;
}

void Matrix3::Scale(float sx, float sy) {
    Matrix3 s;
    s.m[0] = sx;
    s.m[4] = sy;
    *this = s * *this;
}

}  // namespace Lumo
