// The car's shadow: every frame the body triangles facing the sun and the
// wheels' footprints are rasterised into the shadow buffer with their exact
// covered area, the buffer becomes the shadow image's alpha and the image is
// laid over the 3 x 3 terrain cells around the car.
//
// Each polygon is drawn into the coverage buffer by signed area: every edge,
// cut at the rows and columns it crosses, adds to each piece's texel the part
// of the piece's height that lies right of it and to the next texel the rest,
// with the sign of its direction (down +, up -). Summed along a row from the
// left, the values give each texel's covered area whichever way the polygon
// is wound; texels between the edges come out whole without being touched.
#include "car/CarShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "car/CarManagger.h"
#include "core/Matrix4.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr int32_t kNoFirstRow = 100000;
constexpr int32_t kNoLastRow = -100000;
constexpr float kNudge = 0.001f;          // added to every triangle corner
constexpr float kRowGap = 0.0021f;        // corners on one row are pulled apart by this
constexpr float kBodyScreen = 5.0f;       // the body's radius is a fifth of the buffer
constexpr float kWheelGrow = 1.15f;
constexpr float kTyreShadowWidth = 1.1f;  // a side-on wheel's strip is 1.1 x its width
constexpr int kWheelSegments = 11;
constexpr float kCellLift = 0.1f;         // draw units above the terrain
constexpr float kShadowUvLimit = 0.25f;   // texture coordinates stay in [-0.25, 1.25]
constexpr int kShadowRenderMode = 6;

int32_t Floor(float v) { return static_cast<int32_t>(std::floor(v)); }

bool InBuffer(float v, int size) { return std::isfinite(v) && v >= 0.0f && v < static_cast<float>(size); }

}  // namespace

CarShadow::CarShadow(int texels) : size(texels) {
  const size_t n = static_cast<size_t>(texels) * static_cast<size_t>(texels);
  shadow = new (std::nothrow) uint16_t[n];
  coverage = new (std::nothrow) float[n];
  spanLeft = new (std::nothrow) int32_t[texels];
  spanRight = new (std::nothrow) int32_t[texels];
  if (shadow == nullptr || coverage == nullptr || spanLeft == nullptr || spanRight == nullptr) {
    this->~CarShadow();
    shadow = nullptr;
    coverage = nullptr;
    spanLeft = nullptr;
    spanRight = nullptr;
  }
  Clear();
}

CarShadow::~CarShadow() {
  delete[] shadow;
  delete[] coverage;
  delete[] spanLeft;
  delete[] spanRight;
}

void CarShadow::Clear() {
  if (shadow == nullptr) return;
  const size_t n = static_cast<size_t>(size) * static_cast<size_t>(size);
  std::memset(shadow, 0, n * sizeof *shadow);
  std::fill_n(coverage, n, 0.0f);
}

void CarShadow::AddCoverage(int32_t texelRow, int32_t texelColumn, float value) {
  if (texelColumn < 0 || texelColumn >= size || texelRow < 0 || texelRow >= size) return;
  if (firstRow > lastRow) {
    firstRow = lastRow = texelRow;
    OpenRows(texelRow, texelRow);
  } else if (texelRow < firstRow) {
    OpenRows(texelRow, firstRow - 1);
    firstRow = texelRow;
  } else if (texelRow > lastRow) {
    OpenRows(lastRow + 1, texelRow);
    lastRow = texelRow;
  }
  coverage[texelRow * size + texelColumn] += value;
  spanLeft[texelRow] = std::min(spanLeft[texelRow], texelColumn);
  spanRight[texelRow] = std::max(spanRight[texelRow], texelColumn);
}

void CarShadow::OpenRows(int32_t from, int32_t to) {
  for (int32_t r = from; r <= to; ++r) {
    spanLeft[r] = size;
    spanRight[r] = -1;
  }
}

void CarShadow::BeginPolygon() {
  firstRow = kNoFirstRow;
  lastRow = kNoLastRow;
}

void CarShadow::Accumulate() {
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    float covered = 0.0f;
    for (int32_t c = spanLeft[r]; c <= spanRight[r]; ++c) {
      const int32_t i = r * size + c;
      covered += coverage[i];
      coverage[i] = 0.0f;
      const float area = std::min(std::fabs(covered), 1.0f);
      const uint32_t sum = shadow[i] + static_cast<uint32_t>(std::lround(area * 255.0f));
      shadow[i] = static_cast<uint16_t>(std::min(sum, 0xFFFFu));
    }
  }
}

