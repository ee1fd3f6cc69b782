// 4 x 4 floats, row-major (m[r][c] at 4r + c), translation in elements 3, 7
// and 11, bottom row (0, 0, 0, 1). Points are column vectors multiplied from
// the right. Rotation builders take degrees.
#pragma once

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  void SetIdentity();
  // Rows (1,0,0,0), (0,c,s,0), (0,-s,c,0), (0,0,0,1).
  void SetRotationX(float degrees);
  // Rows (c,0,-s,0), (0,1,0,0), (s,0,c,0), (0,0,0,1).
  void SetRotationY(float degrees);
  // Rows (c,s,0,0), (-s,c,0,0), (0,0,1,0), (0,0,0,1).
  void SetRotationZ(float degrees);
  // this = this * other (other may be this).
  void Multiply(const Matrix4& other);
  // this = RotZ(z) * RotX(x) * RotY(y), degrees.
  void SetRotation(float xDegrees, float yDegrees, float zDegrees);
  // *out = identity with the transposed 3x3 of this and the negated (not
  // rotated) translation: the rigid inverse when the translation is added
  // before the rotation.
  void GetInverse(Matrix4* out) const;
};
static_assert(sizeof(Matrix4) == 64, "Matrix4 is 16 packed floats");

// Degrees to radians: pi / 180 as a float.
constexpr float kDegreesToRadians = 0.017453292f;
