// The computer driver's step on a small height map held in memory: the turn
// limit, straight-ahead throttle, braking into sharp turns, swerving round
// steep ground, reversing out when stuck (one bot stuck while another
// drives), parameters that would divide by zero or carry NaN, the side of
// the path a bot keeps beside another car; its
// configuration read order, path and next-hop navigation, and malformed
// navigation files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "core/Log.h"
#include "race/AiDriver.h"
#include "race/GameLogic.h"
#include "support/QuietCar.h"
#include "support/TempFolder.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;
constexpr uint8_t kGround = 100;

// A bot at map cell (x, z) facing `heading` radians (forward = (cos, sin)
// in x and z).
class Bot : public QuietCar {
 public:
  Bot(int id, float x, float z, float heading) {
    physics.netId = static_cast<int16_t>(id);
    physics.gearbox.gear = AI_GEAR_FORWARD;
    Place(x, z, heading);
  }
  void Place(float x, float z, float heading) {
    physics.position.Set(3.0f * x, 0.0f, 3.0f * z);
    // The car's front is its -x axis.
    physics.axisX.Set(-std::cos(heading), 0.0f, -std::sin(heading));
  }
  float X() const { return physics.position.x / 3.0f; }
  float Z() const { return physics.position.z / 3.0f; }
};

AiConfig BaseConfig() {
  AiConfig c;
  c.lookAhead = 30.0f;
  c.maxTurn = 20.0f * kDegree;
  c.speedFactor = 0.5f;
  c.maxSpeed = 100.0f;
  c.fullMove = 2.0f;
  c.obstacleRise = 3.0f;
  c.stuckFloor = 0.0f;
  c.stuckLimit = 0.6f;
  c.reverseSteps = 20;
  c.avoid = 1;
  return c;
}

class AiDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heights_.assign(256 * 256, kGround);
    AiDriver::heightMap = heights_.data();
    AiDriver::Configure(BaseConfig());
  }
  void TearDown() override {
    AiDriver::heightMap = nullptr;
    AiDriver::Configure(AiConfig());
    gFatalPending = false;
  }
  void Raise(int x0, int x1, int z0, int z1, uint8_t height) {
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) heights_[size_t(z & 255) * 256 + size_t(x & 255)] = height;
    }
  }
  static void Aim(float x, float z) {
    gTargetMarker[0] = x;
    gTargetMarker[1] = z;
  }

  std::vector<uint8_t> heights_;
};

float AngleBetween(float ax, float az, float bx, float bz) {
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, (ax * bx + az * bz) /
                                                        (std::hypot(ax, az) * std::hypot(bx, bz)))));
}

TEST_F(AiDriverTest, TheChosenDirectionNeverLeavesTheForwardAxisByMoreThanTheTurnLimit) {
  // Rough ground, so that the swerves run too.
  uint32_t seed = 12345;
  for (uint8_t& h : heights_) {
    seed = seed * 1103515245u + 12345u;
    h = static_cast<uint8_t>(80 + (seed >> 16) % 60);
  }
  for (int heading = 0; heading < 360; heading += 25) {
    const float fx = std::cos(heading * kDegree), fz = std::sin(heading * kDegree);
    for (int bearing = 0; bearing < 360; bearing += 10) {
      Aim(128.0f + 20.0f * std::cos(bearing * kDegree), 128.0f + 20.0f * std::sin(bearing * kDegree));
      const AiCourse course = AiDriver::ChooseCourse(128.0f, 128.0f, fx, fz);
      EXPECT_LE(AngleBetween(course.dx, course.dz, fx, fz), 20.0f * kDegree + 1e-4f)
          << "heading " << heading << " bearing " << bearing;
      EXPECT_LE(std::abs(course.steering), 32768);
    }
  }
}

