// The start of each car's race (StartGameLogic): its place before the
// first gate, the chase camera, ghost, replay, Hud and rain.

#include <cmath>
#include <cstdio>
#include <new>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "hud/Hud.h"
#include "race/GameCommands.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/Emitters.h"

namespace {

bool IsLocalCar(const CarManagger* car) {
  return gCarList.count > 0 && gCarList.cars[0] != nullptr &&
         gCarList.cars[0]->physics.netId == car->physics.netId;
}

// The chase camera behind the car's start place: `reach` draw units along
// the heading from the car's position (x, y, z; world units).
void PlaceStartCamera(CarManagger* car, const Vec3& from, float heading, float reach) {
  if (gCameraView == CAMERA_VIEW_INSIDE || !IsLocalCar(car)) return;
  car->cameraEye.Set((from.x - 384.0f) * 24.0f + reach * std::cos(heading), from.y * 24.0f,
                     (from.z - 384.0f) * 24.0f + reach * std::sin(heading));
  gCamera.position = car->cameraEye;
  gCamera.drawPosition = car->cameraEye;
}

void EmptyTyreTracks(CarManagger* car) {
  for (TyreTrack& track : car->tyreTracks) track.Empty();
}

}  // namespace

void GameLogic::StartSinglePlayer(CarManagger* car, bool withGhost) {
  finishTime = startTime = 0;
  checkpointTable.currentGate = 0;
  lastPostHits = 0;
  lastPostHit = -1;
  // Until the first gate the run's entry shows these counters: a new attempt
  // starts from none, not from the last attempt's.
  postHits = rollovers = 0;
  distance = 0.0f;
  tracker.Init(gTerrainObjectManagger.eventPhysObjects, gTerrainObjectManagger.eventPhysObjectCount,
               &car->physics);
  if (tracker.state != TRACKER_ACTIVE) {
    // Without a post pair the car would start at the map's corner for a run
    // that can never finish.
    char text[640];
    std::snprintf(text, sizeof text, "No gates in %s", trackConfigPath);
    FatalError(text);
    return;
  }
  const Vec3 centre = tracker.GetGateCentre();
  const float heading = tracker.GetGateHeading();
  const Vec3 before = car->physics.position;
  car->PlaceAtStart(centre.x + 2.0f * std::cos(heading), centre.z + 2.0f * std::sin(heading),
                    heading);
  if (gameMode == MODE_REPLAY) {
    PlaceStartCamera(car, before, heading, 1.0f);
  } else {
    PlaceStartCamera(car, car->physics.position, heading, 500.0f);
  }
  tracker.Reset();
  if (withGhost) {
    car->ghostPlayer.Load(gGameConfig.ghostCar);
    car->ghostRecorder.InitRecorder();
    car->ghostPlayer.Rewind();
  }
  if (gameMode != MODE_REPLAY) car->replay.Init(&car->physics);
}

// The network modes but the rally: the four start gates, the car at its
// player's gate; false (after the fatal message) for an event without them.
bool GameLogic::StartAtGates(CarManagger* car) {
  checkpointTable.currentGate = 0;
  TerrainObjectManagger& objects = gTerrainObjectManagger;
  tracker.Init(objects.eventPhysObjects, objects.eventPhysObjectCount, &car->physics);
  // First To Point draws its points from the posts past the start gates
  // (2 x gates - 8 of them), so it needs more than four gates.
  const int32_t gates = checkpointTable.count;
  const bool tooFew = gameMode == MODE_FIRST_TO_POINT ? gates <= NET_PLAYERS : gates < NET_PLAYERS;
  if (tracker.state != TRACKER_ACTIVE || tooFew) {
    char text[640];
    std::snprintf(text, sizeof text, "Too few gates for this game in %s", trackConfigPath);
    FatalError(text);
    return false;
  }
  for (int k = 0; k < NET_PLAYERS; ++k) {
    tracker.SetTarget(k);
    const Vec3 centre = tracker.GetGateCentre();
    startPoints[k] = Vec3{3.0f * centre.x, 3.0f * centre.y, 3.0f * centre.z};
  }
  const int player = car->physics.netId >= 0 && car->physics.netId < NET_PLAYERS ? car->physics.netId : 0;
  tracker.SetTarget(player);
  const Vec3 centre = tracker.GetGateCentre();
  const float heading = tracker.GetGateHeading();
  car->PlaceAtStart(centre.x + 2.0f * std::cos(heading), centre.z + 2.0f * std::sin(heading),
                    heading);
  PlaceStartCamera(car, car->physics.position, heading, 500.0f);
  tracker.Reset();
  car->replay.Init(&car->physics);
  if (gameMode == MODE_FIRST_TO_POINT) {
    pointIndex = FIRST_TO_POINT_FIRST_POST + 1978 % PointModulus();
    AimAtPoint();
    Commands().LimitPoints(FIRST_TO_POINT_FIRST_POST + PointModulus(), -1);
  } else if (gameMode == MODE_CATCHUP) {
    const int32_t objects = tracker.GetObjectCount();
    Commands().LimitPoints(-1, objects < CATCHUP_OWNER_COUNT ? objects : CATCHUP_OWNER_COUNT);
    for (int32_t& tick : catchupTicks) tick = car->physics.now;
    const int32_t count = tracker.GetObjectCount();
    catchupPointCount = count < CATCHUP_POINT_LIMIT ? count : CATCHUP_POINT_LIMIT;
    for (int32_t i = 0; i < catchupPointCount; ++i) {
      const Vec3 p = tracker.GetObjectPosition(i);
      catchupPoints[i] = Vec3{3.0f * p.x, 3.0f * p.y, 3.0f * p.z};
    }
  }
  return true;
}

