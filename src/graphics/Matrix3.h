// A 3 by 3 float matrix, row-major; 2-D affine transforms keep their translation in m2, m5.
#pragma once

namespace Lumo {

struct Matrix3 {
    float m[9];

    Matrix3() { LoadIdentity(); }
    explicit Matrix3(bool loadIdentity) {
        if (loadIdentity) LoadIdentity();
    }

    void LoadIdentity();
    // Products are summed in double and stored as float.
    Matrix3 operator*(const Matrix3& other) const;
    void TransformPoint(const float in[2], float out[2]) const;
    void TransformVector(const float in[3], float out[3]) const;

    // Each modifier multiplies its factor on the left, so the last one applied acts last.
    void Translate(float tx, float ty);
    void Rotate(float angle);
    void Scale(float sx, float sy);
};

}  // namespace Lumo
