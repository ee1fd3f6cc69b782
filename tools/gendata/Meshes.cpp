// Mesh folders of a few objects, each with its textures in "txt/":
// "objects/rock" (a weathered boulder with lichen), "objects/tree" (a
// conifer: a bark trunk under three tiers of needles) and "objects/fencepost"
// (a square weathered post with a pointed top). Sizes in draw units
// (about 24 to a metre), the object's foot at y = 0. Texture value 0 draws
// with "txt/0.tex" and value 2 with "txt/1.tex" under the menu objects'
// rule, which keeps value 1 for translucent faces.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gendata/MeshWriter.h"
#include "gendata/Modules.h"
#include "gendata/Noise.h"
#include "gendata/Paint.h"
#include "gendata/TexWriter.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint16_t kFirstTexture = 0;   // "txt/0.tex"
constexpr uint16_t kSecondTexture = 2;  // "txt/1.tex"

// ---------------------------------------------------------------------------
// Painting

using paint::Colour;
using paint::Mix;

TexPixels Painted(int width, int height, Colour (*paintAt)(float u, float v)) {
  return paint::Painted(width, height, paintAt, paint::VAxis::DOWN);
}

// Granite: grey-brown grain, dark cracks, pale speckles, yellow-green lichen.
Colour RockAt(float u, float v) {
  const float grain = noise::Fractal(u, v, 8, 101);
  Colour c = Mix({92, 86, 78}, {150, 144, 132}, grain);
  const float ridge = 1 - std::fabs(2 * noise::Fractal(u, v, 4, 113) - 1);
  c = Mix(c, {48, 44, 40}, noise::SmoothStep(0.9f, 0.98f, ridge));
  const float speck = noise::Value(u * 64, v * 64, 64, 127);
  c = Mix(c, {196, 190, 180}, noise::SmoothStep(0.82f, 0.9f, speck) * 0.7f);
  const float lichen = noise::Fractal(u, v, 4, 131);
  return Mix(c, {150, 158, 84}, noise::SmoothStep(0.66f, 0.72f, lichen) * 0.8f);
}

// Bark: deep vertical furrows between grey-brown plates.
Colour BarkAt(float u, float v) {
  const float plates = noise::Fractal(u, v * 0.25f, 8, 211);
  const float furrow = std::fabs(std::sin((u * 10 + 0.6f * plates) * kPi));
  Colour c = Mix({46, 34, 26}, {112, 92, 72}, noise::SmoothStep(0.15f, 0.7f, furrow));
  return Mix(c, {70, 66, 60}, 0.4f * noise::Fractal(u, v, 16, 223));
}

// Needles: drooping rows of fronds, dark inside, lighter at the tips.
Colour NeedlesAt(float u, float v) {
  const float rows = 6;
  const float across = std::fabs(std::fmod(u * 8, 1.0f) - 0.5f);
  const float row = std::fmod(v * rows + 0.6f * across + 4, 1.0f);
  const float tip = noise::SmoothStep(0.45f, 0.95f, row);
  const float jitter = noise::Fractal(u, v, 16, 307);
  Colour c = Mix({16, 40, 20}, {62, 108, 46}, tip * (0.6f + 0.4f * jitter));
  return Mix(c, {36, 64, 28}, 0.3f * noise::Value(u * 32, v * 32, 32, 311));
}

// Weathered wood: silver-grey grain running along the post, two knots.
Colour WoodAt(float u, float v) {
  const float grain = noise::Fractal(u * 0.5f, v * 0.0625f, 16, 401);
  const float lines = 0.5f + 0.5f * std::sin((u * 28 + 4 * grain) * kPi);
  Colour c = Mix({104, 92, 74}, {168, 158, 140}, 0.2f + 0.7f * grain);
  c = Mix(c, {62, 54, 44}, 0.45f * lines * lines);
  const MeshPoint knots[] = {{0.3f, 0.35f, 0}, {0.72f, 0.7f, 0}};
  for (const MeshPoint& knot : knots) {
    const float du = (u - knot.x) * 4, dv = (v - knot.y) * 9;
    c = Mix(c, {58, 44, 32}, 1 - noise::SmoothStep(0.2f, 0.35f, std::sqrt(du * du + dv * dv)));
  }
  return Mix(c, {70, 64, 54}, 0.25f * noise::Fractal(u, v, 8, 409));
}

bool WriteTexture(DataTree& tree, const std::string& path, const TexPixels& image) {
  const std::vector<uint8_t> bytes = EncodeTex(image, TEXW_RGB_565);
  return !bytes.empty() && tree.WriteFile(path, bytes);
}

// ---------------------------------------------------------------------------
// Shapes

MeshPoint At(float x, float y, float z) { return {x, y, z}; }

