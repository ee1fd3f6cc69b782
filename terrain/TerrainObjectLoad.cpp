// Loading the race's terrain objects: textures, the two draw files lit at
// load, the two collision files with the gate table, the object shadow map
// the terrain lighting reads; the second light pass by the terrain's
// lightmap; and freeing it all again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/CfgList.h"
#include "core/Log.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectFiles.h"

float* gObjectShadowMap = nullptr;

namespace {

constexpr float kMapCellsPerDrawUnit = 0.013888889f;  // 1 / 72
constexpr float kThird = 0.33333334f;
constexpr float kShadowPerFace = 0.05f;  // shade one face adds around its centre
constexpr float kLightestShade = 0.3f;   // the darkest the map gets

// "terrain\<dir>\<name>"; fatal when it does not fit.
bool ObjectPath(char* out, size_t size, const char* dir, const char* name) {
  const int length = std::snprintf(out, size, "terrain\\%s\\%s", dir, name);
  if (length >= 0 && size_t(length) < size) return true;
  char text[600];
  std::snprintf(text, sizeof text, "Terrain objects: name too long: %.400s", name);
  FatalError(text);
  return false;
}

// The event file, then the terrain's settings and the shared weather file,
// later files replacing earlier keys; "Dirname" comes from the event file.
bool ReadObjectSettings(CfgList* cfg, const char* cfgPath, char* dir, size_t dirSize) {
  if (!cfg->Load(cfgPath)) return false;
  const char* name = cfg->GetString("Dirname", "demo1");
  if (std::strlen(name) >= dirSize) {
    char text[600];
    std::snprintf(text, sizeof text, "Terrain objects: name too long: %.400s", name);
    FatalError(text);
    return false;
  }
  std::memcpy(dir, name, std::strlen(name) + 1);
  char path[600];
  std::snprintf(path, sizeof path, "terrain/%s/config.cfg", dir);
  return cfg->Load(path) && cfg->Load("terrain\\single/weather.cfg");
}

bool LoadObjectTextures(const CfgList& cfg, const char* dir, uint16_t count) {
  for (int i = 0; i < count; ++i) {
    char key[32], name[600];
    std::snprintf(key, sizeof key, "Text%d", i);
    std::snprintf(name, sizeof name, "textures\\%s.tex", cfg.GetString(key, "kofal"));
    char path[1200];
    if (!ObjectPath(path, sizeof path, dir, name)) return false;
    gHalveNextTexture = 1;  // a small Glide board keeps the objects at half size
    gRasteriser.LoadTexture(path);
    if (gFatalPending) return false;
  }
  return true;
}

bool LoadObjectFiles(TerrainObjectManagger* m, const CfgList& cfg, const char* dir) {
  char terrainPath[600], eventPath[600];
  if (!ObjectPath(terrainPath, sizeof terrainPath, dir, cfg.GetString("DrawTree", "draw.tre")) ||
      !ObjectPath(eventPath, sizeof eventPath, dir, cfg.GetString("DrawTrophy", "draw2.tre"))) {
    return false;
  }
  LogPrint("Drawdatas\n");
  if (!LoadDrawFile(m, terrainPath, false) || !LoadDrawFile(m, eventPath, true)) return false;
  LogPrint("PHYdatas\n");
  if (!ObjectPath(terrainPath, sizeof terrainPath, dir, cfg.GetString("PhyTree", "phycoll.tre")) ||
      !ObjectPath(eventPath, sizeof eventPath, dir, cfg.GetString("PhyTrophy", "phycoll2.tre"))) {
    return false;
  }
  return LoadCollisionFile(m, terrainPath, false) && LoadCollisionFile(m, eventPath, true);
}

// Faces lit by their normal n = (V2 - V1) x (V0 - V1): sign +1 or -1.
void LightByNormal(const ObjectFace& face, const Vec3* v, const Vec3& sun, float sign,
                   VertexLight* light) {
  Vec3 normal;
  Difference(v[face.vertex[2]], v[face.vertex[1]])
      .CrossTo(&normal, Difference(v[face.vertex[0]], v[face.vertex[1]]));
  normal.NormalizedTo(&normal);
  const float value = (normal.Dot(sun) * sign + 1.0f) * 0.4f;
  for (uint16_t corner : face.vertex) {
    light[corner].light += value;
    light[corner].count += 1;
  }
}

// Other faces: each corner by its direction from the face centre and from
// the object's centre.
void LightByCentres(const ObjectFace& face, const Vec3* v, const Vec3& centre, const Vec3& sun,
                    VertexLight* light) {
  Vec3 faceCentre = Sum(Sum(v[face.vertex[0]], v[face.vertex[1]]), v[face.vertex[2]]);
  faceCentre.ScaleInPlace(kThird);
  for (uint16_t corner : face.vertex) {
    Vec3 fromFace, fromObject;
    Difference(v[corner], faceCentre).NormalizedTo(&fromFace);
    Difference(v[corner], centre).NormalizedTo(&fromObject);
    const float a = (fromFace.Dot(sun) + 1.0f) * 0.5f;
    const float b = (fromObject.Dot(sun) + 1.0f) * 0.5f;
    light[corner].light += (b * 1.3f + a * 1.7f) * kThird;
    light[corner].count += 1;
  }
}

// A shade of `amount` at (gx, gz) in cells, split over the four entries
// around it; the map wraps both ways.
void AddShade(float gx, float gz, float amount) {
  const float floorX = std::floor(gx), floorZ = std::floor(gz);
  if (!std::isfinite(floorX) || !std::isfinite(floorZ)) return;
  const float fx = gx - floorX, fz = gz - floorZ;
  // fmod keeps far-off cells inside int range before the wrap.
  const int i = int(std::fmod(floorX, 256.0f)) & TERRAIN_GRID_MASK;
  const int j = int(std::fmod(floorZ, 256.0f)) & TERRAIN_GRID_MASK;
  gObjectShadowMap[TerrainGridIndex(i, j)] += (1.0f - fx) * (1.0f - fz) * amount;
  gObjectShadowMap[TerrainGridIndex(i + 1, j)] += fx * (1.0f - fz) * amount;
  gObjectShadowMap[TerrainGridIndex(i + 1, j + 1)] += fx * fz * amount;
  gObjectShadowMap[TerrainGridIndex(i, j + 1)] += (1.0f - fx) * fz * amount;
}

// The terrain set's faces shade the ground around their centres; pictures,
// type 11 and type 91 cast no shade.
void BuildObjectShadowMap(TerrainObjectManagger* m) {
  std::fill(gObjectShadowMap, gObjectShadowMap + TERRAIN_GRID_POINTS, 0.0f);
  for (int32_t i = 0; i < m->drawObjectCount; ++i) {
    const TerrainDrawObject* object = m->drawObjects[i];
    gCurrentObjectIndex = i;
    m->TransformObject(object);
    const int type = object->type;
    if (type == OBJECT_DRAW_UNSHADED || type == OBJECT_DRAW_NO_SHADOW ||
        type == OBJECT_DRAW_PICTURE || type == OBJECT_DRAW_SIGN) {
      continue;
    }
    const ObjectBlock& s = *m->scratchBlock;
    for (int32_t f = 0; f < s.faceCount; ++f) {
      const ObjectFace& face = s.faces[f];
      Vec3 centre = Sum(Sum(s.vertices[face.vertex[0]], s.vertices[face.vertex[1]]),
                        s.vertices[face.vertex[2]]);
      centre.ScaleInPlace(kThird);
      AddShade(centre.x * kMapCellsPerDrawUnit + 128.0f, centre.z * kMapCellsPerDrawUnit + 128.0f,
               kShadowPerFace);
    }
  }
  for (int k = 0; k < TERRAIN_GRID_POINTS; ++k) {
    const float shade = 1.0f / (gObjectShadowMap[k] + 1.0f);
    gObjectShadowMap[k] = shade < kLightestShade ? kLightestShade : shade;
  }
}

float Clamp01(float value) { return value > 1.0f ? 1.0f : value >= 0.0f ? value : 0.0f; }

}  // namespace

