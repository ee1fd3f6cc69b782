// Placeholders for the drawn terrain (TerrainManagger: Load, Unload, Draw).

#include "pending/Pending.h"
#include "terrain/TerrainManagger.h"

float gLightIntensity = 1.0f;
float gHeadlightNear = 25.0f;

TerrainManagger::TerrainManagger() = default;
TerrainManagger::~TerrainManagger() = default;
int TerrainManagger::Load(const char* cfgPath, uint8_t weather, uint8_t timeOfDay) {
  PENDING_NOTICE("terrain");
  return 1;
}
void TerrainManagger::Unload() {}
void TerrainManagger::Draw(const Camera& camera) {}
