// The rules of the five network modes, run on every machine for every car
// each physics step: respawns and frags, scores and limits, the rally's laps
// and positions, the start handshake, and the game commands that keep the
// machines in step. Each machine decides for its own car (the host also for
// the computer cars) and tells the others through its command link; a
// command received is acted on once, in the frame its routine reads it. In
// Off Road Rally the host alone books laps, lap times, places and the
// finish, from the gate passes each machine reports for its own car; a
// client whose host falls silent ends its race.
//
// Scores: in King Of The Hill and Destruction a player's score counts the
// times its car was fragged (the HUD shows the lives left); in First To
// Point and Catchup it counts the points won. Every frag is scored exactly
// once on every machine: by the machine that decides it, and by the others
// from the one command that reports it.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Random.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/AiDriver.h"
#include "race/GameCommands.h"
#include "race/GameLogic.h"
#include "race/NetRules.h"
#include "race/RaceSound.h"
#include "race/net/NetLink.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"

using namespace net_rules;

namespace {

enum : int {
  POINT_DRAWS = 300,
  POSITION_SEND_STEPS = 10,   // race positions go out every 11th step of car 0
  WRECK_DAMAGE = 40000,       // damage values 1-5 above it wreck the car
  CATCHUP_SCORE_MS = 5000,    // one point per this many ms, shared by the points owned
  READY_STARTED = 99,         // readyState: the start is given
  READY_RUNNING = 100,        // readyState: this machine's car started
  BOT_HOLD_MS = 2000,         // computer drivers wait this long after their first step
  // A client whose host is silent this long ends the race. A host on a
  // loaded machine can stall for one long frame (over 5 s were seen, taken for
  // the host's loss, and the client never saw the host's finish): twice the
  // 5 s first chosen, still a short wait for a player whose host is gone.
  HOST_SILENCE_MS = 10000,
  HOST_LOAD_SILENCE_MS = 60000,  // the same before the start, while the host may still load
  PARK_BRAKE = 32768,         // the computer drivers' full control
};

const float kGroundFragClearance = 15.0f;
const float kGroundFragReach = 6.0f;        // height steps between the body and the ground
const float kWorldToHeightSteps = 4.6f;
const float kPointNear = 8.0f;              // map units from the scorer to the next point
const float kPointFar = 16.0f;
const float kDamageDivisor = 9300.0f;
// The HUD's ten damage bars take the damage values in this order.
const int kDamageOrder[HUD_DAMAGE_PARTS] = {0, 6, 4, 7, 3, 5, 2, 8, 9, 1};

CarManagger* CarOfPlayer(int32_t player) {
  for (int i = 0; i < gCarList.count && i < CARLIST_CAPACITY; ++i) {
    CarManagger* car = gCarList.cars[i];
    if (car != nullptr && car->physics.netId == player) return car;
  }
  return nullptr;
}

// The machine that decides for a car: its own machine, the host for the
// computer cars.
bool DecidesFor(const CarManagger* car) {
  return car == LocalCar() || (car->physics.isBot != 0 && IsHost());
}

Vec3 Scaled3(const Vec3& v) { return Vec3{3.0f * v.x, 3.0f * v.y, 3.0f * v.z}; }

// The event-object number of a tracker's target post A, or -1.
int32_t ObjectNumberOf(const CheckpointTracker& tracker) {
  for (int32_t i = 0; i < tracker.GetObjectCount(); ++i) {
    if (tracker.objects[i] != nullptr && tracker.objects[i] == tracker.targetPostA) return i;
  }
  return -1;
}

// a - b of two millisecond clocks, wrap-safe, as a magnitude.
int64_t ClockDistance(int32_t a, int32_t b) {
  return std::llabs(static_cast<int64_t>(TickDiff(static_cast<uint32_t>(a), static_cast<uint32_t>(b))));
}

}  // namespace

int32_t GameLogic::PointModulus() const { return 2 * checkpointTable.count - 8; }

