// The car shadow's software rasteriser against exact areas: random
// triangles, a square, degenerate and border cases, wheel discs and strips,
// nothing written outside the buffers (the suite runs under ASan), the texel
// conversion, the projection of a hand-made body and an L-shaped body
// through projection, rasterising and conversion into the shadow image.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "car/CarShadow.h"
#include "physics/CarPhysics.h"

namespace {

constexpr int kSize = 128;
constexpr float kNudge = 0.001f;  // the rasteriser moves every corner by this

struct Point {
  double x, y;
};

// The part of the polygon on the side of the line x (or y) = at that keeps
// `below` (v < at) or the other.
std::vector<Point> Clip(const std::vector<Point>& in, bool onX, double at, bool below) {
  std::vector<Point> out;
  const auto inside = [&](const Point& p) {
    const double v = onX ? p.x : p.y;
    return below ? v <= at : v >= at;
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % in.size()];
    if (inside(a)) out.push_back(a);
    if (inside(a) != inside(b)) {
      const double t = onX ? (at - a.x) / (b.x - a.x) : (at - a.y) / (b.y - a.y);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
  return out;
}

double Area(const std::vector<Point>& polygon) {
  double twice = 0.0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) * 0.5;
}

// Exact covered area of texel (column, row) by the polygon.
double CoveredArea(std::vector<Point> polygon, int column, int row) {
  polygon = Clip(polygon, true, column, false);
  polygon = Clip(polygon, true, column + 1, true);
  polygon = Clip(polygon, false, row, false);
  polygon = Clip(polygon, false, row + 1, true);
  return polygon.size() < 3 ? 0.0 : Area(polygon);
}

// The largest difference between the shadow and 255 x the exact coverage of
// the polygons over all texels, and their sum against the total area.
struct Comparison {
  double worstTexel = 0.0;
  double total = 0.0;     // sum of the shadow values
  double expected = 0.0;  // 255 x the covered area
};

Comparison Compare(const CarShadow& shadow, const std::vector<std::vector<Point>>& polygons) {
  Comparison c;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      double exact = 0.0;
      for (const auto& polygon : polygons) exact += 255.0 * CoveredArea(polygon, column, row);
      const double got = shadow.shadow[row * kSize + column];
      c.worstTexel = std::max(c.worstTexel, std::fabs(got - exact));
      c.total += got;
      c.expected += exact;
    }
  }
  return c;
}

std::vector<Point> Nudged(std::vector<Point> polygon) {
  for (Point& p : polygon) p = {p.x + kNudge, p.y + kNudge};
  return polygon;
}

bool AllZero(const CarShadow& shadow) {
  for (int i = 0; i < kSize * kSize; ++i) {
    if (shadow.shadow[i] != 0 || shadow.coverage[i] != 0) return false;
  }
  return true;
}

bool CoverageClear(const CarShadow& shadow) {
  for (int i = 0; i < kSize * kSize; ++i) {
    if (shadow.coverage[i] != 0) return false;
  }
  return true;
}

TEST(CarShadowRaster, RandomTrianglesCoverTheirExactAreaInEveryTexel) {
  std::mt19937 random(20261212);
  std::uniform_real_distribution<float> corner(2.0f, kSize - 3.0f);
  CarShadow shadow(kSize);
  ASSERT_NE(shadow.shadow, nullptr);
  double worst = 0.0;
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    shadow.Clear();
    float c[6] = {corner(random), corner(random), corner(random),
                  corner(random), corner(random), corner(random)};
    // The winding the shadow's projection draws (the sun-facing one).
    if ((c[5] - c[1]) * (c[2] - c[0]) - (c[3] - c[1]) * (c[4] - c[0]) < 0.0f) {
      std::swap(c[2], c[4]);
      std::swap(c[3], c[5]);
    }
    shadow.FillTriangle(c[0], c[1], c[2], c[3], c[4], c[5]);
    const Comparison result =
        Compare(shadow, {Nudged({{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}})});
    // Each edge through a texel loses less than one unit to truncation.
    EXPECT_LE(result.worstTexel, 3.0);
    EXPECT_TRUE(CoverageClear(shadow)) << "coverage is zero between polygons";
    worst = std::max(worst, result.worstTexel);
  }
  RecordProperty("worst_texel_difference", std::to_string(worst));
}

