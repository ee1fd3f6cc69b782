// The moving parts on hand-built meshes: slots 12 and 13 leave every vertex
// but the head and the co-driver exactly where it was; the steering wheel,
// hands, needles, wipers, head and co-driver where the joints put them; the
// HUD's needle and speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/Controls.h"
#include "core/FrameClock.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "render/opengl/TextureManagger.h"
#include "tests/car/CarVisualFixture.h"

namespace {

using namespace visual_test;

constexpr float kDegrees = 0.0174444f;

Vec3 Rot(Vec3 d, const Vec3& axis, float angle) {
  d.RotateAroundAxis(axis, angle);
  return d;
}

Vec3 TurnAbout(const Vec3& p, const Vec3& pivot, const Vec3& axis, float angle) {
  return Sum(pivot, Rot(Difference(p, pivot), axis, angle));
}

void ExpectNear(const Vec3& got, const Vec3& want, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

std::vector<Vec3> Positions(const Mesh& mesh) {
  std::vector<Vec3> out;
  for (int i = 0; i < mesh.vertexCount; ++i) out.push_back(At(mesh, i));
  return out;
}

class CarParts : public VisualCar {
 protected:
  void SetUp() override {
    VisualCar::SetUp();
    savedWiper_ = gWiperState;
    gWiperState = 0;
    gLookAngle = 0;
    gFrameTimeFactor = 1.0f;
    car_->physics.wheelCount = 1;
    car_->physics.wheels = new Wheel[1];  // the physics frees its wheels
    car_->physics.engine.maxRpm = 6000.0f;
    car_->physics.engine.heatFactor = 1.0f;
    car_->physics.engine.temperature = 27.0f;
    car_->physics.axisX.Set(-1.0f, 0.0f, 0.0f);
  }
  void TearDown() override {
    gWiperState = savedWiper_;
    gLookAngle = 0;
    gFrameTimeFactor = 0.0f;
    VisualCar::TearDown();
  }
  void SetSteer(float s) { car_->physics.wheels[0].steerAngle = s; }
  void Frame() {
    car_->AnimateCarParts();
    car_->AnimateCoDriver();
  }

  int savedWiper_ = 0;
};

struct RoundTrip {
  const char* name;
  int multiCar;
  uint8_t raba;
  int wiperState;
};

TEST_F(CarParts, AfterBothSlotsEveryVertexButHeadAndCoDriverIsWhereItWas) {
  const RoundTrip trips[] = {
      {"single car, wipers off", 0, 0, 0},
      {"single car, wipers starting", 0, 0, 2},
      {"two-part wipers", 0, 1, 2},
      {"multi-car", 1, 0, 2},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (const RoundTrip& trip : trips) {
    SCOPED_TRACE(trip.name);
    gMultiCar = trip.multiCar;
    car_->raba = trip.raba;
    gWiperState = trip.wiperState;
    Load(FullVisual());
    ASSERT_FALSE(gFatalPending);
    for (int frame = 0; frame < 20; ++frame) {
      SetSteer(0.6f * unit(random));
      car_->physics.engine.rpm = 3000.0f + 3000.0f * unit(random);
      car_->physics.wheelSpeed = 0.2f + 0.2f * unit(random);
      car_->physics.velocity.Set(0.05f * unit(random), 0.0f, 0.01f);
      car_->physics.now += 70;
      gLookAngle = frame < 10 ? 117 : 0;
      const std::vector<Vec3> body = Positions(car_->body);
      const std::vector<Vec3> interior = Positions(car_->interior);
      car_->AnimateCarParts();
      const Vec3 turned = At(car_->interior, kSteer + 1);
      EXPECT_NE(std::memcmp(&turned, &interior[kSteer + 1], sizeof turned), 0) << "the wheel turned";
      car_->AnimateCoDriver();
      for (int i = 0; i < car_->body.vertexCount; ++i) {
        if (i >= kHead && i < kHead + kHeadCount) continue;
        const Vec3 now = At(car_->body, i);
        ASSERT_EQ(std::memcmp(&now, &body[i], sizeof now), 0) << "body vertex " << i;
      }
      for (int i = 0; i < car_->interior.vertexCount; ++i) {
        if (i >= kCoDriver && i < kCoDriver + kCoDriverCount) continue;
        const Vec3 now = At(car_->interior, i);
        ASSERT_EQ(std::memcmp(&now, &interior[i], sizeof now), 0) << "interior vertex " << i;
      }
    }
  }
}

TEST_F(CarParts, WheelTurnsTwiceTheSteeringAndWholeWeightHandsOneAndAHalf) {
  // Every limb vertex exactly 4 units from the pivot: all weights 1.
  const Vec3 hub[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  for (int k = 0; k < 4; ++k) Put(&car_->interior, kHub + k, hub[k]);
  const Vec3 around[6] = {{4, 0, 0}, {0, 4, 0}, {-4, 0, 0}, {0, -4, 0}, {0, 0, 4}, {0, 0, -4}};
  for (int k = 0; k < kArmCount + kHandCount; ++k) Put(&car_->body, kArms + k, around[k % 6]);
  Load(FullVisual());
  const float s = 0.3f;
  SetSteer(s);
  const Vec3 wheelRest = At(car_->interior, kSteer + 5);
  const Vec3 handRest = At(car_->body, kHands + 2);
  const Vec3 outerRest = At(car_->body, kOuterWheel + 3);
  car_->AnimateCarParts();
  ExpectNear(car_->steerAxis, {0, 0, 1}, "hub axis");
  ExpectNear(At(car_->interior, kSteer + 5), TurnAbout(wheelRest, {}, car_->steerAxis, s * 2.041f),
             "wheel");
  ExpectNear(At(car_->body, kHands + 2), TurnAbout(handRest, {}, car_->steerAxis, s * 1.57f), "hand");
  ExpectNear(At(car_->body, kOuterWheel + 3), TurnAbout(outerRest, {}, car_->steerAxis, s * 2.041f),
             "outer wheel");
  car_->AnimateCoDriver();
}

struct GaugeCase {
  float rpm, maxRpm, speed;
  uint8_t measure;
  float needle0, needle1;  // degrees
  int hudSpeed;
};

TEST_F(CarParts, NeedlesAndTheHudReadRevsAndSpeedInBothUnits) {
  Load(FullVisual());  // scales 100, 120, 140, 160 degrees
  const GaugeCase cases[] = {
      {3000, 6000, 0.25f, 0, 50.0f, 120 * 0.25f * 3.2f, 100},
      {6000, 6000, 0.25f, 1, 100.0f, 120 * 0.25f * 2.0f, 100},
      {1500, 0, 0.1f, 0, 0.0f, 120 * 0.1f * 3.2f, 40},
  };
  for (const GaugeCase& c : cases) {
    SCOPED_TRACE(c.rpm);
    car_->physics.engine.rpm = c.rpm;
    car_->physics.engine.maxRpm = c.maxRpm;
    car_->physics.wheelSpeed = c.speed;
    gGameConfig.measure = c.measure;
    const Vec3 rest0 = At(car_->interior, kNeedles[0] + 2);
    const Vec3 rest1 = At(car_->interior, kNeedles[1] + 2);
    const Vec3 rest3 = At(car_->interior, kNeedles[3] + 2);
    car_->AnimateCarParts();
    const Vec3 axis = car_->gaugeAxis;
    ExpectNear(At(car_->interior, kNeedles[0] + 2),
               TurnAbout(rest0, car_->gaugePivot[0], axis, c.needle0 * kDegrees), "revs");
    ExpectNear(At(car_->interior, kNeedles[1] + 2),
               TurnAbout(rest1, car_->gaugePivot[1], axis, c.needle1 * 0.0174444f), "speed", 2e-3f);
    ExpectNear(At(car_->interior, kNeedles[3] + 2),
               TurnAbout(rest3, car_->gaugePivot[3], axis, 27 * 0.008f * 160 * kDegrees), "temperature");
    EXPECT_NEAR(gHudNeedleAngle, c.needle0 * kDegrees + 1.0466667f, 1e-5f);
    EXPECT_EQ(gHudSpeed, c.hudSpeed);
    car_->AnimateCoDriver();
  }
}

TEST_F(CarParts, TheHeadLooksBackWhileReversingAndStopsAtARestart) {
  Load(FullVisual());
  const Vec3 offset = car_->headOffset[3];
  // Backing up at speed: f = axisX . v > 0 and (60 |v|)^2 > 1.
  car_->physics.velocity.Set(-0.1f, 0.0f, 0.0f);
  Frame();
  EXPECT_GT(car_->headTurn, 0.0f);
  EXPECT_LT(car_->headTurn, 10.0f);
  for (int frame = 0; frame < 20; ++frame) Frame();
  EXPECT_EQ(car_->headState, 2);
  EXPECT_EQ(car_->headTurn, 80.0f);
  const float angle = 80.0f * 80.0f * 0.0125f * kDegrees;
  ExpectNear(At(car_->body, kHead + 3), Sum(car_->headPivot, Rot(offset, {0, 1, 0}, angle)), "turned head",
             0.2f);
  // Driving forward: ready again, the turn shrinks by 4 a frame to 0.
  car_->physics.velocity.Set(0.1f, 0.0f, 0.0f);
  Frame();
  EXPECT_EQ(car_->headState, 1);
  EXPECT_NEAR(car_->headTurn, 76.0f, 0.01f);
  for (int frame = 0; frame < 25; ++frame) Frame();
  EXPECT_EQ(car_->headTurn, 0.0f);
  ExpectNear(At(car_->body, kHead + 3), Sum(car_->headPivot, offset), "head forward", 1e-4f);
  // A restart's reset stops the head for good.
  car_->physics.velocity.Set(-0.1f, 0.0f, 0.0f);
  Frame();
  gWiperState = 100;
  Frame();
  EXPECT_EQ(car_->headState, 0);
  EXPECT_EQ(car_->headTurn, 0.0f);
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_EQ(car_->headTurn, 0.0f);
}

TEST_F(CarParts, TheCoDriverTurnsWhileThePlayerLooksAside) {
  Load(FullVisual());
  const Vec3 offset = car_->coDriverOffset[4];
  gLookAngle = 117;
  for (int frame = 0; frame < 100 && car_->coDriverState != 2; ++frame) Frame();
  EXPECT_EQ(car_->coDriverState, 2);
  EXPECT_EQ(car_->coDriverTurn, 230.0f);
  ExpectNear(At(car_->interior, kCoDriver + 4),
             Sum(car_->coDriverPivot, Rot(offset, {0, 1, 0}, -(60.0f * 60.0f / 60.0f) * kDegrees)),
             "turned co-driver", 0.2f);
  // Held: the turn shrinks although the player still looks aside.
  Frame();
  EXPECT_NEAR(car_->coDriverTurn, 226.0f, 0.01f);
  gLookAngle = 0;
  for (int frame = 0; frame < 60; ++frame) Frame();
  EXPECT_EQ(car_->coDriverState, 1);
  EXPECT_EQ(car_->coDriverTurn, 0.0f);
  // A small look (below 89) never starts a turn.
  gLookAngle = 81;
  Frame();
  EXPECT_EQ(car_->coDriverTurn, 0.0f);
}

// Three body wipers, the third on the rear axis, and one in the interior,
// the first of its set: the front axis again.
TEST_F(CarParts, WipersSweepFromTheirStartTimeAndParkAtTheReset) {
  Load(FullVisual() + "ABLNUM = 3\nABLNUM2 = 1\n");
  ASSERT_FALSE(gFatalPending);
  car_->physics.now = 1000;
  gWiperState = 2;
  Frame();
  EXPECT_EQ(gWiperState, 3);
  EXPECT_EQ(car_->wiperStartTime, 1000);
  EXPECT_NEAR(car_->wiperAngle, 0.5f * 1.5555556f, 1e-6f);
  const Vec3 front = Rot({0, 0, 1}, {1, 0, 0}, 10 * kDegrees);
  const Vec3 rear = Rot({0, 0, 1}, {1, 0, 0}, 20 * kDegrees);
  const float times[] = {250, 500, 1000, 1700};
  for (float t : times) {
    car_->physics.now = 1000 + static_cast<int>(t);
    const Vec3 second = At(car_->body, kBodyWipers[1] + 7);
    const Vec3 third = At(car_->body, 60 + 7);
    const Vec3 inside = At(car_->interior, kInteriorWipers[1] + 7);
    car_->AnimateCarParts();
    const float angle = (std::sin(t * 0.002f * 1.57f) + 1.0f) * 0.5f * 1.5555556f;
    EXPECT_NEAR(car_->wiperAngle, angle, 1e-5f) << t;
    ExpectNear(At(car_->body, kBodyWipers[1] + 7), TurnAbout(second, car_->wiperPivot[1], front, -angle),
               "second wiper, sign -1", 1e-3f);
    ExpectNear(At(car_->body, 60 + 7), TurnAbout(third, car_->wiperPivot[2], rear, 0.5f * angle * 0.9f),
               "third wiper: rear axis and factor", 1e-3f);
    ExpectNear(At(car_->interior, kInteriorWipers[1] + 7),
               TurnAbout(inside, car_->wiperPivot[3], front, -angle), "interior wiper", 1e-3f);
    car_->AnimateCoDriver();
  }
  gWiperState = 100;
  car_->AnimateCarParts();
  EXPECT_EQ(gWiperState, 0);
  EXPECT_EQ(car_->wiperAngle, 0.0f);
  car_->AnimateCoDriver();
  car_->physics.now += 400;
  Frame();
  EXPECT_EQ(car_->wiperAngle, 0.0f) << "off stays parked";
}

// A 128 x 128 white image in the .tex form: one level, ARGB 1555.
std::string WhiteScreen() {
  std::string bytes;
  for (int32_t field : {1, 1, 3, 11, 128 * 128 * 2}) bytes.append(reinterpret_cast<const char*>(&field), 4);
  bytes.append(128 * 128 * 2, '\xff');
  return bytes;
}

TEST_F(CarParts, TheBladeCleansExactlyTheTexelsOfItsLine) {
  gTextureManagger = new TextureManagger;
  folder_.Write("screen.tex", WhiteScreen());
  for (int k = 0; k < 3; ++k) ASSERT_EQ(gRasteriser.LoadImage("screen.tex"), 1);
  Load(FullVisual());
  car_->firstImage = 0;
  car_->dinamikustextura = 1;
  auto cleaned = []() {
    std::vector<std::pair<int, int>> texels;
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        if (gRasteriser.GetImagePixel(2, (y * 128 + x) * 2) == 0xdcdbu) texels.push_back({x, y});
      }
    }
    return texels;
  };
  // Starting: the angle is half the sweep, 0.7778 rad; the blade's ends fall
  // on texels (50, 26) and (71, 47), the second not written.
  car_->physics.now = 5000;
  gWiperState = 2;
  Frame();
  std::vector<std::pair<int, int>> diagonal;
  for (int i = 0; i < 21; ++i) diagonal.push_back({50 + i, 26 + i});
  std::vector<std::pair<int, int>> got = cleaned();
  std::sort(got.begin(), got.end(), [](auto a, auto b) { return a.second < b.second; });
  EXPECT_EQ(got, diagonal);
  EXPECT_NE(gRasteriser.GetImagePixel(1, (30 * 128 + 54) * 2), 0xdcdbu) << "other images untouched";
  // Parked: along row 52 from column 40 to 68.
  gWiperState = 100;
  Frame();
  got = cleaned();
  std::vector<std::pair<int, int>> row(diagonal);
  for (int x = 40; x < 69; ++x) row.push_back({x, 52});
  std::sort(got.begin(), got.end());
  std::sort(row.begin(), row.end());
  EXPECT_EQ(got, row);
  delete gTextureManagger;
  gTextureManagger = nullptr;
}

}  // namespace
