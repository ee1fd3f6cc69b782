// Clip codes and perspective projection of the vertex record.

#include "render/RasterVertex.h"

#include <cfloat>
#include <cmath>

#include "render/Camera.h"

namespace {

// Bits 1 to 8: the four side planes x = +-z and y = +-z.
int16_t SideBits(float x, float y, float z) {
  int code = 0;
  if (x > z) {
    code |= CLIP_RIGHT;
  } else if (x < -z) {
    code |= CLIP_LEFT;
  }
  if (y > z) {
    code |= CLIP_BELOW;
  } else if (y < -z) {
    code |= CLIP_ABOVE;
  }
  return static_cast<int16_t>(code);
}

}  // namespace

int16_t ClipCodeOfPoint(float x, float y, float z) {
  int code = SideBits(x, y, z);
  if (z < gNearPlane) {
    code |= CLIP_NEAR;
  } else if (z > gFarPlane) {
    code |= CLIP_FAR;
  }
  return static_cast<int16_t>(code);
}

void RasterVertex::ComputeClipCode() { clipCode = ClipCodeOfPoint(x, y, z); }

void RasterVertex::ComputeClipCodeNoFar() {
  int code = SideBits(x, y, z);
  if (z < gNearPlane) code |= CLIP_NEAR;
  clipCode = static_cast<int16_t>(code);
}

void RasterVertex::Project() {
  // A point in the viewer's plane (or so close that 1 / z overflows) has no
  // screen position: it is reported at the centre with invZ 0, never inf or NaN.
  if (std::fabs(z) < FLT_MIN) {
    invZ = 0.0f;
    sx = 0.0f;
    sy = 0.0f;
    return;
  }
  invZ = 1.0f / z;
  sx = x * invZ * gViewHalfWidth;
  sy = y * invZ * gViewHalfHeight;
}

void RasterVertex::Assign(const RasterVertex& other) {
  clipCode = other.clipCode;
  x = other.x;
  y = other.y;
  z = other.z;
  sx = other.sx;
  sy = other.sy;
  u = other.u;
  v = other.v;
  invZ = other.invZ;
  r = other.r;
  g = other.g;
  b = other.b;
  a = other.a;
}

void RasterVertex::Set(float px, float py, float pz, float pu, float pv, float pr, float pg,
                       float pb, float pa) {
  x = px;
  y = py;
  z = pz;
  u = pu;
  v = pv;
  r = pr;
  g = pg;
  b = pb;
  a = pa;
}
