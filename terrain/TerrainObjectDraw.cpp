// STUB (being built): drawing the terrain objects.
#include "terrain/TerrainObjectManagger.h"
void TerrainObjectManagger::Draw() {}
void TerrainObjectManagger::Animate(float) {}
