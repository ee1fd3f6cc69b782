#include "physics/CarModelFiles.h"

#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/Bytes.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Random.h"
#include "platform/Platform.h"

namespace {

// A whole model file in memory, read field by field; every read past the
// end fails and leaves the cursor where it was.
class ModelBytes {
 public:
  explicit ModelBytes(const char* path) : path_(path) {
    DataFile* file = OpenFile(path, FILE_READ);
    if (file == nullptr) return;
    int32_t size = 0;
    bytes_.reset(reinterpret_cast<uint8_t*>(ReadWholeFile(file, &size)));
    CloseFile(file);
    size_ = bytes_ != nullptr ? size : 0;
    opened_ = bytes_ != nullptr;
  }
  bool Opened() const { return opened_; }
  // True when the bytes not yet read can hold `count` records of
  // `recordBytes` each: a count is checked before anything is allocated for
  // it, so a damaged count cannot ask for more memory than the file backs.
  bool Holds(int32_t count, int32_t recordBytes) const {
    return count >= 0 && int64_t(count) * recordBytes <= int64_t(size_) - next_;
  }
  bool U16(uint16_t* out) { return Take(2) && (*out = ReadLe16(At(2)), true); }
  bool I16(int16_t* out) { return Take(2) && (*out = static_cast<int16_t>(ReadLe16(At(2))), true); }
  bool F32(float* out) { return Take(4) && (*out = ReadLeFloat(At(4)), std::isfinite(*out)); }
  bool Byte(uint8_t* out) { return Take(1) && (*out = *At(1), true); }
  bool Vector(Vec3* out) { return F32(&out->x) && F32(&out->y) && F32(&out->z); }
  // A model position converted into the body frame.
  bool Position(Vec3* out) {
    Vec3 read;
    if (!Vector(&read)) return false;
    out->Set(-read.y / kModelFileUnits, read.z / kModelFileUnits, read.x / kModelFileUnits);
    return true;
  }
  // Fatal naming the file; false for the caller to return.
  bool Fail(const char* what) const {
    const std::string text = std::string("Bad car model file ") + path_ + ": " + what;
    FatalError(text.c_str());
    return false;
  }

 private:
  bool Take(int32_t count) {
    if (size_ - next_ < count) return false;
    next_ += count;
    return true;
  }
  const uint8_t* At(int32_t count) const { return bytes_.get() + next_ - count; }

  std::string path_;
  std::unique_ptr<uint8_t[]> bytes_;
  int32_t size_ = 0;
  int32_t next_ = 0;
  bool opened_ = false;
};

// Bytes of one record of each counted list, as stored.
enum : int32_t {
  POINT_RECORD_BYTES = 36,    // jeep.vaz: position, three dent floats, normal
  TRIANGLE_RECORD_BYTES = 6,  // jeep.cvz: three uint16 corners
  BINDING_VERTEX_BYTES = 14,  // jeep.tng: uint16 vertex, float32 offset x 3
  WHEEL_RECORD_BYTES = 12,    // jeep.ker: a position
  TOR_ENTRY_BYTES = 13,       // jeep.tor: a byte and a vector
  TOR_LIST_ENTRY_BYTES = 2,   // jeep.tor: an int16 entry index
  LINK_RECORD_BYTES = 4,      // jeep.utk: two int16 point indices
};

template <typename T>
bool Renew(T*& array, int32_t count) {
  delete[] array;
  array = count > 0 ? new (std::nothrow) T[count]() : nullptr;
  return count <= 0 || array != nullptr;
}

bool ReadPoint(ModelBytes& file, CarPhysics* car, int32_t i) {
  Vec3 normal;
  PointInfo& info = car->pointInfo[i];
  if (!file.Position(&car->loadedPoints[i]) || !file.F32(&info.dentThreshold) ||
      !file.F32(&info.dentOffset) || !file.F32(&info.dentGain) || !file.Vector(&normal)) {
    return false;
  }
  Vec3{normal.y, normal.z, normal.x}.NormalizedTo(&info.normal);
  info.displacement.Set(0.0f, 0.0f, 0.0f);
  // The pose is the construction one (identity axes, position 0) while loading.
  car->bodyPoints[i] = car->rotatedPoints[i] = car->worldPoints[i] = car->loadedPoints[i];
  return true;
}

void MeasurePoints(CarPhysics* car) {
  car->pointsRadius = -1.0f;
  car->pointsMin.Set(1e20f, 1e20f, 1e20f);
  car->pointsMax.Set(-1e20f, -1e20f, -1e20f);
  for (int32_t i = 0; i < car->pointCount; ++i) {
    const Vec3& p = car->loadedPoints[i];
    car->pointsRadius = std::fmax(car->pointsRadius, std::sqrt(p.Dot(p)));
    car->pointsMin.Set(std::fmin(car->pointsMin.x, p.x), std::fmin(car->pointsMin.y, p.y),
                       std::fmin(car->pointsMin.z, p.z));
    car->pointsMax.Set(std::fmax(car->pointsMax.x, p.x), std::fmax(car->pointsMax.y, p.y),
                       std::fmax(car->pointsMax.z, p.z));
  }
}

bool ReadBinding(ModelBytes& file, CarBinding* binding) {
  uint16_t count = 0;
  if (!file.U16(&binding->first) || !file.U16(&binding->second) || !file.Position(&binding->pointA) ||
      !file.Position(&binding->pointB) || !file.U16(&count) ||
      !file.Holds(count, BINDING_VERTEX_BYTES)) {
    return false;
  }
  binding->vertices.assign(count, 0);
  binding->offsets.assign(count, Vec3{});
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t vertex = 0;
    if (!file.U16(&vertex) || !file.Vector(&binding->offsets[i])) return false;
    binding->vertices[i] = vertex;
  }
  return true;
}

