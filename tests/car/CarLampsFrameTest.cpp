// The sample car's lamps and windows in the sample race, drawn by the OpenGL
// back end: at night the lamps and their glows light up seen from the front,
// from behind the brake lights glow red while the car brakes, and broken
// windows are gone. Frames are kept when
// GROLVANE_TEST_ARTIFACTS names a folder. Runs in the data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SampleRaceFrame.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/GlTestSupport.h"

namespace {

using gl_test::Frame;
using gl_test::Rgb;

constexpr char kCar[] = "Desert_Fox/single";
constexpr char kEvent[] = "terrain/single/highmoor/trophies/quarry.cfg";
// The level grass plain east of the farm; the car faces north (-z).
constexpr float kPlainX = 216.0f;
constexpr float kPlainZ = 204.0f;
constexpr float kNorth = 1.5708f;
constexpr float kWest = 0.0f;  // along the plain
constexpr uint8_t kNoon = 1;   // GameConfig::timeOfDay
constexpr uint8_t kNight = 3;

class CarLampsFrame : public gl_test::DisplayTest {
 protected:
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    gCameraView = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  // The sample race at the time of day with the car standing on the plain.
  void Load(uint8_t timeOfDay, float heading = kNorth, float x = kPlainX) {
    sample_race::gFakeTick = 100000;
    PlatformSetTickSource(sample_race::FakeTick);
    CopyName(gGameConfig.carName, kCar);
    CopyName(gGameConfig.engineName, "2.5P_4L");
    CopyName(gGameConfig.colourName, "yellow");
    CopyName(gGameConfig.playerName, "Ann");
    CopyName(gGameConfig.trackConfigPath, kEvent);
    gGameConfig.screenHeight = sample_race::kHeight;
    gGameConfig.colourDepth = 1;
    gGameConfig.farPlane = 2500.0f;
    gGameConfig.automaticClutch = 1;
    gGameConfig.gameModeType = MODE_PRACTICE;
    gGameConfig.timeOfDay = timeOfDay;
    gGameConfig.crash = 1;
    ResetControls();
    gCameraView = 0;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
    sample_race::PlaceAndSettle(car, x, kPlainZ, heading);
  }

  Vec3 CarAt() const { return PhysicsToDraw(car->physics.drawPosition); }
  // The car's forward and right directions.
  Vec3 Forward() const { return Scaled(car->physics.drawAxisX, -1.0f); }
  Vec3 Right() const { return car->physics.drawAxisZ; }

  // The frame seen from `offset` (forward, right, up; draw units) off the car.
  Frame DrawFrom(const std::string& name, float forward, float right, float up) {
    const Vec3 at = CarAt();
    Vec3 eye = Sum(at, Scaled(Forward(), forward));
    eye.Add(Scaled(Right(), right));
    eye.y += up;
    gl_test::Aim(&gCamera, eye, Sum(at, Vec3{0, 20, 0}));
    return sample_race::Draw(car, name, true);
  }

  // Where a draw-space point lands on the screen, pixels from the top left.
  static void ScreenOf(const Vec3& point, int* x, int* y) {
    RasterVertex v;
    Vec3 p = point;
    p.TransformToFrame(gCamera.matrix, gCamera.drawPosition);
    v.x = p.x, v.y = p.y, v.z = p.z;
    v.Project();
    *x = static_cast<int>(sample_race::kWidth / 2 + v.sx);
    *y = static_cast<int>(sample_race::kHeight / 2 + v.sy);
  }

  // Pixels whose brightness rose by more than `steps`.
  static int Brightened(const Frame& before, const Frame& after, int steps) {
    int count = 0;
    for (int y = 0; y < after.height; ++y) {
      for (int x = 0; x < after.width; ++x)
        count += gl_test::Brightness(after.At(x, y)) - gl_test::Brightness(before.At(x, y)) > steps;
    }
    return count;
  }
  // Pixels whose red rose by more than `steps` above green and blue.
  static int Reddened(const Frame& before, const Frame& after, int steps) {
    const auto redness = [](const Rgb& c) { return 2 * c.r - c.g - c.b; };
    int count = 0;
    for (int y = 0; y < after.height; ++y) {
      for (int x = 0; x < after.width; ++x)
        count += redness(after.At(x, y)) - redness(before.At(x, y)) > steps;
    }
    return count;
  }