// Off Road Rally: the cars on a grid across the start gate, each player with
// its own tracker.
bool GameLogic::StartRally(CarManagger* car) {
  TerrainObjectManagger& objects = gTerrainObjectManagger;
  const int player = car->physics.netId >= 0 && car->physics.netId < NET_PLAYERS ? car->physics.netId : 0;
  if (player == 0) {
    checkpointTable.currentGate = 0;
    tracker.Init(objects.eventPhysObjects, objects.eventPhysObjectCount, &car->physics);
    tracker.Reset();
  }
  CheckpointTracker& own = playerTrackers[player];
  own.Init(objects.eventPhysObjects, objects.eventPhysObjectCount, &car->physics);
  own.Reset();
  if (own.state != TRACKER_ACTIVE) {
    char text[640];
    std::snprintf(text, sizeof text, "No gates in %s", trackConfigPath);
    FatalError(text);
    return false;
  }
  rallyNearPost[player] = car->physics.nearestGatePost;
  const float heading = own.GetGateHeading();
  const Vec3 ahead = {2.0f * std::cos(heading), 0.0f, 2.0f * std::sin(heading)};
  Vec3 a = own.GetPostA();
  Vec3 b = own.GetPostB();
  a.Add(ahead);
  b.Add(ahead);
  const float share = static_cast<float>(player + 2) / static_cast<float>(playerCount + 4);
  car->PlaceAtStart(a.x + (b.x - a.x) * share, a.z + (b.z - a.z) * share, heading);
  PlaceStartCamera(car, car->physics.position, heading, 500.0f);
  car->replay.Init(&car->physics);
  return true;
}

void GameLogic::StartMultiplayer(CarManagger* car) {
  if (gameMode == MODE_OFF_ROAD_RALLY) {
    StartRally(car);
  } else {
    StartAtGates(car);
  }
}

void GameLogic::StartGameLogic(CarManagger* car) {
  // A Hud left from before a restart is the car's to free, not to forget.
  delete car->hud;
  car->hud = nullptr;
  car->aiBrake = 0;
  AiDriver::ResetTarget(car);

  if (IsRaceMode(gameMode)) {
    if (checkpointTable.count > GATE_COUNT_LIMIT) {
      char text[640];
      std::snprintf(text, sizeof text, "More than %d gates in %s", GATE_COUNT_LIMIT,
                    trackConfigPath);
      FatalError(text);
      return;
    }
    StartSinglePlayer(car, true);
  } else if (gameMode == MODE_REPLAY) {
    DataFile* file = nullptr;
    const int sourceMode = ReadReplayConfig(replayFileName, &file);
    if (sourceMode < 0) return;
    replaySourceMode = sourceMode;
    car->replay.Init(&car->physics);
    car->replay.Load(file, replayFileName);
    car->screenMode = HUD_SCREEN_REPLAY;
    CloseFile(file);
    StartSinglePlayer(car, false);
  } else if (gameMode == MODE_TUTORIAL || gameMode == MODE_PRACTICE) {
    if (gameMode == MODE_TUTORIAL) {
      gTutorialSection = -1;
      tutorialClock = 0;
      tutorialStartTick = 0;
    }
    StartSinglePlayer(car, false);
  } else if (IsMultiplayerMode(gameMode)) {
    StartMultiplayer(car);
  }
  if (gFatalPending) return;

  EmptyTyreTracks(car);
  if (car->isLocal != 0) {
    LogPrint("CarManagger: init hud\n");
    car->hud = new (std::nothrow) Hud();
  }
  readyState = 1;
  if (car->isLocal != 0 && gRaining != 0) {
    ReplaceRain(nullptr);
    const float start[4] = {200.0f, 200.0f, 200.0f, 0.0f};
    const float end[4] = {20.0f, 20.0f, 20.0f, 200.0f};
    ReplaceRain(new (std::nothrow) RainEmitter(Vec3{0.0f, 100.0f, 0.0f}, Vec3{0.0f, -1.0f, 0.0f},
                                               start, end, 5000, 4 * gRainAmount, 500.0f, 500.0f));
  }
}
