// The meshes of the sample objects, in draw units around the foot. Faces
// are wound so that (P2 - P1) x (P0 - P1) points into the object (what the
// game's back-face test and the solid shapes expect). Texture coordinates
// are per face corner, so vertices are shared freely.
#include <cmath>

#include "gendata/ObjectGen.h"

namespace object_gen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSink = 10.0f;  // draw units walls and posts reach below the foot

struct Uv {
  float u, v;
};

void Face(MeshModel& m, int a, int b, int c, uint16_t texture, Uv ua, Uv ub, Uv uc,
          MeshPoint inside) {
  const float u[3] = {ua.u, ub.u, uc.u};
  const float v[3] = {ua.v, ub.v, uc.v};
  m.AddFace(a, b, c, texture, u, v, inside);
}

// A flat four-cornered face p0 p1 p2 p3 (in order round it) with texture
// coordinates at its corners.
void Quad(MeshModel& m, MeshPoint p0, MeshPoint p1, MeshPoint p2, MeshPoint p3, Uv t0, Uv t1,
          Uv t2, Uv t3, uint16_t texture, MeshPoint inside) {
  const int a = m.AddVertex(p0), b = m.AddVertex(p1), c = m.AddVertex(p2), d = m.AddVertex(p3);
  Face(m, a, b, c, texture, t0, t1, t2, inside);
  Face(m, a, c, d, texture, t0, t2, t3, inside);
}

// A face's texture patch: its corners projected along the axis its normal
// leans on most, fitted into the rectangle u0..u1, v0..v1.
void PatchUv(const MeshPoint p[3], float u0, float u1, float v0, float v1, Uv out[3]) {
  const MeshPoint e1 = {p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
  const MeshPoint e2 = {p[2].x - p[0].x, p[2].y - p[0].y, p[2].z - p[0].z};
  const MeshPoint n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                       e1.x * e2.y - e1.y * e2.x};
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  float a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    if (ax >= ay && ax >= az) {
      a[k] = p[k].z, b[k] = p[k].y;
    } else if (az >= ay) {
      a[k] = p[k].x, b[k] = p[k].y;
    } else {
      a[k] = p[k].x, b[k] = p[k].z;
    }
  }
  const float aMin = std::fmin(a[0], std::fmin(a[1], a[2]));
  const float bMin = std::fmin(b[0], std::fmin(b[1], b[2]));
  const float extent = std::fmax(std::fmax(std::fmax(a[0], a[1]), a[2]) - aMin,
                                 std::fmax(std::fmax(b[0], b[1]), b[2]) - bMin);
  const float k = extent > 0 ? 1 / extent : 0;
  for (int i = 0; i < 3; ++i) {
    out[i] = {u0 + (u1 - u0) * (a[i] - aMin) * k, v0 + (v1 - v0) * (b[i] - bMin) * k};
  }
}

// A closed lumpy ball: rings of `segments` vertices between two poles,
// each vertex pushed out or in by the series; faces get texture patches
// inside u0..u1 and a patch of `patch` high somewhere in v0..v1.
MeshModel Lump(uint32_t seed, float halfX, float halfY, float halfZ, float centreY, int rings,
               int segments, float roughness, uint16_t texture, float u0, float u1, float v0,
               float v1, float patch) {
  Series series(seed);
  MeshModel m;
  const MeshPoint centre = {0, centreY, 0};
  m.AddVertex({0, centreY + halfY * series.Uniform(1 - roughness, 1), 0});
  for (int ring = 1; ring < rings; ++ring) {
    const float polar = kPi * ring / rings;
    for (int s = 0; s < segments; ++s) {
      const float around = 2 * kPi * (s + 0.5f * (ring & 1)) / segments;
      const float push = series.Uniform(1 - roughness, 1 + roughness * 0.5f);
      m.AddVertex({halfX * push * std::sin(polar) * std::cos(around),
                   centreY + halfY * push * std::cos(polar),
                   halfZ * push * std::sin(polar) * std::sin(around)});
    }
  }
  const int bottom = m.AddVertex({0, centreY - halfY, 0});
  auto ring = [&](int r, int s) { return 1 + (r - 1) * segments + ((s % segments) + segments) % segments; };
  auto add = [&](int a, int b, int c) {
    const MeshPoint p[3] = {m.vertices[size_t(a)], m.vertices[size_t(b)], m.vertices[size_t(c)]};
    const float start = series.Uniform(v0, v1 - patch);
    Uv uv[3];
    PatchUv(p, u0, u1, start, start + patch, uv);
    Face(m, a, b, c, texture, uv[0], uv[1], uv[2], centre);
  };
  for (int s = 0; s < segments; ++s) {
    add(0, ring(1, s), ring(1, s + 1));
    add(bottom, ring(rings - 1, s), ring(rings - 1, s + 1));
  }
  for (int r = 1; r + 1 < rings; ++r) {
    // Odd rings are turned half a step: join each vertex to the two nearest
    // of the next ring.
    const int shift = r & 1;
    for (int s = 0; s < segments; ++s) {
      add(ring(r, s), ring(r, s + 1), ring(r + 1, s + shift));
      add(ring(r + 1, s + shift), ring(r + 1, s + shift - 1), ring(r, s));
    }
  }
  return m;
}

