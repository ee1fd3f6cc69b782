// The computer drivers: parameters and navigation files at the race's set-up,
// one step per bot car per fixed step, and the target choices of the modes
// that hunt a car or a point.

#include "race/AiDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "car/CarManagger.h"
#include "core/Bytes.h"
#include "core/CfgList.h"
#include "core/Files.h"
#include "core/Log.h"
#include "race/GameLogic.h"
#include "terrain/TerrainManagger.h"

AiConfig AiDriver::config;
AiNavigation AiDriver::navigation;
AiBotState AiDriver::bots[AI_BOT_LIMIT];
AiRouteCache AiDriver::route;
const uint8_t* AiDriver::heightMap = nullptr;

namespace {

constexpr float kCellsPerWorldUnit = 1.0f / 3.0f;
constexpr float kUnsetPosition = -100.0f;
constexpr float kFree = 1000.0f;            // obstacle distance when the way is free
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPathPointReached = 1.5f;   // cells
// How far beside the path's middle a bot keeps while another car is within
// kPathLaneReach of it, cells, on the side away from that car: two bots
// side by side keep a car's width and more apart. On its own a bot keeps to
// the middle, the line the path was laid on (farther out the sample rally's
// banks and ford ramps stopped a bot).
constexpr float kPathLane = 0.75f;
constexpr float kPathLaneReach = 5.0f;
// The other car must lie this far to one side (cells) for the bot to take
// the other side; nearer straight ahead or behind, it keeps its side.
constexpr float kPathLaneSwitch = 0.3f;
// Within this of its next gate (cells) a rally bot keeps to the path's
// middle: the sample rally's gates are 2.5 cells wide, and a bot on its side
// of the path drove past one beside it.
constexpr float kPathLaneGateClear = 5.0f;
constexpr float kSharpTurn = 0.65f;         // turn factor below which a fast bot brakes
constexpr float kBrakingSpeed = 0.11f;      // share of MAXSPEED above which it brakes
constexpr float kHudSpeedScale = 400.0f;    // the speed value as the HUD shows it
// The height of the car's up axis below which it lies on its side or roof.
constexpr float kOverturnedUp = 0.3f;
constexpr float kHuntSearchStart = 6553600.0f;  // squared cells
constexpr float kHuntNear = 7.0f;           // squared cells: the hunted car is close
constexpr float kHuntKeepShare = 0.8f;
constexpr int32_t kControlFull = 32768;
constexpr int32_t kCatchupFirstPoint = 8;
constexpr int32_t kCatchupNoPoint = 9;
constexpr int32_t kCatchupPointLimit = 1023;
constexpr int32_t kRouteCacheUnset = 11;    // added to the point count
constexpr size_t kPathBytes = 512;

// The height byte under a point (cells): floor, then wrapped into the map.
int HeightAt(float x, float z) {
  const float column = std::floor(x);
  const float row = std::floor(z);
  // Far outside any map (or NaN): no ground to read.
  if (!(std::fabs(column) < 1e9f) || !(std::fabs(row) < 1e9f)) return 0;
  const int index = TerrainGridIndex(static_cast<int>(static_cast<int64_t>(column) & 255),
                                     static_cast<int>(static_cast<int64_t>(row) & 255));
  if (AiDriver::heightMap != nullptr) return AiDriver::heightMap[index];
  const TerrainManagger& terrain = gTerrainManagger;
  if (terrain.vertices == nullptr || terrain.sizeX != TERRAIN_GRID || terrain.sizeZ != TERRAIN_GRID) {
    return 0;
  }
  return terrain.vertices[index].height;
}

int LookAheadSteps() {
  const float steps = std::trunc(AiDriver::config.lookAhead);
  if (!(steps > 0.0f)) return 0;
  return steps > AI_LOOK_AHEAD_LIMIT ? AI_LOOK_AHEAD_LIMIT : static_cast<int>(steps);
}

// Distance to the first ground ahead along (dx, dz) that rises or falls
// faster than the obstacle rise, scaled by how much faster; kFree when there
// is none before the target.
float ObstacleDistance(float px, float pz, float dx, float dz, int h0, float targetDistance) {
  const AiConfig& c = AiDriver::config;
  if (!(c.obstacleRise > 0.0f)) return kFree;
  const int steps = LookAheadSteps();
  for (int n = 1; n <= steps; ++n) {
    const float along = static_cast<float>(n);
    const float rise = static_cast<float>(std::abs(HeightAt(px + along * dx, pz + along * dz) - h0));
    if (!(rise > std::trunc(along * c.obstacleRise))) continue;
    if (!(targetDistance >= along)) return kFree;
    const float distance = along / (rise / (c.obstacleRise * along));
    return targetDistance >= distance ? distance : kFree;
  }
  return kFree;
}

float TurnShare(float turn) {
  const float maxTurn = AiDriver::config.maxTurn;
  return maxTurn > 0.0f ? turn / maxTurn : 0.0f;
}

}  // namespace

