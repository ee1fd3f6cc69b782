// A recording stand-in for our Glide library: tests of the Glide back end
// link grolvane_glide_recorder in place of grolvane_glide2x. Every gr* and gu*
// call is kept in order with its arguments, the vertices it drew, the texels
// it downloaded or wrote and the render state it drew with. It needs no
// display. The board is scripted (present, memory sizes, whether the window
// opens); texture memory and the two 16-bit colour buffers are modelled, so a
// test can read back what a download placed where and what a frame-buffer
// write left in a buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/glide/Glide.h"

namespace glide_recorder {

// The render state the calls have set, as Glide codes.
struct State {
  int depthMode = 0;      // 0 off, 2 W-buffer
  int depthCompare = 1;   // compare codes as grDepthBufferFunction's
  int depthMask = 1;
  int alphaCompare = 7;
  int alphaReference = 0;
  int blend[4] = {4, 0, 4, 0};  // rgb source, rgb dest, alpha source, alpha dest
  int colourCombine[5] = {3, 1, 0, 1, 0};
  int fogMode = 0;        // 0 off, 2 table
  GrColor_t fogColour = 0;
  GrFog_t fogTable[GR_FOG_TABLE_SIZE] = {};
  int mipmapMode = 0;
  int renderBuffer = GR_BUFFER_BACKBUFFER;
  bool sourced = false;   // a grTexSource since the last reset
  FxU32 sourceAddress = 0;
  GrTexInfo sourceInfo;   // data pointer cleared
};

struct Call {
  std::string name;              // "grDrawTriangle"
  std::vector<long long> args;   // the numeric arguments, in order
  std::vector<GrVertex> vertices;  // the vertices drawn (draw calls)
  State state;                   // the state after the call: for a draw, the one it drew with
  FxU32 address = 0;             // texture calls: the start address
  GrTexInfo info;                // texture calls: the info, data pointer cleared
  std::vector<uint8_t> bytes;    // downloads: the host texels; LFB writes: the rows, packed

  // "name(arg,arg,...)", the numeric arguments in decimal.
  std::string Text() const;
  bool IsDraw() const;
};

// The board the next grSstQueryHardware and grSstWinOpen see.
struct Board {
  bool present = true;       // grSstQueryHardware finds it
  int frameBufferMb = 4;
  int textureMb = 24;        // grTexMaxAddress is this many MB
  bool windowOpens = true;   // grSstWinOpen succeeds (for a known resolution)
};

// One texture resident in texture memory: the latest download over its range.
struct Resident {
  FxU32 start = 0;
  FxU32 end = 0;  // one past its last byte
  GrTexInfo info;
  std::vector<uint8_t> texels;
};

extern Board board;
extern std::vector<Call> calls;
// False: calls still change the state, texture memory and buffers but are
// not kept (a benchmark's frames allocate nothing).
extern bool keepCalls;

// Forgets every call, the state, the window, texture memory and the board's
// script (back to the defaults above); calls are kept again.
void Reset();
// Forgets the calls only.
void ClearCalls();

// The calls of that name, in order.
std::vector<const Call*> Named(const std::string& name);
// Every call's Text(), in order; with a prefix, only the calls whose name starts with it.
std::vector<std::string> Texts(const std::string& prefix = "");
// The draw calls (triangles, polygons, lines, points), in order.
std::vector<const Call*> Draws();

// Texture memory, by start address.
const std::vector<Resident>& TextureMemory();
// The open window's size (0 x 0 when closed) and a colour buffer's 5-6-5
// pixels, top row first.
int WindowWidth();
int WindowHeight();
const std::vector<uint16_t>& ColourBuffer(GrBuffer_t buffer);

}  // namespace glide_recorder