TEST_F(AiDriverTest, ATargetStraightAheadOnLevelGroundGivesNoSteeringAndThrottleByMovement) {
  for (int heading : {0, 37, 90, 200, 315}) {
    AiDriver::Configure(BaseConfig());
    const float h = heading * kDegree;
    Bot bot(0, 120.0f, 120.0f, h);
    Aim(120.0f + 40.0f * std::cos(h), 120.0f + 40.0f * std::sin(h));
    bot.physics.wheelSpeed = 40.0f / 400.0f;  // below half of MAXSPEED
    AiDriver::Step(&bot);
    EXPECT_EQ(bot.aiSteer, 0) << heading;
    // The first step: the working position moved by its own advance only.
    const float moved = 0.5f;  // MAXSEBESSEG x a turn factor of 1
    const float v = (1.0f - moved / 2.0f) * 0.5f;
    EXPECT_NEAR(bot.aiThrottle, std::trunc(v * 32768.0f), 1) << heading;
    EXPECT_EQ(bot.aiBrake, 0);
  }
}

// On its side or roof the bot lets the car come to rest for the recovery:
// no throttle, no steering, the whole brake; tilted on a slope it drives.
TEST_F(AiDriverTest, AnOverturnedBotLetsTheCarComeToRest) {
  for (float up : {-1.0f, 0.0f, 0.29f, 0.31f, 0.7f}) {
    AiDriver::Configure(BaseConfig());
    Bot bot(2, 100.0f, 100.0f, 0.0f);
    bot.physics.axisY.Set(0.0f, up, std::sqrt(1.0f - up * up));
    bot.aiSteer = 20000;
    Aim(100.0f + 30.0f * std::cos(60.0f * kDegree), 100.0f + 30.0f * std::sin(60.0f * kDegree));
    AiDriver::Step(&bot);
    if (up < 0.3f) {
      EXPECT_EQ(bot.aiThrottle, 0) << "up " << up;
      EXPECT_EQ(bot.aiSteer, 0) << "up " << up;
      EXPECT_EQ(bot.aiBrake, 32768) << "up " << up;
    } else {
      EXPECT_GT(bot.aiThrottle, 0) << "up " << up;
      EXPECT_GT(bot.aiSteer, 20000) << "up " << up;
      EXPECT_EQ(bot.aiBrake, 0) << "up " << up;
    }
  }
}

TEST_F(AiDriverTest, ASharpTurnAtSpeedBrakes) {
  struct Case {
    float bearing;  // degrees from the heading to the target
    float hudSpeed;
    bool brakes;
  };
  const Case cases[] = {{90, 60, true}, {-150, 60, true}, {90, 5, false},
                        {5, 60, false}, {0, 99, false}};
  for (const Case& c : cases) {
    AiDriver::Configure(BaseConfig());
    Bot bot(1, 100.0f, 100.0f, 0.0f);
    Aim(100.0f + 30.0f * std::cos(c.bearing * kDegree), 100.0f + 30.0f * std::sin(c.bearing * kDegree));
    bot.physics.wheelSpeed = c.hudSpeed / 400.0f;
    int32_t lastBrake = 0;
    for (int step = 0; step < 5; ++step) {
      AiDriver::Step(&bot);
      if (c.brakes) {
        EXPECT_GT(bot.aiBrake, lastBrake) << "bearing " << c.bearing;
      }
      lastBrake = bot.aiBrake;
    }
    if (!c.brakes) {
      EXPECT_EQ(bot.aiBrake, 0) << "bearing " << c.bearing;
    }
    EXPECT_LE(bot.aiBrake, 32768);
  }
}

TEST_F(AiDriverTest, SteepGroundAheadTurnsTheBotTowardsTheFreerSide) {
  // The bot faces +z; a cliff five cells deep lies ten cells ahead, on one
  // side of the line to the target and across it.
  struct Case {
    int wallFrom, wallTo;  // x extent of the cliff
    bool freeSideIsMinusX;
  };
  for (const Case& c : {Case{127, 150, true}, Case{106, 129, false}}) {
    std::fill(heights_.begin(), heights_.end(), kGround);
    Raise(c.wallFrom, c.wallTo, 110, 114, 220);
    Aim(128.5f, 170.0f);
    const AiCourse course = AiDriver::ChooseCourse(128.5f, 100.0f, 0.0f, 1.0f);
    EXPECT_NE(course.turn, 0.0f);
    EXPECT_EQ(course.dx < 0.0f, c.freeSideIsMinusX) << "cliff " << c.wallFrom;
    EXPECT_LE(std::fabs(course.turn), 20.0f * kDegree + 1e-6f);

    // Without avoidance the bot heads straight on and slows down for it.
    AiConfig plain = BaseConfig();
    plain.avoid = 0;
    AiDriver::Configure(plain);
    Aim(128.5f, 170.0f);
    const AiCourse straight = AiDriver::ChooseCourse(128.5f, 100.0f, 0.0f, 1.0f);
    EXPECT_EQ(straight.turn, 0.0f);
    EXPECT_LT(straight.targetSpeed, 0.5f);
    AiDriver::Configure(BaseConfig());
  }
  // The same cliff behind the target does not count.
  std::fill(heights_.begin(), heights_.end(), kGround);
  Raise(127, 150, 110, 114, 220);
  Aim(128.5f, 106.0f);
  const AiCourse before = AiDriver::ChooseCourse(128.5f, 100.0f, 0.0f, 1.0f);
  EXPECT_EQ(before.turn, 0.0f);
  EXPECT_EQ(before.targetSpeed, 0.5f);
}

