// The terrain objects of the sample event: (a) the per-frame object pass at
// 640 x 480 through the OpenGL back end (the walk of both draw trees, the
// transform, light and submission of every object in view, the animation
// step and the drawing of the batches and the water), from the busiest of a
// few views in the thickest wood, with the terrain drawn before it outside
// the timing; (b) TerrainObjectManagger::Load with
// GenerateShadowVolumes, as a race loads them. CPU time is the main
// thread's. Needs a display; runs in the generated data folder of the test
// run, or the one given:
//   xvfb-run -a ./grolvane_bench_objects [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchCamera.h"
#include "bench/BenchDisplay.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr char kEvent[] = "Terrain\\Single\\highmoor\\trophies\\quarry.cfg";
constexpr uint8_t kNoon = 1;

// The game window, the race display and the sample race loaded in the
// race's order: ground map, objects, terrain, shadow volumes.
bool OpenRace() {
  std::memset(&gGameConfig, 0, sizeof gGameConfig);
  if (!bench::OpenGameDisplay()) return false;
  ReadViewConfig();
  gRasteriser.SetDisplayMode(0);
  gRasteriser.ChangeResolution(640, 480, 32);
  if (LoadGroundMap(kEvent) != 0) return false;
  gTerrainObjectManagger.Load(kEvent, 0, kNoon);
  if (gFatalPending || gTerrainManagger.Load(kEvent, 0, kNoon) != 1) {
    std::fprintf(stderr, "needs the generated data folder\n");
    return false;
  }
  gTerrainObjectManagger.GenerateShadowVolumes();
  gGameLogic.recordedMode = MODE_TROPHY;  // the course is drawn
  return !gFatalPending;
}

// The middle of the 16 x 16 cell square holding the most conifers (map units).
void ThickestWood(float* column, float* row) {
  const TerrainObjectManagger& m = gTerrainObjectManagger;
  std::vector<int> trees(256, 0);
  for (int32_t i = 0; i < m.drawObjectCount; ++i) {
    const TerrainDrawObject* o = m.drawObjects[i];
    if (o->type != OBJECT_DRAW_FOLIAGE_A && o->type != OBJECT_DRAW_FOLIAGE_B) continue;
    ++trees[size_t((int(o->position.z) / 16 & 15) * 16 + (int(o->position.x) / 16 & 15))];
  }
  int best = 0;
  for (int k = 1; k < 256; ++k) best = trees[size_t(k)] > trees[size_t(best)] ? k : best;
  *column = float(best % 16 * 16 + 8);
  *row = float(best / 16 * 16 + 8);
}

// In the thickest wood, the view with the most objects in it: at the height
// of the crowns or over them, looking along the valley (+z or -z) or across
// it, a little down.
Camera BusiestWoodView(std::string* label) {
  float column = 0.0f, row = 0.0f;
  ThickestWood(&column, &row);
  Camera best;
  int32_t most = -1;
  for (float clearance : {30.0f, 60.0f}) {  // height steps
    for (float heading : {90.0f, 270.0f, 0.0f, 180.0f}) {
      gCamera = bench::Over(column, row, clearance, heading, 8.0f);
      gRasteriser.Clear();
      gTerrainObjectManagger.Draw();
      gRasteriser.SetRenderMode(10);
      gRasteriser.Flush(900);
      gRasteriser.FlushAndSwap();
      if (gTerrainObjectManagger.visibleCount > most) {
        most = gTerrainObjectManagger.visibleCount;
        best = gCamera;
        *label = "cell " + std::to_string(int(column)) + "," + std::to_string(int(row)) + " +" +
                 std::to_string(int(clearance)) + " heading " + std::to_string(int(heading));
      }
    }
  }
  return best;
}

// The object pass of one frame and the overlay mode after it, which draws
// the pending water. The terrain before it and the buffer swap after it
// (where the driver's threads fill the pixels) are outside the timing.
void BM_ObjectPassInTheWood(benchmark::State& state) {
  std::string view;
  gCamera = BusiestWoodView(&view);
  state.SetLabel(view);
  int64_t objectsDrawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    gRasteriser.Clear();
    gTerrainManagger.Draw(gCamera);
    state.ResumeTiming();
    gRasteriser.SetSortGroup(4);
    gTerrainObjectManagger.Draw();
    gRasteriser.SetSortGroup(0);
    gTerrainObjectManagger.Animate(1.0f);
    gRasteriser.SetRenderMode(10);
    gRasteriser.Flush(900);
    objectsDrawn += gTerrainObjectManagger.visibleCount;
    state.PauseTiming();
    gRasteriser.FlushAndSwap();
    state.ResumeTiming();
  }
  state.counters["objects"] =
      benchmark::Counter(double(objectsDrawn), benchmark::Counter::kAvgIterations);
}

// Loading the objects and darkening them by the terrain's lightmap. The
// textures of the previous load are freed outside the timing (a race
// leaves them to the rasteriser's clean-up); the terrain is loaded again at
// the end so that its textures exist for whatever runs next.
void BM_ObjectLoadWithShadowVolumes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    gTerrainObjectManagger.Unload();
    gRasteriser.FreeAllTextures();
    state.ResumeTiming();
    gTerrainObjectManagger.Load(kEvent, 0, kNoon);
    gTerrainObjectManagger.GenerateShadowVolumes();
  }
  gTerrainManagger.Unload();
  gTerrainManagger.Load(kEvent, 0, kNoon);
}

}  // namespace

BENCHMARK(BM_ObjectPassInTheWood)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectLoadWithShadowVolumes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  if (!OpenRace()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeTaj();
  gTerrainObjectManagger.Unload();
  gTerrainManagger.Unload();
  gRasteriser.Kill(1);
  return 0;
}
