// The object shade the terrain lighting reads, until the terrain-object
// loader builds one: none, so every cell counts as unshaded (1.0).
#include "terrain/TerrainManagger.h"

float* gObjectShadowMap = nullptr;
