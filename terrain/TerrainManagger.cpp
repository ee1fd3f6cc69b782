// The terrain object's life: construction, grid storage and release, and the
// program-wide terrain state.
#include "terrain/TerrainManagger.h"

// gTerrainManagger, gLightDirection and gShadowDirection are defined with the
// other long-lived managers (core/Managers.cpp) for their construction order.
float gLightIntensity = 1.0f;
float gTerrainTexMul = 1.0f;
float gGlobalIllum = 1.0f;

uint8_t* gCloudShadowMap = nullptr;
float gCloudShadowOffset[2] = {0.0f, 0.0f};
int32_t gCloudSpeed = 1;
int32_t gTerrainTextureBase = 0;
int32_t gTerrainFrame = 0;
Vec3 gTerrainViewPosition;
Matrix4 gTerrainViewMatrix;

Vec3 gHeadlightPosition[2];
Vec3 gHeadlightDirection = {0.0f, 0.0f, 1.0f};
float gHeadlightNear = 25.0f;
float gHeadlightFalloff = 0.04f;

TerrainManagger::TerrainManagger() { ResetLevelCursors(); }

namespace {

void FreeCloudShadow() {
  delete[] gCloudShadowMap;
  gCloudShadowMap = nullptr;
}

}  // namespace

// The members free their own storage; the cloud shadow is the terrain's too.
TerrainManagger::~TerrainManagger() { FreeCloudShadow(); }

void TerrainManagger::ResetLevelCursors() {
  for (int depth = 0; depth < QUAD_DEPTHS; ++depth) levelCursor[depth] = QUAD_LEVEL_START[depth];
}

void TerrainManagger::Unload() {
  nodes.reset();
  boxPoints.reset();
  boxPointClip.reset();
  boxPointFrame.reset();
  vertices.reset();
  cells.reset();
  FreeCloudShadow();
  lightMap.reset();
  skyDome.Free();
  sizeX = 0;
  sizeZ = 0;
  boxPointCount = 0;
}

TerrainVertex* TerrainManagger::AllocateGrid() {
  const int points = int(sizeX) * int(sizeZ);
  nodes.reset(new QuadNode[QUAD_NODE_COUNT]);
  boxPoints.reset(new Vec3[QUAD_BOX_POINTS]);
  boxPointClip.reset(new int16_t[QUAD_BOX_POINTS]());
  boxPointFrame.reset(new int32_t[QUAD_BOX_POINTS]());
  boxPointCount = 0;
  ResetLevelCursors();
  FreeCloudShadow();
  gCloudShadowMap = new uint8_t[TERRAIN_GRID_POINTS]();
  lightMap.reset(new uint8_t[TERRAIN_GRID_POINTS]());
  cells.reset(new TerrainCell[points]);
  vertices.reset(new TerrainVertex[points]);
  for (int i = 0; i <= TERRAIN_GRID; ++i) {
    // Integer arithmetic with the halving truncated toward zero.
    columnX[i] = i * cellSize - (int(sizeX) * cellSize) / 2;
    rowZ[i] = i * cellSize - (int(sizeZ) * cellSize) / 2;
    rowStart[i] = i * int(sizeX);
  }
  return vertices.get();
}