TEST_F(AiDriverTest, AStuckBotReversesWithMirroredSteeringThenDrivesOnWhileAnotherDrives) {
  Bot stuck(0, 60.0f, 60.0f, 0.0f);
  Bot driving(1, 150.0f, 60.0f, 0.0f);
  std::vector<int> gears;
  std::vector<int> steering;
  for (int step = 0; step < 70; ++step) {
    Aim(80.0f, 70.0f);  // ahead and to the right of the held bot
    AiDriver::Step(&stuck);
    gears.push_back(stuck.physics.gearbox.gear);
    steering.push_back(stuck.aiSteer);
    // The other bot runs a cell a step along its heading.
    driving.Place(driving.X() + 1.0f, driving.Z(), 0.0f);
    Aim(driving.X() + 30.0f, 60.0f);
    AiDriver::Step(&driving);
    EXPECT_EQ(driving.physics.gearbox.gear, AI_GEAR_FORWARD) << "step " << step;
  }
  // The counter passes VISSZAFORDIT_IDO (20) at the 21st stuck step; the
  // reverse lasts as many steps.
  int firstReverse = -1, lastReverse = -1;
  for (int i = 0; i < static_cast<int>(gears.size()); ++i) {
    if (gears[i] != AI_GEAR_REVERSE) continue;
    if (firstReverse < 0) firstReverse = i;
    if (lastReverse < 0 || lastReverse == i - 1) lastReverse = i;
  }
  EXPECT_EQ(firstReverse, 20);
  EXPECT_NEAR(lastReverse - firstReverse + 1, 20, 1);
  EXPECT_EQ(gears[lastReverse + 1], AI_GEAR_FORWARD) << "drives on";
  EXPECT_GT(steering[firstReverse - 1], 0) << "the target lies right";
  EXPECT_LT(steering[lastReverse], 0) << "mirrored while reversing";
  EXPECT_EQ(AiDriver::bots[1].stuckSteps, 0);
}

// A rally path straight along +x, a point every 4 cells from (50, 50), and
// bot 2 on it at (60, 50) heading along it with bot 3 beside it to its right
// (+z): bot 2 aims beside the path's middle, on its left, away from bot 3,
// but through the middle when its gate is near (the sample rally's gates are
// 2.5 cells wide: one of two bots side by side drove past its gate beside it)
// and when no other car is near.
TEST_F(AiDriverTest, ABotBesideAnotherKeepsToItsSideOfThePathButNotAtItsGate) {
  AiConfig config = BaseConfig();
  config.navigation = AI_NAV_PATH;
  AiDriver::Configure(config);
  AiNavigation& path = AiDriver::navigation;
  path.count = 10;
  for (int i = 0; i < path.count; ++i) path.x[i] = 50.0f + 4.0f * float(i), path.z[i] = 50.0f;
  Bot bot(2, 60.0f, 50.0f, 0.0f);
  Bot other(3, 60.0f, 51.2f, 0.0f);
  const CarList cars = gCarList;
  const int mode = gGameLogic.gameMode;
  gCarList.cars[0] = &bot;
  gCarList.cars[1] = &other;
  gCarList.count = 2;
  gGameLogic.gameMode = MODE_OFF_ROAD_RALLY;
  struct Case {
    const char* what;
    float gateX;      // the gate the rules aim at, on the path, cells
    float otherZ;     // bot 3's place beside the path
    float expectedZ;  // the marker's side of the path after the step
  };
  const Case cases[] = {
      {"gate far, a car beside", 86.0f, 51.2f, 49.25f},
      {"gate near, a car beside", 63.0f, 51.2f, 50.0f},
      {"gate far, no car near", 86.0f, 70.0f, 50.0f},
  };
  for (const Case& c : cases) {
    AiDriver::bots[2] = AiBotState();
    other.Place(60.0f, c.otherZ, 0.0f);
    Aim(c.gateX, 50.0f);
    AiDriver::Step(&bot);
    EXPECT_EQ(gTargetMarker[0], 62.0f) << c.what << ": the point after the nearest (58 and 62 tie)";
    EXPECT_NEAR(gTargetMarker[1], c.expectedZ, 1e-4f) << c.what;
  }
  gCarList = cars;
  gGameLogic.gameMode = mode;
}