bool ReadCell(ModelBytes& file, CarGridCell* cell) {
  return file.F32(&cell->weight) && file.I16(&cell->id);
}

bool ReadGridBounds(ModelBytes& file, CarPhysics* car) {
  int16_t lower[3], upper[3];
  for (int16_t& value : lower) {
    if (!file.I16(&value)) return false;
  }
  for (int16_t& value : upper) {
    if (!file.I16(&value)) return false;
  }
  for (int axis = 0; axis < 3; ++axis) {
    car->gridBounds[2 * axis] = lower[axis];
    car->gridBounds[2 * axis + 1] = upper[axis];
  }
  return true;
}

// Cells of the grid, 0 when a bound pair is reversed or the grid too big.
int32_t GridCellCount(const int16_t bounds[6]) {
  int64_t cells = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const int32_t extent = bounds[2 * axis + 1] - bounds[2 * axis] + 1;
    if (extent <= 0) return 0;
    cells *= extent;
  }
  return cells <= CAR_GRID_CELL_LIMIT ? static_cast<int32_t>(cells) : 0;
}

// A triangle's mesh-vertex list; every entry below the tor entry count.
bool ReadVertexList(ModelBytes& file, BodyTriangle* triangle, int32_t entryCount) {
  int16_t count = 0;
  if (!file.I16(&count) || !file.Holds(count, TOR_LIST_ENTRY_BYTES)) return false;
  triangle->listCount = static_cast<uint16_t>(count);
  triangle->dirty = 0;
  if (!Renew(triangle->vertexList, count)) return false;
  for (int16_t i = 0; i < count; ++i) {
    int16_t& entry = triangle->vertexList[i];
    if (!file.I16(&entry) || entry < 0 || entry >= entryCount) return false;
  }
  return true;
}

// One fixed-looking random word per tor entry, seeded from the clock and the
// entry's coordinates.
void MakeVertexKeys(CarPhysics* car) {
  const uint32_t tick = GetTickCount();
  for (int32_t i = 0; i < car->skinVertexCount; ++i) {
    const Vec3& v = car->skinRestCoords[i];
    const float mixed = (v.y * v.x + v.z) * -1000.0f;
    // Huge coordinates would make the conversion undefined: clamp first.
    const float bounded = std::fmax(-2.0e9f, std::fmin(2.0e9f, mixed));
    // The seed wraps as a 32-bit word: a signed difference could overflow.
    GameSrand(tick - static_cast<uint32_t>(static_cast<int32_t>(bounded)));
    car->meshVertexKeys[i] = static_cast<int32_t>(static_cast<uint32_t>(GameRand()) ^ 0xC2B0D7F1u);
  }
}

