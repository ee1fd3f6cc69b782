// The terrain's files as the loader reads them: the merged settings, the
// headerless grid files and the four cache files. Internal to the terrain.
//
// Cache files in "cache\<Dirname>\", whole arrays without a header,
// little-endian:
//   "demo1.vert"  65536 TerrainVertex, 64 bytes: int32 unused at 0; clip code
//                 int16 at 4 (2 bytes padding); float32 x, y, z at 8, 12, 16;
//                 screen x, y at 20, 24; u, v at 28, 32; 1/z at 36; red,
//                 green, blue, alpha at 40, 44, 48, 52; uint8 height at 56
//                 (3 bytes padding); int32 frame stamp at 60
//   "demo1.bbox"  5460 QuadNode, 60 bytes: int32 corner[8] at 0..28;
//                 colBegin, colEnd, rowBegin, rowEnd at 32, 36, 40, 44; next
//                 at 48; firstChild at 52; float32 roughness at 56
//   "demo1.bp"    43680 box points, 12 bytes: float32 x, y, z
//   "demo1.cell"  65536 TerrainCell, 40 bytes: triangle A's normal (3 x
//                 float32) at 0, texture int32 at 12, spare at 16; triangle
//                 B's at 20, 32, 36 (written only)
#pragma once

#include <cstddef>
#include <cstdint>

#include "terrain/TerrainManagger.h"

enum : int {
  TERRAIN_VERTEX_BYTES = 64,
  QUAD_NODE_BYTES = 60,
  BOX_POINT_BYTES = 12,
  TERRAIN_CELL_BYTES = 40,
  TERRAIN_NAME_CHARS = 256,  // folder and texture names, with the terminator
};

// Everything the loader takes from the event's three settings files for one
// weather and time of day.
struct TerrainSettings {
  char dirName[TERRAIN_NAME_CHARS] = {};  // "Dirname" of the event file, default "demo1"
  int sizeX = 256;             // "Xsize": must be 256
  int sizeZ = 256;             // "Ysize": must be 256
  float multiply1 = 72.0f;     // draw units per cell; truncated, must be 1 or more
  float multiply2 = 5.25f;     // draw units per height step
  float sunSize = 6.0f;        // degrees
  float sunColour[3] = {255.0f, 255.0f, 200.0f};  // red, green, blue 0..255
  float skyAway[3] = {255.0f, 255.0f, 255.0f};    // "gradhatul": sky away from the sun
  float skyToward[3] = {255.0f, 255.0f, 255.0f};  // "gradelol": sky toward the sun
  float texMul = 1.0f;         // sky texture coordinate multiplier
  float sunDegree = 10.0f;     // sun elevation, degrees
  float lightIntensity = 1.0f;
  float globalIllum = 1.0f;
  uint32_t fogColour = 0;      // packed, red in the lowest byte
  uint32_t clearColour = 0;
  char cloudShadowName[TERRAIN_NAME_CHARS] = {};   // "%d_%d_cloud_texture", default "rain"
  char cloudTextureName[TERRAIN_NAME_CHARS] = {};  // the same key, default "borus"
  int32_t cloudSpeed = 1;
  char sunTextureName[TERRAIN_NAME_CHARS] = {};    // "%d_%d_suntex", default "sun"
};

// Merges the event file, "terrain/<Dirname>/Config.cfg" and
// "terrain\single/weather.cfg" (each later file's values replacing earlier
// ones) and reads every key for the weather and time of day. 0 after a fatal
// report: a missing file, sizes other than 256, or a "Multiply1" or
// "Multiply2" that is not a usable number.
int ReadTerrainSettings(const char* cfgPath, uint8_t weather, uint8_t timeOfDay,
                        TerrainSettings* settings);
// "Dirname" of the event file (default "demo1"); 0 when the file is missing
// (fatal) or the name does not fit.
int ReadTerrainDirName(const char* cfgPath, char* dirName, size_t size);

// Reads exactly `bytes` bytes from the start of a file that must exist; 0
// after a fatal report when it is missing or shorter.
int ReadMandatoryFile(const char* path, void* buffer, size_t bytes);
// The same for an optional file: 0, silently, when it is missing or shorter.
int ReadOptionalFile(const char* path, void* buffer, size_t bytes);

// Cache records, field by field at their offsets.
void EncodeTerrainVertex(const TerrainVertex& vertex, uint8_t* out);
void DecodeTerrainVertex(const uint8_t* in, TerrainVertex* vertex);
void EncodeQuadNode(const QuadNode& node, uint8_t* out);
void DecodeQuadNode(const uint8_t* in, QuadNode* node);
void EncodeBoxPoint(const Vec3& point, uint8_t* out);
void DecodeBoxPoint(const uint8_t* in, Vec3* point);
void EncodeTerrainCell(const TerrainCell& cell, uint8_t* out);

// Fills the grid's vertices from "cache\<dirName>\demo1.vert": positions,
// height bytes and alpha, colours 100, stamps 0. 0 when the cache is
// missing, short, or holds a vertex off its grid column or row, a height
// byte above 254, or a value out of range (the vertices are then to be
// filled from the height grid).
int ReadVertexCache(TerrainManagger* terrain, const char* dirName);
// Replaces the quadtree from "cache\<dirName>\demo1.bbox" and "demo1.bp".
// 1 when both were read and hold a sound tree: every link and corner index
// in range, every node reached once from node 0, every box covering its
// columns, rows and heights. 0 otherwise, with the tree to be built; -1
// after the fatal report of a "demo1.bbox" without "demo1.bp".
int ReadQuadtreeCache(TerrainManagger* terrain, const char* dirName);
