// The per-step rules of the single-player modes: gate times, penalty points,
// the end of a run by finishing, wrecking or leaving the course, the record
// and the ghost, the navigator's and the judge's calls, and the race-phase
// machine that fades the screen and leaves the race. Also the restart of a
// single-player race.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Main.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameCommands.h"
#include "race/GameLogic.h"
#include "race/NetRules.h"
#include "race/RaceSound.h"
#include "render/Emitters.h"
#include "terrain/TerrainSpline.h"

namespace {

enum : int {
  POST_HIT_POINTS = 5,
  ROLLOVER_POINTS = 50,
  SKIPPED_GATE_POINTS = 100,       // a first gate or a gate of type-51 posts
  SKIPPED_SMALL_GATE_POINTS = 20,  // any other gate
  FINISH_SOUND = 22,
  RAIN_SOUND = 9,
  START_FADE_MS = 2500,
  FINISH_FADE_MS = 2000,
  END_FADE_MS = 3000,
  LEAVE_MS = 5001,
  NET_END_MS = 1000,
  NET_FLUSH_MS = 5000,  // a host's longest wait past LEAVE_MS for its last commands to arrive
};

const float kWreckedCondition = 0.1f;
const float kNearGate = 15.0f;   // world units: the navigator calls the gate
const float kFarGate = 9.0f;     // beyond it: the navigator calls the way to the gate
const float kOdometerVariant = 0.98f;

// Vehicles that may not set a best time (case-sensitive substrings).
const char* const kNoRecordCars[] = {"RABA", "Hilux", "Concept"};

const int kInsideSounds[4] = {4, 5, 6, 18};
const int kOutsideSounds[4] = {1, 2, 3, 7};
const int kSharedSounds[3] = {11, 21, 12};

// a - b of two millisecond clocks, wrap-safe.
int32_t ClockDiff(int32_t a, int32_t b) {
  return TickDiff(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

float CarDistance(const CarManagger* car) {
  const float d = car->physics.groundDistance;
  return gGameConfig.measure != 0 ? d * kOdometerVariant : d;
}

bool MaySetRecord(const char* carName) {
  for (const char* name : kNoRecordCars) {
    if (std::strstr(carName, name) != nullptr) return false;
  }
  return true;
}

float Fade(int64_t elapsed, float rate) {
  const float fade = 1.0f - static_cast<float>(elapsed) * rate;
  return fade > 0.0f ? fade : 0.0f;
}

void StartLoopingSounds() {
  const int* car = gCameraView == CAMERA_VIEW_INSIDE ? kInsideSounds : kOutsideSounds;
  for (int i = 0; i < 4; ++i) RacePlaySound(car[i], 0, 90000, 0.0f, 0.0f, 50.0f, 0, 10.0f);
  for (int sound : kSharedSounds) RacePlaySound(sound, 0, 90000, 0.0f, 0.0f, 50.0f, 0, 10.0f);
  if (gRaining == 1) RacePlaySound(RAIN_SOUND, 0, 90000, 0.0f, 0.0f, 200.0f, 22050, 6.0f);
}

}  // namespace

void GameLogic::Frame(CarManagger* car) {
  switch (gameMode) {
    case MODE_TROPHY:
    case MODE_CHAMPIONSHIP:
    case MODE_TRAILSCOUT:
      FrameRace(car);
      break;
    case MODE_TUTORIAL:
      FrameTutorial(car);
      break;
    case MODE_PRACTICE:
      FramePractice(car);
      break;
    case MODE_REPLAY:
      break;  // a replay plays the recorded race; no rules run
    default:
      FrameMultiplayer(car);
      break;
  }
}

void GameLogic::FrameRace(CarManagger* car) {
  if (gTerrainSpline.IsFlightDone() == 0) return;
  if (gStartCountdown == -1) car->StartRace();
  if (car->physics.roofClearance < kWreckedCondition && racePhase == RACE_PHASE_RUNNING) {
    raceResult = 1;
    racePhase = RACE_PHASE_WRECKED;
    speech.QueueJudge(JUDGE_RUN_OVER);
  }
  if (gPictureObjectHit != 0 && racePhase == RACE_PHASE_RUNNING) {
    raceResult = 1;
    racePhase = RACE_PHASE_OUT;
    speech.QueueJudge(JUDGE_RUN_OVER);
  }
  TakeGate(car, false);
  JudgeGates(car);
  PhaseMachine(car, false);
}

void GameLogic::FrameTutorial(CarManagger* car) {
  if (gStartCountdown == -1) car->StartRace();
  TakeGate(car, true);
  JudgeGates(car);
  PhaseMachine(car, true);
}

void GameLogic::FramePractice(CarManagger* car) {
  if (gStartCountdown == -1) {
    car->StartRace();
    checkpointTable.currentGate = 0;
    startTime = car->GetRaceTime();
  }
  BestTimeEntry& entry = record.CurrentEntry(0);
  entry.time = ClockDiff(car->GetRaceTime(), startTime);
  startPostHits = startRollovers = 0;
  startDistance = 0.0f;
  distance = CarDistance(car);
  rollovers = car->physics.selfRightCount;
  entry.penalty = car->physics.penaltyPoints + ROLLOVER_POINTS * rollovers;
  entry.meter = MeterFromDistance(distance);
  recordedGate = checkpointTable.currentGate;
  if (racePhase == RACE_PHASE_START) PhaseMachine(car, true);
}

int32_t GameLogic::AimAtCurrentGate() {
  int32_t g = 0;
  tracker.GetCurrentGate(&gatePostA, &gatePostB, &g);
  checkpointTable.currentGate = g;
  const Vec3 centre = tracker.GetGateCentre();
  gTargetMarker[0] = centre.x;
  gTargetMarker[1] = centre.z;
  return g;
}

// Steps 4 to 11 of a race step: the target gate, the navigator, the post-hit
// judge, times and counters, the tracker's passing test and the finish. g is
// the current gate as it was before the tracker's update.
void GameLogic::TakeGate(CarManagger* car, bool tutorial) {
  const int32_t g = AimAtCurrentGate();
  Navigator(car);

  const CarPhysics& physics = car->physics;
  if (physics.objectPickups != lastPostHits && physics.lastPickup != lastPostHit) {
    speech.QueueJudge(JUDGE_POST_HIT);
    lastPostHits = physics.objectPickups;
    lastPostHit = physics.lastPickup;
  }

  const int32_t count = checkpointTable.count;
  const int32_t clock = car->GetRaceTime();
  if (g == 0) startTime = clock;  // the run's clock starts at the first gate
  if (g == count && finishTime == 0) finishTime = clock;
  if (finishTime == 0 && g > 0) record.CurrentEntry(g).time = ClockDiff(clock, startTime);

  if (g < 1) {
    startPostHits = physics.objectPickups;
    startRollovers = physics.selfRightCount;
    startDistance = CarDistance(car);
  }
  if (g > 0 && g < count && finishTime == 0) {
    if (racePhase == RACE_PHASE_START) racePhase = RACE_PHASE_RUNNING;
    postHits = physics.objectPickups - startPostHits;
    rollovers = physics.selfRightCount - startRollovers;
    distance = CarDistance(car) - startDistance;
  }
  // A booked finish keeps its entry: MarkNoRecord's mark must outlive the
  // finish step.
  if (g >= 0 && !(g == count && raceResult == 2)) {
    BestTimeEntry& entry = record.CurrentEntry(g);
    entry.penalty = POST_HIT_POINTS * postHits + ROLLOVER_POINTS * rollovers + physics.penaltyPoints;
    entry.meter = MeterFromDistance(distance);
    recordedGate = g;
  }

  tracker.Update(physics.nearestGatePost);

  if (finishTime == 0 || g <= 0) return;
  record.CurrentEntry(g).time = ClockDiff(finishTime, startTime);
  if (racePhase != RACE_PHASE_RUNNING) return;
  RacePlaySound(FINISH_SOUND, 0, 19000, 0.0f, 0.0f, 10.0f, 0, 10.0f);
  racePhase = RACE_PHASE_FINISH;
  raceResult = 2;
  if (tutorial) return;
  if (!MaySetRecord(gGameConfig.carName)) {
    record.MarkNoRecord();
  } else if (record.EndOfLap() != 0) {
    car->ghostRecorder.Save();
  }
}

void GameLogic::Navigator(const CarManagger* car) {
  const int32_t g = checkpointTable.currentGate;
  const int32_t count = checkpointTable.count;
  if (g < 0 || g >= count || g >= CHECKPOINT_LIMIT) return;
  Vec3 toPost = {gatePostA.x * 3.0f, gatePostA.y * 3.0f, gatePostA.z * 3.0f};
  toPost.Sub(car->physics.position);
  const float d = toPost.Length();
  if (g > 0 && d > kFarGate) speech.PlayNavigator(checkpointTable.entries[g - 1].value2, 1);
  if (d < kNearGate) speech.PlayNavigator(checkpointTable.entries[g].value1, 0);
}

// Step 12: skipped gates cost points, and the judge comments every step.
void GameLogic::JudgeGates(CarManagger* car) {
  const int32_t t = tracker.target;
  const int32_t count = checkpointTable.count;
  int event;
  if (t == 1) {
    event = JUDGE_FIRST_GATE;
  } else {
    int32_t last = t - 1;
    if (last > count) last = count;
    if (last > CHECKPOINT_LIMIT) last = CHECKPOINT_LIMIT;
    for (int32_t i = tracker.previousTargetMinusOne + 1; i < last; ++i) {
      if (i < 0) continue;
      const uint8_t kind = checkpointTable.entries[i].kind;
      const bool bigGate = kind == CHECKPOINT_FIRST || kind == CHECKPOINT_GATE_51;
      car->AddPenalty(bigGate ? SKIPPED_GATE_POINTS : SKIPPED_SMALL_GATE_POINTS);
    }
    event = t == count ? JUDGE_FINISH : JUDGE_GATE;
  }
  speech.QueueJudge(event);
  speech.PlayJudge();
}

// The last phase's wait before the race is left (posted again each wait
// until the engine unloads).
void GameLogic::LeaveWhenDue(const CarManagger* car) {
  if (PhaseElapsed(car) < LEAVE_MS) return;
  PostMessage(gHwnd, WM_UNLOAD, 0, 0);
  phaseRestart = 1;
}

int64_t GameLogic::PhaseElapsed(const CarManagger* car) {
  const int32_t now = car->physics.now;
  if (phaseRestart == 1) {
    phaseStart = now;
    phaseRestart = 0;
  }
  return std::llabs(static_cast<int64_t>(ClockDiff(now, phaseStart)));
}

void GameLogic::PhaseMachine(const CarManagger* car, bool tutorial) {
  switch (racePhase) {
    case RACE_PHASE_START: {
      const int64_t elapsed = PhaseElapsed(car);
      if (elapsed >= START_FADE_MS) racePhase = RACE_PHASE_RUNNING;
      fade = Fade(elapsed, 0.0004f);
      return;
    }
    case RACE_PHASE_FINISH:
      phaseRestart = 1;
      racePhase = RACE_PHASE_FINISH_FADE;
      [[fallthrough]];
    case RACE_PHASE_FINISH_FADE: {
      const int64_t elapsed = PhaseElapsed(car);
      if (elapsed >= FINISH_FADE_MS) {
        phaseRestart = 1;
        racePhase = RACE_PHASE_FINISHED;
      }
      fade = Fade(elapsed, 0.001f);
      return;
    }
    default:
      break;
  }
  if (tutorial) return;
  switch (racePhase) {
    case RACE_PHASE_WRECKED:
      phaseRestart = 1;
      racePhase = RACE_PHASE_WRECK_FADE;
      [[fallthrough]];
    case RACE_PHASE_WRECK_FADE: {
      const int64_t elapsed = PhaseElapsed(car);
      if (elapsed >= END_FADE_MS) {
        phaseRestart = 1;
        racePhase = RACE_PHASE_OUT;
      }
      fade = Fade(elapsed, 0.001f);
      return;
    }
    case RACE_PHASE_OUT:
      phaseRestart = 1;
      racePhase = RACE_PHASE_OUT_FADE;
      [[fallthrough]];
    case RACE_PHASE_OUT_FADE: {
      const int64_t elapsed = PhaseElapsed(car);
      if (elapsed >= END_FADE_MS) {
        phaseRestart = 1;
        racePhase = RACE_PHASE_LEAVE;
      }
      fade = Fade(elapsed, 0.001f);
      return;
    }
    case RACE_PHASE_LEAVE:
      LeaveWhenDue(car);
      return;
    default:
      return;
  }
}

// A network race: the fade-in, and after the end the finish fade, the end
// word and the unload. Only the local car (with its Hud) times the phases.
void GameLogic::NetPhaseFrame(const CarManagger* car) {
  if (car->hud == nullptr) return;
  switch (racePhase) {
    case RACE_PHASE_START: {
      const int64_t elapsed = PhaseElapsed(car);
      fade = Fade(elapsed, 0.0004f);
      if (elapsed >= START_FADE_MS) {
        phaseRestart = 1;
        racePhase = RACE_PHASE_RUNNING;
      }
      return;
    }
    case RACE_PHASE_FINISH:
      phaseRestart = 1;
      racePhase = RACE_PHASE_FINISH_FADE;
      [[fallthrough]];
    case RACE_PHASE_FINISH_FADE:
    case RACE_PHASE_NET_END: {
      const bool finishFade = racePhase == RACE_PHASE_FINISH_FADE;
      const int64_t elapsed = PhaseElapsed(car);
      fade = Fade(elapsed, 0.001f);
      if (elapsed >= (finishFade ? FINISH_FADE_MS : NET_END_MS)) {
        phaseRestart = 1;
        racePhase = finishFade ? RACE_PHASE_NET_END : RACE_PHASE_NET_LEAVE;
      }
      return;
    }
    case RACE_PHASE_NET_LEAVE:
      // The host's last commands (the last lap times, the places, the end)
      // are resent only while it is in the race: it leaves once every client
      // has them, or NET_FLUSH_MS late. A client that missed them when a
      // host left at once never learned of the host's finish.
      if (net_rules::IsHost() && Commands().Unacknowledged() > 0 && PhaseElapsed(car) < LEAVE_MS + NET_FLUSH_MS) return;
      LeaveWhenDue(car);
      return;
    default:
      return;
  }
}

void GameLogic::Restart(CarManagger* car) {
  raceResult = 0;
  if (gMultiCar != 0) return;
  ReplaceRain(nullptr);
  RaceStopSounds();
  speech.InitNavigator();
  speech.InitJudge();
  gTerrainObjectManagger.ResetObjects();
  tracker.Restart();
  if (car->isLocal != 0) {
    gWiperState = 100;
    car->AnimateCarParts();
    car->AnimateCoDriver();
    car->physics.Repair();
    car->physics.ResetDamage();
    car->ReloadPaintTextures();
    delete car->hud;
    car->hud = nullptr;
    car->screenMode = HUD_SCREEN_RACE;
    car->physics.hullDenting = gGameConfig.noDenting == 0 ? 1 : 0;
    for (TyreTrack& track : car->tyreTracks) track.Empty();
  }
  SetupWeather();
  SetHudAnchors();
  phaseRestart = 1;
  racePhase = gameMode == MODE_TUTORIAL ? RACE_PHASE_RUNNING : RACE_PHASE_START;
  car->replay.StopRecording();
  car->ghostRecorder.Free();
  car->ghostPlayer.Free();
  car->RestoreGlass();
  car->replay.Free();
  car->replay.Init(&car->physics);
  if (gameMode == MODE_REPLAY) {
    gGameConfig.gameModeType = MODE_REPLAY;
    gSavedGameConfig.gameModeType = MODE_REPLAY;
    replaySourceMode = MODE_REPLAY;
    gStartCountdown = -1;
  } else {
    StartLoopingSounds();
    gStartCountdown = -10;
  }
  StartGameLogic(car);
  if (gameMode == MODE_REPLAY) gCameraView = 8;
}