// A prism of `sides` round the y axis from y0 to y1, texture u0..u1 round it
// and v0..v1 up it; a top cap when asked.
void Prism(MeshModel& m, float radius, int sides, float y0, float y1, uint16_t texture, float u0,
           float u1, float v0, float v1, bool top, float x = 0, float z = 0) {
  const MeshPoint inside = {x, (y0 + y1) * 0.5f, z};
  const int first = int(m.vertices.size());
  for (int s = 0; s < sides; ++s) {
    const float angle = 2 * kPi * s / sides;
    m.AddVertex({x + radius * std::cos(angle), y0, z + radius * std::sin(angle)});
    m.AddVertex({x + radius * std::cos(angle), y1, z + radius * std::sin(angle)});
  }
  for (int s = 0; s < sides; ++s) {
    const int a = first + 2 * s, b = first + 2 * ((s + 1) % sides);
    const float ua = u0 + (u1 - u0) * s / sides, ub = u0 + (u1 - u0) * (s + 1) / sides;
    Face(m, a, b, b + 1, texture, {ua, v0}, {ub, v0}, {ub, v1}, inside);
    Face(m, a, b + 1, a + 1, texture, {ua, v0}, {ub, v1}, {ua, v1}, inside);
  }
  if (!top) return;
  const int middle = m.AddVertex({x, y1, z});
  const float um = (u0 + u1) * 0.5f;
  for (int s = 0; s < sides; ++s) {
    const int a = first + 2 * s + 1, b = first + 2 * ((s + 1) % sides) + 1;
    Face(m, middle, a, b, texture, {um, v1}, {u0, v0}, {u1, v0}, {x, y1 - 1, z});
  }
}

// A cone of `sides` from a ring at yBase up to its apex at yTop, texture
// u0..u1 round it and v0 (ring) .. v1 (apex), closed underneath.
void Cone(MeshModel& m, float radius, int sides, float yBase, float yTop, uint16_t texture,
          float u0, float u1, float v0, float v1, float turn = 0) {
  const MeshPoint inside = {0, yBase + (yTop - yBase) * 0.25f, 0};
  const int first = int(m.vertices.size());
  for (int s = 0; s < sides; ++s) {
    const float angle = 2 * kPi * s / sides + turn;
    m.AddVertex({radius * std::cos(angle), yBase, radius * std::sin(angle)});
  }
  const int apex = m.AddVertex({0, yTop, 0});
  const int middle = m.AddVertex({0, yBase, 0});
  for (int s = 0; s < sides; ++s) {
    const int a = first + s, b = first + (s + 1) % sides;
    const float ua = u0 + (u1 - u0) * s / sides, ub = u0 + (u1 - u0) * (s + 1) / sides;
    Face(m, a, b, apex, texture, {ua, v0}, {ub, v0}, {(ua + ub) * 0.5f, v1}, inside);
    Face(m, middle, b, a, texture, {(u0 + u1) * 0.5f, v1}, {ub, v0}, {ua, v0}, inside);
  }
}

