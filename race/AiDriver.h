// The computer drivers of a network race: a reactive driver that turns the
// bot car towards a target marker by a limited angle per step, looks ahead
// over the terrain's height bytes for steep ground and steers round it, sets
// throttle and brake from its turn and speed, and reverses out when stuck.
// The host runs it for its bot cars once per fixed step; every machine runs
// it between the host's states.
//
// Units: positions are terrain cells (world units / 3); the marker
// gTargetMarker is in cells too. One parameter set for all bots, read per
// terrain; the state of each bot is kept by its player index (netId 0..3).
#pragma once

#include <cstdint>

class CarManagger;
class CheckpointTracker;
class GameLogic;

enum : int32_t {
  AI_POINT_LIMIT = 6000,       // points of a navigation file
  AI_TABLE_SIDE = 100,         // a next-hop table serves at most this many points
  AI_NO_HOP = 255,             // next-hop entry: no way on
  AI_BOT_LIMIT = 4,            // player indices 0..3
  AI_LOOK_AHEAD_LIMIT = 255,   // trunc(LATOTAV) is kept within 0..this
  AI_GEAR_FORWARD = 1,
  AI_GEAR_REVERSE = 11,
};

// USE_NAVY_POINTS.
enum : int16_t {
  AI_NAV_NONE = 0,
  AI_NAV_TABLE = 1,  // points with a next-hop table
  AI_NAV_PATH = 2,   // a path of points followed in order
};

// The parameters of "Ai_config.cfg", checked so that none divides by zero
// or carries a NaN (see AiDriver::LoadConfig).
struct AiConfig {
  float lookAhead = 0.0f;      // "LATOTAV": look-ahead distance, cells
  float maxTurn = 0.0f;        // "FORDULAS": largest turn per step, radians (read in degrees)
  float speedFactor = 0.0f;    // "MAXSEBESSEG": throttle factor and the steering point's advance
  float maxSpeed = 250.0f;     // "MAXSPEED": speed scale of throttle and brake (HUD units)
  float fullMove = 1.0f;       // "MAXUT": movement per step that counts as full, cells
  float obstacleRise = 0.0f;   // "BAJ_EMELKEDES": height steps per cell that make an obstacle
  float stuckFloor = 0.0f;     // "ERO_ALSO_HATAR": lower bound of the stuck measure
  float stuckLimit = 0.0f;     // "ERO_HATAR": a step with a larger stuck measure is stuck
  int16_t reverseSteps = 0;    // "VISSZAFORDIT_IDO": stuck steps before reversing
  int16_t avoid = 0;           // "KERULGET": non-zero steers round obstacles
  int16_t power = 0;           // "HATVANY": read, no effect
  int16_t navigation = 0;      // "USE_NAVY_POINTS": AI_NAV_*
  int16_t barrier = 0;         // "USE_KORLAT": read, no effect
};

// Points to follow (cells) and, with AI_NAV_TABLE, the next point on the way
// from point a to point b at nextHop[a * 100 + b] (AI_NO_HOP = none).
struct AiNavigation {
  int32_t count = 0;  // 0 = no navigation: the marker stays as the rules set it
  float x[AI_POINT_LIMIT] = {};
  float z[AI_POINT_LIMIT] = {};
  uint8_t nextHop[AI_TABLE_SIDE * AI_TABLE_SIDE] = {};
};

// One bot's memory between steps.
struct AiBotState {
  float previousX = -100.0f;  // working position of the last step, cells; -100 = unset
  float previousZ = -100.0f;
  int32_t hunted = -1;        // car-list index of the hunted car; -1 = none
  int32_t stuckSteps = 0;     // counts up while stuck, down while reversing
  // A rally bot past its gate beside it drives back to the gate (cells)
  // instead of along its path.
  int32_t backForGate = 0;
  float gateX = 0.0f, gateZ = 0.0f;
  // The side of the path it keeps beside another car: -1 left, 1 right, 0
  // the middle.
  int32_t lane = 0;
};

// The mode-1 route cache: the last table look-up's start and target points
// and the next point it gave. Shared by the bots.
struct AiRouteCache {
  int32_t start = 0;
  int32_t target = 0;
  int32_t next = 0;
};

// What the steering chose in one step.
struct AiCourse {
  float turn = 0.0f;           // radians from the car's heading, + to its right
  float dx = 0.0f, dz = 0.0f;  // the chosen direction: unit, or zero for a car without heading
  float targetSpeed = 0.0f;    // cells the working position advances along it
  int32_t steering = 0;        // turn / FORDULAS x 32768, -32768..32768
};

struct AiDriver {
  // Reads the event configuration's "DIRNAME" (the terrain folder), then
  // "terrain/<DIRNAME>/AI/Ai_config.cfg", each parameter under its own key,
  // then "V0_<key>", then "<AI_SPEC>_V0_<key>", each read defaulting to the
  // one before; then the navigation file named by the event's "AI" when
  // USE_NAVY_POINTS is 1 or 2. Missing or malformed files are fatal and
  // name the file; a folder name too long for the paths names the event.
  static void LoadConfig(const char* eventConfigPath);
  // The car hunts nobody (its hunted-car index is -1).
  static void ResetTarget(CarManagger* car);
  // One fixed step of a bot: navigation, turn, look-ahead, stuck test; it
  // writes the car's aiSteer, aiThrottle, aiBrake and its gear. A car whose
  // player index is outside 0..3 is left alone.
  static void Step(CarManagger* car);
  // Steering and speed from the working position (px, pz) and the car's
  // forward direction (fx, fz) towards gTargetMarker: the turn, limited to
  // FORDULAS, and with KERULGET a swerve to the freer side of steep ground
  // ahead.
  static AiCourse ChooseCourse(float px, float pz, float fx, float fz);
  // King Of The Hill and Destruction: the bot keeps hunting its car while
  // it is near or not much farther than the nearest other active car, else
  // hunts the nearest; the marker goes to the hunted car. With no other
  // active car the marker stays.
  static void ChooseTargetCar(int carCount, CarManagger* bot);
  // Catchup: the nearest type-50 post from event object 8 on, preferring
  // posts the bot does not own; the marker goes to it. The result is its
  // object index, 9 when there is none (the marker then stays).
  static int ChooseTargetPoint(const CheckpointTracker& tracker, CarManagger* bot,
                               const GameLogic& gameLogic);

  // Tests: parameters, points and per-bot state as a load leaves them, and
  // a 256 x 256 height map (row-major bytes) in place of the terrain's;
  // nullptr = the loaded terrain.
  static AiConfig config;
  static AiNavigation navigation;
  static AiBotState bots[AI_BOT_LIMIT];
  static AiRouteCache route;
  static const uint8_t* heightMap;
  // Sets the parameters as a load would after reading them (checks and
  // defaults included) and clears the per-bot state and the route cache.
  static void Configure(const AiConfig& raw);
};