AiCourse AiDriver::ChooseCourse(float px, float pz, float fx, float fz) {
  const AiConfig& c = config;
  AiCourse course;
  const float toX = gTargetMarker[0] - px;
  const float toZ = gTargetMarker[1] - pz;
  const float distance = std::hypot(toX, toZ);
  const float forward = std::hypot(fx, fz);
  // The heading angle: (cos heading, sin heading) is the forward direction.
  // A car on its nose or tail has none and keeps its (zero) direction.
  const bool hasHeading = forward > 0.0f && std::isfinite(forward);
  const float limit = c.maxTurn > 0.0f ? c.maxTurn : 0.0f;  // no turn at all below 0
  const float heading = hasHeading ? std::atan2(fz, fx) : 0.0f;
  if (hasHeading && distance > 0.0f && std::isfinite(distance)) {
    // The angle to the target, exact also straight ahead (a clamped acos
    // would turn by 2.6 degrees there), + when the target lies right.
    const float cross = (toX * fz - toZ * fx) / (distance * forward);
    const float dot = (toX * fx + toZ * fz) / (distance * forward);
    const float angle = std::atan2(std::fabs(cross), dot);
    course.turn = std::clamp(cross < 0.0f ? angle : -angle, -limit, limit);
  }
  const auto direction = [&](float turn, float* dx, float* dz) {
    *dx = hasHeading ? std::cos(heading + turn) : 0.0f;
    *dz = hasHeading ? std::sin(heading + turn) : 0.0f;
  };
  direction(course.turn, &course.dx, &course.dz);
  const int h0 = HeightAt(px, pz);
  const float obstacle = ObstacleDistance(px, pz, course.dx, course.dz, h0, distance);
  if (c.avoid != 0 && obstacle != kFree) {
    const float share = (c.lookAhead - obstacle) / c.lookAhead;
    const float swerve = share * share * limit;
    float leftX, leftZ, rightX, rightZ;
    direction(swerve, &rightX, &rightZ);
    direction(-swerve, &leftX, &leftZ);
    const float right = ObstacleDistance(px, pz, rightX, rightZ, h0, distance);
    const float left = ObstacleDistance(px, pz, leftX, leftZ, h0, distance);
    if (obstacle > right && obstacle > left) {
      // the first direction is the freest
    } else if (obstacle < right && left < right) {
      course.turn = swerve, course.dx = rightX, course.dz = rightZ;
    } else {
      course.turn = -swerve, course.dx = leftX, course.dz = leftZ;
    }
  }
  const float turnFactor = std::max(0.0f, 1.0f - std::fabs(TurnShare(course.turn)));
  const float speed = obstacle == kFree ? c.speedFactor : obstacle / c.lookAhead * c.speedFactor;
  course.targetSpeed = speed * turnFactor;
  course.steering = static_cast<int32_t>(
      std::clamp(std::trunc(TurnShare(course.turn) * kControlFull), -float(kControlFull),
                 float(kControlFull)));
  return course;
}