TEST(CarShadowRaster, ASquareOfTwoTrianglesIsFullInsideAndEmptyOutside) {
  CarShadow shadow(kSize);
  const float x0 = 20.0f, y0 = 30.0f, x1 = 52.0f, y1 = 46.0f;
  shadow.FillTriangle(x0, y0, x1, y0, x1, y1);
  shadow.FillTriangle(x0, y0, x1, y1, x0, y1);
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      const int value = shadow.shadow[row * kSize + column];
      const bool inside = column >= 20 && column < 52 && row >= 30 && row < 46;
      const bool border = column == 52 || row == 46 || column == 19 || row == 29;
      if (inside) {
        EXPECT_NEAR(value, 255, 3) << column << ", " << row;
      } else if (!border) {
        EXPECT_EQ(value, 0) << column << ", " << row;
      }
    }
  }
  const Comparison result = Compare(
      shadow, {Nudged({{x0, y0}, {x1, y0}, {x1, y1}}), Nudged({{x0, y0}, {x1, y1}, {x0, y1}})});
  EXPECT_NEAR(result.total, result.expected, 0.01 * result.expected);
}

TEST(CarShadowRaster, OverlappingTrianglesAddUp) {
  CarShadow shadow(kSize);
  const float a[6] = {10.3f, 12.7f, 40.9f, 20.2f, 22.4f, 50.6f};
  const float b[6] = {18.6f, 18.1f, 60.2f, 44.8f, 12.5f, 47.3f};
  shadow.FillTriangle(a[0], a[1], a[2], a[3], a[4], a[5]);
  shadow.FillTriangle(b[0], b[1], b[2], b[3], b[4], b[5]);
  const Comparison result =
      Compare(shadow, {Nudged({{a[0], a[1]}, {a[2], a[3]}, {a[4], a[5]}}),
                       Nudged({{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}})});
  EXPECT_LE(result.worstTexel, 6.0);
  EXPECT_EQ(shadow.shadow[30 * kSize + 25], 510) << "an inner texel of both";
}

TEST(CarShadowRaster, DegenerateAndBorderTriangles) {
  struct Case {
    const char* name;
    float c[6];
    bool drawn;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"two corners on one row", {10.5f, 20.5f, 30.5f, 20.5f, 20.5f, 40.5f}, true},
      {"three corners on one row", {10.5f, 20.5f, 30.5f, 20.5f, 20.5f, 20.5f}, true},
      {"all corners in one point", {64.2f, 64.2f, 64.2f, 64.2f, 64.2f, 64.2f}, true},
      {"a corner on the last column", {10.0f, 10.0f, 127.5f, 20.0f, 20.0f, 30.0f}, true},
      {"a corner left of the buffer", {-0.5f, 10.0f, 20.0f, 20.0f, 10.0f, 30.0f}, false},
      {"a corner above the buffer", {10.0f, -0.2f, 20.0f, 20.0f, 10.0f, 30.0f}, false},
      {"a corner past the last column", {10.0f, 10.0f, 128.0f, 20.0f, 20.0f, 30.0f}, false},
      {"a corner past the last row", {10.0f, 10.0f, 20.0f, 128.5f, 20.0f, 30.0f}, false},
      {"a huge corner", {10.0f, 10.0f, 3e38f, 20.0f, 20.0f, 30.0f}, false},
      {"a corner not a number", {10.0f, nan, 20.0f, 20.0f, 20.0f, 30.0f}, false},
      {"an infinite corner", {10.0f, 10.0f, 20.0f, -inf, 20.0f, 30.0f}, false},
  };
  CarShadow shadow(kSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shadow.Clear();
    shadow.FillTriangle(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5]);
    EXPECT_TRUE(CoverageClear(shadow));
    if (!c.drawn) {
      EXPECT_TRUE(AllZero(shadow));
      continue;
    }
    const Comparison result =
        Compare(shadow, {Nudged({{c.c[0], c.c[1]}, {c.c[2], c.c[3]}, {c.c[4], c.c[5]}})});
    EXPECT_LE(result.worstTexel, 3.0);
  }
  // The triangle with two corners on one row keeps its top row.
  shadow.Clear();
  shadow.FillTriangle(10.5f, 20.5f, 30.5f, 20.5f, 20.5f, 40.5f);
  EXPECT_NEAR(shadow.shadow[20 * kSize + 20], 127, 3);
}

