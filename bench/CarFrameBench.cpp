// The sample car's share of a frame at 640 x 480 through the OpenGL back end:
// the sample race loaded by the engine, the car standing on the plain in the
// chase view (0) and the in-car view (4) and driving round on the plain in the
// chase view. Each case is timed as the car alone (UpdateCamera, Render, the
// batcher's flush and the swap), as the whole frame (terrain, car, objects)
// and as the same frame without the car; the car's cost is whole minus
// without. Counters: "render_ms" (car alone) the CPU time of Render up to its
// return, before the frame's flush; "allocs" the heap allocations per frame
// after the first in UpdateCamera and the drawing calls (must be 0). The
// meshes' vertex and face (triangle) counts are printed first. Needs a
// display; runs in the generated data folder of the test run, or the one given:
//   xvfb-run -a ./grolvane_bench_car_frame [--benchmark options] [data folder]
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "bench/AllocationCounter.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchSampleRace.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using bench::gFakeTick;
using bench::kFrameMs;

enum Case { STANDING_CHASE = 0, STANDING_IN_CAR = 1, DRIVING_CHASE = 2 };
enum Part { CAR_ALONE = 0, WHOLE_FRAME = 1, WITHOUT_CAR = 2 };

CarManagger* gCar = nullptr;

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// One frame of the car's fixed steps; the frame time is steady.
void Simulate(int frames) { bench::SimulateFrames(gCar, frames); }

// The sample race with the car settled on the plain east of the farm.
bool OpenRace() {
  gCar = bench::LoadSettledSampleRace(0);
  if (gCar == nullptr) return false;
  gBrake = 0;
  return true;
}

// The car standing, or driving round at a third of the throttle and lock.
void SetUpCase(Case c) {
  gCameraView = c == STANDING_IN_CAR ? 4 : 0;
  const bool driving = c == DRIVING_CHASE;
  gThrottle = driving ? CONTROL_MAX / 3 : 0;
  gSteering = driving ? CONTROL_MAX / 3 : 0;
  gBrake = driving ? 0 : CONTROL_MAX;
  Simulate(driving ? 200 : 60);  // up to speed, or at rest; the camera view blended in
  for (int i = 0; i < 60; ++i) gCar->UpdateCamera();
}

// CPU milliseconds of the parts of the frames drawn so far.
struct PartTimes {
  double terrain = 0.0, car = 0.0, objects = 0.0, flush = 0.0;
};

void DrawScene(bool withCar, PartTimes* times) {
  const Camera camera = gCamera;
  double start = ThreadCpuMs();
  gTerrainManagger.Draw(gCamera);
  times->terrain += ThreadCpuMs() - start;
  start = ThreadCpuMs();
  if (withCar) gCar->Render();
  times->car += ThreadCpuMs() - start;
  start = ThreadCpuMs();
  if (gCameraView == 4) gNearPlane = 17.0f;
  gRasteriser.SetSortGroup(4);
  gCamera = camera;
  gTerrainObjectManagger.Draw();
  gRasteriser.SetSortGroup(0);
  gNearPlane = 1.0f;
  times->objects += ThreadCpuMs() - start;
}

void BM_CarFrame(benchmark::State& state) {
  const Case c = static_cast<Case>(state.range(0));
  const Part part = static_cast<Part>(state.range(1));
  SetUpCase(c);
  const bool driving = c == DRIVING_CHASE;
  size_t allocations = 0;
  double renderMs = 0.0;
  PartTimes times;
  int64_t frames = 0;
  bool first = true;
  for (auto _ : state) {
    if (driving) {  // the car moves on between the measured frames
      state.PauseTiming();
      Simulate(1);
      state.ResumeTiming();
    }
    gRasteriser.Clear();
    const size_t before = gAllocations;
    gCar->UpdateCamera();
    if (part == CAR_ALONE) {
      const double start = ThreadCpuMs();
      gCar->Render();
      renderMs += ThreadCpuMs() - start;
    } else {
      DrawScene(part == WHOLE_FRAME, &times);
    }
    if (!first) allocations += gAllocations - before;
    first = false;
    ++frames;
    // The overlay pass (render mode 10) draws what was queued translucent:
    // the glass and the particles.
    const double flushStart = ThreadCpuMs();
    gRasteriser.SetRenderMode(10);
    gRasteriser.Flush(900);
    gRasteriser.FlushAndSwap();
    gRasteriser.SetRenderMode(0);
    times.flush += ThreadCpuMs() - flushStart;
  }
  state.counters["particles"] = gEngine.particles.count;
  state.counters["allocs"] = frames > 1 ? double(allocations) / double(frames - 1) : 0.0;
  const double n = frames > 0 ? double(frames) : 1.0;
  if (part == CAR_ALONE) state.counters["render_ms"] = renderMs / n;
  if (part != CAR_ALONE) {
    state.counters["terrain_ms"] = times.terrain / n;
    state.counters["objects_ms"] = times.objects / n;
  }
  if (part == WHOLE_FRAME) state.counters["car_ms"] = times.car / n;
  state.counters["flush_ms"] = times.flush / n;
  gThrottle = gSteering = 0;
}

void CarFrameArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"case", "part"});
  for (int c : {STANDING_CHASE, STANDING_IN_CAR, DRIVING_CHASE}) {
    for (int p : {CAR_ALONE, WHOLE_FRAME, WITHOUT_CAR}) b->Args({c, p});
  }
}

void PrintMeshes() {
  const struct {
    const char* name;
    const Mesh& mesh;
  } meshes[] = {{"body (Auto)", gCar->body}, {"wheel (kerek)", gCar->wheel},
                {"interior (Belsonezet)", gCar->interior}};
  for (const auto& m : meshes) {
    std::printf("%-22s %5d vertices %5d faces\n", m.name, m.mesh.vertexCount, m.mesh.faceCount);
  }
}

}  // namespace

BENCHMARK(BM_CarFrame)->Apply(CarFrameArgs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  if (!OpenRace()) return 1;
  PrintMeshes();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::CloseSampleRace();
  return 0;
}
