// One frame of the sample race through Engine::Frame at 640 x 480, built
// once per back end from this source: grolvane_bench_frame_gl links the
// OpenGL back end, grolvane_bench_frame_glide the Glide one over our Glide
// 2.x. The car stands settled on the plain east of the farm in the chase
// view; each iteration is a whole frame (car steps on a fake clock, terrain,
// objects, car, HUD, the swap), with the heap allocations per frame once
// 150 frames have run untimed (the first frames load the HUD's picture and
// let the GL driver build the shaders of each new state). Compare the two
// programs' times: the Glide frame should take at most twice the OpenGL one.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/grolvane_bench_frame_gl data
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/grolvane_bench_frame_glide data
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/AllocationCounter.h"
#include "bench/BenchSampleRace.h"
#include "render/Rasteriser.h"

namespace {

constexpr int kWarmUpFrames = 150;

void RunFrame() {
  bench::gFakeTick += bench::kFrameMs;
  gEngine.Frame();
}

void BM_SampleRaceFrame(benchmark::State& state) {
  size_t allocations = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    RunFrame();
    allocations += gAllocations - before;
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.SetLabel(gGlideBuild ? "Glide" : "OpenGL");
}

}  // namespace

// CPU time of the whole process: the GL driver rasterises on threads of its own.
BENCHMARK(BM_SampleRaceFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  if (bench::LoadSettledSampleRace(1) == nullptr) return 1;
  for (int i = 0; i < kWarmUpFrames; ++i) RunFrame();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::CloseSampleRace();
  return 0;
}
