// Polygons cut to the view in camera space, for the back end that takes
// projected screen polygons and clips nothing itself: the terrain, the meshes
// and the terrain objects of the Glide build clip their partly visible
// triangles here before drawing them.
#pragma once

#include "render/RasterVertex.h"

enum : int {
  // Vertices one clipping pass may write. A triangle cut by all six planes
  // has 9; a polygon that would grow beyond this is refused.
  VIEW_CLIP_HALF = 12,
  VIEW_CLIP_SLOTS = 2 * VIEW_CLIP_HALF,  // the two halves the passes alternate between
};

// Clips the polygon in slots[0 .. count - 1] (count at most VIEW_CLIP_HALF),
// whose vertices carry their camera-space position and clip code, against
// each plane whose bit is in orCodes, in the order far, near, above, below,
// left, right (Sutherland-Hodgman). A vertex made on a plane lies exactly on
// it, takes u, v and colour by the same fraction along its edge, gets its
// clip code anew and adds it to orCodes. Afterwards every vertex whose
// needsProjection flag is set (the caller's own, and every vertex made here)
// is projected. Both arrays hold VIEW_CLIP_SLOTS entries.
// Returns the result's vertex count with its first slot in *first; 0 when
// fewer than 3 vertices remain, or when the polygon outgrew a half (logged).
int ClipToView(RasterVertex* slots, bool* needsProjection, int count, int orCodes, int* first);
