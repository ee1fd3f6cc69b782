// The one vertex record of the game: meshes store it, terrain, particles, cars
// and the HUD fill it, and both rasteriser back ends read it.
#pragma once

#include <cstddef>
#include <cstdint>

// Clip bits of a camera-space point (x right, y down, z away from the viewer).
// The comparisons are strict: a point exactly on a side plane is inside.
enum : int16_t {
  CLIP_RIGHT = 1,   // x > z
  CLIP_LEFT = 2,    // x < -z, only when CLIP_RIGHT is clear
  CLIP_BELOW = 4,   // y > z
  CLIP_ABOVE = 8,   // y < -z, only when CLIP_BELOW is clear
  CLIP_NEAR = 16,   // z < gNearPlane
  CLIP_FAR = 32,    // z > gFarPlane, only when CLIP_NEAR is clear
};

struct RasterVertex {
  // Sets clipCode from x, y, z with all six bits; 0 = inside the view.
  void ComputeClipCode();
  // As ComputeClipCode without CLIP_FAR, so the sky dome is not cut at the far plane.
  void ComputeClipCodeNoFar();
  // invZ = 1 / z; sx, sy = x, y times invZ times gViewHalfWidth, gViewHalfHeight.
  // A z of 0 (or too small for 1 / z to be finite) gives invZ = 0 and sx = sy = 0.
  void Project();
  // Copies the clip code and the twelve floats; spare stays as it is.
  void Assign(const RasterVertex& other);
  // Sets position, texture coordinates and colour; clip code, screen position
  // and invZ stay as they are.
  void Set(float px, float py, float pz, float pu, float pv, float pr, float pg, float pb,
           float pa);

  int16_t clipCode = 0;  // CLIP_ bits
  int16_t spare = 0;     // not part of the clip code; Assign leaves it alone
  float x = 0.0f;        // model space inside a mesh, camera space once moved there
  float y = 0.0f;
  float z = 0.0f;
  float sx = 0.0f;       // projected position, pixels from the screen centre, x right
  float sy = 0.0f;       // y down
  float u = 0.0f;        // texture coordinates, 0..1 across the texture
  float v = 0.0f;        // v = 1 at the image's top row
  float invZ = 0.0f;     // 1 / z of the camera-space position
  float r = 0.0f;        // colour and alpha, 0..255 (255 = full)
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};
static_assert(sizeof(RasterVertex) == 52, "RasterVertex is the 52-byte vertex record");
static_assert(offsetof(RasterVertex, clipCode) == 0, "clip code first");
static_assert(offsetof(RasterVertex, spare) == 2, "16 spare bits after the clip code");
static_assert(offsetof(RasterVertex, x) == 4, "position at 4");
static_assert(offsetof(RasterVertex, sx) == 16, "screen position at 16");
static_assert(offsetof(RasterVertex, u) == 24, "texture coordinates at 24");
static_assert(offsetof(RasterVertex, invZ) == 32, "1/z at 32");
static_assert(offsetof(RasterVertex, r) == 36, "colour at 36");
static_assert(offsetof(RasterVertex, a) == 48, "alpha last");

// The clip bits of a bare camera-space point (bounding-box corners), all six.
int16_t ClipCodeOfPoint(float x, float y, float z);
