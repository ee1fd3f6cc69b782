// Tables and textures the car's visual configuration builds for everything
// that paints or draws the cars: the dirt stamps and splash patterns, and the
// rain streak texture. Every car load rebuilds them, so all cars share the
// ones of the car loaded last.
#pragma once

#include <cstdint>

enum : int {
  DIRT_STAMPS = 10,         // stamps and splash patterns
  DIRT_PATCH_SIZE = 20,     // noise texels along each side of a stamp
  DIRT_DROPS = 61,          // entries of one splash pattern
  DIRT_RANDOM_DROPS = 41,   // its first entries are random drops, the rest the blob
  DIRT_BLOB_ENTRIES = 21,   // the fixed centre blob
  DIRT_IMAGE_ROW = 256,     // texel offsets count rows of this width
};

// Noise of each stamp, [0, 1), row by row.
extern float gDirtPatchNoise[DIRT_STAMPS][DIRT_PATCH_SIZE][DIRT_PATCH_SIZE];
// Each splash pattern's texel offsets (row x 256 + column) and weights.
extern int32_t gDirtDropOffset[DIRT_STAMPS][DIRT_DROPS];
extern float gDirtDropWeight[DIRT_STAMPS][DIRT_DROPS];
// The centre blob every pattern ends in: the centre texel, its eight
// neighbours and twelve texels two steps away.
extern const int32_t DirtBlobOffset[DIRT_BLOB_ENTRIES];
extern const float DirtBlobWeight[DIRT_BLOB_ENTRIES];

// Texture index of "effects\txt\eso.tex", the rain streaks.
extern int gRainTexture;

// Fills the stamp noise and the splash patterns from the running
// RandomFloatAlt sequence.
void BuildDirtTables();