// An axis-aligned box with its texture tiled every `tile` draw units.
void Box(MeshModel& m, MeshPoint lo, MeshPoint hi, uint16_t texture, float tile) {
  const MeshPoint inside = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  auto uv = [&](float a, float b) { return Uv{a / tile, b / tile}; };
  // Sides facing -z, +z, -x, +x, then top and bottom.
  for (float z : {lo.z, hi.z}) {
    Quad(m, {lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}, uv(lo.x, lo.y),
         uv(hi.x, lo.y), uv(hi.x, hi.y), uv(lo.x, hi.y), texture, inside);
  }
  for (float x : {lo.x, hi.x}) {
    Quad(m, {x, lo.y, lo.z}, {x, lo.y, hi.z}, {x, hi.y, hi.z}, {x, hi.y, lo.z}, uv(lo.z, lo.y),
         uv(hi.z, lo.y), uv(hi.z, hi.y), uv(lo.z, hi.y), texture, inside);
  }
  for (float y : {lo.y, hi.y}) {
    Quad(m, {lo.x, y, lo.z}, {hi.x, y, lo.z}, {hi.x, y, hi.z}, {lo.x, y, hi.z}, uv(lo.x, lo.z),
         uv(hi.x, lo.z), uv(hi.x, hi.z), uv(lo.x, hi.z), texture, inside);
  }
}

struct ConiferShape {
  float trunkTop, trunkRadius;
  int tiers;
  float firstTier, tierStep, tierHeight, baseRadius, radiusStep;
};

ConiferShape ConiferOf(bool tall) {
  if (tall) return {210, 10, 3, 150, 40, 95, 62, 14};
  return {120, 9, 4, 40, 58, 120, 78, 15};
}

}  // namespace

MeshModel ConiferBlock(bool tall) {
  const ConiferShape shape = ConiferOf(tall);
  MeshModel m;
  Prism(m, shape.trunkRadius, 6, -kSink, shape.trunkTop, TEX_CONIFER, 0.52f, 0.98f, 0.02f, 0.98f,
        false);
  // Needle tiers in the variant rule's middle band: all u <= 0.5.
  for (int tier = 0; tier < shape.tiers; ++tier) {
    const float base = shape.firstTier + shape.tierStep * tier;
    Cone(m, shape.baseRadius - shape.radiusStep * tier, 9, base, base + shape.tierHeight,
         TEX_CONIFER, 0.02f, 0.48f, 0.51f, 0.615f, 0.35f * tier);
  }
  return m;
}

MeshModel TrunkShape(bool tall) {
  const ConiferShape shape = ConiferOf(tall);
  MeshModel m;
  Prism(m, shape.trunkRadius, 6, -kSink, shape.trunkTop, TEX_CONIFER, 0.52f, 0.98f, 0.02f, 0.98f,
        false);
  return m;
}

MeshModel RockBlock(uint32_t seed, float halfX, float halfY, float halfZ) {
  return Lump(seed, halfX, halfY, halfZ, halfY * 0.55f, 5, 9, 0.25f, TEX_ROCK, 0.006f, 0.119f,
              0.505f, 0.995f, 0.113f);
}