namespace {

int32_t NearestPoint(float px, float pz) {
  const AiNavigation& nav = AiDriver::navigation;
  int32_t best = 0;
  float bestSquared = INFINITY;
  for (int32_t i = 0; i < nav.count; ++i) {
    const float dx = nav.x[i] - px, dz = nav.z[i] - pz;
    const float squared = dx * dx + dz * dz;
    if (squared < bestSquared) bestSquared = squared, best = i;
  }
  return best;
}

float DistanceTo(float x, float z, float px, float pz) { return std::hypot(x - px, z - pz); }

// The marker goes to the path point after the nearest one, moved `lane`
// cells to the right of the path's way there (+ right). Bots that all aimed
// at the path's middle closed on one line from their places side by side on
// the grid and drove on rubbing each other, at a crawl through the ford.
void FollowPath(float px, float pz, float lane) {
  const AiNavigation& nav = AiDriver::navigation;
  int32_t n = NearestPoint(px, pz);
  if (DistanceTo(nav.x[n], nav.z[n], px, pz) < kPathPointReached) n = (n + 1) % nav.count;
  const int32_t next = (n + 1) % nav.count;
  const float wayX = nav.x[next] - nav.x[n], wayZ = nav.z[next] - nav.z[n];
  const float length = std::hypot(wayX, wayZ);
  const float share = length > 0.0f ? lane / length : 0.0f;
  // Right of the way (x, z) is (-z, x): the turn's sign convention.
  gTargetMarker[0] = nav.x[next] - wayZ * share;
  gTargetMarker[1] = nav.z[next] + wayX * share;
}

void FollowTable(float px, float pz) {
  const AiNavigation& nav = AiDriver::navigation;
  AiRouteCache& route = AiDriver::route;
  const int32_t n = NearestPoint(px, pz);
  const int32_t m = NearestPoint(gTargetMarker[0], gTargetMarker[1]);
  if (n == m) return;
  if (!(m == route.target && n == route.start && n != route.next)) {
    route.next = nav.nextHop[n * AI_TABLE_SIDE + m];
    route.target = m;
    route.start = n;
  }
  const int32_t next = route.next;
  if (next != AI_NO_HOP && next != m) {
    gTargetMarker[0] = nav.x[next];
    gTargetMarker[1] = nav.z[next];
    return;
  }
  const int32_t point = next != AI_NO_HOP ? next : m;
  if (DistanceTo(nav.x[point], nav.z[point], px, pz) <
      DistanceTo(gTargetMarker[0], gTargetMarker[1], px, pz)) {
    gTargetMarker[0] = nav.x[point];
    gTargetMarker[1] = nav.z[point];
  }
}

// The lane a bot keeps beside the path's middle, cells (+ right): the side
// away from the nearest other car within kPathLaneReach, kept while that car
// is about straight ahead or behind; the middle with no car near.
float PathLane(const CarManagger& car, AiBotState* bot) {
  const Vec3& at = car.physics.position;
  const float rightX = car.physics.axisX.z, rightZ = -car.physics.axisX.x;  // right of the front, -axisX
  const int cars = std::clamp(int(gCarList.count), 0, int(CARLIST_CAPACITY));
  float nearestSquared = kPathLaneReach * kPathLaneReach;
  float beside = 0.0f;  // the nearest car's distance to the right of this one, cells
  bool near = false;
  for (int i = 0; i < cars; ++i) {
    const CarManagger* other = gCarList.cars[i];
    if (other == nullptr || other == &car || other->physics.frozen != 0) continue;
    const float dx = (other->physics.position.x - at.x) * kCellsPerWorldUnit;
    const float dz = (other->physics.position.z - at.z) * kCellsPerWorldUnit;
    if (!(dx * dx + dz * dz < nearestSquared)) continue;
    nearestSquared = dx * dx + dz * dz;
    beside = dx * rightX + dz * rightZ;
    near = true;
  }
  if (!near) {
    bot->lane = 0;
  } else if (beside > kPathLaneSwitch) {
    bot->lane = -1;
  } else if (beside < -kPathLaneSwitch) {
    bot->lane = 1;
  } else if (bot->lane == 0) {
    bot->lane = (car.physics.netId & 1) != 0 ? -1 : 1;
  }
  return static_cast<float>(bot->lane) * kPathLane;
}

// In a rally the rules have aimed the marker at the bot's next gate, and the
// path leads through every gate. A bot that came past that gate beside it
// (pushed off its line, or down off a bank after a roll) followed the path
// on round the whole lap before it reached the gate again: up to a quarter
// of the path past the gate's nearest point, it drives back to the gate
// instead, and keeps to it until the rules aim at another gate.
bool TurnBackForGate(AiBotState* bot, float px, float pz) {
  if (gGameLogic.gameMode != MODE_OFF_ROAD_RALLY) return false;
  const float gateX = gTargetMarker[0], gateZ = gTargetMarker[1];
  if (bot->backForGate != 0 && gateX == bot->gateX && gateZ == bot->gateZ) return true;
  const int32_t count = AiDriver::navigation.count;
  const int32_t past = (NearestPoint(px, pz) - NearestPoint(gateX, gateZ) + count) % count;
  bot->backForGate = past >= 1 && past <= count / 4 ? 1 : 0;
  bot->gateX = gateX;
  bot->gateZ = gateZ;
  return bot->backForGate != 0;
}

// Converts a finite value into a control word within [low, high]; anything
// else gives 0.
int32_t Control(float value, int32_t low, int32_t high) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, float(low), float(high)));
}