void LightDrawObject(TerrainObjectManagger* m, TerrainDrawObject* object, int32_t index) {
  gCurrentObjectIndex = index;
  m->TransformObject(object);
  const ObjectBlock& s = *m->scratchBlock;
  VertexLight* light = object->vertexLight;
  Vec3 centre;
  for (int32_t k = 0; k < s.vertexCount; ++k) centre.Add(s.vertices[k]);
  if (s.vertexCount > 0) centre.DivideBy(float(s.vertexCount));
  Vec3 sun;
  gLightDirection.NormalizedTo(&sun);

  const int type = object->type;
  const bool foliage = type == OBJECT_DRAW_FOLIAGE_A || type == OBJECT_DRAW_FOLIAGE_B ||
                       type == OBJECT_DRAW_ROCK;
  const bool lit = type == OBJECT_DRAW_LIT || type == OBJECT_DRAW_NO_SHADOW ||
                   type == OBJECT_DRAW_UNSHADED || type == OBJECT_DRAW_PICTURE ||
                   type == OBJECT_DRAW_SIGN;
  for (int32_t f = 0; f < s.faceCount; ++f) {
    if (foliage) {
      LightByNormal(s.faces[f], s.vertices, sun, 1.0f, light);
    } else if (lit) {
      LightByNormal(s.faces[f], s.vertices, sun, -1.0f, light);
    } else {
      LightByCentres(s.faces[f], s.vertices, centre, sun, light);
    }
  }
  for (int32_t k = 0; k < s.vertexCount; ++k) {
    VertexLight& v = light[k];
    v.light = v.count == 0 ? 0.0f : Clamp01(v.light / float(v.count) * gLightIntensity);
    // Water shows the full light whichever way its faces turn.
    if (type == OBJECT_DRAW_WATER) v.light = gLightIntensity;
  }
}

