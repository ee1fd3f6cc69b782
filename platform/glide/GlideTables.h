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

// The fog (0..1) the table gives at w, as the board interpolates it: linear
// in w between the table's own entries (guFogTableIndexToW), the first entry
// up to w = 1 and the last beyond its w. Taken at each vertex and
// interpolated across the triangle with the perspective.
float GlideFogAt(const GrFog_t table[GR_FOG_TABLE_SIZE], float w);
