// Three floats: positions and directions. Every operation is plain
// single-precision arithmetic on the caller's storage; the physics results
// depend on the exact order of operations written here.
#pragma once

#include <cmath>

#include "core/Matrix4.h"

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  void Set(float nx, float ny, float nz) {
    x = nx;
    y = ny;
    z = nz;
  }
  // `a` by value, so adding a vector to itself doubles it.
  void Add(Vec3 a) {
    x += a.x;
    y += a.y;
    z += a.z;
  }
  void Sub(const Vec3& a) {
    x -= a.x;
    y -= a.y;
    z -= a.z;
  }
  // *out = this - a.
  void Minus(Vec3* out, const Vec3& a) const { out->Set(x - a.x, y - a.y, z - a.z); }
  // Component by component; k = 0 is the caller's to avoid.
  void DivideBy(float k) {
    x /= k;
    y /= k;
    z /= k;
  }
  void ScaleInPlace(float s) {
    x *= s;
    y *= s;
    z *= s;
  }
  // *out = this * s.
  void ScaledTo(Vec3* out, float s) const { out->Set(x * s, y * s, z * s); }
  // *out = this / s.
  void DividedTo(Vec3* out, float s) const { out->Set(x / s, y / s, z / s); }
  // *out = -this.
  void NegatedTo(Vec3* out) const { out->Set(-x, -y, -z); }

  float Dot(const Vec3& a) const { return x * a.x + y * a.y + z * a.z; }
  float LengthSquared() const { return Dot(*this); }
  float Length() const { return std::sqrt(LengthSquared()); }

  // this = this x a.
  void Cross(const Vec3& a) { CrossTo(this, a); }
  // *out = this x a (out may be this or a); returns *out.
  Vec3& CrossTo(Vec3* out, const Vec3& a) const {
    const float cx = y * a.z - z * a.y;
    const float cy = z * a.x - x * a.z;
    const float cz = x * a.y - y * a.x;
    out->Set(cx, cy, cz);
    return *out;
  }

  // Below this length a vector counts as zero for NormalizedTo and is
  // raised to it by NormalizeSafe.
  static constexpr float kTinyLength = 1e-10f;

  // The operations below are defined here, not in Vec3.cpp, so that the
  // physics' inner loops inline them; inlining keeps every operation and
  // its order, so the results are the same bits.

  // this = this * (1 / |this|). A zero vector stays zero (never NaN): any
  // non-zero length is at least about 4e-23 (the square root of the
  // smallest float), so 1 / length stays finite.
  void Normalize() {
    const float length = Length();
    if (length == 0.0f) return;
    ScaleInPlace(1.0f / length);
  }
  // *out = this / |this| when |this| > 1e-10, else the zero vector.
  void NormalizedTo(Vec3* out) const {
    const float length = Length();
    if (length > kTinyLength) {
      DividedTo(out, length);
    } else {
      out->Set(0.0f, 0.0f, 0.0f);
    }
  }
  // Divides by |this| raised to at least 1e-10; returns that divisor.
  float NormalizeSafe() {
    float length = Length();
    if (length < kTinyLength) length = kTinyLength;
    DivideBy(length);
    return length;
  }

  // *out = n * (this . n).
  void ProjectOnto(Vec3* out, const Vec3& n) const { n.ScaledTo(out, Dot(n)); }
  // *out = this - n * (this . n).
  void RemoveComponent(Vec3* out, const Vec3& n) const {
    Vec3 parallel;
    ProjectOnto(&parallel, n);
    Minus(out, parallel);
  }
  // *parallel = n * (this . n), *perpendicular = this - *parallel.
  void Split(const Vec3& n, Vec3* parallel, Vec3* perpendicular) const {
    ProjectOnto(parallel, n);
    Minus(perpendicular, *parallel);
  }
  // this += (k - 1) (this . n) n: with a unit n, k = -1 reflects at the plane
  // of n and k = 0 removes the normal part.
  void ScaleNormalComponent(const Vec3& n, float k) {
    const float s = (k - 1.0f) * Dot(n);
    Vec3 change;
    n.ScaledTo(&change, s);
    Add(change);
  }
  // Rotation about the unit axis by -angle (radians).
  void RotateAroundAxis(const Vec3& axis, float angle);

  // this = (3x3 of m) transposed * this.
  void RotateByTranspose(const Matrix4& m);
  // this = (3x3 of viewInverse) * this; callers pass gViewMatrixInverse.
  void RotateByViewInverse(const Matrix4& viewInverse);
  // this = (3x3 of m) * (this - origin).
  void TransformToFrame(const Matrix4& m, const Vec3& origin);
  // w = view * this (translation added after rotating) - origin;
  // this = m * w (likewise). Callers pass gViewMatrix as view.
  void TransformViewToFrame(const Matrix4& view, const Matrix4& m, const Vec3& origin);
  // w = (3x3 of viewInverse) * (this + its translation);
  // this = (3x3 of m) * (w + m's translation): each translation is added
  // before its rotation. Callers pass gViewMatrixInverse as viewInverse.
  void TransformByViewInverseThen(const Matrix4& viewInverse, const Matrix4& m);
};
static_assert(sizeof(Vec3) == 12, "Vec3 is three packed floats");

// Value forms of the operations above, for expressions.
inline Vec3 Sum(const Vec3& a, const Vec3& b) {
  Vec3 s = a;
  s.Add(b);
  return s;
}
inline Vec3 Difference(const Vec3& a, const Vec3& b) {
  Vec3 out;
  a.Minus(&out, b);
  return out;
}
inline Vec3 Scaled(const Vec3& v, float s) {
  Vec3 out;
  v.ScaledTo(&out, s);
  return out;
}