void CarShadow::DropPolygon() {
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    for (int32_t c = spanLeft[r]; c <= spanRight[r]; ++c) coverage[r * size + c] = 0.0f;
  }
}

// A piece of an edge inside one texel of the row, from x a to x b, `height`
// tall with the edge's direction sign: the texel gets the share of the
// height right of the piece, the next texel the rest.
void CarShadow::AddPiece(int32_t texelRow, float a, float b, float height) {
  const float middle = 0.5f * (a + b);
  const int32_t texelColumn = std::min(Floor(middle), size - 1);
  const float left = middle - static_cast<float>(texelColumn);  // share left of the piece
  AddCoverage(texelRow, texelColumn, height * (1.0f - left));
  AddCoverage(texelRow, texelColumn + 1, height * left);
}

int CarShadow::WalkEdge(float x0, float y0, float x1, float y1) {
  const float limit = static_cast<float>(size);
  for (float v : {x0, y0, x1, y1}) {
    if (!std::isfinite(v) || v < 0.0f || v > limit) return 0;
  }
  float sign = 1.0f;
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    sign = -1.0f;
  }
  if (!(y1 > y0)) return 1;  // level: no height to cover
  const float slope = (x1 - x0) / (y1 - y0);
  for (int32_t r = Floor(y0); r <= std::min(Floor(y1), size - 1); ++r) {
    const float top = std::max(y0, static_cast<float>(r));
    const float bottom = std::min(y1, static_cast<float>(r + 1));
    if (!(bottom > top)) continue;
    const float a = x0 + (top - y0) * slope;
    const float b = x0 + (bottom - y0) * slope;
    const float height = sign * (bottom - top);
    // Cut at the column boundaries between a and b.
    const float from = std::min(a, b);
    const float to = std::max(a, b);
    const float width = to - from;
    float start = from;
    for (int32_t boundary = Floor(from) + 1; static_cast<float>(boundary) < to; ++boundary) {
      const float end = static_cast<float>(boundary);
      AddPiece(r, start, end, height * (end - start) / width);
      start = end;
    }
    AddPiece(r, start, to, width > 0.0f ? height * (to - start) / width : height);
  }
  return 1;
}

void CarShadow::FillTriangle(float x0, float y0, float x1, float y1, float x2, float y2) {
  if (shadow == nullptr) return;
  // Checked before the rows are pulled apart: huge or not finite values
  // would keep those loops going.
  for (float v : {x0, y0, x1, y1, x2, y2}) {
    if (!InBuffer(v, size)) return;
  }
  x0 += kNudge, y0 += kNudge, x1 += kNudge, y1 += kNudge, x2 += kNudge, y2 += kNudge;
  while (std::fabs(y0 - y1) < 0.001f) y1 -= kRowGap;
  while (std::fabs(y0 - y2) < 0.001f) y2 += kRowGap;
  while (std::fabs(y1 - y2) < 0.002f) y2 += kRowGap;
  const int32_t maxX = static_cast<int32_t>(std::max({x0, x1, x2}));
  const int32_t maxY = static_cast<int32_t>(std::max({y0, y1, y2}));
  if (std::min({x0, x1, x2, y0, y1, y2}) < 0.0f || maxX >= size || maxY >= size) return;
  BeginPolygon();
  if (WalkEdge(x0, y0, x1, y1) == 0 || WalkEdge(x1, y1, x2, y2) == 0 ||
      WalkEdge(x2, y2, x0, y0) == 0) {
    DropPolygon();
    return;
  }
  Accumulate();
}

void CarShadow::FillWheel(float cx, float cy, float radius, const Vec3& squash, int segments) {
  const float limit = static_cast<float>(size - 1);
  if (shadow == nullptr || !(radius > 0.0f) || !(cx - radius > 0.01f) || !(cy - radius > 0.01f) ||
      !(cx + radius < limit) || !(cy + radius < limit) || segments < 3) {
    return;
  }
  Vec3 along = squash;
  const float m = along.NormalizeSafe();
  BeginPolygon();
  Vec3 previous = Scaled(along, m);
  const float turn = 2.0f * 3.14159265f / static_cast<float>(segments);
  for (int j = 1; j <= segments; ++j) {
    Vec3 point = along;
    point.RotateAroundAxis(Vec3{0.0f, 0.0f, -1.0f}, static_cast<float>(j) * turn);
    point.ScaleNormalComponent(along, m);
    if (WalkEdge(cx + radius * previous.x, cy + radius * previous.y, cx + radius * point.x,
                 cy + radius * point.y) == 0) {
      DropPolygon();
      return;
    }
    previous = point;
  }
  Accumulate();
}