float Clamp01(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

bool Fatal(const char* what, const char* path) {
  char text[kPathBytes + 64];
  std::snprintf(text, sizeof text, "%s: %s", what, path);
  FatalError(text);
  return false;
}

// "count, count x (x, z), then in mode 1 the next-hop table", little-endian.
bool ReadNavigation(const char* path, int16_t mode) {
  AiNavigation& nav = AiDriver::navigation;
  nav.count = 0;
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  uint8_t word[4];
  const bool haveCount = file->Read(word, sizeof word) == sizeof word;
  const int32_t count = haveCount ? ReadLeI32(word) : -1;
  const int32_t limit = mode == AI_NAV_TABLE ? AI_TABLE_SIDE : AI_POINT_LIMIT;
  if (count < 0 || count > limit) {
    CloseFile(file);
    return Fatal(haveCount ? "Bad navigation point count" : "Navigation file too short", path);
  }
  std::vector<uint8_t> points(static_cast<size_t>(count) * 8);
  const size_t tableBytes = mode == AI_NAV_TABLE ? sizeof nav.nextHop : 0;
  const bool whole = file->Read(points.data(), points.size()) == points.size() &&
                     file->Read(nav.nextHop, tableBytes) == tableBytes;
  CloseFile(file);
  if (!whole) return Fatal("Navigation file too short", path);
  for (int32_t i = 0; i < count; ++i) {
    nav.x[i] = ReadLeFloat(&points[size_t(i) * 8]);
    nav.z[i] = ReadLeFloat(&points[size_t(i) * 8 + 4]);
    if (!std::isfinite(nav.x[i]) || !std::isfinite(nav.z[i])) {
      return Fatal("Navigation point not a number", path);
    }
  }
  for (size_t i = 0; i < tableBytes; ++i) {
    if (nav.nextHop[i] != AI_NO_HOP && nav.nextHop[i] >= count) {
      return Fatal("Next navigation point out of range", path);
    }
  }
  nav.count = count;
  return true;
}

// One parameter's three reads: its own key, "V0_<key>", "<spec>_V0_<key>".
// A name longer than the buffer is not read: a cut name could match another key.
struct KeyReader {
  const CfgList& list;
  const char* spec;

  template <typename T, typename Get>
  T Read(const char* key, T value, Get get) const {
    char name[128];
    value = get(key, value);
    if (std::snprintf(name, sizeof name, "V%d_%s", 0, key) < static_cast<int>(sizeof name)) {
      value = get(name, value);
    }
    if (std::snprintf(name, sizeof name, "%s_V%d_%s", spec, 0, key) < static_cast<int>(sizeof name)) {
      value = get(name, value);
    }
    return value;
  }
  float Float(const char* key, float def) const {
    return Read(key, def, [&](const char* k, float v) { return list.GetFloat(k, v); });
  }
  int16_t Int(const char* key, int16_t def) const {
    return Read(key, def, [&](const char* k, int16_t v) { return list.GetInt(k, v); });
  }
  // Read in degrees, kept in radians; each read's default is the last
  // value taken back to degrees.
  float Degrees(const char* key) const {
    float radians = 0.0f;
    Read(key, 0.0f, [&](const char* k, float degrees) {
      radians = list.GetFloat(k, degrees) * kDegreesToRadians;
      return radians * kRadiansToDegrees;
    });
    return radians;
  }
};

bool EventPath(char (&out)[kPathBytes], const char* eventPath, const char* format,
               const char* a, const char* b) {
  const int length = std::snprintf(out, sizeof out, format, a, b);
  if (length >= 0 && static_cast<size_t>(length) < sizeof out) return true;
  return Fatal("AI folder name too long in", eventPath);
}

}  // namespace