bool ReadTorEntries(ModelBytes& file, CarPhysics* car, int16_t count) {
  if (!Renew(car->meshVertexBytes, count) || !Renew(car->skinCoords, count) ||
      !Renew(car->skinRestCoords, count) || !Renew(car->meshVertexKeys, count)) {
    return false;
  }
  for (int16_t i = 0; i < count; ++i) {
    if (!file.Byte(&car->meshVertexBytes[i])) return false;
  }
  for (int16_t i = 0; i < count; ++i) {
    if (!file.Vector(&car->skinRestCoords[i])) return false;
    car->skinCoords[i] = car->skinRestCoords[i];
  }
  return true;
}

}  // namespace

bool ReadVaz(const char* path, CarPhysics* car) {
  ModelBytes file(path);
  uint16_t count = 0;
  if (!file.Opened()) return false;
  if (!file.U16(&count) || count == 0) return file.Fail("no point count");
  if (!file.Holds(count, POINT_RECORD_BYTES)) return file.Fail("fewer points than the count");
  car->pointCount = count;
  if (!Renew(car->loadedPoints, count) || !Renew(car->bodyPoints, count) ||
      !Renew(car->rotatedPoints, count) || !Renew(car->worldPoints, count) ||
      !Renew(car->pointInfo, count)) {
    return file.Fail("out of memory");
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadPoint(file, car, i)) return file.Fail("short or non-finite point");
  }
  MeasurePoints(car);
  return true;
}

bool ReadCvz(const char* path, CarPhysics* car) {
  ModelBytes file(path);
  uint16_t count = 0;
  if (!file.Opened()) return false;
  if (!file.U16(&count)) return file.Fail("no triangle count");
  if (!file.Holds(count, TRIANGLE_RECORD_BYTES)) return file.Fail("fewer triangles than the count");
  for (int32_t i = 0; car->triangles != nullptr && i < car->triangleCount; ++i) {
    delete[] car->triangles[i].vertexList;
  }
  car->triangleCount = count;
  if (!Renew(car->triangles, count)) return file.Fail("out of memory");
  for (int32_t i = 0; i < count; ++i) {
    BodyTriangle& t = car->triangles[i];
    if (!file.U16(&t.a) || !file.U16(&t.b) || !file.U16(&t.c)) return file.Fail("short triangle");
    if (t.a >= car->pointCount || t.b >= car->pointCount || t.c >= car->pointCount) {
      return file.Fail("triangle corner beyond the point count");
    }
    const Vec3* p = car->loadedPoints;
    Vec3 ab, ac;
    p[t.b].Minus(&ab, p[t.a]);
    p[t.c].Minus(&ac, p[t.a]);
    ab.Cross(ac);
    ab.NormalizedTo(&t.normal);
  }
  return true;
}

bool ReadTng(const char* path, CarBindings* bindings) {
  ModelBytes file(path);
  uint16_t count = 0;
  if (!file.Opened()) return false;
  if (!file.U16(&count) || count > CAR_BINDING_LIMIT) return file.Fail("more than 4 bindings");
  bindings->count = count;
  for (uint16_t i = 0; i < count; ++i) {
    if (!ReadBinding(file, &bindings->records[i])) return file.Fail("short binding");
  }
  return true;
}

bool ReadBox(const char* path, CarPhysics* car) {
  ModelBytes file(path);
  float values[9] = {};
  if (!file.Opened()) return false;
  for (float& value : values) {
    if (!file.F32(&value)) return file.Fail("short or non-finite box");
  }
  for (int i = 0; i < 6; ++i) car->box[i] = values[i] / kModelFileUnits;
  car->inertiaFactors[0] = values[8];
  car->inertiaFactors[1] = values[6];
  car->inertiaFactors[2] = values[7];
  return true;
}

bool ReadKer(const char* path, CarPhysics* car) {
  ModelBytes file(path);
  uint16_t count = 0;
  if (!file.Opened()) return false;
  if (!file.U16(&count)) return file.Fail("no wheel count");
  if (count > CAR_WHEEL_LIMIT) return file.Fail("more wheels than a car has");
  if (!file.Holds(count, WHEEL_RECORD_BYTES)) return file.Fail("fewer wheels than the count");
  delete[] car->wheels;
  car->wheelCount = count;
  car->wheels = count > 0 ? new (std::nothrow) Wheel[count] : nullptr;
  if (count > 0 && car->wheels == nullptr) return file.Fail("out of memory");
  LinkAxlePartners(car->wheels, car->wheelCount);
  for (int32_t i = 0; i < count; ++i) {
    Vec3 model;
    if (!file.Position(&model)) return file.Fail("short or non-finite wheel");
    model.Add(car->position);
    car->wheels[i].position = model;
  }
  return true;
}

