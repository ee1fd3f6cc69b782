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

// The texel rules of the dirt passes, for the texels the rasteriser's pixel
// operations give: 32-bit RGBA in the OpenGL build (glide false); in the
// Glide build (glide true) 16-bit ARGB 1-5-5-5 paint and 8-3-3-2 windscreen
// texels.
// The mask value 0 .. 255/256 of a grey mask texel: its red byte / 256, in
// the Glide build its high byte / 256.
float DirtMaskValue(uint32_t maskTexel, bool glide);
// keep x painted + (1 - keep) x dirt per colour channel (8-bit, in the Glide
// build 5-bit), truncated. The painted texel keeps its alpha; in the Glide
// build the top (alpha) bit comes from the dirt texel.
uint32_t DirtBlend(uint32_t painted, uint32_t dirt, float keep, bool glide);
// What a windscreen speckle writes where the mask value is m: the speckle
// texel; in the Glide build with its high byte (alpha) lowered by
// floor((1 - m x m) x 32), kept to 0..255, the low byte unchanged.
uint32_t WindscreenSpeckle(uint32_t speckle, float m, bool glide);