bool GameLogic::LimitReached(int player) const {
  // At or above: Catchup adds several points at once, and two frags can land
  // in one step.
  return fragLimit != 0 && scores[player] >= fragLimit;
}

// ---- Respawning

void GameLogic::ResetWaitingCars() {
  for (int i = 0; i < gCarList.count && i < CARLIST_CAPACITY; ++i) {
    CarManagger* car = gCarList.cars[i];
    if (car == nullptr || resetWaiting[PlayerOf(car)] == 0) continue;
    const int player = PlayerOf(car);
    car->physics.Repair();
    car->physics.ResetDamage();
    for (TyreTrack& track : car->tyreTracks) track.Empty();
    tracker.SetTarget(startChoice[player]);
    const Vec3 centre = tracker.GetGateCentre();
    const float heading = tracker.GetGateHeading();
    car->PlaceAtStart(centre.x + 2.0f * std::cos(heading), centre.z + 2.0f * std::sin(heading),
                      heading);
    resetWaiting[player] = 0;
  }
}

// A frag this machine decided for its own car or a computer car: the host
// tells every client, a client asks the host, which scores and relays it.
void GameLogic::ReportFrag(int player, float clearance) {
  resetWaiting[player] = 1;
  startChoice[player] = static_cast<uint8_t>(ChooseStartGate(player, clearance));
  ++scores[player];
  SendCommand(IsHost() ? CMD_RESET_CAR : CMD_RESET_ME, player, startChoice[player]);
}

void GameLogic::CheckGroundFrag(CarManagger* car) {
  const int player = PlayerOf(car);
  const Vec3& at = car->physics.position;
  if (resetWaiting[player] != 0 || GroundMinMaterialAt(at.x / 3.0f, at.z / 3.0f) != 0.0f) return;
  const float ground = TerrainHeightAt(at.x / 3.0f, at.z / 3.0f);
  if (!(std::fabs(at.y * kWorldToHeightSteps - ground) <= kGroundFragReach)) return;
  PlayRulesSound(FRAG_SOUND);
  ReportFrag(player, kGroundFragClearance);
}

void GameLogic::CheckWreck(CarManagger* car) {
  const int player = PlayerOf(car);
  if (respawnDelay[player] > 0) --respawnDelay[player];
  if (resetWaiting[player] != 0 || respawnDelay[player] > 0) return;
  const float* damage = car->physics.GetDamageValues();
  bool wrecked = false;
  for (int k = 1; k <= 5; ++k) wrecked = wrecked || damage[k] > WRECK_DAMAGE;
  if (!wrecked) return;
  respawnDelay[player] = RESPAWN_DELAY_STEPS;
  ReportFrag(player, kRespawnClearance);
}

// ---- The end of a car's game

void GameLogic::LocalEnd() {
  CarManagger* car = LocalCar();
  if (car != nullptr) {
    car->physics.Freeze();
    car->screenMode = HUD_SCREEN_RESULTS;
  }
  RaceStopSounds();
}

void GameLogic::GameOver() {
  LocalEnd();
  // The host answers its own request at once: the clients do not act on
  // a request, so sent to them it would end nothing.
  SendCommand(IsHost() ? CMD_END_OF_GAME : CMD_END_GAME_REQUEST, 0, 0);
}

void GameLogic::InactivateCar(int player) {
  CarManagger* car = CarOfPlayer(player);
  if (car == nullptr) return;
  if (car == LocalCar()) {
    LocalEnd();
  } else {
    car->physics.Freeze();
  }
}

void GameLogic::CheckLives(CarManagger* car) {
  const int player = PlayerOf(car);
  if (!LimitReached(player)) return;
  if (!IsHost()) {
    // Once: the host answers with CMD_INACTIVATE_CAR.
    if (livesReported[player] == 0) SendCommand(CMD_IM_DEAD, player, 1);
    livesReported[player] = 1;
    return;
  }
  SendCommand(CMD_INACTIVATE_CAR, player, 1);
  InactivateCar(player);
}

// ---- The modes