void AiDriver::Configure(const AiConfig& raw) {
  const AiConfig defaults;
  config = raw;
  for (float AiConfig::*field :
       {&AiConfig::lookAhead, &AiConfig::maxTurn, &AiConfig::speedFactor, &AiConfig::maxSpeed,
        &AiConfig::fullMove, &AiConfig::obstacleRise, &AiConfig::stuckFloor,
        &AiConfig::stuckLimit}) {
    if (!std::isfinite(config.*field)) config.*field = defaults.*field;
  }
  // Both divide: a speed scale or a full movement of 0 or below takes the
  // default.
  if (!(config.maxSpeed > 0.0f)) config.maxSpeed = defaults.maxSpeed;
  if (!(config.fullMove > 0.0f)) config.fullMove = defaults.fullMove;
  gTargetMarker[0] = gTargetMarker[1] = 10.0f;
  for (AiBotState& bot : bots) bot = AiBotState();
  navigation.count = 0;
  route.start = route.target = route.next = kRouteCacheUnset;
}

void AiDriver::LoadConfig(const char* eventConfigPath) {
  CfgList list;
  if (list.Load(eventConfigPath) == 0) return;
  const char* folder = list.GetString("DIRNAME", "AI_ERROR");
  char path[kPathBytes];
  if (!EventPath(path, eventConfigPath, "terrain/%s/AI/%s", folder, "Ai_config.cfg")) return;
  char folderName[kPathBytes];
  std::snprintf(folderName, sizeof folderName, "%s", folder);
  if (list.Load(path) == 0) return;
  char spec[128];
  std::snprintf(spec, sizeof spec, "%s", list.GetString("AI_SPEC", "AI_SPEC"));
  const KeyReader keys{list, spec};
  const AiConfig defaults;
  AiConfig raw;
  raw.lookAhead = keys.Float("LATOTAV", defaults.lookAhead);
  raw.maxTurn = keys.Degrees("FORDULAS");
  raw.speedFactor = keys.Float("MAXSEBESSEG", defaults.speedFactor);
  raw.maxSpeed = keys.Float("MAXSPEED", defaults.maxSpeed);
  raw.fullMove = keys.Float("MAXUT", defaults.fullMove);
  raw.obstacleRise = keys.Float("BAJ_EMELKEDES", defaults.obstacleRise);
  raw.stuckFloor = keys.Float("ERO_ALSO_HATAR", defaults.stuckFloor);
  raw.stuckLimit = keys.Float("ERO_HATAR", defaults.stuckLimit);
  raw.reverseSteps = keys.Int("VISSZAFORDIT_IDO", defaults.reverseSteps);
  raw.avoid = keys.Int("KERULGET", defaults.avoid);
  raw.power = keys.Int("HATVANY", defaults.power);
  raw.navigation = keys.Int("USE_NAVY_POINTS", defaults.navigation);
  raw.barrier = list.GetInt("USE_KORLAT", defaults.barrier);
  Configure(raw);
  if (config.navigation != AI_NAV_TABLE && config.navigation != AI_NAV_PATH) return;
  if (!EventPath(path, eventConfigPath, "terrain\\%s/%s", folderName, list.GetString("AI", ""))) {
    return;
  }
  if (!ReadNavigation(path, config.navigation)) return;
  route.start = route.target = route.next = navigation.count + kRouteCacheUnset;
}

