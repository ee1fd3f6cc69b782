// Sutherland-Hodgman clipping against the six planes of the view.

#include "render/ViewClip.h"

#include "core/Log.h"
#include "render/Camera.h"

namespace {

// The planes in the order they are cut.
constexpr int kPlaneOrder[6] = {CLIP_FAR, CLIP_NEAR, CLIP_ABOVE, CLIP_BELOW, CLIP_LEFT,
                                CLIP_RIGHT};

// The fraction along P -> Q where the edge meets the plane. A zero
// denominator (an edge parallel to the plane, which a consistent pair of
// clip codes never gives) takes P itself rather than a division by zero.
float Crossing(float numerator, float denominator) {
  return denominator == 0.0f ? 0.0f : numerator / denominator;
}

// The point of edge P -> Q on the plane, exactly on it.
RasterVertex Intersect(const RasterVertex& p, const RasterVertex& q, int plane) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  const float dz = q.z - p.z;
  float t = 0.0f;
  switch (plane) {
    case CLIP_RIGHT: t = Crossing(p.z - p.x, dx - dz); break;
    case CLIP_LEFT: t = Crossing(p.z + p.x, -dz - dx); break;
    case CLIP_BELOW: t = Crossing(p.z - p.y, dy - dz); break;
    case CLIP_ABOVE: t = Crossing(p.z + p.y, -dz - dy); break;
    case CLIP_NEAR: t = Crossing(gNearPlane - p.z, dz); break;
    default: t = Crossing(gFarPlane - p.z, dz); break;
  }
  RasterVertex i;
  i.x = p.x + t * dx;
  i.y = p.y + t * dy;
  i.z = p.z + t * dz;
  switch (plane) {
    case CLIP_RIGHT: i.x = i.z; break;
    case CLIP_LEFT: i.x = -i.z; break;
    case CLIP_BELOW: i.y = i.z; break;
    case CLIP_ABOVE: i.y = -i.z; break;
    case CLIP_NEAR: i.z = gNearPlane; break;
    default: i.z = gFarPlane; break;
  }
  i.u = p.u + t * (q.u - p.u);
  i.v = p.v + t * (q.v - p.v);
  i.r = p.r + t * (q.r - p.r);
  i.g = p.g + t * (q.g - p.g);
  i.b = p.b + t * (q.b - p.b);
  i.a = p.a + t * (q.a - p.a);
  i.ComputeClipCode();
  return i;
}

}  // namespace

int ClipToView(RasterVertex* slots, bool* needsProjection, int count, int orCodes, int* first) {
  *first = 0;
  if (count > VIEW_CLIP_HALF) {
    LogPrint("ClipToView: a polygon of %d vertices refused\n", count);
    return 0;
  }
  int in = 0;  // first slot of the pass's input
  for (int plane : kPlaneOrder) {
    if ((orCodes & plane) == 0) continue;
    const int out = VIEW_CLIP_HALF - in;
    int written = 0;
    for (int k = 0; k < count; ++k) {
      const int a = in + k;
      const int b = in + (k + 1) % count;
      const bool aInside = (slots[a].clipCode & plane) == 0;
      const bool bInside = (slots[b].clipCode & plane) == 0;
      const int needed = (aInside ? 1 : 0) + (aInside != bInside ? 1 : 0);
      if (written + needed > VIEW_CLIP_HALF) {
        LogPrint("ClipToView: a polygon of more than %d vertices refused\n", VIEW_CLIP_HALF);
        return 0;
      }
      if (aInside) {
        slots[out + written] = slots[a];
        needsProjection[out + written] = needsProjection[a];
        ++written;
      }
      if (aInside != bInside) {
        slots[out + written] = Intersect(slots[a], slots[b], plane);
        needsProjection[out + written] = true;
        orCodes |= slots[out + written].clipCode;
        ++written;
      }
    }
    in = out;
    count = written;
  }
  if (count < 3) return 0;
  for (int k = in; k < in + count; ++k) {
    if (needsProjection[k]) slots[k].Project();
  }
  *first = in;
  return count;
}
