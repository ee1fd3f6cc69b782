// TerrainManagger::Load: the event's terrain, from its settings to the lit,
// textured grid with its quadtree, sky dome and sun.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/Log.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainBuild.h"
#include "terrain/TerrainSpline.h"

namespace {

constexpr uint8_t kHighestStep = 254;  // a stored 255 reads as this

void TerrainPath(char* out, size_t size, const char* dirName, const char* file) {
  std::snprintf(out, size, "terrain\\%s\\%s", dirName, file);
}

// The sun at `degrees` above the horizon, shining toward -x; the car's shadow
// falls halfway between the sun's elevation and the zenith.
void SetSun(float degrees) {
  const float e = degrees * kDegreesToRadians;
  gLightDirection = {-std::cos(e), -std::sin(e), -0.0f};
  const float h = (90.0f - (90.0f - degrees) * 0.5f) * kDegreesToRadians;
  gShadowDirection = {std::cos(h), std::sin(h), 0.0f};
}

int ReadCloudShadow(const TerrainSettings& s) {
  char path[512];
  std::snprintf(path, sizeof path, "textures\\cloud\\%s_shadow.dat", s.cloudShadowName);
  return ReadMandatoryFile(path, gCloudShadowMap, TERRAIN_GRID_POINTS);
}

// Vertices from the height grid: draw position, height step, colour 100.
int ReadHeights(TerrainManagger* t, const char* dirName) {
  char path[512];
  TerrainPath(path, sizeof path, dirName, "demo1.height");
  std::unique_ptr<uint8_t[]> heights(new uint8_t[TERRAIN_GRID_POINTS]);
  if (!ReadMandatoryFile(path, heights.get(), TERRAIN_GRID_POINTS)) return 0;
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
    TerrainVertex& v = t->vertices[i];
    v.height = std::min(heights[i], kHighestStep);
    v.raster.Set(float(t->columnX[i & TERRAIN_GRID_MASK]), v.height * t->heightScale,
                 float(t->rowZ[i >> 8]), 0.0f, 0.0f, 100.0f, 100.0f, 100.0f, 255.0f);
    v.frameStamp = 0;
  }
  return 1;
}

// Ground colours, made paler and truncated to whole bytes in the OpenGL
// build (the Glide build takes the bytes as they are), then lit.
int ReadColours(TerrainManagger* t, const char* dirName) {
  char path[512];
  TerrainPath(path, sizeof path, dirName, "demo1.rgb");
  std::unique_ptr<uint8_t[]> rgb(new uint8_t[TERRAIN_GRID_POINTS * 3]);
  if (!ReadMandatoryFile(path, rgb.get(), TERRAIN_GRID_POINTS * 3)) return 0;
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
    float colour[3] = {float(rgb[i * 3]), float(rgb[i * 3 + 1]), float(rgb[i * 3 + 2])};
    if (!gGlideBuild) PaleColour(colour);
    RasterVertex& v = t->vertices[i].raster;
    v.r = std::trunc(std::fmax(colour[0], 0.0f));
    v.g = std::trunc(std::fmax(colour[1], 0.0f));
    v.b = std::trunc(std::fmax(colour[2], 0.0f));
  }
  t->LightVertices(gLightDirection);
  return 1;
}

// Texture numbers 0..3 per cell, then the four ground textures in order.
int ReadCellTextures(TerrainManagger* t, const char* dirName) {
  gTerrainTextureBase = gRasteriser.GetTextureCount();
  char path[512];
  TerrainPath(path, sizeof path, dirName, "demo1.txt");
  std::unique_ptr<uint8_t[]> numbers(new uint8_t[TERRAIN_GRID_POINTS]);
  if (!ReadMandatoryFile(path, numbers.get(), TERRAIN_GRID_POINTS)) return 0;
  for (int i = 0; i < TERRAIN_GRID_POINTS; ++i) {
    if (numbers[i] >= TERRAIN_TEXTURE_COUNT) {
      char text[600];
      std::snprintf(text, sizeof text, "Terrain: texture number %d in %.500s", numbers[i], path);
      FatalError(text);
      return 0;
    }
    TerrainCell& cell = t->cells[i];
    cell.triangle[0].texture = cell.triangle[1].texture = gTerrainTextureBase + numbers[i];
  }
  for (int n = 1; n <= TERRAIN_TEXTURE_COUNT; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "textures\\%d.tex", n);
    TerrainPath(path, sizeof path, dirName, name);
    gHalveNextTexture = 1;  // a small Glide board keeps the ground at half size
    gRasteriser.LoadTexture(path);
    if (gFatalPending) return 0;
  }
  return 1;
}

// The tree from the cache files when they hold a sound one, else built.
int LoadQuadtree(TerrainManagger* t, const char* dirName) {
  const int cached = ReadQuadtreeCache(t, dirName);
  if (cached < 0) return 0;
  if (cached == 0) {
    std::fill(t->boxPoints.get(), t->boxPoints.get() + QUAD_BOX_POINTS, Vec3{});
    t->boxPointCount = 0;
    t->ResetLevelCursors();
    t->BuildQuadtree(0, 0, t->sizeX, 0, t->sizeZ);
  }
  return 1;
}

int LoadSun(const TerrainSettings& s) {
  gCloudSpeed = s.cloudSpeed;
  char path[512];
  // Each build has its own sun picture: the Glide one blends by inverted alpha.
  std::snprintf(path, sizeof path, gGlideBuild ? "skydome\\%s.tex" : "skydome\\gl_%s.tex",
                s.sunTextureName);
  gRasteriser.LoadTexture(path);
  return gFatalPending ? 0 : 1;
}

}  // namespace

int TerrainManagger::Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay) {
  TerrainSettings s;
  if (!ReadTerrainSettings(cfgPath, weather, timeOfDay, &s)) return 0;
  sizeX = uint16_t(s.sizeX);
  sizeZ = uint16_t(s.sizeZ);
  cellSize = int32_t(s.multiply1);
  heightScale = s.multiply2;
  if (!gGlideBuild) {
    PaleColour(s.skyAway);
    PaleColour(s.skyToward);
  }
  SetSun(s.sunDegree);
  gLightIntensity = s.lightIntensity;
  gGlobalIllum = s.globalIllum;
  gTerrainTexMul = s.texMul;
  gRasteriser.SetFog(1, s.fogColour);
  gRasteriser.SetClearColour(s.clearColour);
  AllocateGrid();
  if (!ReadCloudShadow(s)) return 0;
  if (!ReadVertexCache(this, s.dirName) && !ReadHeights(this, s.dirName)) return 0;
  if (!ReadColours(this, s.dirName)) return 0;
  ComputeCellNormals();
  if (!ReadCellTextures(this, s.dirName) || !LoadQuadtree(this, s.dirName)) return 0;
  if (!BuildSkyDome(this, s) || !LoadSun(s)) return 0;
  gTerrainSpline.DarkenTerrain();
  return 1;
}
