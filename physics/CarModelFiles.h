// The car's physical model: eight little-endian files named "jeep" in the
// vehicle's folder, read into its CarPhysics before the text setup.
//
//   "jeep.vaz"  uint16 n; n x { position 3 x f32, extra 3 x f32, normal 3 x f32 }
//   "jeep.cvz"  uint16 n; n x { uint16 a, b, c }            (hull point indices)
//   "jeep.tng"  uint16 n (<= 4); n x { uint16 first, second; A 3 x f32;
//               B 3 x f32; uint16 m; m x { uint16 vertex; 3 x f32 } }
//   "jeep.box"  size 3 x f32; offset 3 x f32; factors 3 x f32
//   "jeep.ker"  uint16 n; n x { position 3 x f32 }
//   "jeep.blb"  f32 cell size; int16 i0, j0, k0, i1, j1, k1 (inclusive);
//               per cell, i fastest then j then k: f32 weight, int16 id
//   "jeep.tor"  int16 n; n bytes; n x 3 x f32; per hull triangle
//               { int16 k; k x int16 entry indices }
//   "jeep.utk"  uint16 n; n x { int16, int16 } hull point indices
//
// A model-file position (x, y, z) is the body-frame point
// (-y / 24, z / 24, x / 24). Every count and index is checked; a bad or
// short file is fatal naming it and its reader returns false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Vec3.h"
#include "physics/CarPhysics.h"

enum : int32_t {
  CAR_BINDING_LIMIT = 4,        // records of "jeep.tng"
  CAR_WHEEL_LIMIT = 16,         // wheels of "jeep.ker"
  CAR_GRID_CELL_LIMIT = 1 << 20,  // cells of "jeep.blb"
};

// Model-file units per world unit.
constexpr float kModelFileUnits = 24.0f;

// One "jeep.tng" record: body-mesh vertices carried by the axle between
// wheels `first` and `second`.
struct CarBinding {
  uint16_t first = 0;   // wheel indices, below the car's wheel count
  uint16_t second = 0;
  Vec3 pointA;          // body frame, converted like a hull point
  Vec3 pointB;
  std::vector<int32_t> vertices;  // body-mesh vertex indices (checked by the mesh loader)
  std::vector<Vec3> offsets;      // per vertex, as stored in the file
};

struct CarBindings {
  int32_t count = 0;
  CarBinding records[CAR_BINDING_LIMIT];
};

// The readers, in the order the model needs them: cvz needs the points, tor
// the triangles, utk the point count. Each takes the file's path.
bool ReadVaz(const char* path, CarPhysics* car);
bool ReadCvz(const char* path, CarPhysics* car);
bool ReadTng(const char* path, CarBindings* bindings);
bool ReadBox(const char* path, CarPhysics* car);
bool ReadKer(const char* path, CarPhysics* car);
bool ReadBlb(const char* path, CarPhysics* car);
bool ReadTor(const char* path, CarPhysics* car);
bool ReadUtk(const char* path, CarPhysics* car);

// "<carFolder>\jeep.<extension>".
std::string CarModelPath(const char* carFolder, const char* extension);

// Body position to zero, then the eight files of `carFolder` in order;
// `torPath` is the "jeep.tor" to read (a two-seater's comes from a figure
// sub-folder). The bindings' wheel indices are checked against "jeep.ker".
// The setup, the body matrix and CAR_MODEL_FILES_LOADED are the caller's.
bool ReadCarModelFiles(const char* carFolder, const char* torPath, CarPhysics* car,
                       CarBindings* bindings);