MeshModel BuildingBlock(const Building& b) {
  MeshModel m;
  const MeshPoint inside = {0, b.wallHeight * 0.5f, 0};
  const float tile = 96;
  const uint16_t wall = b.wallTexture;
  const float x0 = -b.halfX, x1 = b.halfX, z0 = -b.halfZ, z1 = b.halfZ;
  const float y0 = -kSink, y1 = b.wallHeight;
  auto uv = [&](float a, float h) { return Uv{a / tile, h / tile}; };
  for (float z : {z0, z1}) {
    Quad(m, {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, uv(x0, y0), uv(x1, y0),
         uv(x1, y1), uv(x0, y1), wall, inside);
  }
  for (float x : {x0, x1}) {
    Quad(m, {x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, uv(z0, y0), uv(z1, y0),
         uv(z1, y1), uv(z0, y1), wall, inside);
    // The gable above the end wall.
    const int a = m.AddVertex({x, y1, z0}), c = m.AddVertex({x, y1, z1});
    const int top = m.AddVertex({x, b.ridgeHeight, 0});
    Face(m, a, c, top, wall, uv(z0, y1), uv(z1, y1), uv(0, b.ridgeHeight), inside);
  }
  // Roof slopes with eaves overhanging all round, slate above, boards under.
  const float over = 14;
  const float drop = over * (b.ridgeHeight - b.wallHeight) / b.halfZ;
  const MeshPoint above = {0, b.ridgeHeight + 400, 0};
  for (float side : {-1.0f, 1.0f}) {
    const float ze = side * (b.halfZ + over), ye = b.wallHeight - drop;
    const MeshPoint p0 = {x0 - over, ye, ze}, p1 = {x1 + over, ye, ze};
    const MeshPoint p2 = {x1 + over, b.ridgeHeight, 0}, p3 = {x0 - over, b.ridgeHeight, 0};
    const float slope = std::sqrt(ze * ze + (b.ridgeHeight - ye) * (b.ridgeHeight - ye));
    const float span = (x1 - x0 + 2 * over) / 128;
    Quad(m, p0, p1, p2, p3, {0, 0}, {span, 0}, {span, slope / 128}, {0, slope / 128}, TEX_ROOF,
         inside);
    Quad(m, p0, p1, p2, p3, {0, 0}, {span, 0}, {span, slope / 128}, {0, slope / 128}, TEX_TIMBER,
         above);
  }
  // Door on the -z side, windows on both long sides, a chimney.
  const float out = 1.5f;
  Quad(m, {-b.doorWidth * 0.5f, 0, z0 - out}, {b.doorWidth * 0.5f, 0, z0 - out},
       {b.doorWidth * 0.5f, b.doorHeight, z0 - out}, {-b.doorWidth * 0.5f, b.doorHeight, z0 - out},
       {0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, TEX_TIMBER, inside);
  for (int w = 0; w < b.windows; ++w) {
    const float cx = x0 + (x1 - x0) * (w + 0.5f) / b.windows;
    if (std::fabs(cx) < b.doorWidth) continue;
    for (float z : {z0 - out, z1 + out}) {
      Quad(m, {cx - 14, 62, z}, {cx + 14, 62, z}, {cx + 14, 92, z}, {cx - 14, 92, z},
           {0.6f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.4f}, {0.6f, 0.4f}, TEX_TIMBER, inside);
    }
  }
  if (b.wallTexture == TEX_STONE) {
    Box(m, {x1 * 0.55f - 12, b.ridgeHeight - 40, -12}, {x1 * 0.55f + 12, b.ridgeHeight + 28, 12},
        TEX_STONE, tile);
  }
  return m;
}

MeshModel BuildingShape(const Building& b) {
  MeshModel m;
  const MeshPoint inside = {0, b.wallHeight * 0.5f, 0};
  const float x0 = -b.halfX, x1 = b.halfX, z0 = -b.halfZ, z1 = b.halfZ;
  const Uv none = {0, 0};
  for (float y : {-kSink, kWheelBand}) {
    const float top = y < 0 ? kWheelBand : b.wallHeight;
    for (float z : {z0, z1}) {
      Quad(m, {x0, y, z}, {x1, y, z}, {x1, top, z}, {x0, top, z}, none, none, none, none, 0,
           inside);
    }
    for (float x : {x0, x1}) {
      Quad(m, {x, y, z0}, {x, y, z1}, {x, top, z1}, {x, top, z0}, none, none, none, none, 0,
           inside);
    }
  }
  for (float x : {x0, x1}) {
    const int a = m.AddVertex({x, b.wallHeight, z0}), c = m.AddVertex({x, b.wallHeight, z1});
    const int top = m.AddVertex({x, b.ridgeHeight, 0});
    Face(m, a, c, top, 0, none, none, none, inside);
  }
  for (float z : {z0, z1}) {
    Quad(m, {x0, b.wallHeight, z}, {x1, b.wallHeight, z}, {x1, b.ridgeHeight, 0},
         {x0, b.ridgeHeight, 0}, none, none, none, none, 0, inside);
  }
  return m;
}

MeshModel FenceBlock(float length) {
  MeshModel m;
  const float half = length * 0.5f;
  for (float x : {-half, half}) Box(m, {x - 3.5f, -kSink, -3.5f}, {x + 3.5f, 66, 3.5f}, TEX_TIMBER, 48);
  for (float y : {kFenceRailLow, kFenceRailHigh}) {
    Box(m, {-half, y - 3, -2}, {half, y + 3, 2}, TEX_TIMBER, 48);
  }
  return m;
}

MeshModel BushBlock(uint32_t seed) {
  return Lump(seed, 46, kBushHeight * 0.5f, 40, kBushHeight * 0.5f - 4, 4, 7, 0.3f, TEX_CONIFER,
              0.02f, 0.48f, 0.76f, 0.99f, 0.2f);
}

MeshModel PostBlock(int quarter, float height, float radius) {
  MeshModel m;
  const float u0 = 0.25f * quarter + 0.01f, u1 = u0 + 0.23f;
  Prism(m, radius, 6, -kSink, height, TEX_POST, u0, u1, 0.0f, 0.96f, false);
  // The cap: a short point in the caps' quarter.
  const int first = int(m.vertices.size());
  for (int s = 0; s < 6; ++s) {
    const float angle = 2 * kPi * s / 6;
    m.AddVertex({radius * std::cos(angle), height, radius * std::sin(angle)});
  }
  const int apex = m.AddVertex({0, height + radius * 1.6f, 0});
  for (int s = 0; s < 6; ++s) {
    Face(m, first + s, first + (s + 1) % 6, apex, TEX_POST, {0.77f, 0.1f}, {0.98f, 0.1f},
         {0.87f, 0.9f}, {0, height, 0});
  }
  return m;
}

MeshModel BarrelBlock() {
  MeshModel m;
  Prism(m, kBarrelRadius, 10, 0, kBarrelHeight, TEX_PAINT, 0.01f, 0.49f, 0.51f, 0.99f, false);
  const int middle = m.AddVertex({0, kBarrelHeight, 0});
  const int first = int(m.vertices.size());
  for (int s = 0; s < 10; ++s) {
    const float angle = 2 * kPi * s / 10;
    m.AddVertex({kBarrelRadius * std::cos(angle), kBarrelHeight, kBarrelRadius * std::sin(angle)});
  }
  for (int s = 0; s < 10; ++s) {
    const float a0 = 2 * kPi * s / 10, a1 = 2 * kPi * (s + 1) / 10;
    Face(m, middle, first + s, first + (s + 1) % 10, TEX_PAINT, {0.75f, 0.25f},
         {0.75f + 0.2f * std::cos(a0), 0.25f + 0.2f * std::sin(a0)},
         {0.75f + 0.2f * std::cos(a1), 0.25f + 0.2f * std::sin(a1)}, {0, kBarrelHeight * 0.5f, 0});
  }
  return m;
}

MeshModel ConeBlock() {
  MeshModel m;
  Box(m, {-kConeRadius - 2, 0, -kConeRadius - 2}, {kConeRadius + 2, 2, kConeRadius + 2},
      TEX_PAINT, 1000);
  for (MeshModel::Face& face : m.faces) {
    for (int k = 0; k < 3; ++k) face.u[k] = 0.6f + face.u[k], face.v[k] = 0.55f + face.v[k];
  }
  Cone(m, kConeRadius, 10, 2, kConeHeight, TEX_PAINT, 0.51f, 0.99f, 0.51f, 0.99f);
  return m;
}

MeshModel TyreStackBlock() {
  MeshModel m;
  const float offsets[3][2] = {{-22, -8}, {20, -12}, {0, 16}};
  for (const auto& offset : offsets) {
    for (int tyre = 0; tyre < 4; ++tyre) {
      const float y = tyre * 8.0f;
      Prism(m, 16, 10, y, y + 7.5f, TEX_PAINT, 0.01f, 0.49f, 0.05f, 0.45f, tyre == 3, offset[0],
            offset[1]);
    }
  }
  return m;
}

MeshModel PictureBlock(uint16_t texture, float height) {
  // Vertices 0 and 1 at the foot, 2 and 3 at the top: the drawing puts the
  // picture's bottom edge through the mean of 0 and 1 and its top edge
  // through the mean of 2 and 3, and gives the two faces the corners of
  // its atlas cell in this order (the cell's coordinates are overwritten).
  MeshModel m;
  m.AddVertex({-9, 0, 0});
  m.AddVertex({9, 0, 0});
  m.AddVertex({-9, height, 0});
  m.AddVertex({9, height, 0});
  const uint16_t corners[2][3] = {{2, 0, 3}, {1, 3, 0}};
  const Uv cell[2][3] = {{{0, 0.5f}, {0, 0}, {0.2f, 0.5f}}, {{0.2f, 0}, {0.2f, 0.5f}, {0, 0}}};
  for (int f = 0; f < 2; ++f) {
    MeshModel::Face face;
    for (int k = 0; k < 3; ++k) {
      face.vertex[k] = corners[f][k];
      face.u[k] = cell[f][k].u;
      face.v[k] = cell[f][k].v;
    }
    face.textureValue = texture;
    m.faces.push_back(face);
  }
  return m;
}

}  // namespace object_gen
