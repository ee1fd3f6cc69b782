// One scripted race of the sample event drawn by whichever back end this
// program links: built twice from this source (grolvane_both_builds_gl with
// the OpenGL back end, grolvane_both_builds_glide with the Glide one over
// our Glide 2.x), everything else the same libraries. The race runs on an
// injected clock with the driver script of the scripted race test and keeps
// four frames at 640 x 480, each the last of a few frames drawn through
// Engine::Frame (the frames before them step the car without drawing, as the
// physics never depends on the back end):
//   noon_start   noon, just after the start, the HUD up
//   chase_mid    the same race past half of its gates, chase view
//   night        at night, headlights on, a few seconds into the race
//   rain_fog     in rain with its fog, a few seconds into the race
// Each is written to <folder>/<name>.tga (uncompressed, bottom row first),
// and the car's pose at each to <folder>/poses.txt, the floats in hex so
// that the two programs' races can be compared bit for bit.
//
//   grolvane_both_builds_<gl|glide> <folder> [--mirror-t] [--no-terrain]
// Runs in the generated data folder. --mirror-t (Glide only) turns every
// texture upside down; --no-terrain draws no ground cells (the sky dome and
// everything else still drawn): the faults the frame comparison must catch.
// Exit code 0 when all four frames were written.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Main.h"
#include "glide/BothBuildsHarness.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "support/SampleRace.h"
#include "support/ScriptedDriver.h"
#include "terrain/TerrainManagger.h"

