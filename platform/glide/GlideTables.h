// Inside our Glide: the board's fixed tables (screen resolutions, texture
// levels, texel sizes), free of OpenGL so that a recording stand-in for the
// library in tests sizes things exactly as the library does.
#pragma once

#include "platform/glide/Glide.h"

// Width and height in pixels of a resolution code; false for an unknown code.
bool GlideResolutionSize(int resolution, int* width, int* height);
// LODs from largest to smallest inside 0..8 and an aspect code inside 0..6.
bool GlideValidInfo(const GrTexInfo* info);
// Texels across and down one level of the LOD code, at least 1 each.
void GlideLevelSize(int lod, int aspect, int* width, int* height);
// 1 for the 8-bit formats (codes below 8), 2 for the 16-bit ones.
int GlideBytesPerTexel(int format);
// Bytes of host texels the chain holds, levels packed without padding; 0 for
// bad codes.
FxU32 GlideHostBytes(const GrTexInfo* info);

// The fog table resampled over log2 w, for the board's fog as one lookup
// per pixel: entry k is the fog (0..1) the table gives at log2 w = k / steps
// (GlideFogRampStepsPerLog2), linear in w between the table's own entries
// as the board interpolates them; below w = 1 the first entry, beyond the
// last entry's w the last. About 65 entries per quarter octave: the nearest
// entry is within half a fog level of the board's value for the exp2 law,
// within a few for a table rising by 255 between two entries.
constexpr int kGlideFogRampSize = 4096;
float GlideFogRampStepsPerLog2();
void GlideFogRamp(const GrFog_t table[GR_FOG_TABLE_SIZE], float ramp[kGlideFogRampSize]);