// The area of the n-gon FillWheel draws: radius across the squash, radius x
// |squash| along it.
double WheelArea(float radius, float squash, int n) {
  return 0.5 * n * radius * radius * std::sin(2.0 * M_PI / n) * squash;
}

TEST(CarShadowRaster, WheelsCastDiscsSeenAlongTheAxleAndStripsSeenSideOn) {
  struct Case {
    const char* name;
    Vec3 squash;
    float alongX, alongY;  // half extents of the footprint in texels
  };
  const float radius = 12.0f;
  const Case cases[] = {
      {"disc", {1.0f, 0.0f, 0.0f}, radius, radius},
      {"strip across x", {0.25f, 0.0f, 0.0f}, 0.25f * radius, radius},
      {"strip across y", {0.0f, 0.25f, 0.0f}, radius, 0.25f * radius},
  };
  CarShadow shadow(kSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shadow.Clear();
    const float cx = 60.3f, cy = 70.6f;
    shadow.FillWheel(cx, cy, radius, c.squash, 11);
    EXPECT_TRUE(CoverageClear(shadow));
    double total = 0.0;
    for (int row = 0; row < kSize; ++row) {
      for (int column = 0; column < kSize; ++column) {
        const int value = shadow.shadow[row * kSize + column];
        total += value;
        if (value == 0) continue;
        EXPECT_LE(std::fabs(column + 0.5f - cx), c.alongX + 1.0f) << column << ", " << row;
        EXPECT_LE(std::fabs(row + 0.5f - cy), c.alongY + 1.0f) << column << ", " << row;
      }
    }
    const double expected = 255.0 * WheelArea(radius, c.squash.Length(), 11);
    EXPECT_NEAR(total, expected, 0.02 * expected);
    EXPECT_EQ(shadow.shadow[70 * kSize + 60], 255) << "the centre";
  }
}

TEST(CarShadowRaster, WheelsReachingTheBorderOrLeavingTheBufferDrawNothing) {
  struct Case {
    const char* name;
    float cx, cy, radius;
    Vec3 squash;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"touching the left border", 10.0f, 60.0f, 10.0f, {1, 0, 0}},
      {"touching the bottom border", 60.0f, 117.5f, 10.0f, {1, 0, 0}},
      {"radius zero", 60.0f, 60.0f, 0.0f, {1, 0, 0}},
      {"centre not a number", nan, 60.0f, 10.0f, {1, 0, 0}},
      // Inside by its radius, but squashed beyond it: the outline leaves the
      // buffer and the partial coverage is dropped.
      {"outline leaving the buffer", 112.0f, 60.0f, 10.0f, {4, 0, 0}},
  };
  CarShadow shadow(kSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shadow.Clear();
    shadow.FillWheel(c.cx, c.cy, c.radius, c.squash, 11);
    EXPECT_TRUE(AllZero(shadow));
  }
}

TEST(CarShadowRaster, TexelsAreHalfTheSumAsAlphaAndGreyFrom256) {
  const struct {
    uint16_t value;
    uint32_t texel;
  } cases[] = {{0, 0x000A0A0Au},   {1, 0x000A0A0Au},   {2, 0x010A0A0Au},
               {255, 0x7F0A0A0Au}, {256, 0x80808080u}, {600, 0x80808080u}};
  for (const auto& c : cases) EXPECT_EQ(CarShadow::ShadowTexel(c.value), c.texel) << c.value;
}