TEST_F(AiDriverTest, ParametersThatCouldDivideByZeroOrCarryNaNGiveFiniteControls) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float value : {0.0f, -1.0f, -1e30f, nan, inf, 1e30f}) {
    AiConfig c;
    c.lookAhead = c.maxTurn = c.speedFactor = c.maxSpeed = c.fullMove = value;
    c.obstacleRise = c.stuckFloor = c.stuckLimit = value;
    c.reverseSteps = c.avoid = static_cast<int16_t>(value > 0 ? 1000 : -5);
    AiDriver::Configure(c);
    Raise(100, 110, 104, 108, 250);
    struct Pose {
      float x, z;
      Vec3 axisX;
    };
    // Ahead of the target, standing on it, on its nose.
    for (const Pose& pose : {Pose{100, 100, {-1, 0, 0}}, Pose{105, 105, {0, 0, -1}},
                             Pose{90, 90, {0, 1, 0}}}) {
      Bot bot(2, pose.x, pose.z, 0.0f);
      bot.physics.axisX = pose.axisX;
      bot.physics.wheelSpeed = value;
      Aim(105.0f, 105.0f);
      for (int step = 0; step < 30; ++step) {
        AiDriver::Step(&bot);
        ASSERT_LE(std::abs(bot.aiSteer), 32768) << value;
        ASSERT_GE(bot.aiThrottle, 0);
        ASSERT_LE(bot.aiThrottle, 32768);
        ASSERT_GE(bot.aiBrake, 0);
        ASSERT_LE(bot.aiBrake, 32768);
        ASSERT_TRUE(std::isfinite(AiDriver::bots[2].previousX)) << value;
      }
    }
  }
  // A bot outside the player slots is left alone.
  Bot stranger(7, 1, 1, 0);
  stranger.aiThrottle = 123;
  AiDriver::Step(&stranger);
  EXPECT_EQ(stranger.aiThrottle, 123);
}

// Navigation files: "count, count x (x, z), then the 100 x 100 next-hop table".
std::string NavigationFile(int32_t count, const std::vector<float>& points,
                           const std::vector<uint8_t>* table) {
  std::string bytes(4, '\0');
  WriteLe32(reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(count));
  for (float value : points) {
    uint8_t word[4];
    WriteLeFloat(word, value);
    bytes.append(reinterpret_cast<const char*>(word), 4);
  }
  if (table != nullptr) bytes.append(table->begin(), table->end());
  return bytes;
}

class AiFilesTest : public AiDriverTest {
 protected:
  void WriteEvent(const std::string& event, const std::string& config) {
    folder_.Write("event.cfg", event);
    folder_.Write("terrain/multi/test/AI/Ai_config.cfg", config);
  }
  void Load() { AiDriver::LoadConfig("event.cfg"); }

  TempFolder folder_{"ai_files", TempFolder::ENTER};
};

