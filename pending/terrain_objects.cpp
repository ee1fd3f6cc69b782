// Placeholders for the terrain objects (TerrainObjectManagger: Load,
// GenerateShadowVolumes, Unload, Draw, Animate, RestObject, StepObject):
// no object is ever awake.

#include <cmath>

#include "pending/Pending.h"
#include "terrain/TerrainObjectManagger.h"

TerrainObjectManagger::TerrainObjectManagger() {
  for (int i = 0; i < 512; ++i) {
    sineTable[i] = 32.0f * std::sin(static_cast<float>(i) * 0.001953125f * 6.28318530716f);
  }
}
void TerrainObjectManagger::Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay) {
  PENDING_NOTICE("terrain objects");
}
void TerrainObjectManagger::GenerateShadowVolumes() {}
void TerrainObjectManagger::Unload() {}
void TerrainObjectManagger::Draw() {}
void TerrainObjectManagger::Animate(float dt) {}
int TerrainObjectManagger::RestObject(int32_t, int) { return 0; }
int TerrainObjectManagger::StepObject(int32_t) { return 255; }