void TerrainObjectManagger::Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay) {
  Unload();
  gObjectShadowMap = new float[TERRAIN_GRID_POINTS]();
  // Left unset: only the entries below their counts are ever read. Zeroing
  // them would touch every page of the 2.5 MB lists (a long part of the
  // race load) where a file fills a few thousand slots.
  visibleList = new int32_t[VISIBLE_LIMIT];
  drawLists = new IndexList*[TERRAIN_LIST_LIMIT];
  eventDrawLists = new IndexList*[EVENT_LIST_LIMIT];
  collisionLists = new IndexList*[TERRAIN_LIST_LIMIT];
  eventCollisionLists = new IndexList*[EVENT_LIST_LIMIT];
  gObjectTextureBase = gRasteriser.GetTextureCount();

  CfgList cfg;
  char dir[256];
  if (!ReadObjectSettings(&cfg, cfgPath, dir, sizeof dir)) return;
  char key[64];
  std::snprintf(key, sizeof key, "%d_sundegree", timeOfDay);
  const float elevation = cfg.GetFloat(key, 10.0f) * kDegreesToRadians;
  gLightDirection = {std::cos(elevation), std::sin(elevation), 0.0f};
  LogPrint("texturak\n");
  textureCount = uint16_t(cfg.GetInt("TextNum", 1));
  std::snprintf(key, sizeof key, "%d_%d_lightintensity", weather, timeOfDay);
  gLightIntensity = cfg.GetFloat(key, 1.0f);
  if (!LoadObjectTextures(cfg, dir, textureCount)) return;

  scratchBlock = new ObjectBlock();
  if (!LoadObjectFiles(this, cfg, dir)) return;
  LogPrint("PlusShadow\n");
  BuildObjectShadowMap(this);
}