void CarShadow::Project(const CarPhysics& body, const Vec3& sun, Vec3* outU, Vec3* outV) {
  *outU = Vec3{};
  *outV = Vec3{};
  Vec3 l;
  sun.NormalizedTo(&l);
  Vec3 v = {1.0f, 0.0f, 0.0f};
  v.Cross(l);
  v.NormalizedTo(&v);
  Vec3 u = l;
  u.Cross(v);
  const float radius = body.pointsRadius;
  if (shadow == nullptr || v.LengthSquared() == 0.0f || !(radius > 0.0f)) return;
  const float f = 1.0f / (kBodyScreen * radius);
  u.ScaleInPlace(f);
  v.ScaleInPlace(f);
  *outU = u;
  *outV = v;
  const float texels = static_cast<float>(size);
  for (int t = 0; t < body.triangleCount; ++t) {
    const BodyTriangle& tri = body.triangles[t];
    if (tri.a >= body.pointCount || tri.b >= body.pointCount || tri.c >= body.pointCount) continue;
    const Vec3* corner[3] = {&body.rotatedPoints[tri.a], &body.rotatedPoints[tri.b],
                             &body.rotatedPoints[tri.c]};
    float pu[3], pv[3];
    for (int k = 0; k < 3; ++k) {
      pu[k] = u.Dot(*corner[k]);
      pv[k] = v.Dot(*corner[k]);
    }
    // Only the triangles facing the sun.
    if ((pv[2] - pv[0]) * (pu[1] - pu[0]) - (pv[1] - pv[0]) * (pu[2] - pu[0]) <= 0.0f) continue;
    FillTriangle((pu[0] + 0.5f) * texels, (pv[0] + 0.5f) * texels, (pu[1] + 0.5f) * texels,
                 (pv[1] + 0.5f) * texels, (pu[2] + 0.5f) * texels, (pv[2] + 0.5f) * texels);
  }
  for (int w = 0; w < body.wheelCount; ++w) {
    const Wheel& wheel = body.wheels[w];
    const float r = wheel.radius;
    if (!(r > 0.0f)) continue;
    const Vec3 d = Difference(wheel.drawPosition, body.drawPosition);
    const Vec3& axle = wheel.drawAxle;
    Vec3 across = {u.Dot(axle), v.Dot(axle), 0.0f};
    across.NormalizedTo(&across);
    // An axle along the sun casts a disc, whichever way the disc is squashed.
    if (across.LengthSquared() == 0.0f) across = Vec3{1.0f, 0.0f, 0.0f};
    const float width = 2.0f * wheel.halfWidth;
    const float k =
        (kTyreShadowWidth * width + std::fabs(l.Dot(axle)) * (r - kTyreShadowWidth * width)) / r;
    FillWheel((u.Dot(d) + 0.5f) * texels, (v.Dot(d) + 0.5f) * texels,
              f * r * texels * kWheelGrow, Scaled(across, k), kWheelSegments);
  }
}

uint32_t CarShadow::ShadowTexel(uint16_t value) {
  if (value >= 256) return 0x80808080u;
  return (static_cast<uint32_t>(value / 2) << 24) | 0x0A0A0Au;
}

uint16_t CarShadow::GlideShadowTexel(uint16_t value, float illum) {
  const float dark = std::floor(static_cast<float>(std::min<uint16_t>(value, 255)) * illum * illum);
  // Kept to a byte: above full illumination a dense shadow would otherwise
  // wrap round to a faint one.
  const int inverted = std::clamp(255 - static_cast<int>(dark), 0, 255);
  return static_cast<uint16_t>(inverted << 8);
}