namespace {

constexpr uint32_t kFrameMs = 20;
constexpr int kDrawnFrames = 6;  // drawn before each kept frame: tracks, particles, rain
constexpr int kFrameBudget = 20000;
constexpr uint8_t kNoon = 1, kNight = 3;  // GameConfig::timeOfDay
constexpr uint8_t kClear = 0, kRain = 4;  // GameConfig::weather: rain with fog

uint32_t gTick = 0;
uint32_t Tick() { return gTick; }

struct Options {
  std::string folder;
  bool mirrorT = false;
  bool noTerrain = false;
};

// The trophy race of the sample event at that time and weather, the chase
// view, no key bound: the script alone moves the controls.
bool LoadRace(uint8_t timeOfDay, uint8_t weather) {
  std::memset(&gGameConfig, 0, sizeof gGameConfig);
  sample_race::Configure("yellow", both_builds::HEIGHT, MODE_TROPHY);
  gGameConfig.timeOfDay = timeOfDay;
  gGameConfig.weather = weather;
  for (uint16_t& binding : gGameConfig.keyBindings) binding = KEY_NONE;
  ResetControls();
  gCameraView = 0;
  gCameraDistance = 2.5f;
  gLookAngle = 0;
  gTick = 1000000;
  gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
  if (gFatalPending || gEngine.loaded == 0 || gCarList.count != 1) {
    std::fprintf(stderr, "the sample race did not load (needs the generated data folder)\n");
    return false;
  }
  return true;
}

// One frame of the race without drawing: what Engine::Frame does but the
// drawing (no key is bound, so mapping the controls changes nothing).
void StepUndrawn(CarManagger* car) {
  gTick += kFrameMs;
  FrameClock::Tick();
  scripted_driver::Steer(car->physics, CONTROL_MAX / 2, 70.0f);
  car->BeginFrame();
  while (car->StepDue() != 0) {
    car->StepPhysics();
    car->StepCollisions();
    car->StepRules();
  }
  car->EndSteps();
  car->UpdateCamera();
}

void StepDrawn(CarManagger* car, bool noTerrain) {
  gTick += kFrameMs;
  scripted_driver::Steer(car->physics, CONTROL_MAX / 2, 70.0f);
  // Without its quadtree the terrain draws the sky dome and no cells.
  std::unique_ptr<QuadNode[]> nodes;
  if (noTerrain) nodes = std::move(gTerrainManagger.nodes);
  gEngine.Frame();
  if (noTerrain) gTerrainManagger.nodes = std::move(nodes);
}

bool Started() { return gStartCountdown >= 4 && gGameLogic.racePhase == RACE_PHASE_RUNNING; }

// Steps until `due` says so, then draws kDrawnFrames frames and keeps the
// last one as <name>.tga; false when the race never got there.
template <typename Due>
bool KeepFrameWhen(const Options& options, const char* name, Due due, FILE* poses) {
  CarManagger* car = gCarList.cars[0];
  int frame = 0;
  for (; frame < kFrameBudget && !due(); ++frame) StepUndrawn(car);
  if (frame == kFrameBudget) {
    std::fprintf(stderr, "%s: the race never got there\n", name);
    return false;
  }
  for (int i = 0; i < kDrawnFrames; ++i) StepDrawn(car, options.noTerrain);
  const std::vector<uint8_t> rgb = both_builds::ReadShownFrame();
  if (!both_builds::WriteTga(options.folder + "/" + name + ".tga", rgb)) {
    std::fprintf(stderr, "%s: not written\n", name);
    return false;
  }
  const CarPhysics& p = car->physics;
  std::fprintf(poses, "%s race %d ms, position %a %a %a, front %a %a %a, target %d\n", name,
               car->GetRaceTime(), p.position.x, p.position.y, p.position.z, p.axisX.x,
               p.axisX.y, p.axisX.z, gGameLogic.tracker.target);
  return true;
}

bool RaceAndKeep(const Options& options, FILE* poses) {
  if (!LoadRace(kNoon, kClear)) return false;
  CarManagger* car = gCarList.cars[0];
  bool kept = KeepFrameWhen(options, "noon_start",
                            [&] { return Started() && car->GetRaceTime() >= 500; }, poses);
  const int32_t halfway = gCheckpointTable.count / 2;
  kept = kept && KeepFrameWhen(options, "chase_mid",
                               [&] { return gGameLogic.tracker.target > halfway; }, poses);
  gEngine.Unload();
  const struct {
    const char* name;
    uint8_t timeOfDay, weather;
  } later[] = {{"night", kNight, kClear}, {"rain_fog", kNoon, kRain}};
  for (const auto& race : later) {
    if (!kept || !LoadRace(race.timeOfDay, race.weather)) return false;
    car = gCarList.cars[0];
    kept = KeepFrameWhen(options, race.name,
                         [&] { return Started() && car->GetRaceTime() >= 6000; }, poses);
    gEngine.Unload();
  }
  return kept;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  if (argc < 2) return false;
  options->folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mirror-t") == 0) {
      options->mirrorT = true;
    } else if (std::strcmp(argv[i], "--no-terrain") == 0) {
      options->noTerrain = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

namespace both_builds {

bool WriteTga(const std::string& path, const std::vector<uint8_t>& rgb) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  uint8_t header[18] = {};
  header[2] = 2;  // uncompressed true colour
  header[12] = WIDTH & 0xFF, header[13] = WIDTH >> 8;
  header[14] = HEIGHT & 0xFF, header[15] = HEIGHT >> 8;
  header[16] = 24;  // bits per pixel; descriptor 0: bottom row first
  std::vector<uint8_t> bgr(rgb.size());
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    bgr[i] = rgb[i + 2], bgr[i + 1] = rgb[i + 1], bgr[i + 2] = rgb[i];
  }
  const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                       std::fwrite(bgr.data(), 1, bgr.size(), file) == bgr.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace both_builds

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s <folder> [--mirror-t] [--no-terrain]\n", argv[0]);
    return 2;
  }
  if (options.mirrorT && !both_builds::MirrorTextures()) {
    std::fprintf(stderr, "--mirror-t: only the Glide build\n");
    return 2;
  }
  PlatformForgetDirectories();
  PlatformSetTickSource(Tick);
  PlatformSetWallClockSource(Tick);
  PlatformSetWindowProc(WindowProc);
  if (!PlatformInitVideo() || CreateGameWindow(both_builds::WIDTH, both_builds::HEIGHT) != 1 ||
      gRasteriser.Start() != 1) {
    std::fprintf(stderr, "needs an X display\n");
    return 1;
  }
  FILE* poses = std::fopen((options.folder + "/poses.txt").c_str(), "w");
  const bool kept = poses != nullptr && RaceAndKeep(options, poses);
  if (poses != nullptr) std::fclose(poses);
  gRasteriser.Kill(1);
  PlatformSetWallClockSource(nullptr);
  PlatformSetTickSource(nullptr);
  return kept ? 0 : 1;
}