// A quad a, b, c, d as triangles (a, b, c) and (c, d, a), texture
// coordinates (u0, v0) at a to (u1, v1) at c.
void AddQuad(MeshModel* model, const int q[4], uint16_t value, float u0, float v0, float u1,
             float v1, MeshPoint inside) {
  const float ua[3] = {u0, u1, u1}, va[3] = {v0, v0, v1};
  const float ub[3] = {u1, u0, u0}, vb[3] = {v1, v1, v0};
  model->AddFace(q[0], q[1], q[2], value, ua, va, inside);
  model->AddFace(q[2], q[3], q[0], value, ub, vb, inside);
}

// A ring of `sides` + 1 vertices at height y (the last repeats the first, for
// the texture's seam).
std::vector<int> Ring(MeshModel* model, int sides, float radius, float y) {
  std::vector<int> ring;
  for (int i = 0; i <= sides; ++i) {
    const float angle = 2 * kPi * i / sides;
    ring.push_back(model->AddVertex(At(radius * std::cos(angle), y, radius * std::sin(angle))));
  }
  return ring;
}

// The side between two rings, texture u running round once, v from vLow to
// vHigh.
void Band(MeshModel* model, const std::vector<int>& low, const std::vector<int>& high,
          uint16_t value, float vLow, float vHigh, float insideY) {
  const int sides = int(low.size()) - 1;
  for (int i = 0; i < sides; ++i) {
    const int q[4] = {low[i], low[i + 1], high[i + 1], high[i]};
    AddQuad(model, q, value, float(i) / sides, vLow, float(i + 1) / sides, vHigh,
            At(0, insideY, 0));
  }
}

// Triangles from every ring edge to one point (a cone's apex or a disc's
// centre).
void Fan(MeshModel* model, const std::vector<int>& ring, int centre, uint16_t value, float vRing,
         float vCentre, MeshPoint inside) {
  const int sides = int(ring.size()) - 1;
  for (int i = 0; i < sides; ++i) {
    const float u[3] = {float(i) / sides, float(i + 1) / sides, (i + 0.5f) / sides};
    const float v[3] = {vRing, vRing, vCentre};
    model->AddFace(ring[i], ring[i + 1], centre, value, u, v, inside);
  }
}