void GameLogic::KingOfTheHillFrame(CarManagger* car) {
  if (!DecidesFor(car) || car->physics.frozen != 0) return;
  if (gameMode == MODE_DESTRUCTION) CheckWreck(car);
  ResetWaitingCars();
  CheckGroundFrag(car);
  NetPhaseFrame(car);
  CheckLives(car);
  if (car != LocalCar() || car->physics.frozen != 0) return;
  int active = 0;
  for (int i = 0; i < gCarList.count && i < CARLIST_CAPACITY; ++i) {
    if (gCarList.cars[i] != nullptr && gCarList.cars[i]->physics.frozen == 0) ++active;
  }
  if (active >= 2 || (gCarList.count == 1 && active == 1)) return;
  GameOver();
}

void GameLogic::AimAtPoint() {
  tracker.SetTarget(pointIndex);
  int32_t gate = 0;
  tracker.GetCurrentGate(&gatePostA, &gatePostB, &gate);
  checkpointTable.currentGate = (pointIndex - FIRST_TO_POINT_FIRST_POST) / 2 + 4;
  const int32_t object = ObjectNumberOf(tracker);
  if (object >= 0) targetPoint = object;
  gTargetMarker[0] = gatePostA.x;
  gTargetMarker[1] = gatePostA.z;
}

void GameLogic::DrawNextPoint(const CarManagger* scorer) {
  const int32_t modulus = PointModulus();
  if (modulus <= 0) return;
  for (int draw = 0; draw < POINT_DRAWS; ++draw) {
    pointIndex = FIRST_TO_POINT_FIRST_POST + GameRand() % modulus;
    tracker.SetTarget(pointIndex);
    const float d = Distance(scorer->physics.position, Scaled3(tracker.GetPostA())) / 3.0f;
    if (d >= kPointNear && d <= kPointFar) break;
  }
}

void GameLogic::FirstToPointFrame(CarManagger* car) {
  if (IsHost() && car == LocalCar()) {
    for (int i = 0; i < gCarList.count && i < CARLIST_CAPACITY; ++i) {
      CarManagger* scorer = gCarList.cars[i];
      if (scorer == nullptr || scorer->physics.objectPickups == 0 || scorer->physics.frozen != 0) {
        continue;
      }
      for (int j = 0; j < gCarList.count && j < CARLIST_CAPACITY; ++j) {
        if (gCarList.cars[j] != nullptr) gCarList.cars[j]->physics.objectPickups = 0;
      }
      const int player = PlayerOf(scorer);
      ++scores[player];
      DrawNextPoint(scorer);
      AimAtPoint();
      SendCommand(CMD_NEW_POINT, pointIndex, 0);
      SendCommand(CMD_FRAGGED, player, 0);
    }
  }
  ResetWaitingCars();
  if (car != LocalCar() || car->physics.frozen != 0) return;
  NetPhaseFrame(car);
  if (LimitReached(PlayerOf(car))) GameOver();
}

void GameLogic::TakeCatchupPoints() {
  if (LocalCar() == nullptr || LocalCar()->physics.frozen != 0) return;
  for (int i = 0; i < gCarList.count && i < CARLIST_CAPACITY; ++i) {
    CarManagger* taker = gCarList.cars[i];
    if (taker == nullptr || taker->physics.objectPickups == 0) continue;
    const int32_t point = taker->physics.lastPickup;
    const int player = PlayerOf(taker);
    if (point >= 0 && point < CATCHUP_OWNER_COUNT && tracker.IsPostOfType50(point) &&
        catchupOwners.owner[point] != player) {
      catchupOwners.owner[point] = static_cast<int8_t>(player);
      PlayRulesSound(POINT_SOUND);
      SendCommand(CMD_POINT_TAKEN, player, point);
    }
    for (int j = 0; j < gCarList.count && j < CARLIST_CAPACITY; ++j) {
      if (gCarList.cars[j] != nullptr) gCarList.cars[j]->physics.objectPickups = 0;
    }
  }
}

