// Laying out a menu screen and drawing its values again, on the sample menus
// (the densest screen of Cfg/Menu.cfg: the most fields and items) through a
// recording rasteriser, so no display is needed:
//   BM_BuildScreen        FrontEnd::BuildScreen: the background picture read
//                         and uploaded, the layout and the values. Goal: 1 ms.
//   BM_ShowOptionValues   the values, tables and pointer drawn again, as a
//                         frame does after an option changed; "allocs" is the
//                         heap allocations per call (must be 0).
// The data folder is only read. Run from anywhere:
//   ./grolvane_bench_menu_screen [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/AllocationCounter.h"
#include "core/Files.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "terrain/DrawRecorder.h"

namespace {

FrontEnd* gMenu = nullptr;

// The screen with the most option fields and items.
int DensestScreen(const FrontEnd& menu) {
  int densest = 0, most = -1;
  for (int n = 0; n < MENU_SCREEN_COUNT; ++n) {
    const MenuScreen& s = menu.screens[n];
    const int size = s.optionFields * 3 + s.textItems + s.defaultButtons;
    if (size > most) {
      most = size;
      densest = n;
    }
  }
  return densest;
}

// The sample menus: sprites, glyphs and the 40 screens, the densest current.
bool OpenMenus() {
  gMenu = new FrontEnd();
  gMenu->ReadMenuSprites("Cfg\\MenuTxts.cfg");
  gMenu->ReadGlyphSets("Cfg\\Chars.cfg");
  gMenu->screens = new MenuScreen[MENU_SCREEN_COUNT];
  for (int n = 0; n < MENU_SCREEN_COUNT; ++n) gMenu->screens[n].Load(n);
  gMenu->currentScreen = DensestScreen(*gMenu);
  MenuScreen& screen = gMenu->screens[gMenu->currentScreen];
  // A data set without the screen's picture still measures one of the size.
  if (DataFile* file = TryOpenFile(screen.background, FILE_READ)) {
    CloseFile(file);
  } else {
    std::snprintf(screen.background, sizeof screen.background, "Menu/About_001.tga");
  }
  return !gFatalPending;
}

void BM_BuildScreen(benchmark::State& state) {
  size_t allocations = 0;
  int64_t builds = 0;
  for (auto _ : state) {
    gMenu->quadCount = 0;
    const size_t before = gAllocations;
    gMenu->BuildScreen();
    allocations += gAllocations - before;
    ++builds;
  }
  state.counters["screen"] = gMenu->currentScreen;
  state.counters["quads"] = gMenu->quadCount;
  state.counters["allocs"] = builds > 0 ? double(allocations) / double(builds) : 0.0;
}
BENCHMARK(BM_BuildScreen)->Unit(benchmark::kMillisecond);

void BM_ShowOptionValues(benchmark::State& state) {
  gMenu->quadCount = 0;
  gMenu->BuildScreen();
  size_t allocations = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    gMenu->ShowOptionValues(14.0f);
    allocations += gAllocations - before;
    ++calls;
  }
  state.counters["allocs"] = calls > 0 ? double(allocations) / double(calls) : 0.0;
}
BENCHMARK(BM_ShowOptionValues)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  terrain_test::RecordingRasteriser rasteriser;
  if (!OpenMenus()) {
    std::fprintf(stderr, "the sample menus did not load\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gMenu->Leave(0);
  delete gMenu;
  return 0;
}
