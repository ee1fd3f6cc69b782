// TerrainManagger::Load of the sample terrain without a display: settings,
// grids, lighting (with the self-shadow pass of the morning and evening sun),
// the quadtree build and the sky dome. Run from the generated data folder, or
// give it: ./grolvane_bench_terrain [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/Log.h"
#include "platform/Platform.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";

// Argument: the time of day (0 morning, 1 noon, 2 evening, 3 night), dry weather.
void BM_TerrainLoad(benchmark::State& state) {
  const uint8_t timeOfDay = uint8_t(state.range(0));
  auto terrain = std::make_unique<TerrainManagger>();
  for (auto _ : state) {
    if (terrain->Load(kEvent, 0, timeOfDay) != 1) {
      state.SkipWithError("the sample terrain did not load");
      break;
    }
    terrain->Unload();
  }
}
BENCHMARK(BM_TerrainLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  PlatformForgetDirectories();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return gFatalPending ? 1 : 0;
}