void GameLogic::ScoreCatchupPoints(int32_t now) {
  for (int player = 0; player < NET_PLAYERS; ++player) {
    int32_t owned = 0;
    for (int8_t owner : catchupOwners.owner) owned += owner == player ? 1 : 0;
    if (owned == 0) {
      catchupTicks[player] = now;
      continue;
    }
    const int32_t interval = CATCHUP_SCORE_MS / owned;
    const int64_t elapsed = ClockDistance(catchupTicks[player], now);
    if (elapsed <= interval) continue;
    const int32_t n = static_cast<int32_t>(elapsed / interval);
    catchupTicks[player] += n * interval;
    scores[player] += n;
    SendCommand(CMD_SET_SCORE, player, scores[player]);
  }
}

void GameLogic::CatchupFrame(CarManagger* car) {
  if (!DecidesFor(car) || car->physics.frozen != 0) return;
  if (IsHost() && car == LocalCar()) {
    TakeCatchupPoints();
    ScoreCatchupPoints(car->physics.now);
  }
  if (car != LocalCar()) return;
  NetPhaseFrame(car);
  if (LimitReached(PlayerOf(car))) GameOver();
}

// 1 = leading: more loops driven beats, then a later target gate, then the
// car nearer to its target gate, then the lower player. Loops, not lapIndex:
// between the loop's last gate and the start line a car's tracker is back at
// gate 0 while its lapIndex still names the lap it has driven, so it ranked
// behind every car still on that lap, and a rally won by another machine's
// car ended with its winner placed behind them. Every player gets a place of
// its own: two cars as far from their gate (the grid stands symmetric about
// the start gate's middle), or a pose that is not finite, shared a place and
// left another empty.
void GameLogic::RallyPositions() {
  float gateDistance[NET_PLAYERS] = {};
  for (int p = 0; p < playerCount; ++p) {
    const CarManagger* car = CarOfPlayer(p);
    if (car != nullptr) {
      gateDistance[p] = Distance(car->physics.position, Scaled3(playerTrackers[p].GetGateCentre()));
    }
    if (!std::isfinite(gateDistance[p])) gateDistance[p] = FLT_MAX;
  }
  for (int p = 0; p < playerCount; ++p) {
    int32_t position = playerCount;
    for (int q = 0; q < playerCount; ++q) {
      if (q == p) continue;
      const CheckpointTracker& a = playerTrackers[p];
      const CheckpointTracker& b = playerTrackers[q];
      bool beats;
      if (laps[p] != laps[q]) {
        beats = laps[p] > laps[q];
      } else if (a.target != b.target) {
        beats = a.target > b.target;
      } else if (gateDistance[p] != gateDistance[q]) {
        beats = gateDistance[p] < gateDistance[q];
      } else {
        beats = p < q;
      }
      if (beats) --position;
    }
    racePositions[p] = position;
  }
}

void GameLogic::SendRacePositions() {
  for (int p = 0; p < playerCount; ++p) SendCommand(CMD_RACE_POSITION, p, racePositions[p]);
}

void GameLogic::FinishRally() {
  // The finisher's own last step counts: positions are otherwise ordered in
  // the steps of player 0's car only.
  RallyPositions();
  racePhase = RACE_PHASE_FINISH;
  raceResult = 2;
  LocalEnd();
  // The laps still running end here: their times, then the places, go out
  // before the end, so every machine shows the host's results.
  for (int p = 0; p < playerCount; ++p) {
    const int32_t lap = lapIndex[p];
    if (lap >= 1 && lap <= rallyLaps && lap < RALLY_LAP_LIMIT) SendCommand(CMD_LAP_TIME, p, lapTimes[p][lap]);
  }
  SendRacePositions();
  SendCommand(CMD_END_OF_GAME, 0, 0);
}

