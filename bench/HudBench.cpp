// The HUD through the OpenGL back end at 640 x 480 with the sample HUD
// data: Hud::Frame of the race display in a trophy race (dial, compass,
// switch panel, gate needles and all three panels) and of the map overview;
// the first frame after a screen switch (the race display and the map
// overview taking turns, so every frame uploads its picture); and building
// a Hud. Counters: "cpu_ms" the CPU time of Hud::Frame (the frame's clear,
// flush and swap are outside it), "allocs" the heap allocations per frame
// after the first (must be 0 for the steady screens). Needs a display; runs
// in the generated data folder of the test run, or the one given:
//   xvfb-run -a ./grolvane_bench_hud [--benchmark options] [data folder]
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/AllocationCounter.h"
#include "bench/BenchDisplay.h"
#include "car/CarManagger.h"
#include "core/CfgList.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Vec3.h"
#include "hud/Hud.h"
#include "physics/CarPhysics.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr char kMap[] = "terrain/single/highmoor/textures/High_Moor.map";

enum Screen { RACE_DISPLAY = 0, MAP_OVERVIEW = 1, SWITCHING = 2 };

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

std::unique_ptr<CarPhysics> gCar;
std::unique_ptr<Hud> gHud;

// A trophy race at its third of five gates, every lamp lit.
bool SetUpRace() {
  if (!bench::OpenGameDisplay()) return false;
  gOptions.Set("Width", "640");
  gOptions.Set("Height", "480");
  gRasteriser.SetDisplayMode(0);
  SetHudAnchors();
  CopyName(gGameConfig.trackConfigPath, kEvent);
  CopyName(gGameConfig.textureMapPath, kMap);
  gGameLogic.gameMode = MODE_TROPHY;
  gCheckpointTable.count = 5;
  gCheckpointTable.currentGate = 2;
  gGameLogic.record.Init(kEvent);
  gGameLogic.record.current[2] = {754000, 12, 2345};
  gCameraView = 0;
  gShiftRequest = 3;
  gDriveSwitches = DRIVE_FRONT_DIFFERENTIAL | DRIVE_REAR_DIFFERENTIAL | DRIVE_CENTRE;
  gLowRange = 1;
  gHandbrake = HANDBRAKE_ON;
  gHudSpeed = 87;
  gHudNeedleAngle = 2.0f;
  gCar = std::make_unique<CarPhysics>();
  gCar->position = Vec3{390.0f, 0.0f, 420.0f};
  gHud = std::make_unique<Hud>();
  if (gFatalPending) {
    std::fprintf(stderr, "needs the generated data folder\n");
    return false;
  }
  return true;
}

void BM_HudFrame(benchmark::State& state) {
  const Screen screen = static_cast<Screen>(state.range(0));
  const Vec3 view{0.6f, 0.0f, 0.8f};
  size_t allocations = 0;
  double cpuMs = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    gRasteriser.Clear();
    const uint8_t shown = screen == RACE_DISPLAY                   ? HUD_SCREEN_RACE
                          : screen == MAP_OVERVIEW || frames % 2 ? HUD_SCREEN_MAP
                                                                   : HUD_SCREEN_RACE;
    const size_t before = gAllocations;
    const double start = ThreadCpuMs();
    gHud->Frame(*gCar, view, shown);
    cpuMs += ThreadCpuMs() - start;
    if (frames > 0) allocations += gAllocations - before;
    ++frames;
    gRasteriser.FlushAndSwap();
  }
  state.counters["cpu_ms"] = frames > 0 ? cpuMs / double(frames) : 0.0;
  state.counters["allocs"] = frames > 1 ? double(allocations) / double(frames - 1) : 0.0;
}

void BM_HudConstruction(benchmark::State& state) {
  double cpuMs = 0.0;
  int64_t builds = 0;
  for (auto _ : state) {
    const double start = ThreadCpuMs();
    auto hud = std::make_unique<Hud>();
    cpuMs += ThreadCpuMs() - start;
    ++builds;
    benchmark::DoNotOptimize(hud.get());
  }
  state.counters["cpu_ms"] = builds > 0 ? cpuMs / double(builds) : 0.0;
}

}  // namespace

BENCHMARK(BM_HudFrame)->ArgName("screen")->Arg(RACE_DISPLAY)->Arg(MAP_OVERVIEW)->Arg(SWITCHING);
BENCHMARK(BM_HudConstruction)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  if (!SetUpRace()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gHud.reset();
  gCar.reset();
  gRasteriser.Kill(0);
  return 0;
}