// The Glide build's texel: the inverted shadow in the high byte, darkened
// by the square of the terrain's global illumination, never wrapping.
TEST(CarShadowRaster, GlideTexelsHoldTheInvertedShadowByTheIlluminationSquared) {
  const struct {
    uint16_t value;
    float illum;
    uint16_t texel;
  } cases[] = {{0, 1.0f, 0xFF00},   {128, 1.0f, 0x7F00}, {255, 1.0f, 0x0000},
               {600, 1.0f, 0x0000}, {255, 0.6f, 0xA400},  // 255 - floor(255 x 0.36)
               {100, 0.0f, 0xFF00},
               // Above full illumination the darkest shadow stays dark.
               {255, 1.2f, 0x0000}, {200, 1.2f, 0x0000},  {100, 1.2f, 0x6F00}};
  for (const auto& c : cases) {
    EXPECT_EQ(CarShadow::GlideShadowTexel(c.value, c.illum), c.texel) << c.value << " " << c.illum;
  }
}

TEST(CarShadowRaster, ConversionFillsTheImageByItsOwnRowsAndColumns) {
  CarShadow small(4);
  for (int i = 0; i < 16; ++i) small.shadow[i] = static_cast<uint16_t>(i * 2);
  const auto alphaAt = [](const std::vector<uint8_t>& image, int width, int x, int y) {
    return image[(y * width + x) * 4 + 3];
  };
  // Same size: the buffer in order.
  std::vector<uint8_t> same(4 * 4 * 4);
  small.Convert(same.data(), 4, 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(same[i * 4 + 3], i) << i;
  EXPECT_EQ(same[0], 10);
  // Larger image: each buffer texel a 2 x 2 block; smaller: every other one.
  std::vector<uint8_t> large(8 * 8 * 4);
  small.Convert(large.data(), 8, 8);
  EXPECT_EQ(alphaAt(large, 8, 7, 7), 15);
  EXPECT_EQ(alphaAt(large, 8, 2, 5), 2 * 4 + 1);
  std::vector<uint8_t> tiny(2 * 2 * 4);
  small.Convert(tiny.data(), 2, 2);
  EXPECT_EQ(alphaAt(tiny, 2, 1, 1), 2 * 4 + 2);
}

TEST(CarShadowRaster, EveryImageTexelReadsTheBufferTexelItsPositionScalesTo) {
  // Sizes that do not divide each other: texel (x, y) of a w x h image reads
  // buffer texel (x * size / w, y * size / h), rounded down.
  CarShadow buffer(7);
  for (int i = 0; i < 49; ++i) buffer.shadow[i] = static_cast<uint16_t>(i * 5 % 256);
  const int sizes[][2] = {{5, 3}, {7, 7}, {11, 13}, {16, 4}, {1, 1}, {3, 20}};
  for (const auto& size : sizes) {
    const int w = size[0];
    const int h = size[1];
    std::vector<uint8_t> image(static_cast<size_t>(w) * h * 4);
    buffer.Convert(image.data(), w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint16_t value = buffer.shadow[(y * 7 / h) * 7 + x * 7 / w];
        const uint32_t texel = CarShadow::ShadowTexel(value);
        for (int c = 0; c < 4; ++c) {
          ASSERT_EQ(image[(y * w + x) * 4 + c], static_cast<uint8_t>(texel >> (8 * c)))
              << w << " x " << h << " at " << x << ", " << y << " byte " << c;
        }
      }
    }
  }
}

// A flat body seen from straight above: points at height 1 with triangles of
// both windings (its top and bottom), one of which faces the sun.
void FlatBody(CarPhysics* body, const std::vector<Point>& outline,
              const std::vector<std::array<int, 3>>& triangles) {
  body->pointCount = static_cast<int32_t>(outline.size());
  delete[] body->rotatedPoints;
  body->rotatedPoints = new Vec3[outline.size()];
  float radius = 0.0f;
  for (size_t i = 0; i < outline.size(); ++i) {
    body->rotatedPoints[i] = Vec3{float(outline[i].x), 1.0f, float(outline[i].y)};
    radius = std::max(radius, body->rotatedPoints[i].Length());
  }
  body->pointsRadius = radius;
  delete[] body->triangles;
  body->triangleCount = static_cast<int32_t>(2 * triangles.size());
  body->triangles = new BodyTriangle[2 * triangles.size()];
  for (size_t t = 0; t < triangles.size(); ++t) {
    BodyTriangle& up = body->triangles[2 * t];
    BodyTriangle& down = body->triangles[2 * t + 1];
    up.a = down.a = uint16_t(triangles[t][0]);
    up.b = down.c = uint16_t(triangles[t][1]);
    up.c = down.b = uint16_t(triangles[t][2]);
  }
  body->wheelCount = 0;
}

