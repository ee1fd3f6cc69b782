// The dirt-stamp tables: built from the running RandomFloatAlt sequence by
// every car load (CarManagger::LoadCarVisual) and read by the dirt passes
// (CarManagger::PaintDirtSpots, CarManagger::PaintMudSplash). All cars share
// the tables of the last car loaded.
#pragma once

#include <cstdint>

enum : int32_t {
  DIRT_STAMPS = 10,      // noise stamps and splash patterns; the passes choose from 0..8
  DIRT_STAMP_SIDE = 20,  // a noise stamp is 20 x 20 values
  DIRT_DROPS = 61,       // drops of one splash pattern
};

// Noise stamp, row, column: values in [0, 1).
extern float gDirtPatchNoise[DIRT_STAMPS][DIRT_STAMP_SIDE][DIRT_STAMP_SIDE];
// Texel offset of each drop from the splash centre, row x 256 + column.
extern int32_t gDirtDropOffset[DIRT_STAMPS][DIRT_DROPS];
// Weight of each drop.
extern float gDirtDropWeight[DIRT_STAMPS][DIRT_DROPS];

// With dynamic textures the dirt passes need their images at fixed sizes:
// the side in texels of the car's image `relativeImage` (counted from
// CarManagger::firstImage), 0 when the passes do not read it.
int DirtImageSide(int relativeImage);