void AiDriver::ResetTarget(CarManagger* car) {
  const int id = car->physics.netId;
  if (id >= 0 && id < AI_BOT_LIMIT) bots[id].hunted = -1;
}

void AiDriver::Step(CarManagger* car) {
  CarPhysics& physics = car->physics;
  const int id = physics.netId;
  if (id < 0 || id >= AI_BOT_LIMIT) return;
  AiBotState& bot = bots[id];
  float px = physics.position.x * kCellsPerWorldUnit;
  float pz = physics.position.z * kCellsPerWorldUnit;
  if (bot.previousX == kUnsetPosition && bot.previousZ == kUnsetPosition) {
    bot.previousX = px;
    bot.previousZ = pz;
  }
  if (navigation.count > 0 && config.navigation == AI_NAV_PATH && !TurnBackForGate(&bot, px, pz)) {
    // The rules aim a rally bot's marker at its gate: near it, the bot goes
    // through the gate's middle.
    const bool nearGate = gGameLogic.gameMode == MODE_OFF_ROAD_RALLY &&
                          DistanceTo(gTargetMarker[0], gTargetMarker[1], px, pz) < kPathLaneGateClear;
    const float lane = PathLane(*car, &bot);
    FollowPath(px, pz, nearGate ? 0.0f : lane);
  }
  if (navigation.count > 0 && config.navigation == AI_NAV_TABLE) FollowTable(px, pz);

  // The car's front is its -x axis.
  AiCourse course = ChooseCourse(px, pz, -physics.axisX.x, -physics.axisX.z);
  px += course.targetSpeed * course.dx;
  pz += course.targetSpeed * course.dz;

  // Stuck: the working position moved little against a full step's move.
  const float moved = DistanceTo(px, pz, bot.previousX, bot.previousZ);
  const float stuck = std::max(1.0f - moved / config.fullMove, config.stuckFloor);
  int32_t& gear = physics.gearbox.gear;
  if (gear == AI_GEAR_REVERSE || gear == -1) {
    bot.stuckSteps -= 1;
    if (bot.stuckSteps >= 1) {
      course.steering = -course.steering;  // reversing: the wheels point the other way
    } else {
      gear = AI_GEAR_FORWARD;
      bot.stuckSteps = 0;
    }
  } else if (stuck > config.stuckLimit) {
    bot.stuckSteps += 1;
    if (bot.stuckSteps > config.reverseSteps) {
      gear = AI_GEAR_REVERSE;
      course.steering = -course.steering;
    }
  } else {
    bot.stuckSteps = 0;
  }

  const float speed = physics.wheelSpeed * kHudSpeedScale;
  const float halfSpeed = config.maxSpeed * 0.5f;
  car->aiSteer = Control((6.0f * float(car->aiSteer) + float(course.steering)) / 7.0f,
                         -kControlFull, kControlFull);
  const bool sharp = 1.0f - std::fabs(TurnShare(course.turn)) < kSharpTurn &&
                     speed > kBrakingSpeed * config.maxSpeed;
  car->aiBrake = Control(std::trunc((9.0f * float(car->aiBrake) +
                                     float(sharp ? kControlFull : -kControlFull)) * 0.1f),
                         0, kControlFull);
  const float throttle = Clamp01(stuck * config.speedFactor) *
                         (1.0f - Clamp01((speed - halfSpeed) / halfSpeed)) * kControlFull;
  car->aiThrottle = Control(std::trunc(throttle), 0, kControlFull);
  if (physics.axisY.y < kOverturnedUp) {
    // On its side or roof the bot does what a player does before the key
    // that rights the car (which a bot's controls always hold): it lets the
    // car come to rest. Throttle and steering on the wheels that still
    // touched kept it tumbling and sliding, and the recovery only takes a
    // car that lies still.
    car->aiSteer = 0;
    car->aiThrottle = 0;
    car->aiBrake = kControlFull;
  }
  bot.previousX = px;
  bot.previousZ = pz;
}

