// Inside our Glide: the emulated texture unit and the one-time log, shared by
// the drawing and texture files.
#pragma once

#include "platform/glide/Glide.h"

// Prints "Glide: <what>" to stderr the first time each text is given.
void GlideLogOnce(const char* what);

// The sampling state Glide keeps per unit, applied to the bound texture.
struct GlideSampling {
  int minFilter = 1;  // 0 point, 1 bilinear
  int magFilter = 1;
  int mipmap = 0;     // 0 off, 1 nearest level
  int clampS = 0;     // 0 wrap, 1 clamp
  int clampT = 0;

  bool operator==(const GlideSampling& other) const {
    return minFilter == other.minFilter && magFilter == other.magFilter && mipmap == other.mipmap &&
           clampS == other.clampS && clampT == other.clampT;
  }
};

// Draws the triangles waiting for a draw call; the texture unit calls it
// before the source or texture memory changes under them.
void GlideDrawWaiting();

// Binds the sourced texture (a white texel where none is sourced) with the
// sampling; sRange and tRange get the texel counts s and t span once.
void GlideTmuBindSource(const GlideSampling& sampling, float* sRange, float* tRange);
// Deletes every texture of the unit (the context is about to end).
void GlideTmuReset();
// The unit's size in bytes (24 MB unless a test set less).
void GlideTmuSetSize(FxU32 bytes);