// Icosahedron vertices and faces, unit radius.
void Icosahedron(std::vector<MeshPoint>* points, std::vector<std::array<int, 3>>* faces) {
  const float t = (1 + std::sqrt(5.0f)) / 2;
  const float corners[12][3] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (const auto& c : corners) {
    const float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    points->push_back(At(c[0] / length, c[1] / length, c[2] / length));
  }
  *faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
            {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
            {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
}

// Splits every triangle in four, the new points pushed out to the unit sphere.
void Subdivide(std::vector<MeshPoint>* points, std::vector<std::array<int, 3>>* faces) {
  std::map<std::pair<int, int>, int> middles;
  auto middle = [&](int a, int b) {
    const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
    const auto found = middles.find(key);
    if (found != middles.end()) return found->second;
    const MeshPoint pa = (*points)[a], pb = (*points)[b];
    MeshPoint m = At(pa.x + pb.x, pa.y + pb.y, pa.z + pb.z);
    const float length = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    points->push_back(At(m.x / length, m.y / length, m.z / length));
    return middles[key] = int(points->size()) - 1;
  };
  std::vector<std::array<int, 3>> split;
  for (const auto& f : *faces) {
    const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
    split.push_back({f[0], ab, ca});
    split.push_back({f[1], bc, ab});
    split.push_back({f[2], ca, bc});
    split.push_back({ab, bc, ca});
  }
  *faces = split;
}

// Texture coordinates of a rock face: the corners projected on the plane
// across the axis the face looks along most.
void BoxProjected(const MeshModel& model, const std::array<int, 3>& f, float size, float u[3],
                  float v[3]) {
  const MeshPoint a = model.vertices[f[0]], b = model.vertices[f[1]], c = model.vertices[f[2]];
  const MeshPoint e1 = At(b.x - a.x, b.y - a.y, b.z - a.z);
  const MeshPoint e2 = At(c.x - a.x, c.y - a.y, c.z - a.z);
  const float nx = std::fabs(e1.y * e2.z - e1.z * e2.y);
  const float ny = std::fabs(e1.z * e2.x - e1.x * e2.z);
  const float nz = std::fabs(e1.x * e2.y - e1.y * e2.x);
  for (int k = 0; k < 3; ++k) {
    const MeshPoint p = model.vertices[f[k]];
    const float s = nx >= ny && nx >= nz ? p.z : p.x;
    const float t = ny >= nx && ny >= nz ? p.z : p.y;
    u[k] = 0.5f + s / size;
    v[k] = 0.5f + t / size;
  }
}

// A boulder about 1.7 m across: a lumpy, squat sphere resting on a flat
// underside.
MeshModel Rock() {
  std::vector<MeshPoint> points;
  std::vector<std::array<int, 3>> faces;
  Icosahedron(&points, &faces);
  Subdivide(&points, &faces);
  Subdivide(&points, &faces);
  const float radius = 20;
  MeshModel model;
  for (const MeshPoint& p : points) {
    const float lump = noise::Value(p.x * 2 + 8, p.y * 2 + p.z * 1.5f + 8, 64, 151) +
                       0.5f * noise::Value(p.z * 5 + 8, p.x * 5 + 8, 64, 157);
    const float r = radius * (0.8f + 0.3f * lump);
    const float y = std::fmax(p.y * r * 0.7f, -radius * 0.3f);  // squat, flat underneath
    model.AddVertex(At(p.x * r * 1.15f, y + radius * 0.3f, p.z * r));
  }
  const MeshPoint inside = At(0, radius * 0.4f, 0);
  for (const auto& f : faces) {
    float u[3], v[3];
    BoxProjected(model, f, radius * 2.8f, u, v);
    model.AddFace(f[0], f[1], f[2], kFirstTexture, u, v, inside);
  }
  model.ComputeNormals();
  return model;
}

// A conifer about 8 m tall: a tapering trunk and three tiers of needles,
// each tier a cone with a shallow underside.
MeshModel Tree() {
  MeshModel model;
  const float trunkTop = 160;
  const std::vector<int> foot = Ring(&model, 8, 7, 0);
  const std::vector<int> waist = Ring(&model, 8, 5, 60);
  const std::vector<int> top = Ring(&model, 8, 2, trunkTop);
  Band(&model, foot, waist, kFirstTexture, 0, 60 / trunkTop, 30);
  Band(&model, waist, top, kFirstTexture, 60 / trunkTop, 1, 110);
  struct Tier {
    float base, apex, radius;
  };
  const Tier tiers[] = {{36, 112, 46}, {80, 152, 37}, {122, 192, 27}};
  for (const Tier& tier : tiers) {
    const std::vector<int> rim = Ring(&model, 12, tier.radius, tier.base);
    const int apex = model.AddVertex(At(0, tier.apex, 0));
    const MeshPoint inside = At(0, tier.base + (tier.apex - tier.base) * 0.25f, 0);
    Fan(&model, rim, apex, kSecondTexture, 0, 1, inside);
    const std::vector<int> underRim = Ring(&model, 12, tier.radius, tier.base);
    const int hollow = model.AddVertex(At(0, tier.base + 8, 0));
    Fan(&model, underRim, hollow, kSecondTexture, 0.2f, 0.6f, inside);
  }
  model.ComputeNormals();
  return model;
}

// A fence post about 1.6 m tall, 20 cm square, with a four-sided point.
MeshModel FencePost() {
  MeshModel model;
  const float half = 2.5f, height = 36, point = 3.5f;
  const MeshPoint inside = At(0, height * 0.5f, 0);
  const float corners[5][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half},
                               {-half, -half}};
  for (int side = 0; side < 4; ++side) {  // own vertices per side: hard edges
    const float* a = corners[side];
    const float* b = corners[side + 1];
    const int q[4] = {model.AddVertex(At(a[0], 0, a[1])), model.AddVertex(At(b[0], 0, b[1])),
                      model.AddVertex(At(b[0], height, b[1])),
                      model.AddVertex(At(a[0], height, a[1]))};
    AddQuad(&model, q, kFirstTexture, side * 0.25f, 0, side * 0.25f + 0.25f, 0.9f, inside);
    const int tip = model.AddVertex(At(0, height + point, 0));
    const float u[3] = {side * 0.25f, side * 0.25f + 0.25f, side * 0.25f + 0.125f};
    const float v[3] = {0.9f, 0.9f, 1.0f};
    model.AddFace(q[3], q[2], tip, kFirstTexture, u, v, inside);
  }
  model.ComputeNormals();
  return model;
}

}  // namespace

bool WriteMeshes(DataTree& tree) {
  return WriteMeshDirectory(tree, "objects/rock", Rock(), MeshFileOrder::XZY) &&
         tree.MakeFolder("objects/rock/txt") &&
         WriteTexture(tree, "objects/rock/txt/0.tex", Painted(128, 128, RockAt)) &&
         WriteMeshDirectory(tree, "objects/tree", Tree(), MeshFileOrder::XZY) &&
         tree.MakeFolder("objects/tree/txt") &&
         WriteTexture(tree, "objects/tree/txt/0.tex", Painted(64, 128, BarkAt)) &&
         WriteTexture(tree, "objects/tree/txt/1.tex", Painted(128, 128, NeedlesAt)) &&
         WriteMeshDirectory(tree, "objects/fencepost", FencePost(), MeshFileOrder::XZY) &&
         tree.MakeFolder("objects/fencepost/txt") &&
         WriteTexture(tree, "objects/fencepost/txt/0.tex", Painted(64, 128, WoodAt));
}
