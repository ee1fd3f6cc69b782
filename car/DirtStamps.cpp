// The dirt-stamp tables shared by every car.
#include "car/DirtStamps.h"

float gDirtPatchNoise[DIRT_STAMPS][DIRT_STAMP_SIDE][DIRT_STAMP_SIDE];
int32_t gDirtDropOffset[DIRT_STAMPS][DIRT_DROPS];
float gDirtDropWeight[DIRT_STAMPS][DIRT_DROPS];