TEST(CarShadowRaster, ABodyFromAboveFillsItsOutlineAtAFifthOfItsRadius) {
  CarPhysics body;
  // A 2 x 1 rectangle, x across, z along.
  FlatBody(&body, {{-1, -0.5}, {1, -0.5}, {1, 0.5}, {-1, 0.5}}, {{0, 1, 2}, {0, 2, 3}});
  CarShadow shadow(kSize);
  Vec3 u, v;
  shadow.Project(body, Vec3{0.0f, 2.0f, 0.0f}, &u, &v);
  const float f = 1.0f / (5.0f * body.pointsRadius);
  EXPECT_NEAR(u.x, f, 1e-6f);
  EXPECT_NEAR(v.z, f, 1e-6f);
  const Comparison result = [&] {
    const double s = kSize;
    const auto at = [&](double x, double z) { return Point{(x * f + 0.5) * s, (z * f + 0.5) * s}; };
    return Compare(shadow, {Nudged({at(-1, -0.5), at(1, -0.5), at(1, 0.5), at(-1, 0.5)})});
  }();
  EXPECT_NEAR(result.total, result.expected, 0.01 * result.expected);
  EXPECT_LE(result.worstTexel, 4.0);

  // A sun along the first axis, a zero sun or a body of no size project nothing.
  for (const Vec3& sun : {Vec3{1, 0, 0}, Vec3{}}) {
    shadow.Clear();
    shadow.Project(body, sun, &u, &v);
    EXPECT_TRUE(AllZero(shadow));
    EXPECT_EQ(u.LengthSquared(), 0.0f);
    EXPECT_EQ(v.LengthSquared(), 0.0f);
  }
  body.pointsRadius = 0.0f;
  shadow.Project(body, Vec3{0, 1, 0}, &u, &v);
  EXPECT_TRUE(AllZero(shadow));
}

// The projected outline in buffer texels: where Project puts a point.
std::vector<Point> ProjectedOutline(const std::vector<Point>& outline, const Vec3& u, const Vec3& v) {
  std::vector<Point> projected;
  for (const Point& p : outline) {
    const Vec3 corner{float(p.x), 1.0f, float(p.y)};
    projected.push_back({(u.Dot(corner) + 0.5f) * kSize, (v.Dot(corner) + 0.5f) * kSize});
  }
  return projected;
}

bool InsidePolygon(const std::vector<Point>& polygon, Point p) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point& a = polygon[i];
    const Point& b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

double DistanceToOutline(const std::vector<Point>& polygon, Point p) {
  double nearest = std::numeric_limits<double>::max();
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return nearest;
}