  CarManagger* car = nullptr;
};

TEST_F(CarLampsFrame, AtNightTheHeadlightsShineTowardTheFront) {
  Load(kNight);
  ASSERT_GT(car->lightCount[0], 0);
  ASSERT_GT(car->lightCount[1], 0);
  for (float& level : gCarLightLevels) level = 0.0f;
  const Frame off = DrawFrom("lamps_night_front_off", 420, 90, 60);
  for (float& level : gCarLightLevels) level = 0.9f;
  const Frame on = DrawFrom("lamps_night_front_on", 420, 90, 60);
  const int brighter = Brightened(off, on, 60);
  std::printf("lamps on at night seen from the front: %d pixels brighter\n", brighter);
  EXPECT_GT(brighter, 400);
  for (int k = 0; k < 2; ++k) {
    int x = 0, y = 0;
    ScreenOf(gHeadlightPosition[k], &x, &y);
    ASSERT_TRUE(x >= 4 && x < sample_race::kWidth - 4 && y >= 4 && y < sample_race::kHeight - 4);
    const int rise = gl_test::Brightness(gl_test::Mean(on, x - 4, y - 4, 9, 9)) -
                     gl_test::Brightness(gl_test::Mean(off, x - 4, y - 4, 9, 9));
    EXPECT_GT(rise, 150) << "lamp " << k << " at " << x << ", " << y;
  }
  const Frame behind = DrawFrom("lamps_night_behind", -420, 90, 60);
  EXPECT_LT(Brightened(off, behind, 60), brighter / 4) << "no headlight glow from behind";
}

TEST_F(CarLampsFrame, BrakingShowsRedFromBehind) {
  Load(kNight);
  ASSERT_GT(car->lightCount[2], 0);
  ASSERT_GT(car->lightCount[3], 0);
  for (float& level : gCarLightLevels) level = 0.0f;  // the lamps off: only the brakes light up
  const Frame rolling = DrawFrom("brakes_night_behind_off", -140, -30, 30);
  gBrake = CONTROL_MAX;
  sample_race::Simulate(car, 3);
  ASSERT_GT(car->physics.brake, 0.3f);
  const Frame braking = DrawFrom("brakes_night_behind_on", -140, -30, 30);
  // The lamps' own red saturates; the glow, a few camera units across in
  // this build, reddens the pixels around them.
  const int redder = Reddened(rolling, braking, 20);
  std::printf("braking at night seen from behind: %d pixels redder\n", redder);
  EXPECT_GT(redder, 8);
  gBrake = 0;
}

TEST_F(CarLampsFrame, BrokenWindowsVanish) {
  Load(kNoon, kWest);
  ASSERT_GT(car->bodyGlassCount, 0);
  const Frame before = DrawFrom("glass_before_break", -250, 330, 90);
  // The sample car's skin keeps its glass in place in a crash, so the
  // windows are broken by pushing a corner of every pane, as a dent would.
  for (int p = 0; p < car->bodyGlassCount; ++p) {
    const GlassPane& pane = car->bodyGlass[p];
    car->body.vertices[car->body.faces[pane.faces[0]].vertex[0]].y -= 1.0f;
  }
  sample_race::Simulate(car, 1);
  const Frame breaking = DrawFrom("glass_breaking", -250, 330, 90);
  for (int p = 0; p < car->bodyGlassCount; ++p) {
    EXPECT_EQ(car->bodyGlass[p].state, GLASS_BREAKING) << p;
    for (uint32_t f = 0; f < car->bodyGlass[p].faceCount; ++f)
      EXPECT_NE(car->body.faces[car->bodyGlass[p].faces[f]].texture & MESH_TEXTURE_HIDDEN, 0);
  }
  sample_race::Simulate(car, 40);
  const Frame after = DrawFrom("glass_after_break", -250, 330, 90);
  for (int p = 0; p < car->bodyGlassCount; ++p) EXPECT_EQ(car->bodyGlass[p].state, GLASS_BROKEN) << p;
  const float changed = gl_test::ShareDiffering(before, after, 0, sample_race::kHeight - 1, 6);
  std::printf("windows broken: %.4f of the frame changed\n", changed);
  EXPECT_GT(changed, 0.001f) << "the windows are gone";
}

}  // namespace
