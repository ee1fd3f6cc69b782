// A rasteriser that records instead of drawing, for the terrain drawing tests
// that need no display: the OpenGL back end's batcher with a recording sink
// in place of OpenGL. While a RecordingRasteriser lives, gRasteriser takes
// triangles as if its display were open (the back end's objects exist; the
// context handle is a token that nothing dereferences) and every triangle a
// flush draws is kept, camera-space corners and colours as the batcher
// passes them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/RasterVertex.h"
#include "render/Rasteriser.h"
#include "render/opengl/Opengl.h"
#include "render/opengl/PolygonManager.h"
#include "render/NullPolygonSink.h"

namespace terrain_test {

struct RecordedCorner {
  float x, y, z;       // camera space
  uint8_t r, g, b, a;  // colour as drawn
  float s, t;          // texture coordinates (t = 1 - v)
};

struct RecordedTriangle {
  int texture;
  RecordedCorner corner[3];
};

class TriangleRecorder final : public NullPolygonSink {
 public:
  explicit TriangleRecorder(std::vector<RecordedTriangle>* out) : out_(out) {}
  void BindTexture(int index) override { texture_ = index; }
  void DrawTriangles(const float* positions, const uint8_t* colours, const float* texCoords,
                     int vertexCount) override {
    for (int first = 0; first + 2 < vertexCount; first += 3) {
      RecordedTriangle triangle{texture_, {}};
      for (int k = 0; k < 3; ++k) {
        const int v = first + k;
        triangle.corner[k] = {positions[v * 3],   positions[v * 3 + 1], positions[v * 3 + 2],
                              colours[v * 4],     colours[v * 4 + 1],   colours[v * 4 + 2],
                              colours[v * 4 + 3], texCoords[v * 2],     texCoords[v * 2 + 1]};
      }
      out_->push_back(triangle);
    }
  }

 private:
  std::vector<RecordedTriangle>* out_;
  int texture_ = -1;
};

class RecordingRasteriser {
 public:
  RecordingRasteriser() {
    gPolygonManager = new PolygonManager(std::make_unique<TriangleRecorder>(&triangles));
    gPolygonManager->Init();
    gPolygonManager->menuMode = 0;  // the race display
    gOpengl = new Opengl;
    gHglrc = reinterpret_cast<GLContextHandle>(&contextToken_);
  }
  ~RecordingRasteriser() {
    delete gPolygonManager;
    gPolygonManager = nullptr;
    delete gOpengl;
    gOpengl = nullptr;
    gHglrc = nullptr;
  }
  RecordingRasteriser(const RecordingRasteriser&) = delete;
  RecordingRasteriser& operator=(const RecordingRasteriser&) = delete;

  // Draws (records) everything batched so far and returns all triangles
  // recorded since the last Take.
  std::vector<RecordedTriangle> Take() {
    gPolygonManager->FlushOpaque();
    gPolygonManager->FlushTranslucent();
    std::vector<RecordedTriangle> taken;
    taken.swap(triangles);
    return taken;
  }

  std::vector<RecordedTriangle> triangles;

 private:
  int contextToken_ = 0;
};

}  // namespace terrain_test
