// The drawn terrain: a 256 x 256 wrapping heightfield with a ground colour per
// vertex, a texture per cell, a sun lightmap, a culling quadtree, and a sky
// dome with a sun and drifting clouds.
//
// Units: map units are grid cells (vertex (c, r) at x = c, z = r); draw units
// are cellSize per cell with the grid's centre at the origin, height byte x
// heightScale upward. Every 256 x 256 grid stores point (column c, row r) at
// r x 256 + c and repeats without end (TerrainGridIndex).
#pragma once

#include <cstdint>
#include <memory>

#include "core/Matrix4.h"
#include "core/Vec3.h"
#include "render/Mesh.h"
#include "render/RasterVertex.h"
#include "render/ViewClip.h"

struct Camera;

enum : int {
  TERRAIN_GRID = 256,           // vertices per side of every terrain grid
  TERRAIN_GRID_MASK = 255,      // wraps a column or row index (after floor)
  TERRAIN_GRID_POINTS = 65536,  // entries of every terrain grid
  TERRAIN_TEXTURE_COUNT = 4,    // ground textures "1.tex" .. "4.tex"
  QUAD_DEPTHS = 6,              // quadtree depths 0..5, 4^(d+1) nodes at depth d
  QUAD_NODE_COUNT = 5460,       // nodes of all depths
  QUAD_BOX_POINTS = QUAD_NODE_COUNT * 8,  // capacity of the shared box corners
};

// First node index of each depth, and QUAD_NODE_COUNT after the last.
constexpr int QUAD_LEVEL_START[QUAD_DEPTHS + 1] = {0, 4, 20, 84, 340, 1364, 5460};

// Index of point (column, row) in every 256 x 256 terrain grid; both wrap,
// so 256 reads 0 and -1 reads 255.
inline int TerrainGridIndex(int column, int row) {
  return ((row & TERRAIN_GRID_MASK) << 8) | (column & TERRAIN_GRID_MASK);
}

// One grid vertex; 64 bytes, the record of the "demo1.vert" cache.
struct TerrainVertex {
  int32_t unused = 0;
  // x, y, z: the draw position; u, v: 0; r, g, b: the lit ground colour
  // 0..255; a: 255. Drawing copies it and never changes it.
  RasterVertex raster;
  uint8_t height = 0;  // height step 0..254 (a stored 255 reads 254)
  uint8_t pad[3] = {};
  // Glide build: gTerrainFrame of the clip code and, where that code is 0,
  // the projection cached in raster; 0 after loading.
  int32_t frameStamp = 0;
};
static_assert(sizeof(TerrainVertex) == 64, "TerrainVertex is the 64-byte cache record");

// One triangle of a cell; 20 bytes.
struct TerrainTriangle {
  Vec3 normal;          // unit; points down on level ground (back-face test)
  int32_t texture = 0;  // texture index: gTerrainTextureBase + the cell's texture number
  int32_t spare = 0;
};

// Cell (c, r): the square between vertex columns c, c + 1 and rows r, r + 1,
// split along the diagonal (c, r)-(c + 1, r + 1). Triangle number
// 2 x cell index + k is triangle[k]. 40 bytes, the "demo1.cell" record.
struct TerrainCell {
  // [0] = A: (c, r), (c, r + 1), (c + 1, r + 1); [1] = B: (c, r), (c + 1, r),
  // (c + 1, r + 1). Both carry the same texture.
  TerrainTriangle triangle[2];
};
static_assert(sizeof(TerrainCell) == 40, "TerrainCell is the 40-byte cache record");

// One quadtree node; 60 bytes, the "demo1.bbox" record.
struct QuadNode {
  // Indices into boxPoints of the box corners (column, height, row):
  // (c0, min, r0), (c1, min, r0), (c1, min, r1), (c0, min, r1), then the
  // same four at max.
  int32_t corner[8] = {};
  int32_t colBegin = 0;  // c0: the node covers vertex columns c0..c1
  int32_t colEnd = 0;    // c1
  int32_t rowBegin = 0;  // r0: and vertex rows r0..r1
  int32_t rowEnd = 0;    // r1
  int32_t next = -1;        // next of the four siblings, -1 after the fourth
  int32_t firstChild = -1;  // first of the four children, -1 at depth 5
  float roughness = 0.0f;   // largest height step between neighbours, draw units; unread
};
static_assert(sizeof(QuadNode) == 60, "QuadNode is the 60-byte cache record");

class TerrainManagger {
 public:
  // Empty: no storage, sizes 0, cloud drift 0, level cursors at their starts.
  TerrainManagger();
  ~TerrainManagger();
  TerrainManagger(const TerrainManagger&) = delete;
  TerrainManagger& operator=(const TerrainManagger&) = delete;

