// One terrain frame of the sample event at 640 x 480 through the OpenGL back
// end: the sky dome, the quadtree walk and the cells it finds in view, the
// batcher's flush and the buffer swap. Needs a display; runs in the
// generated data folder of the test run, or the one given:
//   xvfb-run -a ./grolvane_bench_terrain_frame [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "bench/BenchCamera.h"
#include "bench/BenchDisplay.h"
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
  if (!bench::OpenGameDisplay()) return false;
  ReadViewConfig();
  gRasteriser.SetDisplayMode(0);
  gRasteriser.ChangeResolution(640, 480, 32);
  if (gTerrainManagger.Load(kEvent, 0, 1) != 1 || gFatalPending) {
    std::fprintf(stderr, "needs the generated data folder\n");
    return false;
  }
  return true;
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
  Frame(state, bench::Over(215.0f, 110.0f, 12.0f, 200.0f, 6.0f));
}

// High over the valley, much of the grid in view.
void BM_TerrainFrameOverTheValley(benchmark::State& state) {
  Frame(state, bench::Over(130.0f, 20.0f, 120.0f, 90.0f, 25.0f));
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
