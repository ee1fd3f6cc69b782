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
// Whether the last Rasteriser::SetFog turned the fog on (on until the first
// call). The sorted buffer's flush puts the fog back only then: the menu
// turns it off, and its far layer would otherwise be drawn in the table the
// engine's unload leaves (black fog), after the first menu frame.
extern bool gFogOn;
// Glide's fog mode as the game last chose it: table fog when it is on.
void RestoreFogMode();

// The number of the next screenshot, "ts_NNNN.tga"; 0 at program start.
extern int gScreenshotCounter;

// The alpha test Glide is set to; every alpha-test call of the back end
// goes through these two, so that a draw can turn the test round for an
// alpha mask and put it back (RasteriserDraw.cpp).
struct GlideAlphaTest {
  int compare = 7;    // Glide compare code; 7 always (no test)
  int reference = 0;  // 0..255
};
extern GlideAlphaTest gAlphaTest;
void SetAlphaTestFunction(int compare);
void SetAlphaTestReference(int reference);

// Opaque blending unless it is set already: state 0, blend (4, 0, 4, 0) and
// the alpha test "greater than 250".
void SetOpaqueBlend();

// Inverted-alpha blending unless it is set already: state 1, no alpha test,
// blend (5, 1, 4, 0).
void SetInvertedAlphaBlend();

// The sorted polygon buffer, gSortBuffer, and texture memory, gTextureManagger.
#include "render/glide/SortBuffer.h"
#include "render/glide/TextureManagger.h"