void GameLogic::BookRallyGate(int player, bool bot, int32_t now) {
  CheckpointTracker& own = playerTrackers[player];
  if (own.target == checkpointTable.count) {
    ++laps[player];
    own.Reset();
  }
  if (own.target != 1) return;
  // The start line: the lap driven gets its time, the next one its start.
  const int32_t driven = lapIndex[player];
  const int32_t started = laps[player];
  if (started <= driven || started >= RALLY_LAP_LIMIT) return;
  if (driven >= 1 && lapStartTicks[player][driven] != 0) {
    lapTimes[player][driven] = static_cast<int32_t>(ClockDistance(now, lapStartTicks[player][driven]));
    SendCommand(CMD_LAP_TIME, player, lapTimes[player][driven]);
  }
  lapIndex[player] = started;
  lapStartTicks[player][started] = now != 0 ? now : 1;  // 0 stands for not started
  lapTimes[player][started] = 0;
  SendCommand(CMD_LAP_STARTED, player, started);
  // The first person to finish ends the race.
  if (started == rallyLaps + 1 && !bot && raceResult != 2) FinishRally();
}

void GameLogic::AdoptGatePass(int player, int32_t gate) {
  const CarManagger* car = CarOfPlayer(player);
  CheckpointTracker& own = playerTrackers[player];
  // Only the next gate in order of a person's car, while the race runs.
  if (car == nullptr || car->physics.isBot != 0 || car == LocalCar() || raceResult == 2) return;
  if (gate < 0 || gate >= checkpointTable.count || gate != own.target) return;
  own.SetTarget(gate + 1);
  if (gate + 1 == checkpointTable.count) own.target = checkpointTable.count;
  const CarManagger* local = LocalCar();
  BookRallyGate(player, false, local != nullptr ? local->physics.now : car->physics.now);
}

// The host is the one source of the rally's laps, lap times, places and
// finish: its own trackers follow its own car and the computer cars, and
// each person's car through the gate passes that person's machine reports
// (the host's copy of a car driven elsewhere can miss a gate, or pass one
// the car never did there). A client's own tracker only guides its driver
// and reports the passes; what a client shows comes from the host's
// commands, and its race ends only by the host's end (or the host's loss).
void GameLogic::RallyFrame(CarManagger* car) {
  // After the end this machine's results stand.
  if (raceResult == 2 || hostLost != 0) {
    if (car == LocalCar()) NetPhaseFrame(car);
    return;
  }
  const int player = PlayerOf(car);
  const bool bot = car->physics.isBot != 0;
  CheckpointTracker& own = playerTrackers[player];
  rallyNearPost[player] = car->physics.nearestGatePost;
  const int32_t now = car->physics.now;
  if (IsHost() && (car == LocalCar() || bot)) {
    const int32_t before = own.target;
    own.Update(car->physics.nearestGatePost);
    if (own.target != before) BookRallyGate(player, bot, now);
    if (raceResult == 2) {
      if (car == LocalCar()) NetPhaseFrame(car);
      return;
    }
  } else if (car == LocalCar() || bot) {
    // A client's trackers only guide its driver and its copies of the
    // computer drivers between their states; its own car's passes go to
    // the host.
    const int32_t before = own.target;
    own.Update(car->physics.nearestGatePost);
    if (own.target != before) {
      if (car == LocalCar()) SendCommand(CMD_GATE_PASSED, player, before);
      if (own.target == checkpointTable.count) own.Reset();
    }
  }
  // Only the host orders the cars: a client's order was never the race's,
  // and sent every few steps of car 0 a client's positions flooded the
  // command channel (its send ring wrapped over its unacknowledged ready).
  if (player == 0 && IsHost()) {
    RallyPositions();
    if (++commandCounter > POSITION_SEND_STEPS) {
      commandCounter = 0;
      SendRacePositions();
    }
  }
  // The running lap's clock, for the HUD; a finished lap keeps the host's time.
  const int32_t current = lapIndex[player];
  if (current >= 1 && current < RALLY_LAP_LIMIT && lapTimeFinal[player] == 0) {
    const int32_t start = lapStartTicks[player][current];
    lapTimes[player][current] = start == 0 ? 0 : static_cast<int32_t>(ClockDistance(now, start));
    lapSeconds[player] = lapTimes[player][current] / 1000;
  }
  if (IsHost()) {
    bool allDone = playerCount > 0;
    for (int p = 0; p < playerCount; ++p) allDone = allDone && lapIndex[p] == rallyLaps + 1;
    if (allDone && LocalCar() != nullptr && LocalCar()->physics.frozen == 0) GameOver();
  }
  if (car == LocalCar()) NetPhaseFrame(car);
}

