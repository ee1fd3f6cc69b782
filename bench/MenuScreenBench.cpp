// Laying out a menu screen, drawing its values again and drawing whole menu
// frames, on the sample menus (the densest screen of Cfg/Menu.cfg: the most
// fields and items). With an X display (DISPLAY set) everything runs on the
// started OpenGL back end in the game's 640 x 480 window; without one, a
// recording rasteriser takes the drawing and the frame is skipped:
//   BM_BuildScreen/0      FrontEnd::BuildScreen of the screen built again:
//                         the layout and the values over the background it
//                         keeps. Goal: 1 ms.
//   BM_BuildScreen/1      the same with the 640 x 480 background read and its
//                         five tiles uploaded, as when the screen before had
//                         another picture.
//   BM_ShowOptionValues   the values, tables and pointer drawn again, as a
//                         frame does after an option changed.
//   BM_MenuFrameWithVehiclePreview
//                         FrontEnd::DrawMenuFrame on the event screen with the
//                         first vehicle turning in its preview: background,
//                         preview, foreground and the swap. Goal: 16 ms.
// "allocs" is the heap allocations per call (0 for the values and frames).
// The data folder is only read. Run from anywhere:
//   xvfb-run -a ./grolvane_bench_menu_screen [--benchmark options] [data folder]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/AllocationCounter.h"
#include "bench/BenchDisplay.h"
#include "core/Files.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "terrain/DrawRecorder.h"

namespace {

FrontEnd* gMenu = nullptr;
bool gDisplay = false;  // the OpenGL back end draws; else the recorder takes it

constexpr int kVehicleScreen = 4;  // event and vehicle, with Drive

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
  const bool readPicture = state.range(0) != 0;
  size_t allocations = 0;
  int64_t builds = 0;
  for (auto _ : state) {
    if (readPicture) gMenu->replacedScreen.clear();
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
BENCHMARK(BM_BuildScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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

void BM_MenuFrameWithVehiclePreview(benchmark::State& state) {
  if (!gDisplay) {
    state.SkipWithError("needs an X display");
    return;
  }
  const int densest = gMenu->currentScreen;
  gMenu->currentScreen = kVehicleScreen;
  gMenu->quadCount = 0;
  gMenu->BuildScreen();
  gMenu->previewModelLoaded = 0;
  gMenu->ShowCarPreview(0);
  gMenu->keepRedrawing = 1;
  gMenu->DrawMenuFrame();  // the first frame binds what the later ones reuse
  size_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    gMenu->DrawMenuFrame();
    allocations += gAllocations - before;
    ++frames;
  }
  state.counters["quads"] = gMenu->quadCount;
  state.counters["allocs"] = frames > 0 ? double(allocations) / double(frames) : 0.0;
  gMenu->keepRedrawing = 0;
  gMenu->currentScreen = densest;
  gMenu->quadCount = 0;
  gMenu->BuildScreen();
}
BENCHMARK(BM_MenuFrameWithVehiclePreview)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::filesystem::current_path(argc > 1 ? argv[1] : GROLVANE_BENCH_DATA);
  std::unique_ptr<terrain_test::RecordingRasteriser> recorder;
  gDisplay = std::getenv("DISPLAY") != nullptr && bench::OpenGameDisplay();
  if (!gDisplay) recorder = std::make_unique<terrain_test::RecordingRasteriser>();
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
