#include "core/Vec3.h"

namespace {

Vec3 Translation(const Matrix4& m) { return Vec3{m.m[3], m.m[7], m.m[11]}; }

// (3x3 of m) * v.
Vec3 Rotated(const Matrix4& m, const Vec3& v) {
  return Vec3{m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z,
              m.m[4] * v.x + m.m[5] * v.y + m.m[6] * v.z,
              m.m[8] * v.x + m.m[9] * v.y + m.m[10] * v.z};
}

// (3x3 of m) * v + m's translation.
Vec3 Transformed(const Matrix4& m, const Vec3& v) {
  Vec3 r = Rotated(m, v);
  r.Add(Translation(m));
  return r;
}

}  // namespace

void Vec3::RotateAroundAxis(const Vec3& axis, float angle) {
  Vec3 along;
  axis.ScaledTo(&along, Dot(axis));
  Vec3 p;
  Minus(&p, along);
  Vec3 q;
  axis.CrossTo(&q, p);
  q.ScaleInPlace(std::sin(-angle));
  p.ScaleInPlace(std::cos(-angle) - 1.0f);
  Add(q);
  Add(p);
}

void Vec3::RotateByTranspose(const Matrix4& m) {
  Set(m.m[0] * x + m.m[4] * y + m.m[8] * z,
      m.m[1] * x + m.m[5] * y + m.m[9] * z,
      m.m[2] * x + m.m[6] * y + m.m[10] * z);
}

void Vec3::RotateByViewInverse(const Matrix4& viewInverse) { *this = Rotated(viewInverse, *this); }

void Vec3::TransformToFrame(const Matrix4& m, const Vec3& origin) {
  Sub(origin);
  *this = Rotated(m, *this);
}

void Vec3::TransformViewToFrame(const Matrix4& view, const Matrix4& m, const Vec3& origin) {
  Vec3 w = Transformed(view, *this);
  w.Sub(origin);
  *this = Transformed(m, w);
}

void Vec3::TransformByViewInverseThen(const Matrix4& viewInverse, const Matrix4& m) {
  Add(Translation(viewInverse));
  Vec3 w = Rotated(viewInverse, *this);
  w.Add(Translation(m));
  *this = Rotated(m, w);
}
