// One terrain frame of the sample event at 640 x 480 through the OpenGL back
// end: the sky dome, the quadtree walk and the cells it finds in view, the
// batcher's flush and the buffer swap. Needs a display; runs in the
// generated data folder of the test run, or the one given:
//   xvfb-run -a ./grolvane_bench_terrain_frame [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr char kEvent[] = "Terrain\\Single\\highmoor\\trophies\\quarry.cfg";

// The game window, the race display and the sample terrain, for the whole run.
bool OpenRace() {
  std::memset(&gGameConfig, 0, sizeof gGameConfig);
  PlatformSetWindowProc(WindowProc);
  if (!PlatformInitVideo() || CreateGameWindow(640, 480) != 1 || gRasteriser.Start() != 1) {
    std::fprintf(stderr, "needs an X display\n");
    return false;
  }
  ReadViewConfig();
  gRasteriser.SetDisplayMode(0);
  gRasteriser.ChangeResolution(640, 480, 32);
  if (gTerrainManagger.Load(kEvent, 0, 1) != 1 || gFatalPending) {
    std::fprintf(stderr, "needs the generated data folder\n");
    return false;
  }
  return true;
}

// A camera over map point (column, row), `clearance` height steps above the
// ground, looking along the heading (degrees from +x toward +z) and pitched
// down by `dip` degrees.
Camera Over(float column, float row, float clearance, float heading, float dip) {
  const float cell = static_cast<float>(gTerrainManagger.cellSize);
  Camera camera;
  camera.position = {(column - 128.0f) * cell,
                     (TerrainHeightAt(column, row) + clearance) * gTerrainManagger.heightScale,
                     (row - 128.0f) * cell};
  const float h = heading * kDegreesToRadians;
  const float p = -dip * kDegreesToRadians;
  const Vec3 forward = {std::cos(p) * std::cos(h), std::sin(p), std::cos(p) * std::sin(h)};
  Vec3 right;
  Vec3 down;
  forward.CrossTo(&right, {0.0f, 1.0f, 0.0f});
  right.Normalize();
  forward.CrossTo(&down, right);
  Matrix4 view;
  const float rows[12] = {right.x,   right.y,   right.z,   0.0f,  // x: right
                          down.x,    down.y,    down.z,    0.0f,  // y: down
                          forward.x, forward.y, forward.z, 0.0f};
  std::memcpy(view.m, rows, sizeof rows);
  camera.SetMatrices(Matrix4{}, view);
  return camera;
}

void Frame(benchmark::State& state, const Camera& camera) {
  for (auto _ : state) {
    gRasteriser.Clear();
    gTerrainManagger.Draw(camera);
    gRasteriser.Flush(900);
    gRasteriser.FlushAndSwap();
  }
}

// A driver's view: low over the track, looking along it into the distance.
void BM_TerrainFrameOnTheTrack(benchmark::State& state) {
  Frame(state, Over(215.0f, 110.0f, 12.0f, 200.0f, 6.0f));
}

// High over the valley, much of the grid in view.
void BM_TerrainFrameOverTheValley(benchmark::State& state) {
  Frame(state, Over(130.0f, 20.0f, 120.0f, 90.0f, 25.0f));
}

}  // namespace

BENCHMARK(BM_TerrainFrameOnTheTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainFrameOverTheValley)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  if (!OpenRace()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gTerrainManagger.Unload();
  gRasteriser.Kill(1);
  return 0;
}
