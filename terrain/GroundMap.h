// The physics ground map: heights and materials the cars drive on.
//
// Two 256 x 256 byte grids, point (i, j) at index j x 256 + i, repeating
// without end. Grid point (i, j) stands at world x = 3 i, z = 3 j; its height
// is byte x 0.21875 world units. Samplers never fail: every index wraps, and a
// non-finite coordinate samples as 0. They read the maps without a check, so
// they run only between LoadGroundMap and FreeTaj.
#pragma once

#include <cstdint>

#include "core/Vec3.h"

enum : int {
  GROUND_GRID_SIZE = 256,
  GROUND_GRID_MASK = 255,
  GROUND_GRID_POINTS = 65536,
  GROUND_MATERIAL_COUNT = 16,  // material numbers 0..15; 0 marks hazards
  GROUND_WEATHER_COUNT = 7,    // 0..2 dry, 3..5 rain of rising strength, 6 fog
};

constexpr float GROUND_CELL_SIZE = 3.0f;        // world units per grid cell
constexpr float GROUND_HEIGHT_STEP = 0.21875f;  // world units per height byte

// Height bytes; null outside a loaded race.
extern uint8_t* gGroundHeights;
// Material numbers 0..15 (larger bytes in the file are clamped to 15).
extern uint8_t* gGroundMaterials;
// The weather row of the material tables, 0..6 (other values sample as the
// nearest row). Set by the race rules from the race's weather; 0 until then.
extern int gSurfaceWeather;

// A triangle of the last height query. Ids: 1 and 2 halves of the
// anti-diagonal split (i+1, j)-(i, j+1), 3 and 4 of the main diagonal
// (i, j)-(i+1, j+1). Origin corner of h0, then the corners of h1 and h2:
//   1: (i, j), (i+1, j), (i, j+1)        2: (i+1, j+1), (i, j+1), (i+1, j)
//   3: (i+1, j), (i, j), (i+1, j+1)      4: (i, j+1), (i+1, j+1), (i, j)
struct GroundTriangle {
  int id;
  float originX, originY, originZ;  // world units, not wrapped; y = h0
  float h0, h1, h2;                 // corner heights, world units
};
extern GroundTriangle gLastGroundTriangle;

// The cell of the last GroundCellAt query.
struct GroundCell {
  int i, j;      // column and row, not wrapped
  float fx, fz;  // position inside the cell, 0..1
};
extern GroundCell gGroundCell;

// A plane: unit normal and d = normal . any point of it.
struct GroundPlane {
  float nx, ny, nz, d;
};

// Rows: weather 0..6; columns: material 0..15.
struct GroundMaterialTables {
  float gripLow[GROUND_WEATHER_COUNT][GROUND_MATERIAL_COUNT];
  float gripHigh[GROUND_WEATHER_COUNT][GROUND_MATERIAL_COUNT];
  float dustRate[GROUND_WEATHER_COUNT][GROUND_MATERIAL_COUNT];
  float sprayRate[GROUND_WEATHER_COUNT][GROUND_MATERIAL_COUNT];
};
extern const GroundMaterialTables kGroundMaterialTables;

// Reads "terrain\<dirname>\demo1.height" and "demo1.min" ("dirname" of the
// event file cfgPath, default "demo1\demo1"), freeing any maps still loaded.
// 0 when both are read; -1 after the fatal report of a missing event file, a
// missing or short map file (named in the message) or a folder name too long,
// with no maps loaded.
int LoadGroundMap(const char* cfgPath);
// Frees both maps (each only if present) and nulls the pointers.
void FreeTaj();

// World height at world point (x, z) on the main-diagonal split; the
// triangle (id 3 or 4) becomes gLastGroundTriangle.
float GroundHeightAt(float x, float z);
// The same on the anti-diagonal split (id 1 or 2).
float GroundHeightAtAntiDiagonal(float x, float z);
// The plane of gLastGroundTriangle: after GroundHeightAt its normal points
// into the ground (a point P is below the surface when N . P - d >= 0),
// after GroundHeightAtAntiDiagonal out of it. Call it right after the query.
GroundPlane GroundNormal();

// The highest corner height of the cells under the world box x0..x1,
// z0..z1: GroundHeightAt anywhere in the box gives at most this plus
// rounding. Infinity when the box is not finite or spans more than 16 cells
// along an axis.
float GroundHighestUnder(float x0, float z0, float x1, float z1);

// Fills gGroundCell for world point (x, z); returns its row j.
int GroundCellAt(float x, float z);
// World corners of main-diagonal triangle 3 (upper = 0) or 4 (otherwise) of
// cell (i, j), origin first, not wrapped; overwrites h0, h1, h2 of
// gLastGroundTriangle (not its id or origin).
void GroundCellTriangle(int i, int j, int upper, Vec3* a, Vec3* b, Vec3* c);

// Material table values in the weather gSurfaceWeather at map point (x, z)
// (world / 3), interpolated over the main-diagonal triangle, at most 1.
float GroundGripLow(float x, float z);
float GroundGripHigh(float x, float z);
float GroundDustRate(float x, float z);
float GroundSprayRate(float x, float z);
// The smallest material number of the corners of the main-diagonal triangle
// under map point (x, z).
float GroundMinMaterialAt(float x, float z);