// A computer driver whose rally is over stops where it is: no throttle,
// full brakes, wheels straight.
void GameLogic::ParkFinishedBot(CarManagger* car) {
  car->aiSteer = 0;
  car->aiThrottle = 0;
  car->aiBrake = PARK_BRAKE;
}

// A client that hears nothing from its host for HOST_SILENCE_MS once the
// race has started (HOST_LOAD_SILENCE_MS before: the host may still be
// loading) ends its race: the host is gone.
void GameLogic::WatchHost() {
  if (IsHost() || hostLost != 0 || hostEnded != 0 || raceResult == 2) return;
  const uint32_t now = GetTickCount();
  if (hostWatchFrom == 0) hostWatchFrom = now != 0 ? now : 1;
  const uint32_t heard = Commands().HostHeardAt();
  if (heard != 0 && TickDiff(heard, hostWatchFrom) > 0) hostWatchFrom = heard;
  const int32_t limit = readyState >= READY_STARTED ? HOST_SILENCE_MS : HOST_LOAD_SILENCE_MS;
  if (TickDiff(now, hostWatchFrom) <= limit) return;
  LogPrint("GameLogic: nothing from the host for %d ms: the host is lost\n", limit);
  hostLost = 1;
  racePhase = RACE_PHASE_FINISH;  // the phases run out to the unload
  LocalEnd();
}

void GameLogic::DriveBot(CarManagger* car) {
  switch (gameMode) {
    case MODE_KING_OF_THE_HILL:
    case MODE_DESTRUCTION:
      AiDriver::ChooseTargetCar(gCarList.count, car);
      break;
    case MODE_OFF_ROAD_RALLY: {
      tracker.SetTarget(playerTrackers[PlayerOf(car)].target);
      Vec3 a, b;
      int32_t gate = 0;
      tracker.GetCurrentGate(&a, &b, &gate);
      gTargetMarker[0] = (a.x + b.x) * 0.5f;
      gTargetMarker[1] = (a.z + b.z) * 0.5f;
      break;
    }
    case MODE_FIRST_TO_POINT:
      AimAtPoint();
      break;
    case MODE_CATCHUP:
      pointIndex = AiDriver::ChooseTargetPoint(tracker, car, *this);
      break;
    default:
      break;
  }
  AiDriver::Step(car);
}

void GameLogic::FrameMultiplayer(CarManagger* car) {
  if (gMultiCar != 0 && car->physics.isBot != 0) {
    if (botTimer == -1) botTimer = car->physics.now;
    const bool finished = gameMode == MODE_OFF_ROAD_RALLY && lapIndex[PlayerOf(car)] > rallyLaps;
    if (finished) {
      ParkFinishedBot(car);
    } else if (car->physics.now - botTimer > BOT_HOLD_MS) {
      DriveBot(car);
    }
  }
  switch (gameMode) {
    case MODE_KING_OF_THE_HILL:
    case MODE_DESTRUCTION:
      AimAtCurrentGate();
      KingOfTheHillFrame(car);
      return;
    case MODE_OFF_ROAD_RALLY:
      RallyFrame(car);
      if (car != LocalCar()) return;
      tracker.SetTarget(playerTrackers[PlayerOf(car)].target);
      AimAtCurrentGate();
      return;
    case MODE_FIRST_TO_POINT:
      AimAtPoint();
      FirstToPointFrame(car);
      return;
    case MODE_CATCHUP:
      checkpointTable.currentGate = (pointIndex - FIRST_TO_POINT_FIRST_POST) / 2 + 4;
      CatchupFrame(car);
      return;
    default:
      return;
  }
}

// ---- Commands and the start

