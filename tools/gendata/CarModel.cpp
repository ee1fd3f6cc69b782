// The sample car's physical model, "car/Desert_Fox/<mode>/jeep.*", and the
// body mesh it is built against in the same folder: a box hull 4 x 1.8 x
// 1.8 world units (long along body x, the front at -x, y up), eight hull
// points that are the body mesh's eight vertices, twelve triangles, four
// wheels under the corners and a one-cell potential grid.
//
// A body-frame point P is the model-file point (24 Pz, -24 Px, 24 Py) and
// the mesh vertex (24 Pz, 24 Py, -24 Px), which "verticle.dat" stores as
// (x, z, y): the hull and the mesh share their file coordinates exactly.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gendata/MeshWriter.h"
#include "gendata/Modules.h"

namespace {

constexpr const char kCarName[] = "Desert_Fox";
const char* const kCarModes[] = {"single", "multi"};
constexpr float kUnits = 24.0f;  // model-file units per world unit

struct BodyPoint {
  float x, y, z;  // body frame, world units
};

// Hull box extents in the body frame.
constexpr float kHalfLength = 2.0f, kHalfWidth = 0.9f, kFloorY = -0.4f, kRoofY = 1.4f;
constexpr BodyPoint kInside = {0.0f, 0.5f * (kFloorY + kRoofY), 0.0f};

// Wheel centres: front pair (0, 1) at -x, rear pair (2, 3); axle partners
// 2k, 2k + 1, the even wheel on the left (+z, left of a car facing -x with
// y up). A pair's axle points from its odd wheel toward its even wheel, and
// on that side a positive spin rolls the car forward.
const BodyPoint kWheels[4] = {
    {-1.3f, -0.35f, 0.85f}, {-1.3f, -0.35f, -0.85f}, {1.3f, -0.35f, 0.85f}, {1.3f, -0.35f, -0.85f}};

// Corner i: x from bit 0, y from bit 1, z from bit 2.
BodyPoint Corner(int i) {
  return {i & 1 ? kHalfLength : -kHalfLength, i & 2 ? kRoofY : kFloorY, i & 4 ? kHalfWidth : -kHalfWidth};
}

// The twelve faces, two per side, each wound outward from its corners.
const uint16_t kTriangles[12][3] = {
    {0, 6, 2}, {0, 4, 6}, {1, 7, 5}, {1, 3, 7},  // front (-x), rear (+x)
    {0, 5, 4}, {0, 1, 5}, {2, 7, 3}, {2, 6, 7},  // floor, roof
    {0, 3, 1}, {0, 2, 3}, {4, 7, 6}, {4, 5, 7},  // sides -z, +z
};

void ModelPosition(ByteWriter& out, const BodyPoint& p) {
  out.F32(kUnits * p.z);
  out.F32(-kUnits * p.x);
  out.F32(kUnits * p.y);
}

// Outward corner normal in the file's (a, b, c) order: the body normal is (b, c, a).
void CornerNormal(ByteWriter& out, const BodyPoint& p) {
  const float length = std::sqrt(p.x * p.x + (p.y - kInside.y) * (p.y - kInside.y) + p.z * p.z);
  out.F32(p.z / length);
  out.F32(p.x / length);
  out.F32((p.y - kInside.y) / length);
}

std::vector<uint8_t> Vaz() {
  ByteWriter out;
  out.U16(8);
  for (int i = 0; i < 8; ++i) {
    ModelPosition(out, Corner(i));
    out.F32(0.1f), out.F32(0.0f), out.F32(0.5f);  // dent threshold, offset, gain
    CornerNormal(out, Corner(i));
  }
  return out.Data();
}

std::vector<uint8_t> Cvz() {
  ByteWriter out;
  out.U16(12);
  for (const auto& t : kTriangles) out.U16(t[0]), out.U16(t[1]), out.U16(t[2]);
  return out.Data();
}

// The two axles; the box mesh has no vertices riding on them.
std::vector<uint8_t> Tng() {
  ByteWriter out;
  out.U16(2);
  for (int axle = 0; axle < 2; ++axle) {
    out.U16(uint16_t(2 * axle)), out.U16(uint16_t(2 * axle + 1));
    ModelPosition(out, kWheels[2 * axle]);
    ModelPosition(out, kWheels[2 * axle + 1]);
    out.U16(0);
  }
  return out.Data();
}

// Size and minimum corner of the mesh (mesh axes), then the three velocity factors.
std::vector<uint8_t> Box() {
  ByteWriter out;
  const float size[3] = {2 * kHalfWidth, kRoofY - kFloorY, 2 * kHalfLength};
  const float minimum[3] = {-kHalfWidth, kFloorY, -kHalfLength};
  for (float v : size) out.F32(kUnits * v);
  for (float v : minimum) out.F32(kUnits * v);
  for (int i = 0; i < 3; ++i) out.F32(1.0f);
  return out.Data();
}

std::vector<uint8_t> Ker() {
  ByteWriter out;
  out.U16(4);
  for (const BodyPoint& wheel : kWheels) ModelPosition(out, wheel);
  return out.Data();
}

// One cell covering the whole car: cell size in model units, bounds all 0.
std::vector<uint8_t> Blb() {
  ByteWriter out;
  out.F32(kUnits * 2 * kHalfLength);
  for (int i = 0; i < 6; ++i) out.U16(0);
  out.F32(1.0f);
  out.U16(0);
  return out.Data();
}

// Each mesh vertex bound to the first triangle holding it, at that corner's
// (s, t, u): corner a (0, 0, 0), b (1, 0, 0), c (0, 1, 0).
std::vector<uint8_t> Tor() {
  int owner[8], corner[8];
  for (int v = 0; v < 8; ++v) owner[v] = -1;
  for (int t = 0; t < 12; ++t) {
    for (int k = 0; k < 3; ++k) {
      const int v = kTriangles[t][k];
      if (owner[v] < 0) owner[v] = t, corner[v] = k;
    }
  }
  ByteWriter out;
  out.U16(8);
  for (int v = 0; v < 8; ++v) out.U8(0);
  for (int v = 0; v < 8; ++v) {
    out.F32(corner[v] == 1 ? 1.0f : 0.0f), out.F32(corner[v] == 2 ? 1.0f : 0.0f), out.F32(0.0f);
  }
  for (int t = 0; t < 12; ++t) {
    std::vector<uint16_t> list;
    for (int v = 0; v < 8; ++v) {
      if (owner[v] == t) list.push_back(uint16_t(v));
    }
    out.U16(uint16_t(list.size()));
    for (uint16_t v : list) out.U16(v);
  }
  return out.Data();
}

// The four upright edges.
std::vector<uint8_t> Utk() {
  ByteWriter out;
  out.U16(4);
  const uint16_t pairs[4][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}};
  for (const auto& p : pairs) out.U16(p[0]), out.U16(p[1]);
  return out.Data();
}

