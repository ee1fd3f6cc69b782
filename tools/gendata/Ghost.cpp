// The ghost car's data: its pale glowing texture, the sample car's body
// simplified into the ghost mesh, and a sample best run of the event
// "quarry" so that a first trophy race has a ghost to race against.
//
// The sample run is written only when no run is there: the game saves the
// player's own best run under the same name, and the data folder is
// generated again at every start.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gendata/CarGen.h"
#include "gendata/Modules.h"
#include "gendata/ObjectGen.h"
#include "gendata/Paint.h"

namespace {

constexpr char kGhostCar[] = "Desert_Fox/single";  // the car folder the run names
constexpr char kRunFile[] = "Saved/data/quarryGhost.dat";
constexpr int kMeshLimit = 1000;                   // ghost mesh vertices and faces
constexpr int kTextureSize = 64;
constexpr int kSampleLimit = 28800;

// The run: a steady pace round the track from gate 0, one sample per drawn
// frame of 40 ms, starting at a physics clock of 20 s.
constexpr float kLapSpeed = 12.0f;  // metres (physics units) per second
constexpr int kFrameMs = 40;
constexpr int kFirstTime = 20000;
constexpr float kCellMetres = 3.0f;  // physics units per terrain cell

// ---------------------------------------------------------------------------
// Texture: white in the middle fading to a clear blue at the rim (the
// ghost's faces sample its corner texel, the blue). Its alpha makes the
// ghost see-through: the game takes half the alpha of this format, the
// translucent faces' own alpha is half again, and both sides of the body
// are drawn, so the ground behind the ghost keeps about two thirds of its
// colour.
constexpr float kRimAlpha = 204.0f;

TexPixels GhostTexture() {
  return paint::Painted(kTextureSize, kTextureSize, [](float u, float v) {
    const float r = std::fmin(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
    return paint::Mix({255, 255, 255, 255}, {100, 170, 255, kRimAlpha}, r);
  });
}

// ---------------------------------------------------------------------------
// Mesh: the body's vertices merged by a grid, coarser until the model holds
// at most kMeshLimit vertices and faces. Faces whose corners merge are
// dropped, as are faces repeating another's corners.
MeshModel Simplified(const MeshModel& body, float cell) {
  MeshModel out;
  std::map<std::array<long, 3>, int> clusterOf;
  std::vector<MeshPoint> sums;
  std::vector<int> members, remap(body.vertices.size());
  for (size_t i = 0; i < body.vertices.size(); ++i) {
    const MeshPoint& p = body.vertices[i];
    const std::array<long, 3> key = {std::lround(std::floor(p.x / cell)),
                                     std::lround(std::floor(p.y / cell)),
                                     std::lround(std::floor(p.z / cell))};
    auto found = clusterOf.find(key);
    if (found == clusterOf.end()) {
      found = clusterOf.emplace(key, int(sums.size())).first;
      sums.push_back({0, 0, 0});
      members.push_back(0);
    }
    const int c = found->second;
    remap[i] = c;
    sums[c].x += p.x, sums[c].y += p.y, sums[c].z += p.z;
    members[c] += 1;
  }
  for (size_t c = 0; c < sums.size(); ++c) {
    const float n = float(members[c]);
    out.AddVertex({sums[c].x / n, sums[c].y / n, sums[c].z / n});
  }
  std::set<std::array<int, 3>> seen;
  for (const MeshModel::Face& face : body.faces) {
    const int a = remap[face.vertex[0]], b = remap[face.vertex[1]], c = remap[face.vertex[2]];
    if (a == b || b == c || a == c) continue;
    std::array<int, 3> sorted = {a, b, c};
    std::sort(sorted.begin(), sorted.end());
    if (!seen.insert(sorted).second) continue;
    MeshModel::Face merged;
    merged.vertex[0] = uint16_t(a), merged.vertex[1] = uint16_t(b), merged.vertex[2] = uint16_t(c);
    out.faces.push_back(merged);
  }
  out.ComputeNormals();
  return out;
}

// The body at the size the game draws the car (the setup's "automeret"):
// the ghost's mesh is drawn as it is in the file.
MeshModel GhostMesh() {
  MeshModel body = car_gen::BuildBody(car_gen::FigurePair{}).model;
  for (MeshPoint& p : body.vertices) {
    p = {p.x * car_gen::kCarSize, p.y * car_gen::kCarSize, p.z * car_gen::kCarSize};
  }
  for (float cell = 1.0f;; cell *= 1.1f) {
    MeshModel ghost = Simplified(body, cell);
    if (ghost.vertices.size() <= size_t(kMeshLimit) && ghost.faces.size() <= size_t(kMeshLimit)) {
      return ghost;
    }
  }
}

// ---------------------------------------------------------------------------
// Run: positions and orientations as the car's drawing records them. The
// body origin rides car_gen::kOriginHeight, at the car's size, above the
// ground along the ground's up; the draw matrix's columns are the car's left, up and front.
struct Axis {
  float x, y, z;
};

Axis Unit(Axis a) {
  const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return {a.x / length, a.y / length, a.z / length};
}

Axis Cross(Axis a, Axis b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void PutSample(ByteWriter* out, int time, const terrain_gen::Land& land,
               const object_gen::TrackLoop::Place& place) {
  const float y = object_gen::GroundY(land, place.x, place.z);
  // Slopes in cells per cell: ahead along the track and across it to the left.
  const float ahead = object_gen::GroundY(land, place.x + place.dx, place.z + place.dz) -
                      object_gen::GroundY(land, place.x - place.dx, place.z - place.dz);
  const float leftward = object_gen::GroundY(land, place.x + place.dz, place.z - place.dx) -
                         object_gen::GroundY(land, place.x - place.dz, place.z + place.dx);
  const Axis front = Unit({place.dx, 0.5f * ahead, place.dz});
  const Axis leftGuess = Unit({place.dz, 0.5f * leftward, -place.dx});
  const Axis up = Unit(Cross(front, leftGuess));
  const Axis left = Cross(up, front);
  const float lift = car_gen::kOriginHeight * car_gen::kCarSize;
  out->I32(time);
  out->F32(kCellMetres * place.x + lift * up.x);
  out->F32(kCellMetres * y + lift * up.y);
  out->F32(kCellMetres * place.z + lift * up.z);
  const Axis columns[3] = {left, up, front};
  for (int row = 0; row < 3; ++row) {
    for (const Axis& c : columns) out->F32(row == 0 ? c.x : row == 1 ? c.y : c.z);
    out->F32(0);
  }
  for (float v : {0.0f, 0.0f, 0.0f, 1.0f}) out->F32(v);
}

std::vector<uint8_t> SampleRun() {
  const terrain_gen::Land& land = terrain_gen::SampleLand();
  const object_gen::Course course = object_gen::QuarryCourse(land);
  const object_gen::TrackLoop loop(terrain_gen::SampleLayout());
  const float cellsPerFrame = kLapSpeed * kFrameMs / 1000.0f / kCellMetres;
  const int count = std::min(kSampleLimit, int(loop.Length() / cellsPerFrame) + 1);
  ByteWriter out;
  out.Text(kGhostCar, 256);
  out.I32(count);
  for (int i = 0; i < count; ++i) {
    PutSample(&out, kFirstTime + i * kFrameMs, land, loop.At(course.start + i * cellsPerFrame));
  }
  return out.Data();
}

bool WriteRunIfAbsent(DataTree& tree) {
  std::error_code error;
  if (std::filesystem::exists(tree.FullPath(kRunFile), error)) return true;
  return tree.WriteFile(kRunFile, SampleRun());
}

}  // namespace

bool WriteGhost(DataTree& tree) {
  const std::vector<uint8_t> texture = EncodeTex(GhostTexture(), TEXW_ARGB_8332);
  return tree.MakeFolder("car/gosthcar") && !texture.empty() &&
         tree.WriteFile("car/gosthcar/gc.tex", texture) &&
         WriteMeshDirectory(tree, std::string("car/") + kGhostCar + "/ghost", GhostMesh(),
                            MeshFileOrder::XZY) &&
         WriteRunIfAbsent(tree);
}
