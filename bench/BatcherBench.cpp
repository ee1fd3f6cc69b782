// The OpenGL back end's triangle batcher on its own: a frame of a wood seen
// from the track, 1,000 trees of 48 faces each at 640 x 480, added triangle
// by triangle as the object pass adds them and drawn into a sink that keeps
// nothing, so the figure is the batcher's own work per frame: building the
// corners, the view tests, dropping what colours no pixel and sharing
// corners within a texture. No display needed:
//   ./grolvane_bench_batcher [--benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/opengl/PolygonManager.h"
#include "tests/render/NullPolygonSink.h"

namespace {

constexpr int kTrees = 1000;
constexpr int kRings = 4;    // rings of corners up a tree, the tip above them
constexpr int kSides = 6;    // corners per ring
constexpr int kTextures = 3;

// Draws nothing; the race display's 640 x 480 window with its near plane at 1.
class WoodSink : public NullPolygonSink {
 public:
  void DrawIndexedTriangles(const BatchVertex*, int, const uint16_t*, int indexCount,
                            TriangleStream) override {
    benchmark::DoNotOptimize(indexCount);
  }
  bool RacePixels(PixelMapping* out) override {
    *out = {320.0f, 320.0f, 240.0f, -240.0f, 0, 640, 0, 480, 1.0f};
    return true;
  }
};

struct Face {
  RasterVertex corner[3];
  int texture;
};

// A fixed scatter: the same wood every run.
float Next(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return float((*seed >> 8) & 0xFFFF) / 65536.0f;
}

// Trees 40 to 3,000 units away across a view a little wider than the
// screen, 60 units tall, as cones of rings; faces next to each other share
// their corners, texture coordinates included, as the object pass gives them.
std::vector<Face> Wood() {
  std::vector<Face> faces;
  uint32_t seed = 12345u;
  for (int t = 0; t < kTrees; ++t) {
    const float depth = 40.0f + 2960.0f * Next(&seed) * Next(&seed);
    const float across = (Next(&seed) * 2.4f - 1.2f) * depth;
    const float ground = -20.0f - 10.0f * Next(&seed);
    const float shade = 90.0f + 120.0f * Next(&seed);
    RasterVertex ring[kRings + 1][kSides];
    for (int r = 0; r <= kRings; ++r) {
      const float radius = r == kRings ? 0.0f : 18.0f * float(kRings - r) / kRings;
      for (int s = 0; s < kSides; ++s) {
        const float angle = 6.2831853f * float(s) / kSides;
        ring[r][s].Set(across + radius * std::cos(angle), ground + 15.0f * float(r),
                       depth + radius * std::sin(angle), float(s) / kSides, float(r) / kRings,
                       shade, shade, shade, 255.0f);
      }
    }
    for (int r = 0; r < kRings; ++r) {
      for (int s = 0; s < kSides; ++s) {
        const int n = (s + 1) % kSides;
        const int texture = t % kTextures;
        faces.push_back({{ring[r][s], ring[r][n], ring[r + 1][n]}, texture});
        faces.push_back({{ring[r][s], ring[r + 1][n], ring[r + 1][s]}, texture});
      }
    }
  }
  return faces;
}

void BM_BatchWoodFrame(benchmark::State& state) {
  gNearPlane = 1.0f;
  gFarPlane = 4000.0f;
  PolygonManager batcher(std::make_unique<WoodSink>());
  if (!batcher.Init()) {
    state.SkipWithError("no memory for the batcher");
    return;
  }
  batcher.menuMode = 0;
  const std::vector<Face> faces = Wood();
  for (auto _ : state) {
    batcher.Reset();
    batcher.SetMode(2);
    for (const Face& face : faces) {
      batcher.AddTriangle(&face.corner[0], &face.corner[1], &face.corner[2], face.texture);
    }
    batcher.Flush(2);
  }
  const double frames = double(state.iterations());
  state.counters["faces"] = double(faces.size());
  state.counters["dropped"] = double(batcher.counters.unseenTriangles) / frames;
  state.counters["vertices"] = double(batcher.counters.vertices) / frames;
}

}  // namespace

BENCHMARK(BM_BatchWoodFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