void GameLogic::ShowDamage(CarManagger* car) {
  const float* damage = car->physics.GetDamageValues();
  for (int m = 0; m < HUD_DAMAGE_PARTS; ++m) {
    const float level = damage[kDamageOrder[m]] / kDamageDivisor;
    // Damage values stay within 0..65535; the clamp only keeps the cast defined.
    car->hud->damageLevels[m] = static_cast<uint8_t>(level >= 0.0f ? std::fmin(level, 255.0f) : 0.0f);
  }
}

void GameLogic::NetFrame(CarManagger* car) {
  if (gameMode == MODE_REPLAY) return;
  const bool local = car == LocalCar();
  if (local && car->hud != nullptr) ShowDamage(car);
  if (gMultiCar == 0) return;
  if (local) {
    Commands().Pump();
    if (IsHost()) {
      HostCommands(car);
    } else {
      ClientCommands(car);
      WatchHost();
    }
    StartHandshake(car);
    // No step runs for a frozen car, but its phases must still run out to
    // the unload.
    if (car->physics.frozen != 0) NetPhaseFrame(car);
  } else if (car->physics.isBot != 0 && IsHost()) {
    StartBot(car);
  }
}

void GameLogic::StartHandshake(CarManagger* car) {
  if (IsHost()) {
    if (readyState >= playerCount - gBotCount && readyState < READY_STARTED) {
      SendCommand(CMD_START_GAME, 0, 0);
      readyState = READY_STARTED;
    }
  } else if (readyState == 1) {
    SendCommand(CMD_IM_READY, 0, 0);
    readyState = 2;
  }
  if (readyState == READY_STARTED && gStartCountdown == -1) {
    car->StartRace();
    readyState = READY_RUNNING;
  }
}

void GameLogic::StartBot(CarManagger* car) {
  const int player = PlayerOf(car);
  if (readyState >= READY_RUNNING && readyState <= READY_STARTED + gBotCount &&
      botStarted[player] == 0) {
    botStarted[player] = 1;
    car->StartRace();
    ++readyState;
  }
}

void GameLogic::HostCommands(CarManagger* car) {
  uint8_t bytes[COMMAND_MAX_BYTES];
  int sender = 0;
  for (int n; (n = Commands().Read(bytes, sizeof bytes, &sender)) > 0;) {
    if (n != GameCommandLength(bytes[0])) continue;
    const int32_t player = n >= 5 ? GameCommandWord(bytes, COMMAND_PLAYER_AT) : 0;
    const int32_t value = n >= 9 ? GameCommandWord(bytes, COMMAND_VALUE_AT) : 0;
    if (n >= 5 && !ValidPlayer(player)) continue;
    // A client speaks only for its own car.
    const bool own = player == sender;
    switch (bytes[0]) {
      case CMD_END_GAME_REQUEST:
        SendCommand(CMD_END_OF_GAME, 0, 0);
        LocalEnd();
        break;
      case CMD_FRAGGED:
        if (!own) break;
        ++scores[player];
        SendCommand(CMD_FRAGGED, player, 0);
        break;
      case CMD_IM_DEAD:
        if (!own) break;
        SendCommand(CMD_INACTIVATE_CAR, player, value);
        InactivateCar(player);
        break;
      case CMD_IM_READY:
        ++readyState;
        break;
      case CMD_GATE_PASSED:
        if (own && gameMode == MODE_OFF_ROAD_RALLY) AdoptGatePass(player, value);
        break;
      case CMD_RESET_ME:
        if (!own || value < 0 || value >= NET_PLAYERS || player == PlayerOf(car)) break;
        // The client scored this frag: it counts here and on every client
        // even while the car's last reset is still pending (no ResetWaitingCars
        // runs here once this car is out), only the reset is not repeated.
        if (resetWaiting[player] == 0) {
          PlayRulesSound(FRAG_SOUND);
          resetWaiting[player] = 1;
          startChoice[player] = static_cast<uint8_t>(value);
        }
        ++scores[player];
        SendCommand(CMD_RESET_CAR, player, startChoice[player]);
        break;
      default:
        break;  // the host decides the rest itself
    }
  }
}