void AiDriver::ChooseTargetCar(int carCount, CarManagger* bot) {
  const int id = bot->physics.netId;
  if (id < 0 || id >= AI_BOT_LIMIT) return;
  const int cars = std::clamp(std::min(carCount, int(gCarList.count)), 0, int(CARLIST_CAPACITY));
  const Vec3& at = bot->physics.position;
  const auto squared = [&](const CarManagger* car) {
    const float dx = (car->physics.position.x - at.x) * kCellsPerWorldUnit;
    const float dz = (car->physics.position.z - at.z) * kCellsPerWorldUnit;
    return dx * dx + dz * dz;
  };
  const auto active = [&](int i) {
    const CarManagger* car = gCarList.cars[i];
    return car != nullptr && car != bot && car->physics.frozen == 0;
  };
  int candidate = -1;
  float candidateSquared = kHuntSearchStart;
  for (int i = 0; i < cars; ++i) {
    if (!active(i)) continue;
    const float s = squared(gCarList.cars[i]);
    if (s < candidateSquared) candidateSquared = s, candidate = i;
  }
  int& hunted = bots[id].hunted;
  const bool valid = hunted >= 0 && hunted < cars && active(hunted);
  const float huntedSquared = valid ? squared(gCarList.cars[hunted]) : 0.0f;
  const bool keep = valid && (huntedSquared < kHuntNear ||
                              kHuntKeepShare * huntedSquared < candidateSquared);
  if (!keep) {
    if (candidate < 0) return;  // nobody to hunt: the marker stays
    hunted = candidate;
  }
  const Vec3& target = gCarList.cars[hunted]->physics.position;
  gTargetMarker[0] = target.x * kCellsPerWorldUnit;
  gTargetMarker[1] = target.z * kCellsPerWorldUnit;
}

int AiDriver::ChooseTargetPoint(const CheckpointTracker& tracker, CarManagger* bot,
                                const GameLogic& gameLogic) {
  const int id = bot->physics.netId;
  const int32_t count = std::min(tracker.GetObjectCount(), kCatchupPointLimit);
  const Vec3& at = bot->physics.position;
  int32_t best = -1;
  float bestSquared = INFINITY;
  for (int32_t i = kCatchupFirstPoint; i < count; ++i) {
    if (!tracker.IsPostOfType50(i)) continue;
    if (best >= 0 && gameLogic.catchupOwners.owner[i] == id) continue;
    const Vec3 point = tracker.GetObjectPosition(i);
    const float dx = point.x * 3.0f - at.x, dz = point.z * 3.0f - at.z;
    const float squared = dx * dx + dz * dz;
    if (best < 0 || squared < bestSquared) bestSquared = squared, best = i;
  }
  if (best < 0) return kCatchupNoPoint;  // the marker stays
  const Vec3 point = tracker.GetObjectPosition(best);
  gTargetMarker[0] = point.x;
  gTargetMarker[1] = point.z;
  return best;
}
