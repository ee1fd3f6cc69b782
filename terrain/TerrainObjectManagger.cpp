// The terrain-object manager's static state and the lookups every user of
// object indices shares.

#include "terrain/TerrainObjectManagger.h"

#include <cmath>

int gObjectTextureBase = 0;
int32_t gWaterClock = 0;
int32_t gCurrentObjectIndex = 0;

TerrainObjectManagger::TerrainObjectManagger() {
  for (int i = 0; i < 512; ++i) {
    sineTable[i] = static_cast<float>(32.0 * std::sin(2.0 * M_PI * i / 512.0));
  }
}

TerrainPhysObject* TerrainObjectManagger::PhysObject(int32_t index) const {
  if (index < 0) return nullptr;
  if (index < physObjectCount) return physObjects[index];
  index -= physObjectCount;
  if (index < eventPhysObjectCount) return eventPhysObjects[index];
  return nullptr;
}

TerrainDrawObject* TerrainObjectManagger::DrawObject(int32_t index) const {
  if (index < 0) return nullptr;
  if (index < drawObjectCount) return drawObjects[index];
  index -= drawObjectCount;
  if (index < eventDrawObjectCount) return eventDrawObjects[index];
  return nullptr;
}

const ObjectBlock* TerrainObjectManagger::BlockOf(const TerrainDrawObject* object) const {
  if (object == nullptr || object->block < 0 || object->block >= blockCount + eventBlockCount) {
    return nullptr;
  }
  return blocks[object->block];
}
