// Vec3 and Matrix4 formulas, the HSV conversions and the small float
// functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Colour.h"
#include "core/Matrix4.h"
#include "core/Scalar.h"
#include "core/Vec3.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-6f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// m * v through the 3x3 only.
Vec3 Apply(const Matrix4& m, Vec3 v) {
  v.TransformToFrame(m, Vec3{});
  return v;
}

Matrix4 Translated(Matrix4 m, float x, float y, float z) {
  m.m[3] = x;
  m.m[7] = y;
  m.m[11] = z;
  return m;
}

Matrix4 RotationY(float degrees) {
  Matrix4 m;
  m.SetRotationY(degrees);
  return m;
}

TEST(Matrix4, RotationBuildersAppliedAsMatrixTimesVector) {
  struct Case {
    float x, y, z;   // SetRotation degrees
    Vec3 in, out;
  };
  const Case cases[] = {
      {0, 90, 0, {1, 0, 0}, {0, 0, 1}},
      {0, 90, 0, {0, 0, 1}, {-1, 0, 0}},
      // RotZ(90) * RotX(90): the order of the product shows.
      {90, 0, 90, {1, 0, 0}, {0, -1, 0}},
      {90, 0, 90, {0, 1, 0}, {0, 0, -1}},
      {90, 0, 90, {0, 0, 1}, {1, 0, 0}},
      {0, 0, 90, {1, 0, 0}, {0, -1, 0}},
      {90, 0, 0, {0, 1, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    Matrix4 m;
    m.SetRotation(c.x, c.y, c.z);
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    ExpectNear(Apply(m, c.in), c.out);
  }
}

TEST(Matrix4, SingleAxisBuildersMatchTheirRows) {
  const float radians = 30.0f * 0.017453292f;
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix4 x, y, z;
  x.SetRotationX(30);
  y.SetRotationY(30);
  z.SetRotationZ(30);
  const float ex[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
  const float ey[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
  const float ez[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(x.m[i], ex[i]) << i;
    EXPECT_EQ(y.m[i], ey[i]) << i;
    EXPECT_EQ(z.m[i], ez[i]) << i;
  }
  x.SetIdentity();
  EXPECT_EQ(x.m[5], 1.0f);
  EXPECT_EQ(x.m[6], 0.0f);
}

TEST(Matrix4, MultiplyIsThisTimesOtherAndMayAlias) {
  const Matrix4 translation = Translated(Matrix4(), 1, 2, 3);
  Matrix4 a = translation;
  a.Multiply(RotationY(90));  // rotate, then translate: translation unchanged
  EXPECT_FLOAT_EQ(a.m[3], 1);
  EXPECT_FLOAT_EQ(a.m[7], 2);
  EXPECT_FLOAT_EQ(a.m[11], 3);
  Matrix4 b = RotationY(90);
  b.Multiply(translation);  // the translation is rotated: (-3, 2, 1)
  EXPECT_NEAR(b.m[3], -3, kTolerance);
  EXPECT_NEAR(b.m[7], 2, kTolerance);
  EXPECT_NEAR(b.m[11], 1, kTolerance);
  Matrix4 twice = RotationY(45);
  twice.Multiply(twice);
  ExpectNear(Apply(twice, {1, 0, 0}), {0, 0, 1});
}

TEST(Matrix4, GetInverseUndoesARigidTransformWhoseTranslationComesFirst) {
  Matrix4 forward;
  forward.SetRotation(20, 30, 40);
  forward = Translated(forward, 5, -6, 7);
  Matrix4 inverse;
  forward.GetInverse(&inverse);
  EXPECT_EQ(inverse.m[3], -5.0f);
  EXPECT_EQ(inverse.m[7], 6.0f);
  EXPECT_EQ(inverse.m[11], -7.0f);
  EXPECT_EQ(inverse.m[1], forward.m[4]);
  EXPECT_EQ(inverse.m[15], 1.0f);
  // p -> R p + t (view convention), then back with R^T (q - t).
  const Vec3 p{1.5f, -2, 0.25f};
  Vec3 q = p;
  q.TransformViewToFrame(forward, Matrix4(), Vec3{});
  q.TransformByViewInverseThen(inverse, Matrix4());
  ExpectNear(q, p, 1e-5f);
}

TEST(Vec3, ArithmeticTable) {
  Vec3 v{1, 2, 3};
  v.Add(v);
  ExpectNear(v, {2, 4, 6});
  v.Sub({1, 1, 1});
  ExpectNear(v, {1, 3, 5});
  Vec3 out;
  v.Minus(&out, {1, 1, 1});
  ExpectNear(out, {0, 2, 4});
  v.DivideBy(2);
  ExpectNear(v, {0.5f, 1.5f, 2.5f});
  v.ScaledTo(&out, 2);
  ExpectNear(out, {1, 3, 5});
  v.DividedTo(&out, 0.5f);
  ExpectNear(out, {1, 3, 5});
  v.NegatedTo(&out);
  ExpectNear(out, {-0.5f, -1.5f, -2.5f});
  v.ScaleInPlace(-2);
  ExpectNear(v, {-1, -3, -5});
  EXPECT_FLOAT_EQ(v.Dot({1, 1, 1}), -9);
  EXPECT_FLOAT_EQ(Vec3({3, 0, 4}).Length(), 5);
  EXPECT_FLOAT_EQ(Vec3({3, 0, 4}).LengthSquared(), 25);
}

TEST(Vec3, CrossProductsMayAlias) {
  Vec3 a{1, 0, 0};
  Vec3 out;
  EXPECT_EQ(&a.CrossTo(&out, {0, 1, 0}), &out);
  ExpectNear(out, {0, 0, 1});
  a.CrossTo(&a, {0, 0, 1});
  ExpectNear(a, {0, -1, 0});
  a.Cross(a);
  ExpectNear(a, {0, 0, 0});
  Vec3 b{0, 1, 0};
  b.Cross({1, 0, 0});
  ExpectNear(b, {0, 0, -1});
}

TEST(Vec3, ZeroLengthGuards) {
  Vec3 zero;
  Vec3 out{9, 9, 9};
  zero.NormalizedTo(&out);
  ExpectNear(out, {0, 0, 0});
  Vec3 safe;
  EXPECT_FLOAT_EQ(safe.NormalizeSafe(), 1e-10f);
  ExpectNear(safe, {0, 0, 0});
  Vec3 plain;
  plain.Normalize();  // stays zero, never NaN
  EXPECT_EQ(plain.x, 0.0f);
  EXPECT_EQ(plain.y, 0.0f);
  EXPECT_EQ(plain.z, 0.0f);
  Vec3 tiny{1e-12f, 0, 0};  // below 1e-10: NormalizedTo gives zero
  tiny.NormalizedTo(&out);
  ExpectNear(out, {0, 0, 0});
  Vec3 small{3e-20f, 0, 4e-20f};  // still a direction for Normalize
  small.Normalize();
  ExpectNear(small, {0.6f, 0, 0.8f});
}

TEST(Vec3, Normalisations) {
  Vec3 v{3, 0, 4};
  v.Normalize();
  ExpectNear(v, {0.6f, 0, 0.8f});
  Vec3 out;
  Vec3({0, -2, 0}).NormalizedTo(&out);
  ExpectNear(out, {0, -1, 0});
  Vec3 s{0, 0, 10};
  EXPECT_FLOAT_EQ(s.NormalizeSafe(), 10);
  ExpectNear(s, {0, 0, 1});
}

TEST(Vec3, ComponentsAlongANormal) {
  const Vec3 n{0, 1, 0};
  const Vec3 v{1, 2, 3};
  Vec3 out;
  v.ProjectOnto(&out, n);
  ExpectNear(out, {0, 2, 0});
  v.RemoveComponent(&out, n);
  ExpectNear(out, {1, 0, 3});
  Vec3 parallel, perpendicular;
  v.Split(n, &parallel, &perpendicular);
  ExpectNear(parallel, {0, 2, 0});
  ExpectNear(perpendicular, {1, 0, 3});
  struct Case {
    float k;
    Vec3 out;
  };
  for (const Case& c : {Case{-1, {1, -2, 3}}, Case{0, {1, 0, 3}}, Case{1, {1, 2, 3}},
                        Case{0.5f, {1, 1, 3}}}) {
    Vec3 w = v;
    w.ScaleNormalComponent(n, c.k);
    ExpectNear(w, c.out);
  }
}

TEST(Vec3, RotateAroundAxisTurnsByMinusTheAngle) {
  struct Case {
    Vec3 v, axis;
    float angle;
    Vec3 out;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, kPi / 2, {0, 0, 1}},
      {{1, 0, 0}, {0, 1, 0}, -kPi / 2, {0, 0, -1}},
      {{1, 5, 0}, {0, 1, 0}, kPi, {-1, 5, 0}},
      {{0, 1, 0}, {1, 0, 0}, kPi / 2, {0, 0, -1}},
      {{2, 0, 0}, {1, 0, 0}, 1.0f, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    Vec3 v = c.v;
    v.RotateAroundAxis(c.axis, c.angle);
    ExpectNear(v, c.out);
  }
}

TEST(Vec3, MatrixTransforms) {
  const Matrix4 turn = RotationY(90);  // rows (0,0,-1), (0,1,0), (1,0,0)
  Vec3 v{1, 2, 3};
  v.RotateByTranspose(turn);
  ExpectNear(v, {3, 2, -1});
  v.Set(1, 2, 3);
  v.RotateByViewInverse(Translated(turn, 50, 50, 50));  // translation ignored
  ExpectNear(v, {-3, 2, 1});
  v.Set(11, 2, 3);
  v.TransformToFrame(Translated(turn, 50, 50, 50), {10, 0, 0});
  ExpectNear(v, {-3, 2, 1});
  // View: rotate, then add its translation, minus the origin; then m likewise.
  v.Set(1, 0, 0);
  v.TransformViewToFrame(Translated(turn, 10, 0, 0), Translated(Matrix4(), 0, 5, 0),
                         {10, 0, 0});
  ExpectNear(v, {0, 5, 1});
  // View inverse: add its translation, then rotate; then m likewise.
  v.Set(0, 0, 0);
  v.TransformByViewInverseThen(Translated(turn, 1, 0, 0), Translated(turn, 1, 0, 0));
  ExpectNear(v, {-1, 0, 1});
}

TEST(Colour, HsvToRgbTable) {
  struct Case {
    float h, s, v;
    float r, g, b;
  };
  const Case cases[] = {
      {0, 1, 255, 255, 0, 0},
      {120, 1, 255, 0, 255, 0},
      {240, 0.5f, 200, 100, 100, 200},
      {30, 1, 255, 255, 127.5f, 0},
      {300, 1, 100, 100, 0, 100},
      {-30, 1, 100, 100, 0, 50},   // as 330
      {330, 1, 100, 100, 0, 50},
      {720, 1, 100, 100, 0, 0},    // as 0
      {90, 0, 300, 255, 255, 255}, // grey, clamped to 255
      {90, 0.5f, 400, 255, 255, 200},
  };
  for (const Case& c : cases) {
    float r, g, b;
    HsvToRgb(c.h, c.s, c.v, &r, &g, &b);
    SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
    EXPECT_NEAR(r, c.r, 1e-4f);
    EXPECT_NEAR(g, c.g, 1e-4f);
    EXPECT_NEAR(b, c.b, 1e-4f);
  }
}

TEST(Colour, HsvToRgbEndsForHugeAndNonFiniteHues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float hue : {1e30f, -1e30f, 3.4e38f, inf, -inf, nan, -1e-8f}) {
    float r, g, b;
    HsvToRgb(hue, 1, 200, &r, &g, &b);
    for (float channel : {r, g, b}) {
      EXPECT_GE(channel, 0.0f) << hue;
      EXPECT_LE(channel, 200.0f) << hue;
    }
  }
  float r, g, b;
  HsvToRgb(nan, 1, 200, &r, &g, &b);  // counts as hue 0
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST(Colour, RgbToHsvTable) {
  struct Case {
    float r, g, b;
    float h, s, v;
  };
  const Case cases[] = {
      {0, 0, 0, -1, 0, 0},
      {80, 80, 80, -1, 0, 80},
      {255, 0, 0, 0, 1, 255},
      {0, 255, 0, 120, 1, 255},
      {0, 0, 255, 240, 1, 255},
      {255, 0, 255, 300, 1, 255},   // -60 wrapped
      {100, 100, 200, 240, 0.5f, 200},
  };
  for (const Case& c : cases) {
    float h, s, v;
    RgbToHsv(c.r, c.g, c.b, &h, &s, &v);
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
    EXPECT_NEAR(h, c.h, 1e-4f);
    EXPECT_NEAR(s, c.s, 1e-6f);
    EXPECT_EQ(v, c.v);
  }
}

TEST(Colour, PalerSkyRoundTrip) {
  float h, s, v, r, g, b;
  RgbToHsv(40, 90, 200, &h, &s, &v);
  HsvToRgb(h, s, v, &r, &g, &b);
  EXPECT_NEAR(r, 40, 1e-3f);
  EXPECT_NEAR(g, 90, 1e-3f);
  EXPECT_NEAR(b, 200, 1e-3f);
}

TEST(Scalar, HeadingAngleTable) {
  struct Case {
    float a, b, angle;
  };
  const Case cases[] = {
      {1, 0, kPi / 2},        {0, 1, 0},          {0, -1, kPi},
      {-1, -1, 5 * kPi / 4},  {1, 1, kPi / 4},    {-1, 1, 7 * kPi / 4},
      {-1, 2, 2 * kPi - std::atan(0.5f)},         {0, 0, kPi / 2},
      {-1, 0, -kPi / 2},      // documented quirk: not 3 pi / 2
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(HeadingAngle(c.a, c.b), c.angle, 1e-6f) << c.a << ", " << c.b;
  }
}

TEST(Scalar, SignAndPositivePart) {
  struct Case {
    float x, sign, positive;
  };
  for (const Case& c : {Case{-2.5f, -1, 0}, Case{0, 0, 0}, Case{-0.0f, 0, 0},
                        Case{3, 1, 3}, Case{1e-30f, 1, 1e-30f}}) {
    EXPECT_EQ(Sign(c.x), c.sign) << c.x;
    EXPECT_EQ(PositivePart(c.x), c.positive) << c.x;
  }
}

}  // namespace