void TerrainObjectManagger::GenerateShadowVolumes() {
  for (int32_t i = 0; i < drawObjectCount; ++i) {
    TerrainDrawObject* object = drawObjects[i];
    gCurrentObjectIndex = i;
    TransformObject(object);
    // Pictures are transformed into camera space: their ground is under
    // the object's own position.
    const bool picture = object->type == OBJECT_DRAW_PICTURE || object->type == OBJECT_DRAW_SIGN;
    const float pictureLight = gTerrainManagger.LightAt(object->position.x, object->position.z);
    const ObjectBlock& s = *scratchBlock;
    for (int32_t k = 0; k < s.vertexCount; ++k) {
      const Vec3& p = s.vertices[k];
      const float ground =
          picture ? pictureLight
                  : gTerrainManagger.LightAt(p.x * kMapCellsPerDrawUnit + 128.0f,
                                            p.z * kMapCellsPerDrawUnit + 128.0f);
      VertexLight& v = object->vertexLight[k];
      v.light = Clamp01(ground * v.light * (1.0f / 256.0f));
    }
  }
}

void TerrainObjectManagger::Unload() {
  // The awake objects go back to their load poses while every record is there.
  for (int32_t slot = 0; slot < TERRAIN_ACTIVE_LIMIT && activeList[slot] != ACTIVE_LIST_END;
       ++slot) {
    if (activeList[slot] != ACTIVE_LIST_HOLE) RestObject(activeList[slot], 2);
  }
  activeList[0] = ACTIVE_LIST_END;

  const auto freeLists = [](IndexList**& lists, int32_t& count) {
    for (int32_t i = 0; i < count; ++i) FreeIndexList(lists[i]);
    delete[] lists;
    lists = nullptr;
    count = 0;
  };
  freeLists(drawLists, drawListCount);
  freeLists(eventDrawLists, eventDrawListCount);
  freeLists(collisionLists, collisionListCount);
  freeLists(eventCollisionLists, eventCollisionListCount);
  walkLists = nullptr;
  FreeDrawTree(drawTree);
  FreeDrawTree(eventDrawTree);
  FreeCollisionTree(collisionTree);
  FreeCollisionTree(eventCollisionTree);
  drawTree = eventDrawTree = nullptr;
  collisionTree = eventCollisionTree = nullptr;
  delete[] visibleList;
  visibleList = nullptr;
  visibleCount = 0;
  FreeObjectBlock(scratchBlock);
  scratchBlock = nullptr;

  for (int32_t i = eventDrawObjectCount - 1; i >= 0; --i) FreeDrawObject(eventDrawObjects[i]);
  for (int32_t i = drawObjectCount - 1; i >= 0; --i) FreeDrawObject(drawObjects[i]);
  for (int32_t i = eventPhysObjectCount - 1; i >= 0; --i) FreePhysObject(eventPhysObjects[i]);
  for (int32_t i = physObjectCount - 1; i >= 0; --i) FreePhysObject(physObjects[i]);
  for (int32_t b = 0; b < blockCount + eventBlockCount; ++b) FreeObjectBlock(blocks[b]);
  std::fill(eventDrawObjects, eventDrawObjects + eventDrawObjectCount, nullptr);
  std::fill(drawObjects, drawObjects + drawObjectCount, nullptr);
  std::fill(eventPhysObjects, eventPhysObjects + eventPhysObjectCount, nullptr);
  std::fill(physObjects, physObjects + physObjectCount, nullptr);
  std::fill(blocks, blocks + blockCount + eventBlockCount, nullptr);
  drawObjectCount = eventDrawObjectCount = physObjectCount = eventPhysObjectCount = 0;
  blockCount = eventBlockCount = 0;
  textureCount = 0;

  delete[] gObjectShadowMap;
  gObjectShadowMap = nullptr;
}
