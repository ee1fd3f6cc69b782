// What the Glide back end's three parts share: the start, state and picture
// operations (Rasteriser.cpp), the sorted polygon buffer (SortBuffer) and
// texture memory (TextureManagger). Only render/glide/ includes this.
#pragma once

#include <cstdint>

#include "platform/glide/Glide.h"

// The blending Glide is set to, so that the state operations skip calls
// that would repeat it.
enum GlideBlend : uint8_t {
  BLEND_OPAQUE = 0,
  BLEND_INVERTED_ALPHA = 1,  // source x (1 - alpha) + destination x alpha
  BLEND_ALPHA = 2,           // source x alpha + destination x (1 - alpha)
  BLEND_ADDITIVE = 3,        // source + destination
};
extern uint8_t gBlendState;

// The fog table built by Rasteriser::SetFog from gFogDensity; the sorted
// buffer's flush hands it to Glide again when it turns the fog back on.
extern GrFog_t gFogTable[GR_FOG_TABLE_SIZE];

// The number of the next screenshot, "ts_NNNN.tga"; 0 at program start.
extern int gScreenshotCounter;

// Opaque blending unless it is set already: state 0, blend (4, 0, 4, 0) and
// the alpha test "greater than 250".
void SetOpaqueBlend();

// The sorted polygon buffer (one per program).
class SortBuffer {
 public:
  // True when polygons wait for the flush.
  bool HasRecords() const;
  // Draws the buffered polygons: groups in ascending key, each far to near.
  void Flush();
  // Forgets the polygons; the group key stays.
  void Empty();
  // The group key back to 0 (every window open).
  void ResetGroupKey();
};
extern SortBuffer gSortBuffer;

// Texture memory of the first texture unit (one per program).
class TextureManagger {
 public:
  // Takes the texture unit's address range at start-up: the free address at
  // its start, no texture or image. halfSize: Rasteriser::halfSizeTextures.
  // A window re-open does not call it: texture memory outlives the window.
  void Init(int halfSize);
  // The next Select sources again (every frame end).
  void ForgetCurrent();
};
extern TextureManagger gTextureManagger;
