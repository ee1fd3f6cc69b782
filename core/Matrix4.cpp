#include "core/Matrix4.h"

#include <cmath>

void Matrix4::SetIdentity() { *this = Matrix4(); }

void Matrix4::SetRotationX(float degrees) {
  const float radians = degrees * kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  *this = Matrix4{{1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}};
}

void Matrix4::SetRotationY(float degrees) {
  const float radians = degrees * kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  *this = Matrix4{{c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}};
}

void Matrix4::SetRotationZ(float degrees) {
  const float radians = degrees * kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  *this = Matrix4{{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

void Matrix4::Multiply(const Matrix4& other) {
  Matrix4 product;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[4 * row + k] * other.m[4 * k + column];
      product.m[4 * row + column] = sum;
    }
  }
  *this = product;
}

void Matrix4::SetRotation(float xDegrees, float yDegrees, float zDegrees) {
  Matrix4 rotation;
  SetRotationZ(zDegrees);
  rotation.SetRotationX(xDegrees);
  Multiply(rotation);
  rotation.SetRotationY(yDegrees);
  Multiply(rotation);
}

void Matrix4::GetInverse(Matrix4* out) const {
  Matrix4 inverse;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) inverse.m[4 * row + column] = m[4 * column + row];
    inverse.m[4 * row + 3] = -m[4 * row + 3];
  }
  *out = inverse;
}
