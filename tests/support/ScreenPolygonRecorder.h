// The Glide build's rasteriser seen from the drawing code: a test double of
// every Rasteriser operation (with gGlideBuild true) that keeps the screen
// polygons the shared drawing code submits, vertex by vertex, instead of
// drawing them (the operations it does not record are in
// RecordingRasteriserIdle.cpp). Linked in place of a back end, with the Glide
// build's mesh renderers (render/glide/MeshRenderer.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "render/RasterVertex.h"

namespace screen_polygons {

enum Kind {
  TRIANGLE,              // Rasteriser::DrawTriangle
  TRANSLUCENT_TRIANGLE,  // Rasteriser::DrawTranslucentTriangle
  POLYGON,               // Rasteriser::DrawPolygon
  SCREEN_POLYGON,        // Rasteriser::DrawScreenPolygon
  CLIPPED_POLYGON,       // Rasteriser::DrawClippedPolygon
  POINT,                 // Rasteriser::DrawPoint
};

struct Submitted {
  Kind kind;
  int texture;                        // -1 for points
  int sortGroup;                      // the last SetSortGroup code before it
  std::vector<RasterVertex> vertices;  // copies as submitted
};

// Everything submitted since the last Clear, in order.
extern std::vector<Submitted> gSubmitted;
// Rasteriser::LoadTexture calls in order, with the half-size request each found.
struct TextureLoad {
  std::string path;
  bool halve;
};
extern std::vector<TextureLoad> gTextureLoads;
void Clear();

// A submitted vertex lies on the screen: within the view's half sizes of its
// centre, and in front, no nearer than the near plane.
inline ::testing::AssertionResult OnScreen(const RasterVertex& v) {
  const float slack = 0.01f;
  if (!(v.invZ > 0.0f) || v.invZ > 1.0f / gNearPlane + slack ||
      std::fabs(v.sx) > gViewHalfWidth + slack || std::fabs(v.sy) > gViewHalfHeight + slack) {
    return ::testing::AssertionFailure()
           << "screen (" << v.sx << ", " << v.sy << ") 1/z " << v.invZ;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace screen_polygons