TEST_F(AiFilesTest, EachParameterReadsItsOwnKeyThenV0ThenTheSpecsV0) {
  struct Case {
    const char* lines;
    float lookAhead, maxTurnDegrees;
    int reverseSteps;
  };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"LATOTAV=12\nFORDULAS=20\nVISSZAFORDIT_IDO=40\n", 12, 20, 40},
      {"LATOTAV=12\nV0_LATOTAV=14\nFORDULAS=20\nV0_FORDULAS=25\n", 14, 25, 0},
      {"LATOTAV=12\nV0_LATOTAV=14\nHILL_V0_LATOTAV=16\nHILL_V0_FORDULAS=30\n"
       "VISSZAFORDIT_IDO=40\nHILL_V0_VISSZAFORDIT_IDO=50\n",
       16, 30, 50},
      {"FORDULAS=20\nOTHER_V0_FORDULAS=35\n", 0, 20, 0},  // another set's key
  };
  for (const Case& c : cases) {
    WriteEvent("DIRNAME=multi/test\nAI_SPEC=HILL\n", c.lines);
    Load();
    ASSERT_FALSE(gFatalPending) << c.lines;
    EXPECT_FLOAT_EQ(AiDriver::config.lookAhead, c.lookAhead) << c.lines;
    EXPECT_NEAR(AiDriver::config.maxTurn, c.maxTurnDegrees * kDegree, 1e-6f) << c.lines;
    EXPECT_EQ(AiDriver::config.reverseSteps, c.reverseSteps) << c.lines;
    EXPECT_EQ(AiDriver::config.maxSpeed, 250.0f);
    EXPECT_EQ(AiDriver::config.fullMove, 1.0f);
  }
  // Without AI_SPEC the keys "AI_SPEC_V0_..." count.
  WriteEvent("DIRNAME=multi/test\n", "MAXUT=0.25\nAI_SPEC_V0_MAXUT=0.5\nUSE_KORLAT=1\n"
                                     "V0_USE_KORLAT=0\nMAXSPEED=-4\n");
  Load();
  EXPECT_EQ(AiDriver::config.fullMove, 0.5f);
  EXPECT_EQ(AiDriver::config.barrier, 1) << "USE_KORLAT has only its own key";
  EXPECT_EQ(AiDriver::config.maxSpeed, 250.0f) << "a speed scale of 0 or below takes 250";
  EXPECT_FALSE(gFatalPending);
}

TEST_F(AiFilesTest, APathIsFollowedInOrderAndWraps) {
  // A square of eight points, 10 cells apart, anticlockwise.
  const std::vector<float> points = {50, 50, 60, 50, 70, 50, 70, 60,
                                     70, 70, 60, 70, 50, 70, 50, 60};
  folder_.Write("terrain/multi/test/AI/loop.pth", NavigationFile(8, points, nullptr));
  WriteEvent("DIRNAME=multi/test\nAI=AI\\loop.pth\n", "USE_NAVY_POINTS=2\n");
  Load();
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(AiDriver::navigation.count, 8);
  struct Case {
    float x, z;
    int expected;  // the point that becomes the marker
  };
  const Case cases[] = {
      {54, 49, 1},   // nearest is point 0: aims at point 1
      {59, 50, 3},   // on point 1: it counts as passed, the one after point 2
      {70, 65, 4},   // between 3 and 4, nearer 3 (ties take the first)
      {52, 62, 0},   // nearest the last point: round to the first
      {50.5, 60, 1}, // on the last point: the second after it
  };
  for (const Case& c : cases) {
    Bot bot(0, c.x, c.z, 0.0f);
    Aim(0.0f, 0.0f);
    AiDriver::Step(&bot);
    EXPECT_EQ(gTargetMarker[0], points[size_t(c.expected) * 2]) << c.x << "," << c.z;
    EXPECT_EQ(gTargetMarker[1], points[size_t(c.expected) * 2 + 1]) << c.x << "," << c.z;
  }
}