  // Loads the event's terrain for the weather (0..6) and time of day: its
  // settings, fog and clear colour, grids, lighting, cell textures, quadtree,
  // sky dome and sun, then the spline darkening. 1 when loaded; 0 after a
  // fatal report (missing or short mandatory file, bad settings or sky dome),
  // with nothing more read.
  int Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay);
  // Frees every grid, the quadtree, gCloudShadowMap and the sky dome; the
  // object can be loaded again.
  void Unload();
  // Draws the sky dome around the viewer, then the visible cells.
  void Draw(const Camera& camera);
  // Writes the four cache files of the loaded terrain into
  // "cache\<Dirname>\" (the folder must exist); 1 when all were written.
  int WriteCaches(const char* cfgPath);

  // Allocates every grid and the quadtree storage for sizeX x sizeZ (which
  // must be 256 x 256): box-point stamps 0, boxPointCount 0, level cursors at
  // their starts; fills columnX, rowZ and rowStart. Returns vertices.
  TerrainVertex* AllocateGrid();
  // (C - B) x (A - B), normalised, for the grid vertices a, b, c given as
  // (column, row), each wrapped into the grid.
  Vec3 TriangleNormal(int aColumn, int aRow, int bColumn, int bRow, int cColumn,
                      int cRow) const;
  // Both triangle normals of every cell; the last row and column take their
  // far corners from row and column 0.
  void ComputeCellNormals();
  // Lights every vertex by the sun (travelling along `sun`, normalised here),
  // gLightIntensity, the hill shadow (gGlobalIllum cubed where higher ground
  // hides the sun) and gObjectShadowMap: vertex colours and lightMap. Border
  // rows and columns take their colours, and row and column 0 their light,
  // from inside.
  void LightVertices(Vec3 sun);

  // Samplers, in map units (x along the columns, z along the rows), over the
  // two triangles of each cell; the grid wraps both ways. A non-finite
  // coordinate counts as 0. 0 when nothing is loaded.
  // Height in height steps (times heightScale for draw units).
  float HeightAt(float x, float z) const;
  // Sun light 0..255.
  float LightAt(float x, float z) const;
  // Lit ground colour / 256, each channel 0..255/256.
  void ColourAt(float x, float z, float* red, float* green, float* blue) const;
  // Cloud shadow 0..255 under a point in draw units, drifting by gCloudShadowOffset.
  float CloudShadowAt(float drawX, float drawZ) const;

  // Quadtree. Builds the four nodes over vertex columns colBegin..colEnd and
  // rows rowBegin..rowEnd at `depth` and, recursively, their children;
  // returns the first node's index, or -1 when depth >= QUAD_DEPTHS.
  int BuildQuadtree(int depth, int colBegin, int colEnd, int rowBegin, int rowEnd);
  // Index of the box point (columnX[column], height x heightScale, rowZ[row]),
  // stored when new.
  int AddBoxPoint(int column, int height, int row);
  // Culls or draws the sibling chain starting at `node`.
  void WalkQuadtree(int node);
  // Every level cursor back to its depth's first node.
  void ResetLevelCursors();

  // Draws the cells of the range set by the walk (drawColEnd, drawRowEnd,
  // drawColStep, drawRowStep) from (colBegin, rowBegin). The Glide build
  // projects the corners, reusing a grid vertex's projection within a frame.
  void DrawCells(int colBegin, int rowBegin);
  // The same for a node that straddles the view: the Glide build gives every
  // triangle clip codes and clips it (SubmitTriangle); the OpenGL build draws
  // as DrawCells does and never calls it.
  void DrawCellsClipped(int colBegin, int rowBegin);
  // Draws clipPolygon slots 0..2 with the texture of the cell triangle
  // `triangle` (2 x cell index + 0 for A, + 1 for B): a triangle in the
  // OpenGL build; in the Glide build nothing when the slots' clip codes share
  // a plane, else the polygon left after clipping (ClipToView).
  void SubmitTriangle(int triangle);

  int32_t cellSize = 72;       // draw units per cell ("Multiply1", truncated); above 0
  float heightScale = 5.25f;   // draw units per height step ("Multiply2")
  std::unique_ptr<TerrainVertex[]> vertices;  // sizeX x sizeZ, element r x sizeX + c
  uint16_t sizeX = 0;  // vertex columns ("Xsize"): 256 while loaded, 0 when empty
  uint16_t sizeZ = 0;  // vertex rows ("Ysize")
  std::unique_ptr<uint8_t[]> lightMap;  // sun light 0..255 per vertex, TerrainGridIndex
  int32_t cloudTexture = 0;  // texture index of the cloud texture on the sky dome
  Mesh skyDome;              // the dome, then the sun quad as the last two faces
  float cloudScrollX = 0.0f;  // accumulated cloud drift, cells; never reset
  float cloudScrollZ = 0.0f;
  int32_t columnX[TERRAIN_GRID + 1] = {};   // draw x of each vertex column (256: one past)
  int32_t rowZ[TERRAIN_GRID + 1] = {};      // draw z of each vertex row
  int32_t rowStart[TERRAIN_GRID + 1] = {};  // r x sizeX
  int32_t levelCursor[QUAD_DEPTHS] = {};    // next free node of each depth while building
  int32_t boxPointCount = 0;                // used entries of boxPoints
  std::unique_ptr<Vec3[]> boxPoints;        // QUAD_BOX_POINTS shared box corners, draw units
  std::unique_ptr<int16_t[]> boxPointClip;  // clip code cached per box point
  std::unique_ptr<int32_t[]> boxPointFrame; // gTerrainFrame of that clip code
  std::unique_ptr<QuadNode[]> nodes;        // QUAD_NODE_COUNT nodes, QUAD_LEVEL_START order
  std::unique_ptr<TerrainCell[]> cells;     // sizeX x sizeZ, indexed like the vertices
  // Scratch polygon of the per-triangle renderer: a triangle in slots 0..2;
  // the Glide build's clipper alternates between its two halves.
  RasterVertex clipPolygon[VIEW_CLIP_SLOTS];
  // Per slot: the vertex still needs projecting (outside the view, or made by clipping).
  bool clipNeedsProjection[VIEW_CLIP_SLOTS] = {};

  // The range of cells the quadtree walk hands to DrawCells: end column and
  // end row (exclusive), column and row step.
  int32_t drawColEnd = 0;
  int32_t drawRowEnd = 0;
  int32_t drawColStep = 1;
  int32_t drawRowStep = 1;
};