void GameLogic::ClientCommands(CarManagger* car) {
  uint8_t bytes[COMMAND_MAX_BYTES];
  int sender = 0;
  for (int n; (n = Commands().Read(bytes, sizeof bytes, &sender)) > 0;) {
    if (n != GameCommandLength(bytes[0]) || sender != 0) continue;
    const int32_t player = n >= 5 ? GameCommandWord(bytes, COMMAND_PLAYER_AT) : 0;
    const int32_t value = n >= 9 ? GameCommandWord(bytes, COMMAND_VALUE_AT) : 0;
    ClientCommand(car, bytes[0], player, value);
  }
}

void GameLogic::ClientCommand(CarManagger* car, int id, int32_t player, int32_t value) {
  const bool validPlayer = ValidPlayer(player);
  switch (id) {
    case CMD_RESET_CAR:
      if (!validPlayer || value < 0 || value >= NET_PLAYERS || player == PlayerOf(car)) return;
      // Each one is a frag the host scored: a second one before the first
      // reset ran here (two quick respawns, or this car out and its resets
      // no longer run) still counts; only the reset is not repeated.
      if (IsFragMode(gameMode)) ++scores[player];
      if (resetWaiting[player] != 0) return;
      PlayRulesSound(FRAG_SOUND);
      startChoice[player] = static_cast<uint8_t>(value);
      resetWaiting[player] = 1;
      return;
    case CMD_START_GAME:
      if (readyState < READY_STARTED) readyState = READY_STARTED;
      return;
    case CMD_INACTIVATE_CAR:
      if (validPlayer) InactivateCar(player);
      return;
    case CMD_FRAGGED:
      if (validPlayer) ++scores[player];
      return;
    case CMD_NEW_POINT:
      if (player >= FIRST_TO_POINT_FIRST_POST && player < FIRST_TO_POINT_FIRST_POST + PointModulus()) {
        pointIndex = player;
      }
      return;
    case CMD_END_OF_GAME:
      hostEnded = 1;
      if (gameMode == MODE_OFF_ROAD_RALLY && raceResult != 2 && hostLost == 0) {
        // The host's finish ends the race here too, with the laps, times
        // and places the host sent before it.
        racePhase = RACE_PHASE_FINISH;
        raceResult = 2;
      }
      LocalEnd();
      return;
    case CMD_RACE_POSITION:
      if (validPlayer && value >= 1 && value <= NET_PLAYERS) racePositions[player] = value;
      return;
    case CMD_LAP_STARTED:
      // The host's laps arrive in order, none past the finish.
      if (!validPlayer || value < 1 || value > rallyLaps + 1 || value >= RALLY_LAP_LIMIT) return;
      if (value <= lapIndex[player]) return;
      lapIndex[player] = value;
      laps[player] = value;
      lapStartTicks[player][value] = car->physics.now != 0 ? car->physics.now : 1;
      lapTimes[player][value] = 0;
      lapTimeFinal[player] = 0;
      return;
    case CMD_LAP_TIME: {
      const int32_t lap = validPlayer ? lapIndex[player] : 0;
      if (lap < 1 || lap >= RALLY_LAP_LIMIT || value < 0) return;
      lapTimes[player][lap] = value;
      lapTimeFinal[player] = 1;
      return;
    }
    case CMD_SET_SCORE:
      if (validPlayer && value >= 0 && value <= NET_SCORE_LIMIT) scores[player] = value;
      return;
    case CMD_POINT_TAKEN:
      if (!validPlayer || value < 0 || value >= CATCHUP_OWNER_COUNT) return;
      PlayRulesSound(POINT_SOUND);
      catchupOwners.owner[value] = static_cast<int8_t>(player);
      return;
    default:
      return;
  }
}

void GameLogic::SendEndOfGame() {
  if (gMultiCar != 0 && IsHost()) SendCommand(CMD_END_OF_GAME, 0, 0);
}
