// The car's visual configuration, read once at the end of the car's load
// from "car\<folder>\carvisual.cfg": which body and interior vertices are the
// driver's arms and hands, the steering wheel inside and out, the gauge
// needles, the wipers, the four lamps, the dashboard light, the driver's head
// and the co-driver, where their joints are, and the in-car eye. The meshes
// are loaded and placed before this runs, so ranges are checked against them
// and pivots from the file (mesh axes before centring, the space of the
// loader's mean) go through the loader's transform.
#include "car/CarVisual.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "car/CarManagger.h"
#include "core/CfgList.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

float gDirtPatchNoise[DIRT_STAMPS][DIRT_PATCH_SIZE][DIRT_PATCH_SIZE];
int32_t gDirtDropOffset[DIRT_STAMPS][DIRT_DROPS];
float gDirtDropWeight[DIRT_STAMPS][DIRT_DROPS];
const int32_t DirtBlobOffset[DIRT_BLOB_ENTRIES] = {-513, -511, -512, -255, -256, -257, -2,
                                                   -1,   0,    1,    2,    255,  256,  257,
                                                   512,  511,  513,  -254, -258, 254,  258};
const float DirtBlobWeight[DIRT_BLOB_ENTRIES] = {0.25f, 0.25f, 0.25f, 0.5f,  0.5f,  0.5f,  0.25f,
                                                 0.5f,  0.7f,  0.5f,  0.25f, 0.5f,  0.5f,  0.5f,
                                                 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
int gRainTexture = 0;

void BuildDirtTables() {
  for (int s = 0; s < DIRT_STAMPS; ++s) {
    for (auto& row : gDirtPatchNoise[s]) {
      for (float& texel : row) texel = RandomFloatAlt();
    }
    for (int e = 0; e < DIRT_RANDOM_DROPS; ++e) {
      const float r1 = RandomFloatAlt();
      const float r2 = RandomFloatAlt();
      const float r3 = RandomFloatAlt();
      // Truncation toward zero: each part lies in -3..3.
      gDirtDropOffset[s][e] = static_cast<int32_t>(r1 * 8.0f - 4.0f) * DIRT_IMAGE_ROW +
                              static_cast<int32_t>(r2 * 8.0f - 4.0f);
      gDirtDropWeight[s][e] = r3 * std::sqrt(r1 * r1 + r2 * r2) * 10.0f;
    }
    // The pattern ends in the blob's centre and its neighbours, in the blob's
    // order; its last texel (two steps down and to the right) is left out.
    for (int e = DIRT_RANDOM_DROPS; e < DIRT_DROPS; ++e) {
      gDirtDropOffset[s][e] = DirtBlobOffset[e - DIRT_RANDOM_DROPS];
      gDirtDropWeight[s][e] = DirtBlobWeight[e - DIRT_RANDOM_DROPS];
    }
  }
}

namespace {

constexpr float kDegrees = 0.0174444f;  // degrees to radians with pi taken as 3.14
constexpr float kAbsent = -99999.0f;    // gauge keys not given
constexpr float kNoPivot = 9999999.0f;  // pivot keys not given
constexpr float kCoDriverLean = -0.314f;  // radians about x: the co-driver leans back
constexpr float kBrakeTail = 0.5f;        // the brake glow's reach on the body, draw units
constexpr float kHeadlightBoost = 255.0f * 1.8f;
constexpr float kBrakeLamp[3] = {170.0f, 8.0f, 28.0f};   // the lamp's own vertices
constexpr float kBrakeGlow[3] = {255.0f, 12.0f, 42.0f};  // the body round it, at the centre

// One mesh transform of the loader: mesh point = (p - mean) x scale + offset.
struct Placement {
  Vec3 mean;
  float scale;
  Vec3 offset;

  Vec3 Map(Vec3 p) const {
    p.Sub(mean);
    p.ScaleInPlace(scale);
    p.Add(offset);
    return p;
  }
};

Vec3 VertexOf(const Mesh& mesh, int index) {
  const RasterVertex& v = mesh.vertices[index];
  return Vec3{v.x, v.y, v.z};
}

// A range of `count` vertices from `first` lies in the mesh and within the
// capacity; an empty range always fits.
bool RangeFits(int first, int count, const Mesh& mesh, int capacity) {
  if (count == 0) return true;
  return count > 0 && count <= capacity && first >= 0 && first <= mesh.vertexCount - count;
}

bool InRange(int vertex, int first, int count) { return vertex >= first && vertex < first + count; }

class VisualReader {
 public:
  VisualReader(CarManagger* car, const char* carFolder) : car_(*car) {
    char path[512];
    std::snprintf(path, sizeof path, "car\\%s\\carvisual.cfg", carFolder);
    path_ = path;
    std::snprintf(figures_, sizeof figures_, "%d%d", gGameConfig.driverFemale != 0 ? 1 : 0,
                  gGameConfig.coDriverFemale != 0 ? 1 : 0);
    std::snprintf(coDriver_, sizeof coDriver_, "%d", gGameConfig.coDriverFemale != 0 ? 1 : 0);
    body_ = {car->bodyMean, car->bodyScale, car->bodyOffset};
    interior_ = {car->interiorMean, car->interiorScale, car->interiorOffset};
  }

  bool Load() { return cfg_.Load(path_.c_str()) != 0; }

  bool Read() {
    const float size = car_.physics.carSize;
    car_.cockpitCamera.Set(Float("BCAM.X", 0.0f) * size, Float("BCAM.Y", 0.0f) * size,
                           Float("BCAM.Z", 0.0f) * size);
    return ArmsAndHands() && OuterWheel() && Gauges() && Wipers() && Lights() && Head() &&
           CoDriver() && SteeringWheel() && GaugeAxis() && LimbFaces();
  }

  // Lighting of the four lamps over the body; the groups were checked.
  void BuildLightTables();

 private:
  bool Bad(const std::string& key) {
    FatalError(("Bad car visual file " + path_ + ": " + key).c_str());
    return false;
  }
  float Float(const std::string& key, float def) const { return cfg_.GetFloat(key.c_str(), def); }
  // The 16-bit value as an unsigned number.
  int Int(const std::string& key, int def) const {
    return static_cast<uint16_t>(cfg_.GetInt(key.c_str(), static_cast<int16_t>(def)));
  }
  // The plain key, then its figure variant with the plain value as default.
  int Variant(const std::string& plain, const std::string& variant, int def) const {
    return Int(variant, Int(plain, def));
  }
  float VariantFloat(const std::string& plain, const std::string& variant, float def) const {
    return Float(variant, Float(plain, def));
  }
  static std::string Numbered(const char* format, int i) {
    char key[64];
    std::snprintf(key, sizeof key, format, i);
    return key;
  }
  Vec3 Point(const std::string& key) const {
    return {Float(key + ".X", kNoPivot), Float(key + ".Y", 0.0f), Float(key + ".Z", 0.0f)};
  }

  // The vertices, pivot and faces of a figure turning about its neck: the
  // driver's head or the co-driver.
  struct FigureSlots {
    int& state;
    int& first;
    int& count;
    int& faceCount;
    float& turn;
    Vec3& pivot;
    Vec3* offsets;
    int* faces;
  };
  bool Figure(const std::string& prefix, const std::string& digits, const char* infix,
              const Mesh& mesh, float lean, FigureSlots slots);
  bool ArmsAndHands();
  bool OuterWheel();
  bool Gauges();
  bool Wipers();
  bool WiperPivots(int i, bool inBody);
  bool Lights();
  bool Head();
  bool CoDriver();
  bool SteeringWheel();
  bool GaugeAxis();
  bool LimbFaces();
  void Weights();

  CarManagger& car_;
  CfgList cfg_;
  std::string path_;
  char figures_[3] = {};
  char coDriver_[2] = {};
  Placement body_{};
  Placement interior_{};
};

bool VisualReader::ArmsAndHands() {
  car_.armCount = Int("KARNUM", 24);
  car_.handCount = Int("KEZNUM", 22);
  car_.armFirst = Variant("KARKEZD", std::string("KARKEZD_") + figures_, 0);
  car_.handFirst = Variant("KARKEZD2", std::string("KARKEZD2_") + figures_,
                           car_.armCount + car_.armFirst);
  if (!RangeFits(car_.armFirst, car_.armCount, car_.body, CAR_ARM_LIMIT)) return Bad("KARNUM");
  if (!RangeFits(car_.handFirst, car_.handCount, car_.body, CAR_HAND_LIMIT)) return Bad("KEZNUM");
  for (int k = 0; k < car_.armCount; ++k) car_.armRest[k] = VertexOf(car_.body, car_.armFirst + k);
  for (int k = 0; k < car_.handCount; ++k)
    car_.handRest[k] = VertexOf(car_.body, car_.handFirst + k);
  return true;
}

bool VisualReader::OuterWheel() {
  car_.outerWheelFirst = static_cast<int>(Float("KULSOKORMANY", -1.0f));
  car_.outerWheelCount = static_cast<int>(Float("KULSOKORMANY_NUM", 4.0f));
  if (car_.outerWheelFirst == -1) return true;
  if (!RangeFits(car_.outerWheelFirst, car_.outerWheelCount, car_.body, CAR_OUTER_WHEEL_LIMIT)) {
    return Bad("KULSOKORMANY");
  }
  return true;
}

bool VisualReader::Gauges() {
  for (int i = 0; i < CAR_GAUGES; ++i) {
    car_.gaugeScale[i] = Float(Numbered("M%dSZOG", i), kAbsent);
    const std::string pivot = Numbered("M%dPOSV", i);
    const float x = Float(pivot + ".X", kAbsent);
    if (x == kAbsent) {
      car_.gaugeHasPivot[i] = 0;
      continue;
    }
    car_.gaugeHasPivot[i] = 1;
    car_.gaugePivot[i] =
        interior_.Map(Vec3{x, Float(pivot + ".Y", kAbsent), Float(pivot + ".Z", kAbsent)});
    car_.gaugeFirst[i] = Int(Numbered("M%dPOS", i), 0);
    if (!RangeFits(car_.gaugeFirst[i], CAR_NEEDLE_VERTICES, car_.interior, CAR_NEEDLE_VERTICES)) {
      return Bad(Numbered("M%dPOS", i));
    }
  }
  return true;
}

bool VisualReader::WiperPivots(int i, bool inBody) {
  // Without a pivot a wiper turns about its own vertex APOS: a body wiper's
  // in the body, an interior wiper's in the interior.
  const Mesh& mesh = inBody ? car_.body : car_.interior;
  const Placement& placement = inBody ? body_ : interior_;
  const int own = car_.wiperPivotVertex + car_.wiperRange[i][0];
  const Vec3 first = Point(Numbered("A%dPIVOT", i));
  const Vec3 second = Point(Numbered("A%d_2PIVOT", i));
  Vec3 fallback;
  if (first.x == kNoPivot || second.x == kNoPivot) {
    if (own >= mesh.vertexCount) return Bad(Numbered("A%dSTART", i));
    fallback = VertexOf(mesh, own);
  }
  car_.wiperPivot[i] = first.x != kNoPivot ? placement.Map(first) : fallback;
  car_.wiperPivot2[i] = second.x != kNoPivot ? placement.Map(second) : fallback;
  return true;
}

bool VisualReader::Wipers() {
  car_.wiperPivotVertex = Int("APOS", 0);
  car_.frontWiperTilt = Float("ASZOG1", 0.0f);
  car_.rearWiperTilt = Float("ASZOG2", 0.0f);
  car_.rearWiperFactor = Float("AHATSONEG", 1.0f);
  car_.frontWiperFactor = Float("AELSONEG", 1.0f);
  car_.frontWiperCount = static_cast<uint16_t>(Int("ABLNUM", 0));
  car_.interiorWiperCount = static_cast<uint16_t>(Int("ABLNUM2", car_.frontWiperCount));
  const int total = car_.frontWiperCount + car_.interiorWiperCount;
  if (total > CAR_WIPER_LIMIT) return Bad("ABLNUM2");
  // The two-part wipers are two in the body and two in the interior, each
  // moving its first 26 vertices.
  constexpr int kTwoPartVertices = 26;
  if (car_.raba != 0 && total > 0 && (car_.frontWiperCount != 2 || car_.interiorWiperCount != 2)) {
    return Bad("ABLNUM");
  }
  for (int i = 0; i < total; ++i) {
    const bool inBody = i < car_.frontWiperCount;
    car_.wiperRange[i][0] = Int(Numbered("A%dSTART", i), 0);
    car_.wiperRange[i][1] = Int(Numbered("A%dNUM", i), 0);
    car_.wiperSign[i] = static_cast<int16_t>(Int(Numbered("A%dINV", i), 1));
    const int minimum = car_.raba != 0 ? kTwoPartVertices : 0;
    if (car_.wiperRange[i][1] < minimum ||
        !RangeFits(car_.wiperRange[i][0], car_.wiperRange[i][1], inBody ? car_.body : car_.interior,
                   CAR_WIPER_VERTEX_LIMIT)) {
      return Bad(Numbered("A%dNUM", i));
    }
    if (car_.wiperRange[i][1] > 0 && !WiperPivots(i, inBody)) return false;
  }
  return true;
}

bool VisualReader::Lights() {
  if (car_.body.vertexCount > CAR_MESH_VERTEX_LIMIT) return Bad("L0");
  for (int i = 0; i < CAR_LIGHT_GROUPS; ++i) {
    car_.lightFirst[i] = Int(Numbered("L%d", i), 0);
    car_.lightCount[i] = Int(Numbered("L%dNUM", i), 0);
    if (!RangeFits(car_.lightFirst[i], car_.lightCount[i], car_.body, CAR_LIGHT_VERTEX_LIMIT)) {
      return Bad(Numbered("L%dNUM", i));
    }
  }
  car_.dashLightFirst = Int("MFAL", CAR_NO_VERTEX);
  car_.dashLightCount = Int("MFALNUM", 4);
  if (car_.dashLightFirst != CAR_NO_VERTEX &&
      !RangeFits(car_.dashLightFirst, car_.dashLightCount, car_.interior, car_.interior.vertexCount)) {
    return Bad("MFAL");
  }
  return true;
}

// The faces of the mesh with at least one corner in the range, in face
// order; false when there are more than `capacity`.
template <typename Index>
bool FacesTouching(const Mesh& mesh, int first, int count, int capacity, Index* faces, int* found) {
  int listed = 0;
  for (int f = 0; f < mesh.faceCount; ++f) {
    const int* corner = mesh.faces[f].vertex;
    if (!InRange(corner[0], first, count) && !InRange(corner[1], first, count) &&
        !InRange(corner[2], first, count)) {
      continue;
    }
    if (listed == capacity) return false;
    faces[listed++] = static_cast<Index>(f);
  }
  *found = listed;
  return true;
}

bool VisualReader::Figure(const std::string& prefix, const std::string& digits, const char* infix,
                          const Mesh& mesh, float lean, FigureSlots slots) {
  const std::string variant = prefix + digits;
  slots.first = Variant(prefix + "_START", variant + "_START", CAR_NO_VERTEX);
  slots.state = slots.first == CAR_NO_VERTEX ? 0 : 1;
  slots.faceCount = 0;
  if (slots.state == 0) return true;
  slots.count = Variant(prefix + "_NUM", variant + "_NUM", 0);
  if (!RangeFits(slots.first, slots.count, mesh, CAR_FIGURE_LIMIT)) return Bad(prefix + "_NUM");
  const char* const axes[3] = {"_X", "_Y", "_Z"};
  float pivot[3];
  for (int a = 0; a < 3; ++a)
    pivot[a] = VariantFloat(prefix + infix + axes[a], variant + infix + axes[a], 0.0f);
  slots.pivot = body_.Map(Vec3{pivot[0], pivot[1], pivot[2]});
  slots.turn = 0.0f;
  for (int k = 0; k < slots.count; ++k) {
    slots.offsets[k] = Difference(VertexOf(mesh, slots.first + k), slots.pivot);
    if (lean != 0.0f) slots.offsets[k].RotateAroundAxis(Vec3{1.0f, 0.0f, 0.0f}, lean);
  }
  if (!FacesTouching(mesh, slots.first, slots.count, CAR_FIGURE_LIMIT, slots.faces,
                     &slots.faceCount)) {
    return Bad(prefix + "_START");
  }
  return true;
}

bool VisualReader::Head() {
  return Figure("KULSO_DRIVER_FEJ", figures_, "", car_.body, 0.0f,
                {car_.headState, car_.headFirst, car_.headCount, car_.headFaceCount, car_.headTurn,
                 car_.headPivot, car_.headOffset, car_.headFaces});
}

// The co-driver leans a little at load; the lean shows once it has turned.
bool VisualReader::CoDriver() {
  return Figure("CODRV", coDriver_, "P", car_.interior, kCoDriverLean,
                {car_.coDriverState, car_.coDriverFirst, car_.coDriverCount, car_.coDriverFaceCount,
                 car_.coDriverTurn, car_.coDriverPivot, car_.coDriverOffset, car_.coDriverFaces});
}

// normalise((c - b) x (a - b)) of three mesh vertices.
Vec3 TurnOf(const Mesh& mesh, int a, int b, int c) {
  Vec3 axis = Difference(VertexOf(mesh, c), VertexOf(mesh, b));
  axis.Cross(Difference(VertexOf(mesh, a), VertexOf(mesh, b)));
  axis.Normalize();
  return axis;
}

bool VisualReader::SteeringWheel() {
  const Mesh& interior = car_.interior;
  car_.steerCount = Int("KNUM", 0);
  car_.steerFirst = Int("KSTART", 0);
  if (!RangeFits(car_.steerFirst, car_.steerCount, interior, CAR_STEER_LIMIT)) return Bad("KNUM");
  const int pivotVertex = Int("KPOS", CAR_NO_VERTEX);
  car_.steerPivotVertex = pivotVertex;
  if (pivotVertex == CAR_NO_VERTEX) {
    const int hub = Int("KKOZPOS", 0);
    const int hubCount = Int("KKOZNUM", 4);
    constexpr int kAxisCorners = 3;
    if (hubCount < kAxisCorners || !RangeFits(hub, hubCount, interior, interior.vertexCount)) {
      return Bad("KKOZNUM");
    }
    car_.steerPivotVertex = hub;
    car_.steerPivot = Vec3{};
    for (int k = 0; k < hubCount; ++k) {
      Vec3 share;
      VertexOf(interior, hub + k).DividedTo(&share, static_cast<float>(hubCount));
      car_.steerPivot.Add(share);
    }
    car_.steerAxis = Scaled(TurnOf(interior, hub, hub + 1, hub + 2), Float("KKINVERT", 1.0f));
  } else {
    car_.steerTilt = Float("KSZOG", 9999.0f);
    car_.steerAxis.Set(0.0f, 0.0f, -1.0f);
    car_.steerAxis.RotateAroundAxis(Vec3{1.0f, 0.0f, 0.0f}, car_.steerTilt * kDegrees);
    if (car_.steerFirst + pivotVertex >= interior.vertexCount) return Bad("KPOS");
    car_.steerPivot = VertexOf(interior, car_.steerFirst + pivotVertex);
  }
  const Vec3 pivot = Point("KORMANYPIVOT");
  if (pivot.x != kNoPivot) {
    car_.steerPivot = interior_.Map(Vec3{pivot.x, Float("KORMANYPIVOT.Y", kNoPivot),
                                         Float("KORMANYPIVOT.Z", kNoPivot)});
  }
  if (!FacesTouching(interior, car_.steerFirst, car_.steerCount, CAR_STEER_LIMIT, car_.steerFaces,
                     &car_.steerFaceCount)) {
    return Bad("KNUM");
  }
  return true;
}

bool VisualReader::GaugeAxis() {
  car_.gaugeAxis = Vec3{};
  for (int g = 0; g < CAR_GAUGES; ++g) {
    if (car_.gaugeHasPivot[g] == 0) continue;
    const int a = car_.gaugeFirst[g];
    Vec3 axis = Difference(VertexOf(car_.interior, a + 2), VertexOf(car_.interior, a));
    axis.Cross(Difference(VertexOf(car_.interior, a + 1), VertexOf(car_.interior, a)));
    axis.Normalize();
    car_.gaugeAxis = Scaled(axis, Float("MNEG", -1.0f));
    break;
  }
  return true;
}

// Body faces whose three corners all lie in the range.
bool FacesWithin(const Mesh& mesh, int first, int count, uint16_t* faces, uint16_t* found) {
  int listed = 0;
  for (int f = 0; f < mesh.faceCount; ++f) {
    const int* corner = mesh.faces[f].vertex;
    if (!InRange(corner[0], first, count) || !InRange(corner[1], first, count) ||
        !InRange(corner[2], first, count)) {
      continue;
    }
    if (listed == CAR_LIMB_FACE_LIMIT) return false;
    faces[listed++] = static_cast<uint16_t>(f);
  }
  *found = static_cast<uint16_t>(listed);
  return true;
}

bool VisualReader::LimbFaces() {
  if (!FacesWithin(car_.body, car_.armFirst, car_.armCount, car_.armFaces, &car_.armFaceCount)) {
    return Bad("KARKEZD");
  }
  if (!FacesWithin(car_.body, car_.handFirst, car_.handCount, car_.handFaces,
                   &car_.handFaceCount)) {
    return Bad("KARKEZD2");
  }
  Weights();
  return true;
}

// The vertex nearest the wheel's pivot follows the wheel wholly, the
// farthest not at all; arm vertices far out on few arm faces (the shoulder)
// stay put.
void VisualReader::Weights() {
  constexpr int kShoulderFaces = 5;
  float smallest = 1e9f, largest = -1e10f;
  auto measure = [&](const Vec3& rest) {
    const float distance = Difference(rest, car_.steerPivot).Length();
    smallest = std::min(smallest, distance);
    largest = std::max(largest, distance);
    return distance;
  };
  for (int k = 0; k < car_.armCount; ++k) measure(car_.armRest[k]);
  for (int k = 0; k < car_.handCount; ++k) measure(car_.handRest[k]);
  const float spread = largest - smallest;
  // All at one distance: every vertex follows the wheel.
  auto weight = [&](const Vec3& rest) {
    if (!(spread > 0.0f)) return 1.0f;
    return 1.0f - (Difference(rest, car_.steerPivot).Length() - smallest) / spread;
  };
  for (int k = 0; k < car_.handCount; ++k) car_.handWeight[k] = weight(car_.handRest[k]);
  int uses[CAR_ARM_LIMIT] = {};
  for (int f = 0; f < car_.armFaceCount; ++f) {
    for (int corner : car_.body.faces[car_.armFaces[f]].vertex) ++uses[corner - car_.armFirst];
  }
  for (int k = 0; k < car_.armCount; ++k) {
    const float w = weight(car_.armRest[k]);
    car_.armWeight[k] = (w < 0.5f && uses[k] < kShoulderFaces) ? 0.0f : std::clamp(w, 0.0f, 1.0f);
  }
}

// The mean of a light group's rest positions, which it also stores; with
// its box (minimum, maximum).
Vec3 GroupCentre(CarManagger& car, int group, Vec3* low, Vec3* high) {
  Vec3 sum;
  low->Set(100000.0f, 100000.0f, 100000.0f);
  high->Set(-100000.0f, -100000.0f, -100000.0f);
  for (int k = 0; k < car.lightCount[group]; ++k) {
    const Vec3 v = VertexOf(car.body, car.lightFirst[group] + k);
    car.lightRest[group][k] = v;
    sum.Add(v);
    low->Set(std::min(low->x, v.x), std::min(low->y, v.y), std::min(low->z, v.z));
    high->Set(std::max(high->x, v.x), std::max(high->y, v.y), std::max(high->z, v.z));
  }
  if (car.lightCount[group] > 0) sum.DivideBy(static_cast<float>(car.lightCount[group]));
  return sum;
}

void SetColour(float* entry, const float* colour, float share) {
  for (int c = 0; c < 3; ++c) entry[c] = colour[c] * share;
}

void VisualReader::BuildLightTables() {
  Vec3 low[CAR_LIGHT_GROUPS], high[CAR_LIGHT_GROUPS], centre[CAR_LIGHT_GROUPS];
  for (int g = 0; g < CAR_LIGHT_GROUPS; ++g) centre[g] = GroupCentre(car_, g, &low[g], &high[g]);
  car_.headlightCentre[0] = centre[0];
  car_.headlightCentre[1] = centre[1];
  // The headlights reach over the body by the size of the larger lamp.
  float extent = 0.0f;
  for (int g = 0; g < 2; ++g) {
    if (car_.lightCount[g] == 0) continue;
    extent = std::max({extent, high[g].x - low[g].x, high[g].y - low[g].y, high[g].z - low[g].z});
  }
  const float reach = extent * 0.5f * 1.2f;
  for (int j = 0; j < car_.body.vertexCount; ++j) {
    const Vec3 v = VertexOf(car_.body, j);
    for (auto& table : car_.lightVertexColour) SetColour(table[j], kBrakeLamp, 0.0f);
    // A brake lamp's own vertices light in its own table only; an empty
    // group lights nothing.
    if (InRange(j, car_.lightFirst[2], car_.lightCount[2])) {
      SetColour(car_.lightVertexColour[2][j], kBrakeLamp, 1.0f);
    } else if (InRange(j, car_.lightFirst[3], car_.lightCount[3])) {
      SetColour(car_.lightVertexColour[3][j], kBrakeLamp, 1.0f);
    } else {
      for (int g = 2; g < CAR_LIGHT_GROUPS; ++g) {
        if (car_.lightCount[g] == 0) continue;
        const float d = std::clamp(Difference(v, centre[g]).Length(), 0.0f, kBrakeTail);
        SetColour(car_.lightVertexColour[g][j], kBrakeGlow, 1.0f - 4.0f * d * d);
      }
    }
    for (int g = 0; g < 2; ++g) {
      if (car_.lightCount[g] == 0) continue;
      const float distance = Difference(v, centre[g]).Length();
      const float d = std::min(distance, reach);
      // A lamp of no size lights only what lies on its centre.
      const float share =
          reach > 0.0f ? 1.0f - d * d / (reach * reach) : (distance == 0.0f ? 1.0f : 0.0f);
      for (float& channel : car_.lightVertexColour[g][j]) channel = share * kHeadlightBoost;
    }
  }
}

}  // namespace

void CarManagger::LoadCarVisual(const char* carFolder) {
  BuildDirtTables();
  gHeadlightFalloff = 0.04f;
  gHeadlightNear = 25.0f;
  brakeGlowOn[0] = brakeGlowOn[1] = 1.0f;
  VisualReader reader(this, carFolder);
  if (!reader.Load() || !reader.Read()) return;
  glowTexture = gRasteriser.GetTextureCount();
  gRasteriser.LoadTexture("effects\\txt\\glow.tex");
  gRainTexture = gRasteriser.GetTextureCount();
  gRasteriser.LoadTexture("effects\\txt\\eso.tex");
  if (gMultiCar != 0) {
    gEnvMapTexture = gRasteriser.GetTextureCount();
    gRasteriser.LoadTexture("effects\\txt\\envmap.tex");
  }
  // The car's own dirt thresholds, until the weather is set up again at a
  // restart.
  gDirtLevelB = 1.0f;
  gDirtLevelA = 0.45f;
  reader.BuildLightTables();
  LoadGlass();
}
