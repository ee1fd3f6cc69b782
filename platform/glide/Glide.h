// Our own Glide 2.x: the calls the Glide back end makes, drawn with OpenGL
// on the game window. Only the back end in render/glide/ includes this.
//
// Screen: vertices in pixels with the origin at the top left; w = 1/oow is
// the depth the W-buffer compares and the perspective divisor of the
// texture coordinates; colours and 1/w are interpolated linearly on the screen.
// Numeric arguments keep Glide's codes (listed with each call); arguments
// outside the combinations the game uses are logged once and ignored.
#pragma once

#include <cstdint>

struct PlatformWindow;

using FxU8 = uint8_t;
using FxU32 = uint32_t;
using FxI32 = int32_t;
using FxBool = int;  // 0 false, anything else true
using GrColor_t = FxU32;  // packed 0xAABBGGRR: red in the lowest byte (colour format 1)
using GrFog_t = FxU8;
using GrChipID_t = int;
using GrBuffer_t = int;  // 0 front, 1 back
using GrLOD_t = int;  // 0 (256 texels) to 8 (1 texel) along the longer side
using GrAspectRatio_t = int;  // 0 (8:1, wide) .. 3 (1:1) .. 6 (1:8, tall)
using GrTextureFormat_t = int;

constexpr int GR_FOG_TABLE_SIZE = 64;

// Glide's texel formats this replacement decodes.
enum : int {
  GR_TEXFMT_ALPHA_8 = 2,       // white with the byte as alpha
  GR_TEXFMT_ARGB_8332 = 8,     // alpha in the high byte, red 3, green 3, blue 2 bits
  GR_TEXFMT_RGB_565 = 10,
  GR_TEXFMT_ARGB_1555 = 11,
  GR_TEXFMT_ARGB_4444 = 12,
};

enum : int { GR_MIPMAPLEVELMASK_BOTH = 3 };
enum : int { GR_LFB_SRC_FMT_565 = 0 };
enum : int { GR_BUFFER_FRONTBUFFER = 0, GR_BUFFER_BACKBUFFER = 1 };

struct GrTmuVertex {
  float sow = 0;  // s / w, s in texels of the aspect's range (256 along the longer side)
  float tow = 0;  // t / w, row 0 at t = 0
  float oow = 0;  // 1 / w for this texture unit
};

struct GrVertex {
  float x = 0, y = 0;  // pixels from the top-left corner
  float ooz = 0;       // not used: depth is the W-buffer's
  float r = 0, g = 0, b = 0, a = 0;  // 0..255
  float oow = 0;       // 1 / w, w > 0
  GrTmuVertex tmuvtx[1];
};

struct GrTexInfo {
  GrLOD_t smallLod = 0;
  GrLOD_t largeLod = 0;
  GrAspectRatio_t aspectRatio = 3;
  GrTextureFormat_t format = GR_TEXFMT_RGB_565;
  const void* data = nullptr;  // every level packed, largest first, 16-bit texels little-endian
};

struct GrTMUConfig_t {
  int tmuRev = 0;
  int tmuRam = 0;  // megabytes
};
struct GrVoodooConfig_t {
  int fbRam = 0;  // megabytes of frame buffer
  int fbiRev = 0;
  int nTexelfx = 0;
  FxBool sliDetect = 0;
  GrTMUConfig_t tmuConfig[1];
};
struct GrSstBoard {
  int type = 0;
  union {
    GrVoodooConfig_t VoodooConfig;
  } sstBoard = {};
};
struct GrHwConfiguration {
  int num_sst = 0;
  GrSstBoard SSTs[1];
};

// ---------------------------------------------------------------------------
// Set-up and shut-down

// Makes the OpenGL 3.0+ compatibility context on the game window (the oldest
// live window); there is none without a display or a window.
void grGlideInit();
// False (num_sst 0) when there is no context of at least OpenGL 3.0; else one
// board of 4 MB frame buffer and 24 MB texture memory (see the test hook).
FxBool grSstQueryHardware(GrHwConfiguration* hw);
void grSstSelect(int board);
// Sizes the window by the resolution code (3 512x384, 6 640x400, 7 640x480,
// 8 800x600, the other Glide codes likewise) and makes the two colour
// buffers and the depth buffer, cleared. window nullptr means the game
// window. Colour format 1, origin 0 (top left), 2 colour buffers and 1
// auxiliary buffer are what it supports; false for anything else or when
// there is no context.
FxBool grSstWinOpen(PlatformWindow* window, int resolution, int refresh, int colourFormat,
                    int origin, int colourBuffers, int auxBuffers);
void grSstWinClose();
// 2 (deactivate) and every other code: no effect.
FxBool grSstControl(FxU32 code);
// Ends the context; texture memory is gone.
void grGlideShutdown();

// ---------------------------------------------------------------------------
// Render state

