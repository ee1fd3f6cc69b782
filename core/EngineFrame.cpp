// One frame of a loaded race.

#include <algorithm>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

// The cars the frame drives: car 0 alone in a single-car race.
int FrameCarCount() {
  const int count = gMultiCar != 0 ? gCarCount : 1;
  return count < gCarList.count ? count : gCarList.count;
}

void SimulateSingleCar(CarManagger* car) {
  car->BeginFrame();
  while (car->StepDue() != 0) {
    MapControls();
    car->StepPhysics();
    car->StepCollisions();
    car->StepRules();
  }
  car->EndSteps();
  car->UpdateCamera();
}

// Every car advances by the local car's number of steps, phase by phase.
void SimulateCars(int count) {
  CarManagger* const* cars = gCarList.cars;
  cars[0]->BeginFrame();
  for (int i = 1; i < count; ++i) cars[i]->BeginFrameRemote();
  while (cars[0]->StepDue() != 0) {
    MapControls();
    cars[0]->StepPhysics();
    for (int i = 1; i < count; ++i) cars[i]->StepPhysicsRemote();
    cars[0]->StepCollisions();
    for (int i = 1; i < count; ++i) cars[i]->StepCollisionsRemote();
    cars[0]->StepRules();
    for (int i = 1; i < count; ++i) cars[i]->StepRulesRemote();
  }
  cars[0]->EndSteps();
  for (int i = 1; i < count; ++i) cars[i]->EndStepsRemote();
  if (gCameraCar >= 0 && gCameraCar < count && cars[gCameraCar]->physics.frozen == 0) {
    cars[gCameraCar]->UpdateCamera();
  }
}

void RenderCars(int count) {
  for (int i = count - 1; i >= 0; --i) {
    CarManagger* car = gCarList.cars[i];
    // A single-car race always draws its car; others skip cars out of the race.
    if (gMultiCar == 0 || car->physics.frozen == 0) car->Render();
  }
}

// The race phase and the local car's screen, logged when they change (from
// the first frame of each race on); in a network game the four scores too,
// as this machine has them.
void LogRaceState() {
  static int32_t loggedPhase = -1;
  static int32_t loggedScreen = -1;
  static int32_t loggedScores[4] = {-1, -1, -1, -1};
  if (gFrameCounter == 0) {
    loggedPhase = loggedScreen = -1;
    for (int32_t& score : loggedScores) score = -1;
  }
  const int32_t* scores = gGameLogic.scores;
  if (gMultiCar != 0 && !std::equal(scores, scores + 4, loggedScores)) {
    std::copy(scores, scores + 4, loggedScores);
    LogPrint("Race: scores %d %d %d %d\n", scores[0], scores[1], scores[2], scores[3]);
  }
  if (gGameLogic.racePhase != loggedPhase) {
    loggedPhase = gGameLogic.racePhase;
    LogPrint("Race: phase %d\n", loggedPhase);
  }
  const int32_t screen = gCarList.count > 0 ? gCarList.cars[0]->screenMode : -1;
  if (screen != loggedScreen) {
    loggedScreen = screen;
    LogPrint("Race: screen %d\n", loggedScreen);
  }
}

// Race frames between two lines of the frame rate in the debug log.
constexpr uint32_t kSwapRateFrames = 100;

// The race's frame rate as the player sees it, counted at the buffer swap:
// every kSwapRateFrames swaps the debug log gets the swaps per second of
// wall time since the previous line, the first counted from the race's first
// swap. Called after each race frame's swap, before the frame is counted.
void LogSwapRate() {
  static uint32_t intervalStart = 0;
  if (gFrameCounter % kSwapRateFrames != 0) return;
  const uint32_t now = GetTickCount();
  const int32_t elapsed = TickDiff(now, intervalStart);
  if (gFrameCounter != 0 && elapsed > 0) {
    LogPrint("Engine: %.2f frames per second (%u swaps in %d ms)\n",
             kSwapRateFrames * 1000.0 / elapsed, kSwapRateFrames, elapsed);
  }
  intervalStart = now;
}

}  // namespace

void Engine::Frame() {
  if (gRasteriser.notReady != 0) return;
  FrameClock::Tick();
  HandleRaceKeys();
  gRasteriser.Clear();

  const int count = FrameCarCount();
  if (count > 0) {
    if (gMultiCar == 0) {
      SimulateSingleCar(gCarList.cars[0]);
    } else {
      SimulateCars(count);
    }
  }
  const Camera camera = gCamera;
  gTerrainManagger.Draw(gCamera);
  RenderCars(count);

  if (gCameraView == 4) gNearPlane = 17.0f;
  gRasteriser.SetSortGroup(4);
  gCamera = camera;
  gTerrainObjectManagger.Draw();
  gRasteriser.SetSortGroup(0);
  gTerrainObjectManagger.Animate(1.0f);
  gNearPlane = 1.0f;
  if (count > 0) gCarList.cars[0]->EndFrame();
  for (int i = count - 1; i >= 0; --i) gGameLogic.DrawTutorial(gCarList.cars[i]);
  // Glide draws its translucent polygons in FlushAndSwap alone.
  if (!gGlideBuild) gRasteriser.Flush(900);
  gRasteriser.FlushAndSwap();
  LogSwapRate();
  LogRaceState();
  ++gFrameCounter;
}