TEST(CarShadowRaster, AnLShapedBodyCastsAnLIntoTheShadowImageWithItsNotchEmpty) {
  // 4 x 3 units with the quarter x > 0, z > 0 cut away; the concave corner is
  // at the origin, the notch's centre at (1, 0.75).
  const std::vector<Point> outline = {{-2, -1.5}, {2, -1.5}, {2, 0}, {0, 0}, {0, 1.5}, {-2, 1.5}};
  const Point notch = {1.0, 0.75};
  CarPhysics body;
  FlatBody(&body, outline, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}});
  const struct {
    Vec3 sun;
    int imageSize;
  } cases[] = {{{0, 2, 0}, 128}, {{0, 2, 1}, 128}, {{0.5f, 2, -0.7f}, 64}, {{0, -1, 0}, 128}};
  CarShadow shadow(kSize);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sun " << c.sun.x << ", " << c.sun.y << ", " << c.sun.z
                                    << " image " << c.imageSize);
    shadow.Clear();
    Vec3 u, v;
    shadow.Project(body, c.sun, &u, &v);
    const std::vector<Point> l = ProjectedOutline(outline, u, v);
    // The buffer holds the L's exact coverage, the inner diagonals included.
    const Comparison result = Compare(shadow, {Nudged(l)});
    EXPECT_NEAR(result.total, result.expected, 0.01 * result.expected);
    EXPECT_LE(result.worstTexel, 4.0);

    std::vector<uint8_t> image(size_t(c.imageSize) * c.imageSize * 4, 0xEE);
    shadow.Convert(image.data(), c.imageSize, c.imageSize);
    const double texelsPerImageTexel = double(kSize) / c.imageSize;
    const auto texelAt = [&](Point atBuffer) {
      const int x = int(atBuffer.x / texelsPerImageTexel);
      const int y = int(atBuffer.y / texelsPerImageTexel);
      return &image[(size_t(y) * c.imageSize + x) * 4];
    };
    // Image texels whose buffer texel lies wholly inside the L are dark (sums
    // of 254..256 where two triangles share the texel), those wholly outside
    // clear; all keep the shadow's colour or the grey of 256.
    int inside = 0, outside = 0;
    for (int y = 0; y < c.imageSize; ++y) {
      for (int x = 0; x < c.imageSize; ++x) {
        const uint8_t* texel = &image[(size_t(y) * c.imageSize + x) * 4];
        const Point centre = {(x + 0.5) * texelsPerImageTexel, (y + 0.5) * texelsPerImageTexel};
        if (DistanceToOutline(l, centre) < 1.0 + 0.5 * texelsPerImageTexel) continue;
        if (InsidePolygon(l, centre)) {
          ++inside;
          EXPECT_GE(texel[3], 126) << x << ", " << y;
          EXPECT_LE(texel[3], 128) << x << ", " << y;
        } else {
          ++outside;
          EXPECT_EQ(texel[3], 0) << x << ", " << y;
          EXPECT_EQ(texel[0], 10) << x << ", " << y;
        }
      }
    }
    EXPECT_GT(inside, c.imageSize * c.imageSize / 50);
    EXPECT_GT(outside, 0);
    // The notch is empty where the texture coordinates of the drawing put it
    // (0.5 + u . d, 0.5 - v . d, counted from the image's bottom row), and
    // its mirror images across either axis are dark.
    const auto bufferPoint = [&](double x, double z) {
      const Vec3 p{float(x), 1.0f, float(z)};
      return Point{(0.5 + u.Dot(p)) * kSize, (1.0 - (0.5 - v.Dot(p))) * kSize};
    };
    EXPECT_EQ(texelAt(bufferPoint(notch.x, notch.y))[3], 0);
    EXPECT_GE(texelAt(bufferPoint(-notch.x, notch.y))[3], 126);
    EXPECT_GE(texelAt(bufferPoint(notch.x, -notch.y))[3], 126);
    EXPECT_GE(texelAt(bufferPoint(-notch.x, -notch.y))[3], 126);
  }
}

}  // namespace

TEST(CarShadowCell, TheCellUnderAPositionIsFoundOnlyForAFiniteNearbyPosition) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    Vec3 at;
    bool found;
    int column, row;
  };
  const Case cases[] = {
      {"on the map", {301.5f, 20.0f, 298.0f}, true, 100, 99},
      {"just off its low edge", {-4.0f, 0.0f, -1.0f}, true, -1, 0},
      {"NaN x", {nan, 20.0f, 298.0f}, false, 7, 7},
      {"NaN z", {301.5f, 20.0f, nan}, false, 7, 7},
      {"NaN height only", {301.5f, nan, 298.0f}, true, 100, 99},
      {"infinite x", {-inf, 0.0f, 0.0f}, false, 7, 7},
      {"past any int", {3.0e10f, 0.0f, 0.0f}, false, 7, 7},
  };
  for (const Case& c : cases) {
    int column = 7, row = 7;
    EXPECT_EQ(CarShadow::CellUnder(c.at, &column, &row), c.found) << c.what;
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
  }
}