TEST_F(AiFilesTest, ANextHopTableLeadsFromPointToPointTowardsTheTarget) {
  // Five points: 0 - 1 - 2 - 3 along a wall, 4 far off beside 0 and 3.
  const std::vector<float> points = {10, 10, 30, 10, 30, 30, 10, 30, 60, 60};
  std::vector<uint8_t> table(10000, AI_NO_HOP);
  const auto hop = [&](int from, int to, int next) { table[size_t(from) * 100 + size_t(to)] = uint8_t(next); };
  hop(0, 3, 1), hop(1, 3, 2), hop(2, 3, 3), hop(0, 2, 1), hop(3, 0, 2);
  folder_.Write("terrain/multi/test/AI/net.nav", NavigationFile(5, points, &table));
  WriteEvent("DIRNAME=multi/test\nAI=AI\\net.nav\n", "USE_NAVY_POINTS=1\n");
  Load();
  ASSERT_FALSE(gFatalPending);
  ASSERT_EQ(AiDriver::navigation.count, 5);
  EXPECT_EQ(AiDriver::route.next, 5 + 11);
  struct Case {
    float botX, botZ, goalX, goalZ;  // the goal as the rules set the marker
    float markerX, markerZ;
  };
  const Case cases[] = {
      {11, 11, 11, 29, 30, 10},  // 0 -> 3 goes by 1
      {29, 12, 11, 29, 30, 30},  // 1 -> 3 by 2
      {29, 28, 11, 29, 11, 29},  // 2 -> 3 is the goal's own point, farther than the goal
      {10, 28, 11, 29, 11, 29},  // at the goal's point: the marker stays
      {12, 12, 58, 58, 58, 58},  // no way on to 4, whose point is farther than the goal
      {12, 12, 70, 70, 60, 60},  // no way on to 4, whose point is nearer than the goal
  };
  for (const Case& c : cases) {
    Bot bot(1, c.botX, c.botZ, 0.0f);
    Aim(c.goalX, c.goalZ);
    AiDriver::Step(&bot);
    EXPECT_EQ(gTargetMarker[0], c.markerX) << c.botX << "," << c.botZ;
    EXPECT_EQ(gTargetMarker[1], c.markerZ) << c.botX << "," << c.botZ;
  }
}

TEST_F(AiFilesTest, MalformedNavigationFilesAreFatalAndNameTheFile) {
  const std::vector<float> four = {1, 1, 2, 2, 3, 3, 4, 4};
  std::vector<uint8_t> table(10000, AI_NO_HOP);
  std::vector<uint8_t> badHop = table;
  badHop[3 * 100 + 1] = 4;  // a point past the count
  const std::vector<float> nanPoint = {1, 1, std::numeric_limits<float>::quiet_NaN(), 2, 3, 3, 4, 4};
  struct Case {
    const char* what;
    int mode;
    std::string bytes;
    bool fatal;
  };
  const Case cases[] = {
      {"good path", 2, NavigationFile(4, four, nullptr), false},
      {"good table", 1, NavigationFile(4, four, &table), false},
      {"no points", 2, NavigationFile(0, {}, nullptr), false},
      {"too many path points", 2, NavigationFile(6001, four, nullptr), true},
      {"too many table points", 1, NavigationFile(101, four, &table), true},
      {"negative count", 2, NavigationFile(-1, four, nullptr), true},
      {"short points", 2, NavigationFile(5, four, nullptr), true},
      {"short table", 1, NavigationFile(4, four, nullptr), true},
      {"no count", 2, std::string("\1\0", 2), true},
      {"NaN point", 2, NavigationFile(4, nanPoint, nullptr), true},
      {"bad next hop", 1, NavigationFile(4, four, &badHop), true},
  };
  for (const Case& c : cases) {
    gFatalPending = false;
    folder_.Write("terrain/multi/test/AI/route.nav", c.bytes);
    WriteEvent("DIRNAME=multi/test\nAI=AI\\route.nav\n",
               "USE_NAVY_POINTS=" + std::to_string(c.mode) + "\n");
    testing::internal::CaptureStderr();
    Load();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gFatalPending, c.fatal) << c.what;
    if (c.fatal) {
      EXPECT_NE(said.find("route.nav"), std::string::npos) << c.what << ": " << said;
      EXPECT_EQ(AiDriver::navigation.count, 0) << c.what;
    } else {
      EXPECT_EQ(AiDriver::navigation.count, c.bytes.size() > 8 ? 4 : 0) << c.what;
    }
  }
  // A folder name too long for the paths names the event.
  gFatalPending = false;
  WriteEvent("DIRNAME=" + std::string(600, 'd') + "\n", "");
  testing::internal::CaptureStderr();
  Load();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gFatalPending);
  EXPECT_NE(said.find("event.cfg"), std::string::npos) << said;
}

}  // namespace
