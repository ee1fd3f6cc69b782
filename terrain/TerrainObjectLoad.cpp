// STUB (being built): loading and freeing the terrain objects.
#include "terrain/TerrainObjectManagger.h"
void TerrainObjectManagger::Load(const char*, uint8_t, uint8_t) {}
void TerrainObjectManagger::GenerateShadowVolumes() {}
void TerrainObjectManagger::Unload() {}
int32_t ReadRouteTable(const char*, int32_t (*)[2], int32_t) { return 0; }