extern TerrainManagger gTerrainManagger;

// Direction the sunlight travels (from the sun toward the ground), for
// terrain, object, mesh and particle lighting.
extern Vec3 gLightDirection;
// Unit vector in the sun's vertical plane, halfway between its elevation and
// the zenith: the direction of the car's shadow.
extern Vec3 gShadowDirection;
// Brightness of the event's light (1 = normal).
extern float gLightIntensity;
// Darkening factor of the terrain's self-shadow pass, 1 = none.
extern float gGlobalIllum;
// The terrain's texture multiplier for the race's weather and time of day
// ("texmul", 1 when absent): the cloud repeats across the sky dome, and the
// tint of the tyre tracks grows with its square.
extern float gTerrainTexMul;
// Object shade of each terrain cell, 65536 floats (TerrainGridIndex): 1.0
// where no object shades the ground, down to 0.3. Owned by the terrain-object
// loader; null until it builds one, which counts as 1.0 everywhere.
extern float* gObjectShadowMap;

// Cloud shadow of the event, 65536 bytes (TerrainGridIndex), owned by the
// terrain while it is loaded, else null. A plain pointer, so that it needs no
// destruction of its own at exit, whatever order the terrain's takes.
extern uint8_t* gCloudShadowMap;
// This frame's cloud drift (cloudScrollX, cloudScrollZ), cells.
extern float gCloudShadowOffset[2];
// Cloud drift speed ("%d_%d_Speed").
extern int32_t gCloudSpeed;
// Texture index of ground texture number 0 ("1.tex").
extern int32_t gTerrainTextureBase;
// Frame counter of the terrain, +1 per TerrainManagger::Draw.
extern int32_t gTerrainFrame;
// Camera position and view matrix of the frame being drawn (identity before
// the first frame).
extern Vec3 gTerrainViewPosition;
extern Matrix4 gTerrainViewMatrix;

// The local car's headlights, written by the car and the race keys, read by
// the terrain renderer; draw units. Their intensities are gCarLightLevels[0]
// and [1] (race/GameLogic.h), 0 = lamp off.
extern Vec3 gHeadlightPosition[2];
// Unit direction shared by both lamps.
extern Vec3 gHeadlightDirection;
// Distance from a lamp at which its light starts.
extern float gHeadlightNear;
// Growth of the light per draw unit beyond gHeadlightNear (full at 1 / falloff).
extern float gHeadlightFalloff;

// The headlights' light at a point (draw units) added to a vertex's red,
// green and blue (each at most 255). Light reaches a point closer than 401
// units to the first lamp, from gHeadlightNear on, full 1 / gHeadlightFalloff
// further, fading to nothing at 400 units.
struct HeadlightLight {
  float added;     // added to each colour channel
  float distance;  // from the second lamp; 65536 when no lamp reached the point
};
HeadlightLight AddHeadlights(RasterVertex* vertex, float x, float y, float z);

// Height of the drawn terrain in height steps (times heightScale for draw
// units) at a point in map units: TerrainManagger::HeightAt of gTerrainManagger.
float TerrainHeightAt(float x, float z);
