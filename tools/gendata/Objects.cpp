// A terrain's own objects: conifer woods on the valley sides and the
// hills, boulders and rock outcrops, a stone farmhouse and a timber barn on
// its level floor with a fenced paddock, bushes along the river, the river's
// water in sixteen stretches, an unseen wall along the steepest drop beside
// the track, and cairns on four hill tops. On the sample land, whose
// ground the network terrain shares, nothing stands at the network events'
// start gates.
#include <algorithm>
#include <array>
#include <cmath>

#include "gendata/Noise.h"
#include "gendata/ObjectGen.h"

namespace object_gen {

namespace {

using objects::MakeShapeFace;
using objects::Object;
using objects::ObjectSet;
using objects::Pose;
using objects::ShapeFace;
using objects::ToMap;
using terrain_gen::kGrid;
using terrain_gen::Land;

constexpr float kPi = 3.14159265f;
constexpr float kDrawUnits = 72.0f;       // per cell
constexpr float kStepHeight = 5.25f / 72;  // map units per height step
constexpr float kWaterHalfWidth = 1.5f;    // cells either side of the river's middle
constexpr int kWaterStretches = 16;
constexpr float kStartClearing = 4.0f;  // cells kept free round a start gate's middle and its cars

enum TerrainBlock {
  BLOCK_SPRUCE,
  BLOCK_PINE,
  BLOCK_BOULDER,
  BLOCK_BIG_BOULDER,
  BLOCK_OUTCROP,
  BLOCK_HOUSE,
  BLOCK_BARN,
  BLOCK_FENCE,
  BLOCK_BUSH,
  BLOCK_ROUND_BUSH,
  BLOCK_WALL,
  BLOCK_FIRST_WATER,
};

const Building kHouse = {130, 85, 118, 196, TEX_STONE, 3, 40, 84};
const Building kBarn = {170, 110, 150, 250, TEX_TIMBER, 2, 90, 130};
constexpr float kFenceLength = 144;  // draw units: two cells

float WrapDelta(float a, float b) {
  float d = std::fmod(a - b, float(kGrid));
  if (d > kGrid / 2) d -= kGrid;
  if (d < -kGrid / 2) d += kGrid;
  return d;
}


MeshPoint Minus(MeshPoint a, MeshPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Distance(MeshPoint a, MeshPoint b) {
  const MeshPoint d = Minus(a, b);
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The middle of the shape's corners and the reach of its farthest corner.
void CentreAndReach(const std::vector<ShapeFace>& shape, MeshPoint* centre, float* reach) {
  MeshPoint lo = shape[0].a, hi = shape[0].a;
  for (const ShapeFace& f : shape) {
    for (MeshPoint p : {f.a, f.b, f.c}) {
      lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
      hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
    }
  }
  *centre = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  *reach = 0;
  for (const ShapeFace& f : shape) {
    for (MeshPoint p : {f.a, f.b, f.c}) *reach = std::fmax(*reach, Distance(p, *centre));
  }
}

// A face wound so that its normal points toward `inside`.
ShapeFace Oriented(MeshPoint a, MeshPoint b, MeshPoint c, MeshPoint inside, uint32_t flags) {
  ShapeFace face = MakeShapeFace(a, b, c, flags);
  const MeshPoint towards = Minus(inside, a);
  if (face.normal.x * towards.x + face.normal.y * towards.y + face.normal.z * towards.z < 0) {
    face = MakeShapeFace(a, c, b, flags);
  }
  return face;
}

// Space already taken, in half cells, so objects do not grow into each other.
class Ground {
 public:
  explicit Ground(const Land& land)
      : land(land), trackDistance(TrackDistance(land)), taken_(size_t(kCells) * kCells, 0) {}

  bool Free(float x, float z, float radius) const { return Scan(x, z, radius, false); }
  void Take(float x, float z, float radius) { Scan(x, z, radius, true); }
  float Track(float x, float z) const { return SampleGrid(trackDistance, x, z); }

  const Land& land;
  const std::vector<float> trackDistance;

 private:
  static constexpr int kCells = 512;
  bool Scan(float x, float z, float radius, bool mark) const {
    const int reach = int(std::ceil(radius * 2));
    const int cx = int(std::lround(x * 2)), cz = int(std::lround(z * 2));
    for (int dz = -reach; dz <= reach; ++dz) {
      for (int dx = -reach; dx <= reach; ++dx) {
        if (dx * dx + dz * dz > reach * reach) continue;
        uint8_t& cell = taken_[size_t((cz + dz) & (kCells - 1)) * kCells +
                               size_t((cx + dx) & (kCells - 1))];
        if (mark) {
          cell = 1;
        } else if (cell) {
          return false;
        }
      }
    }
    return true;
  }
  mutable std::vector<uint8_t> taken_;
};

class Scene {
 public:
  explicit Scene(const Land& land) : ground_(land) {
    set_.blocks.resize(BLOCK_FIRST_WATER);
    set_.blocks[BLOCK_SPRUCE] = ConiferBlock(false);
    set_.blocks[BLOCK_PINE] = ConiferBlock(true);
    set_.blocks[BLOCK_BOULDER] = RockBlock(11, 40, 30, 34);
    set_.blocks[BLOCK_BIG_BOULDER] = RockBlock(23, 62, 44, 50);
    set_.blocks[BLOCK_OUTCROP] = RockBlock(37, 180, 70, 110);
    set_.blocks[BLOCK_HOUSE] = BuildingBlock(kHouse);
    set_.blocks[BLOCK_BARN] = BuildingBlock(kBarn);
    set_.blocks[BLOCK_FENCE] = FenceBlock(kFenceLength);
    set_.blocks[BLOCK_BUSH] = BushBlock(41);
    set_.blocks[BLOCK_ROUND_BUSH] = BushBlock(53);
  }

  ObjectSet Build() {
    Farm();
    KeepStartsClear();
    Water();
    Wall();
    Cairns();
    Woods();
    Rocks();
    Bushes();
    return std::move(set_);
  }

 private:
  const Land& land() const { return ground_.land; }
  const terrain_gen::Layout& layout() const { return *ground_.land.layout; }
  float FromRiver(float x, float z) const {
    return std::fabs(WrapDelta(x, terrain_gen::RiverColumn(layout(), z)));
  }
  bool OnPlain(float x, float z) const { return terrain_gen::OnFloor(layout(), x, z); }

  Pose PoseAt(float x, float z, float yaw, float scale, float footRadius) const {
    Pose pose;
    pose.position = {x, LowestGroundY(land(), x, z, footRadius), z};
    pose.yaw = yaw;
    pose.scale = scale;
    return pose;
  }

  // A type-6 object whose solid is `shape` (faces in map units).
  void AddSolid(uint8_t drawType, int block, const Pose& pose, std::vector<ShapeFace> shape) {
    Object object;
    object.drawType = drawType;
    object.block = block;
    object.pose = pose;
    object.physType = 6;
    CentreAndReach(shape, &object.pivot, &object.radius);
    object.shape = std::move(shape);
    set_.objects.push_back(std::move(object));
  }

  // The network events' starts on the sample land: round each of the four
  // start gates, its middle and the places two cells either side of it along
  // the way through, where the car stands. (The rally's grid stands on open
  // ground already; clearing there would thin the woods its cars see.)
  void KeepStartsClear() {
    if (land().layout != &terrain_gen::SampleLayout()) return;
    for (int kind = 0; kind < NET_COURSES; ++kind) {
      if (kind == NET_RALLY) continue;
      const Course course = NetworkCourse(land(), NetCourseKind(kind));
      for (size_t g = 0; g < 4 && 2 * g + 1 < course.set.objects.size(); ++g) {
        const Object& a = course.set.objects[2 * g];
        const Object& b = course.set.objects[2 * g + 1];
        const float x = (a.pivot.x + b.pivot.x) / 2, z = (a.pivot.z + b.pivot.z) / 2;
        const float dx = std::cos(a.pose.yaw) * 2, dz = std::sin(a.pose.yaw) * 2;
        for (float side : {-1.0f, 0.0f, 1.0f}) ground_.Take(x + side * dx, z + side * dz, kStartClearing);
      }
    }
  }

  // Woods where a broad noise runs high, thicker on the valley sides and
  // the high ground; a few lone trees elsewhere.
  void Woods() {
    Series series(1301 + layout().seed);
    for (int r = 0; r < kGrid; ++r) {
      for (int c = 0; c < kGrid; ++c) {
        const float x = c + series.Uniform(0.1f, 0.9f), z = r + series.Uniform(0.1f, 0.9f);
        const float chance = series.Uniform(0, 1);
        const float yaw = series.Uniform(0, 2 * kPi), scale = series.Uniform(0.75f, 1.3f);
        const float river = FromRiver(x, z);
        const float height = GroundY(land(), x, z) / kStepHeight;
        float wood = noise::Fractal(x / kGrid, z / kGrid, 5, 1303 + layout().seed);
        if (river > 5 && river < 30) wood += 0.1f;
        if (height > 110) wood += 0.1f;
        const float density = wood > layout().woodLine ? 0.42f : 0.005f;
        if (chance >= density || river < 4 || OnPlain(x, z) || ground_.Track(x, z) < 3.5f ||
            GroundKind(land(), x, z) != terrain_gen::GROUND_GRASS || !ground_.Free(x, z, 0.45f)) {
          continue;
        }
        const bool pine = noise::Fractal(x / kGrid, z / kGrid, 9, 1307 + layout().seed) > layout().pineLine;
        const Pose pose = PoseAt(x, z, yaw, scale, 0.15f);
        AddSolid(pine ? 78 : 77, pine ? BLOCK_PINE : BLOCK_SPRUCE, pose,
                 objects::ShapeOf(TrunkShape(pine), pose,
                                  [](float, float, float) { return objects::SHAPE_WHEEL_FACE; }));
        ground_.Take(x, z, 0.45f);
      }
    }
  }

  // Boulders strewn over the rocky ground and, thinly, everywhere; outcrops
  // on the rock.
  void Rocks() {
    Series series(1401 + layout().seed);
    for (int r = 0; r < kGrid; ++r) {
      for (int c = 0; c < kGrid; ++c) {
        const float x = c + series.Uniform(0.2f, 0.8f), z = r + series.Uniform(0.2f, 0.8f);
        const float chance = series.Uniform(0, 1);
        const float yaw = series.Uniform(0, 2 * kPi), scale = series.Uniform(0.6f, 1.4f);
        const bool rocky = GroundKind(land(), x, z) == terrain_gen::GROUND_ROCK;
        int block = -1;
        if (rocky && chance < 0.012f) {
          block = BLOCK_OUTCROP;
        } else if (chance < (rocky ? 0.08f : 0.003f)) {
          block = chance < (rocky ? 0.045f : 0.0015f) ? BLOCK_BOULDER : BLOCK_BIG_BOULDER;
        }
        if (block < 0 || OnPlain(x, z) || FromRiver(x, z) < 3) continue;
        const MeshModel& mesh = set_.blocks[size_t(block)];
        float reach = 0;
        for (const MeshPoint& v : mesh.vertices) reach = std::fmax(reach, std::hypot(v.x, v.z));
        reach *= scale / kDrawUnits;
        if (ground_.Track(x, z) < 2.5f + reach || !ground_.Free(x, z, reach)) continue;
        // Sunk to the lowest ground under it, but never by more than a third
        // of its height below the ground at its middle.
        Pose pose = PoseAt(x, z, yaw, scale, reach * 0.7f);
        const float height = (mesh.vertices[0].y - mesh.vertices.back().y) * scale / kDrawUnits;
        pose.position.y = std::fmax(pose.position.y, GroundY(land(), x, z) - height / 3);
        AddSolid(79, block, pose, objects::ShapeOf(mesh, pose, [](float, float, float) {
                   return objects::SHAPE_WHEEL_FACE;
                 }));
        ground_.Take(x, z, reach);
      }
    }
  }

  // Bushes along the river banks and round the plain, swaying. Type 2: the
  // car's push back scales with the object's mass, so a light bush gives
  // way and slows the car; a type-1 object takes half the contact's speed
  // every step it is touched, which stops the car dead.
  void Bushes() {
    Series series(1501 + layout().seed);
    for (int r = 0; r < kGrid; ++r) {
      for (int c = 0; c < kGrid; ++c) {
        const float x = c + series.Uniform(0.1f, 0.9f), z = r + series.Uniform(0.1f, 0.9f);
        const float chance = series.Uniform(0, 1);
        const float yaw = series.Uniform(0, 2 * kPi), scale = series.Uniform(0.7f, 1.3f);
        const float river = FromRiver(x, z);
        const bool bank = river > 3 && river < 14;
        const bool plainEdge = !OnPlain(x, z) && OnPlain(x + 4, z) != OnPlain(x - 4, z);
        if (chance >= (bank ? 0.035f : plainEdge ? 0.1f : 0.001f)) continue;
        if (ground_.Track(x, z) < 2.5f || !ground_.Free(x, z, 0.5f) ||
            GroundKind(land(), x, z) != terrain_gen::GROUND_GRASS) {
          continue;
        }
        Object bush;
        bush.drawType = 2;
        bush.block = chance < 0.5f * (bank ? 0.035f : 0.1f) ? BLOCK_BUSH : BLOCK_ROUND_BUSH;
        bush.pose = PoseAt(x, z, yaw, scale, 0.3f);
        bush.physType = 2;
        bush.pivot = bush.pose.position;
        bush.head = {x, bush.pivot.y + kBushHeight * scale / kDrawUnits, z};
        // The car pushes the bush by its hull points near the arm's hit
        // point: halfway up for the car at its design size, lower in
        // proportion for the car at its size, whose bonnet and roof lie
        // below a bush's middle.
        bush.hitFraction = 0.5f * car_gen::kCarSize;
        bush.radius = 0.6f * scale;
        bush.groundClearance = 0.45f * scale;
        bush.mass = 0.01f;  // against the car's 1.2
        bush.damping = 0.9f;
        set_.objects.push_back(bush);
        ground_.Take(x, z, 0.5f);
      }
    }
  }

  // A flat spot on the level floor some way off the track: the farmhouse
  // with its door toward the track, the barn beside it, a paddock behind.
  void Farm() {
    const terrain_gen::Layout& spot = layout();
    const TrackLoop loop(spot);
    float bestScore = 1e9f, bestX = 0, bestZ = 0;
    for (int r = spot.farmR0; r <= spot.farmR1; ++r) {
      for (int c = spot.farmC0; c <= spot.farmC1; ++c) {
        const float x = c + 0.5f, z = r + 0.5f;
        const float track = ground_.Track(x, z);
        if (track < spot.farmTrackMin || track > spot.farmTrackMax) continue;
        float lo = 1e9f, hi = -1e9f;
        for (int k = 0; k < 16; ++k) {
          const float angle = 2 * kPi * k / 16;
          for (float reach : {1.5f, 3.0f, 6.0f}) {
            const float y = GroundY(land(), x + reach * std::cos(angle), z + reach * std::sin(angle));
            lo = std::fmin(lo, y), hi = std::fmax(hi, y);
          }
        }
        const float score =
            (hi - lo) * 20 + std::hypot(WrapDelta(x, spot.farmAimC), WrapDelta(z, spot.farmAimR)) * 0.05f;
        if (score < bestScore) bestScore = score, bestX = x, bestZ = z;
      }
    }
    // Turn the door (the block's -z side) toward the nearest track.
    float nearest = 1e9f, towardX = 0, towardZ = 1;
    for (float s = 0; s < loop.Length(); s += 0.5f) {
      const TrackLoop::Place p = loop.At(s);
      const float d = std::hypot(p.x - bestX, p.z - bestZ);
      if (d < nearest) nearest = d, towardX = (p.x - bestX) / d, towardZ = (p.z - bestZ) / d;
    }
    const float yaw = std::atan2(towardX, -towardZ);
    const Pose house = PoseAt(bestX, bestZ, yaw, 1, 2.0f);
    AddSolid(1, BLOCK_HOUSE, house, objects::ShapeOf(BuildingShape(kHouse), house, WheelBand));
    ground_.Take(bestX, bestZ, 2.6f);
    const MeshPoint barnSpot = ToMap(house, {kHouse.halfX + kBarn.halfX + 90, 0, 40});
    const Pose barn = PoseAt(barnSpot.x, barnSpot.z, yaw, 1, 2.5f);
    AddSolid(1, BLOCK_BARN, barn, objects::ShapeOf(BuildingShape(kBarn), barn, WheelBand));
    ground_.Take(barnSpot.x, barnSpot.z, 3.2f);
    Paddock(house);
  }

  static uint32_t WheelBand(float y0, float y1, float y2) {
    const float top = std::fmax(y0, std::fmax(y1, y2));
    return top <= kWheelBand + 0.5f ? uint32_t(objects::SHAPE_WHEEL_FACE) : 0u;
  }

  // Two-rail fences round a field behind the farm (the house's +z side),
  // with a gap for the gateway.
  void Paddock(const Pose& house) {
    const float cells = kFenceLength / kDrawUnits;
    const int alongX = 6, alongZ = 4;  // sections per side
    const float halfX = alongX * cells * 0.5f;
    const float z0 = 4.5f, z1 = z0 + alongZ * cells;
    auto section = [&](float lx, float lz, bool acrossX) {
      const MeshPoint middle = ToMap(house, {lx * kDrawUnits, 0, lz * kDrawUnits});
      if (ground_.Track(middle.x, middle.z) < 4.5f) return;
      const Pose pose = PoseAt(middle.x, middle.z, house.yaw + (acrossX ? 0 : kPi / 2), 1, 0.3f);
      Object fence;
      fence.drawType = 1;
      fence.block = BLOCK_FENCE;
      fence.pose = pose;
      fence.physType = 16;
      const float half = kFenceLength * 0.5f;
      fence.pivot = ToMap(pose, {0, (kFenceRailLow + kFenceRailHigh) * 0.5f, 0});
      fence.corners[0] = ToMap(pose, {-half, kFenceRailHigh, 0});
      fence.corners[1] = ToMap(pose, {half, kFenceRailHigh, 0});
      fence.corners[2] = ToMap(pose, {-half, kFenceRailLow, 0});
      fence.corners[3] = ToMap(pose, {half, kFenceRailLow, 0});
      fence.radius = half / kDrawUnits + 0.1f;
      fence.quadValues[0] = 1;
      fence.quadValues[1] = 1;
      set_.objects.push_back(fence);
      ground_.Take(middle.x, middle.z, cells * 0.5f);
    };
    for (int k = 0; k < alongX; ++k) {
      const float lx = -halfX + (k + 0.5f) * cells;
      if (k != alongX / 2) section(lx, z0, true);  // the gateway
      section(lx, z1, true);
    }
    for (int k = 0; k < alongZ; ++k) {
      const float lz = z0 + (k + 0.5f) * cells;
      section(-halfX, lz, false);
      section(halfX, lz, false);
    }
  }

  // The river's surface, a strip along its middle line in stretches of 16
  // rows: drawn as water (type 8), a volume (type 7) whose faces point down
  // into the water.
  void Water() {
    const float surface = terrain_gen::kRiverSurface * kStepHeight;
    const int rows = kGrid / kWaterStretches;
    for (int stretch = 0; stretch < kWaterStretches; ++stretch) {
      const float firstRow = float(stretch * rows);
      const float middleRow = firstRow + rows * 0.5f;
      const MeshPoint origin = {terrain_gen::RiverColumn(layout(), middleRow), surface, middleRow};
      MeshModel mesh;
      std::vector<MeshPoint> left, right;
      for (int k = 0; k <= rows; ++k) {
        const float z = firstRow + k;
        const float c = terrain_gen::RiverColumn(layout(), z);
        left.push_back({c - kWaterHalfWidth, surface, z});
        right.push_back({c + kWaterHalfWidth, surface, z});
        for (const MeshPoint& p : {left.back(), right.back()}) {
          mesh.AddVertex({(p.x - origin.x) * kDrawUnits, 0, (p.z - origin.z) * kDrawUnits});
        }
      }
      Object water;
      water.drawType = 8;
      water.block = int(set_.blocks.size());
      water.pose.position = origin;
      water.physType = 7;
      water.armLength = 0.6f;  // drag
      // Buoyancy per unit depth of each hull point: the hull's four bottom
      // points 0.3 deep lift less than gravity pulls, so the car wades on its
      // wheels; deep water floats it.
      water.groundClearance = 0.002f;
      const MeshPoint down = {0, -1, 0};
      for (int k = 0; k < rows; ++k) {
        const MeshPoint quad[4] = {left[size_t(k)], right[size_t(k)], right[size_t(k) + 1],
                                   left[size_t(k) + 1]};
        const int corner[4] = {2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2};
        for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
          float u[3], v[3];
          for (int i = 0; i < 3; ++i) u[i] = quad[tri[size_t(i)]].x / 24, v[i] = quad[tri[size_t(i)]].z / 24;
          // Seen from above: the normal points down into the water.
          mesh.AddFace(corner[tri[0]], corner[tri[1]], corner[tri[2]], TEX_WATER, u, v,
                       {0, -kDrawUnits, 0});
          ShapeFace face = MakeShapeFace(quad[tri[0]], quad[tri[1]], quad[tri[2]], 0);
          face.normal = down;
          water.shape.push_back(face);
        }
      }
      CentreAndReach(water.shape, &water.pivot, &water.radius);
      set_.blocks.push_back(std::move(mesh));
      set_.objects.push_back(std::move(water));
    }
  }

  // Where the land falls away most steeply beside the track (away from the
  // river), a low wall along the edge that nobody sees: it keeps cars on
  // the track.
  void Wall() {
    const TrackLoop loop(layout());
    float bestDrop = -1e9f, bestS = 0, bestSide = 1;
    for (float s = 0; s < loop.Length(); s += 1) {
      const TrackLoop::Place p = loop.At(s);
      for (float side : {-1.0f, 1.0f}) {
        const float rx = -p.dz * side, rz = p.dx * side;
        const float ex = p.x + rx * 4.2f, ez = p.z + rz * 4.2f;
        if (FromRiver(ex, ez) < 10) continue;
        const float drop = GroundY(land(), ex, ez) - GroundY(land(), p.x + rx * 7.5f, p.z + rz * 7.5f);
        if (drop > bestDrop) bestDrop = drop, bestS = s, bestSide = side;
      }
    }
    constexpr int kSegments = 10;
    constexpr float kHeight = 32 / kDrawUnits, kDepth = 0.2f, kThickness = 0.12f;
    std::vector<MeshPoint> inner, outer;
    for (int k = 0; k <= kSegments; ++k) {
      const TrackLoop::Place p = loop.At(bestS + k - kSegments * 0.5f);
      const float rx = -p.dz * bestSide, rz = p.dx * bestSide;
      for (float offset : {4.4f, 4.4f + kThickness}) {
        const float x = p.x + rx * offset, z = p.z + rz * offset;
        (offset < 4.41f ? inner : outer).push_back({x, GroundY(land(), x, z), z});
      }
    }
    auto lifted = [](MeshPoint p, float dy) { return MeshPoint{p.x, p.y + dy, p.z}; };
    std::vector<ShapeFace> shape;
    const uint32_t flags = objects::SHAPE_WHEEL_FACE;
    for (int k = 0; k < kSegments; ++k) {
      const MeshPoint i0 = inner[size_t(k)], i1 = inner[size_t(k) + 1];
      const MeshPoint o0 = outer[size_t(k)], o1 = outer[size_t(k) + 1];
      const MeshPoint inside = {(i0.x + i1.x + o0.x + o1.x) * 0.25f,
                                (i0.y + i1.y + o0.y + o1.y) * 0.25f + kHeight * 0.5f - kDepth * 0.5f,
                                (i0.z + i1.z + o0.z + o1.z) * 0.25f};
      const MeshPoint sides[3][4] = {
          {lifted(i0, -kDepth), lifted(i1, -kDepth), lifted(i1, kHeight), lifted(i0, kHeight)},
          {lifted(o0, -kDepth), lifted(o1, -kDepth), lifted(o1, kHeight), lifted(o0, kHeight)},
          {lifted(i0, kHeight), lifted(i1, kHeight), lifted(o1, kHeight), lifted(o0, kHeight)}};
      for (const auto& q : sides) {
        shape.push_back(Oriented(q[0], q[1], q[2], inside, flags));
        shape.push_back(Oriented(q[0], q[2], q[3], inside, flags));
      }
      if (k == 0 || k == kSegments - 1) {
        const MeshPoint a = k == 0 ? i0 : i1, b = k == 0 ? o0 : o1;
        const MeshPoint end[4] = {lifted(a, -kDepth), lifted(b, -kDepth), lifted(b, kHeight),
                                  lifted(a, kHeight)};
        shape.push_back(Oriented(end[0], end[1], end[2], inside, flags));
        shape.push_back(Oriented(end[0], end[2], end[3], inside, flags));
      }
    }
    // Drawn as nothing; its block is the middle of the wall's track side.
    const MeshPoint foot = inner[kSegments / 2];
    MeshModel mesh;
    const MeshPoint a = inner[kSegments / 2 - 1], b = inner[kSegments / 2 + 1];
    const MeshPoint corners[4] = {a, b, lifted(b, kHeight), lifted(a, kHeight)};
    for (const MeshPoint& p : corners) {
      mesh.AddVertex({(p.x - foot.x) * kDrawUnits, (p.y - foot.y) * kDrawUnits,
                      (p.z - foot.z) * kDrawUnits});
    }
    const float u[3] = {0, 1, 1}, v[3] = {0, 0, 1}, u2[3] = {0, 1, 0}, v2[3] = {0, 1, 1};
    const MeshPoint behind = {0, 0, 0};
    mesh.AddFace(0, 1, 2, TEX_STONE, u, v, behind);
    mesh.AddFace(0, 2, 3, TEX_STONE, u2, v2, behind);
    set_.blocks[BLOCK_WALL] = std::move(mesh);
    Pose pose;
    pose.position = foot;
    AddSolid(99, BLOCK_WALL, pose, std::move(shape));
    ground_.Take(foot.x, foot.z, 5);
  }

  // Cairns (type 0: nothing to hit) on the four highest spots well off the
  // track, far apart.
  void Cairns() {
    std::vector<MeshPoint> tops;
    for (int pick = 0; pick < 4; ++pick) {
      MeshPoint best = {0, -1, 0};
      for (int r = 4; r < kGrid; r += 8) {
        for (int c = 4; c < kGrid; c += 8) {
          const float x = c, z = r, y = GroundY(land(), x, z);
          bool apart = ground_.Track(x, z) >= 10;
          for (const MeshPoint& t : tops) apart = apart && std::hypot(WrapDelta(x, t.x), WrapDelta(z, t.z)) > 40;
          if (apart && y > best.y) best = {x, y, z};
        }
      }
      if (best.y < 0) break;
      tops.push_back(best);
      Object cairn;
      cairn.drawType = 79;
      cairn.block = BLOCK_BOULDER;
      cairn.pose = PoseAt(best.x, best.z, 0.7f * pick, 0.45f, 0.2f);
      cairn.physType = 0;
      cairn.pivot = cairn.pose.position;
      set_.objects.push_back(cairn);
      ground_.Take(best.x, best.z, 0.4f);
    }
  }

  Ground ground_;
  ObjectSet set_;
};

}  // namespace

objects::ObjectSet TerrainObjects(const terrain_gen::Land& land) { return Scene(land).Build(); }

}  // namespace object_gen