// 0 off, 2 W-buffer.
void grDepthBufferMode(int mode);
// Compare codes: 0 never, 1 less, 2 equal, 3 less-or-equal, 4 greater,
// 5 not-equal, 6 greater-or-equal, 7 always.
void grDepthBufferFunction(int compare);
void grDepthMask(FxBool on);
void grAlphaTestFunction(int compare);
void grAlphaTestReferenceValue(FxU8 value);  // against alpha 0..255
// Factors: 0 zero, 1 source alpha, 4 one, 5 one minus source alpha.
void grAlphaBlendFunction(int rgbSource, int rgbDest, int alphaSource, int alphaDest);
// (3, 1, 0, 1, 0) texture x vertex colour; (4, 8, 0, 1, 0) texture + vertex colour.
void grColorCombine(int function, int factor, int local, int other, FxBool invert);
// (3, 4, 1, 0, 0) vertex alpha x texture alpha.
void grAlphaCombine(int function, int factor, int local, int other, FxBool invert);
// (0, 1, 0, 1, 0, 0, 0) texture unchanged.
void grTexCombine(GrChipID_t tmu, int rgbFunction, int rgbFactor, int alphaFunction,
                  int alphaFactor, FxBool rgbInvert, FxBool alphaInvert);
// 0 point sampled, 1 bilinear.
void grTexFilterMode(GrChipID_t tmu, int minFilter, int magFilter);
// 0 wrap, 1 clamp.
void grTexClampMode(GrChipID_t tmu, int sMode, int tMode);
// 0 off, 1 nearest level; the blend flag is not used.
void grTexMipMapMode(GrChipID_t tmu, int mode, FxBool lodBlend);
void grCullMode(int mode);      // no effect
void grDitherMode(int mode);    // no effect
void grHints(int type, FxU32 flags);  // no effect
void grRenderBuffer(GrBuffer_t buffer);
// 0 off, 2 by the fog table.
void grFogMode(int mode);
void grFogColorValue(GrColor_t colour);
void grFogTable(const GrFog_t table[GR_FOG_TABLE_SIZE]);
// The w entry i of the fog table stands for: 2^(3 + i/4) / (8 - i mod 4).
float guFogTableIndexToW(int index);
// Entry i := 255 (1 - exp(-(density w_i)^2)), truncated.
void guFogGenerateExp2(GrFog_t table[GR_FOG_TABLE_SIZE], float density);

// ---------------------------------------------------------------------------
// Drawing

void grDrawTriangle(const GrVertex* a, const GrVertex* b, const GrVertex* c);
// A convex polygon, as a fan from the first vertex; fewer than 3 draw nothing.
void grDrawPolygonVertexList(int count, const GrVertex vertices[]);
void grDrawLine(const GrVertex* a, const GrVertex* b);
void grDrawPoint(const GrVertex* a);
// Clears the render buffer to the colour and, when the depth mask is on, the
// depth buffer to depth / 0xFFFF (0xFFFF is the far end).
void grBufferClear(GrColor_t colour, FxU8 alpha, FxU32 depth);
// Shows the back buffer and exchanges the buffers; both keep their contents.
void grBufferSwap(int interval);

// ---------------------------------------------------------------------------
// Texture memory: one emulated texture unit, textures keyed by start address

FxU32 grTexMinAddress(GrChipID_t tmu);  // 0
FxU32 grTexMaxAddress(GrChipID_t tmu);  // the texture memory's size
// Bytes of texture memory the chain from the largest to the smallest level
// takes, each level rounded up to 8 bytes.
FxU32 grTexTextureMemRequired(FxU32 evenOdd, const GrTexInfo* info);
// Copies every level; the textures overlapping the range are gone. A range
// beyond texture memory, or bad codes, download nothing.
void grTexDownloadMipMap(GrChipID_t tmu, FxU32 startAddress, FxU32 evenOdd, const GrTexInfo* info);
// Draws from now on with the texture at the address (white where none starts
// there), its s and t ranges from the info's aspect.
void grTexSource(GrChipID_t tmu, FxU32 startAddress, FxU32 evenOdd, const GrTexInfo* info);

// ---------------------------------------------------------------------------
// Frame buffer: 16-bit 5-6-5 pixels, top-left origin, clipped to the buffer

FxBool grLfbWriteRegion(GrBuffer_t buffer, FxU32 x, FxU32 y, int sourceFormat, FxU32 width,
                        FxU32 height, FxI32 strideBytes, const void* pixels);
// Pixels outside the buffer are left as they are in the destination.
FxBool grLfbReadRegion(GrBuffer_t buffer, FxU32 x, FxU32 y, FxU32 width, FxU32 height,
                       FxU32 strideBytes, void* pixels);

// ---------------------------------------------------------------------------
// Tests

// The board's memory from the next grSstQueryHardware on (4 and 24 at start).
void GlideTestSetBoardMemory(int frameBufferMb, int textureMb);
// On: every vertex drawn from then on has its t negated, which turns each
// texture upside down (a back end that forgot its own negation); off at start.
void GlideTestMirrorT(bool on);
// Tests: from the next grGlideInit on, the W-buffer is written by each pixel
// as on a display without clip control.
void GlideTestWBufferPerPixel(bool on);
// The OpenGL version string of the context; empty without one.
const char* GlideContextVersion();