void CarShadow::Convert(uint8_t* pixels, int width, int height) const {
  if (shadow == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
  const bool glide = gGlideBuild;
  const int texelBytes = glide ? 2 : 4;
  // Column x reads buffer column x * size / width (rounded down), stepped
  // without a division per texel: `remainder` is x * size mod width.
  const int columnStep = size / width;
  const int remainderStep = size % width;
  uint8_t* out = pixels;
  for (int y = 0; y < height; ++y) {
    const int from = static_cast<int>(static_cast<int64_t>(y) * size / height);
    const uint16_t* row = shadow + static_cast<size_t>(from) * size;
    int column = 0;
    int remainder = 0;
    for (int x = 0; x < width; ++x) {
      const uint16_t value = row[column];
      const uint32_t texel = glide ? GlideShadowTexel(value, gGlobalIllum) : ShadowTexel(value);
      for (int c = 0; c < texelBytes; ++c) out[c] = static_cast<uint8_t>(texel >> (8 * c));
      out += texelBytes;
      column += columnStep;
      remainder += remainderStep;
      if (remainder >= width) {
        ++column;
        remainder -= width;
      }
    }
  }
}

bool CarShadow::CellUnder(const Vec3& at, int* column, int* row) {
  constexpr float kCellLimit = 1.0e6f;  // far inside int, far outside any map
  const float x = at.x / 3.0f;
  const float z = at.z / 3.0f;
  // Written so that a NaN fails too: the cast of one is undefined.
  if (!(std::fabs(x) < kCellLimit && std::fabs(z) < kCellLimit)) return false;
  *column = static_cast<int>(x);
  *row = static_cast<int>(z);
  return true;
}

void CarManagger::DrawShadow() {
  if (shadow == nullptr) return;
  shadow->Clear();
  Vec3 u, v;
  shadow->Project(physics, gShadowDirection, &u, &v);
  int width = 0;
  int height = 0;
  if (gRasteriser.GetImageSize(shadowImage, &width, &height) != 0) {
    shadow->Convert(static_cast<uint8_t*>(gRasteriser.GetImagePixels(shadowImage)), width, height);
    gRasteriser.UploadImage(shadowImage, shadowTexture);
  }
  gRasteriser.SetRenderMode(kShadowRenderMode);
  if (shadowQuad.vertexCount < 4 || shadowQuad.faceCount < 2) {
    gRasteriser.Flush(1);
    return;
  }
  const float cell = static_cast<float>(gTerrainManagger.cellSize);
  int carColumn = 0;
  int carRow = 0;
  if (!CarShadow::CellUnder(drawPosition, &carColumn, &carRow)) {
    gRasteriser.Flush(1);
    return;
  }
  static constexpr int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Matrix4 identity;
  identity.SetIdentity();
  for (int j = carRow - 1; j <= carRow + 1; ++j) {
    for (int i = carColumn - 1; i <= carColumn + 1; ++i) {
      for (int f = 0; f < 2; ++f) shadowQuad.faces[f].texture = shadowTexture | MESH_TEXTURE_TRANSLUCENT;
      for (int k = 0; k < 4; ++k) {
        const int ci = i + kCorner[k][0];
        const int cj = j + kCorner[k][1];
        RasterVertex& corner = shadowQuad.vertices[k];
        corner.x = static_cast<float>(ci - 128) * cell;
        corner.y = TerrainHeightAt(static_cast<float>(ci), static_cast<float>(cj)) *
                       gTerrainManagger.heightScale +
                   kCellLift;
        corner.z = static_cast<float>(cj - 128) * cell;
        corner.r = corner.g = corner.b = 0.0f;
        corner.a = 255.0f;
        const float x = 3.0f * static_cast<float>(ci);
        const float z = 3.0f * static_cast<float>(cj);
        const Vec3 d = Difference(Vec3{x, GroundHeightAt(x, z), z}, drawPosition);
        const float tu = std::clamp(0.5f + u.Dot(d), -kShadowUvLimit, 1.0f + kShadowUvLimit);
        const float tv = std::clamp(0.5f - v.Dot(d), -kShadowUvLimit, 1.0f + kShadowUvLimit);
        for (int f = 0; f < 2; ++f) {
          MeshFace& face = shadowQuad.faces[f];
          for (int c = 0; c < 3; ++c) {
            if (face.vertex[c] != k) continue;
            face.u[c] = tu;
            face.v[c] = tv;
          }
        }
      }
      gRasteriser.BeginTranslucent(2);
      Camera::SetViewMatrix(identity);
      shadowQuad.DrawFaces(gCamera, nullptr);
    }
  }
  gRasteriser.Flush(1);
}
