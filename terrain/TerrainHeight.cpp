// The drawn grid's height for code that works in drawing coordinates: the
// car camera, the car drawing and the spline flight.
#include "terrain/TerrainManagger.h"

float TerrainHeightAt(float x, float z) { return gTerrainManagger.HeightAt(x, z); }