bool ReadBlb(const char* path, CarPhysics* car) {
  ModelBytes file(path);
  if (!file.Opened()) return false;
  if (!file.F32(&car->gridCellSize) || !(car->gridCellSize > 0.0f)) return file.Fail("bad cell size");
  if (!ReadGridBounds(file, car)) return file.Fail("short grid bounds");
  const int32_t cells = GridCellCount(car->gridBounds);
  if (cells == 0) return file.Fail("reversed or oversized grid bounds");
  if (!Renew(car->gridCells, cells)) return file.Fail("out of memory");
  // The file's k, j, i loops run in the same order as the cell index.
  for (int32_t i = 0; i < cells; ++i) {
    if (!ReadCell(file, &car->gridCells[i])) return file.Fail("fewer cells than the bounds hold");
  }
  return true;
}

bool ReadTor(const char* path, CarPhysics* car) {
  ModelBytes file(path);
  int16_t count = 0;
  if (!file.Opened()) return false;
  if (!file.I16(&count) || count < 0) return file.Fail("bad entry count");
  if (!file.Holds(count, TOR_ENTRY_BYTES)) return file.Fail("fewer entries than the count");
  car->skinVertexCount = count;
  if (!ReadTorEntries(file, car, count)) return file.Fail("short entries");
  for (int32_t t = 0; t < car->triangleCount; ++t) {
    if (!ReadVertexList(file, &car->triangles[t], count)) {
      return file.Fail("short list or entry beyond the entry count");
    }
  }
  MakeVertexKeys(car);
  return true;
}

bool ReadUtk(const char* path, CarPhysics* car) {
  ModelBytes file(path);
  uint16_t count = 0;
  if (!file.Opened()) return false;
  if (!file.U16(&count)) return file.Fail("no pair count");
  if (!file.Holds(count, LINK_RECORD_BYTES)) return file.Fail("fewer pairs than the count");
  car->linkCount = count;
  if (!Renew(car->links, count) || !Renew(car->pointContacts, car->pointCount)) {
    return file.Fail("out of memory");
  }
  for (int32_t i = 0; i < count; ++i) {
    PointLink& link = car->links[i];
    if (!file.I16(&link.first) || !file.I16(&link.second)) return file.Fail("short pair");
    if (link.first < 0 || link.first >= car->pointCount || link.second < 0 ||
        link.second >= car->pointCount) {
      return file.Fail("pair index beyond the point count");
    }
  }
  return true;
}

std::string CarModelPath(const char* carFolder, const char* extension) {
  return std::string(carFolder) + "\\jeep." + extension;
}

namespace {

bool BindingsUseWheels(const CarBindings& bindings, int32_t wheelCount, const char* path) {
  for (int32_t i = 0; i < bindings.count; ++i) {
    if (bindings.records[i].first >= wheelCount || bindings.records[i].second >= wheelCount) {
      const std::string text = std::string("Bad car model file ") + path + ": wheel index beyond the wheel count";
      FatalError(text.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadCarModelFiles(const char* carFolder, const char* torPath, CarPhysics* car,
                       CarBindings* bindings) {
  car->position.Set(0.0f, 0.0f, 0.0f);
  const std::string tng = CarModelPath(carFolder, "tng");
  return ReadVaz(CarModelPath(carFolder, "vaz").c_str(), car) &&
         ReadCvz(CarModelPath(carFolder, "cvz").c_str(), car) && ReadTng(tng.c_str(), bindings) &&
         ReadBox(CarModelPath(carFolder, "box").c_str(), car) &&
         ReadKer(CarModelPath(carFolder, "ker").c_str(), car) &&
         BindingsUseWheels(*bindings, car->wheelCount, tng.c_str()) &&
         ReadBlb(CarModelPath(carFolder, "blb").c_str(), car) && ReadTor(torPath, car) &&
         ReadUtk(CarModelPath(carFolder, "utk").c_str(), car);
}