MeshPoint MeshVertex(const BodyPoint& p) { return {kUnits * p.z, kUnits * p.y, -kUnits * p.x}; }

MeshModel BodyMesh() {
  MeshModel model;
  for (int i = 0; i < 8; ++i) model.AddVertex(MeshVertex(Corner(i)));
  const float u[3] = {0.0f, 1.0f, 0.0f}, v[3] = {0.0f, 0.0f, 1.0f};
  for (const auto& t : kTriangles) model.AddFace(t[0], t[1], t[2], 0, u, v, MeshVertex(kInside));
  model.ComputeNormals();
  return model;
}

}  // namespace

bool WriteCarModel(DataTree& tree) {
  const MeshModel body = BodyMesh();
  const std::pair<const char*, std::vector<uint8_t>> files[] = {
      {"jeep.vaz", Vaz()}, {"jeep.cvz", Cvz()}, {"jeep.tng", Tng()}, {"jeep.box", Box()},
      {"jeep.ker", Ker()}, {"jeep.blb", Blb()}, {"jeep.tor", Tor()}, {"jeep.utk", Utk()}};
  for (const char* mode : kCarModes) {
    const std::string car = std::string("car/") + kCarName + "/" + mode;
    if (!tree.MakeFolder(car) || !WriteMeshDirectory(tree, car, body, MeshFileOrder::XZY)) return false;
    for (const auto& file : files) {
      if (!tree.WriteFile(car + "/" + file.first, file.second)) return false;
    }
  }
  return true;
}
