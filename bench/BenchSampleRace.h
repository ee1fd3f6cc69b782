// The sample race loaded by the engine for the benchmarks that draw the car:
// the fake clock its frames run on, the car's fixed steps of a frame, and the
// car settled on the plain east of the farm.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bench/BenchDisplay.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"

namespace bench {

constexpr char kSampleRaceCar[] = "Desert_Fox/single";
constexpr char kSampleRaceEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
constexpr uint32_t kFrameMs = 16;
constexpr float kFrameFactor = kFrameMs / (1000.0f / 30.0f);  // gFrameTimeFactor of such frames

inline uint32_t gFakeTick = 100000;
inline uint32_t FakeTick() { return gFakeTick; }

// Frames of the car's fixed steps; the frame time is steady.
inline void SimulateFrames(CarManagger* car, int frames) {
  for (int i = 0; i < frames; ++i) {
    gFakeTick += kFrameMs;
    gFrameTimeFactor = kFrameFactor;
    car->BeginFrame();
    for (int steps = 0; car->StepDue() != 0 && steps < 1000; ++steps) {
      car->StepPhysics();
      car->StepCollisions();
      car->StepRules();
    }
    car->EndSteps();
  }
}

// Opens the display and loads the sample race in practice at the time of day
// 1, then settles the car on the plain with the brake held (left held).
// nullptr (with a message) when the generated data folder is not there.
inline CarManagger* LoadSettledSampleRace(int dynamicTextures) {
  std::memset(&gGameConfig, 0, sizeof gGameConfig);
  if (!OpenGameDisplay()) return nullptr;
  PlatformSetTickSource(FakeTick);
  CopyName(gGameConfig.carName, kSampleRaceCar);
  CopyName(gGameConfig.engineName, "2.5P_4L");
  CopyName(gGameConfig.colourName, "yellow");
  CopyName(gGameConfig.trackConfigPath, kSampleRaceEvent);
  gGameConfig.screenHeight = 480;
  gGameConfig.colourDepth = 1;
  gGameConfig.farPlane = 2500.0f;
  gGameConfig.automaticClutch = 1;
  gGameConfig.gameModeType = MODE_PRACTICE;
  gGameConfig.timeOfDay = 1;
  gGameConfig.DynamicTextures = dynamicTextures;
  ResetControls();
  gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
  if (gFatalPending || gEngine.loaded == 0 || gCarList.count != 1) {
    std::fprintf(stderr, "needs the generated data folder\n");
    return nullptr;
  }
  CarManagger* car = gCarList.cars[0];
  car->PlaceAtStart(216.0f, 204.0f, 1.5708f);
  gStartCountdown = -10;
  SimulateFrames(car, 1);
  car->StartRace();
  gBrake = CONTROL_MAX;
  SimulateFrames(car, 90);
  return car;
}

// Takes down what LoadSettledSampleRace set up: the race, the display and
// the fake clock.
inline void CloseSampleRace() {
  gEngine.Unload();
  gRasteriser.Kill(1);
  PlatformSetTickSource(nullptr);
}

}  // namespace bench
