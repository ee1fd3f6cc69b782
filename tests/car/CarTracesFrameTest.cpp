// What the sample car leaves behind in the sample race, drawn by the OpenGL
// back end: after a skid at noon its soft shadow darkens the ground under it
// and its tyre tracks the ground behind the wheels, each against the same
// frame without them; after a minute at speed along the event's route with
// dynamic textures, mud and dust have landed on the paint and windscreen
// images, which are written beside the frames. Every camera stands several
// metres from the car. Frames and images are kept when
// GROLVANE_TEST_ARTIFACTS names a folder. Runs in the data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../physics/SampleEventPath.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Artifacts.h"
#include "render/Camera.h"
#include "render/GlTestSupport.h"
#include "support/SampleRace.h"

namespace {

using gl_test::Frame;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kFrameMs = 30;
// gFrameTimeFactor of a steady kFrameMs frame (units of 1/30 s).
constexpr float kFrameFactor = kFrameMs / (1000.0f / 30.0f);
constexpr int kFramesPerSecond = 33;
// The level grass plain east of the farm, the car facing north.
constexpr float kPlainX = 216.0f, kPlainZ = 204.0f, kPlainHeading = 1.5708f;

// Eyes and targets in the car's frame (draw units left, ahead, up; 24 draw
// units to a metre).
const Vec3 kHigh = {160.0f, -160.0f, 260.0f};  // 9 m up behind the left rear corner
const Vec3 kChase = {0.0f, -260.0f, 110.0f};   // 11 m behind and 4.5 m up
const Vec3 kSide = {150.0f, 40.0f, 50.0f};      // 6 m off the driver's door, toward the bonnet
const Vec3 kMiddle = {0.0f, 0.0f, 0.0f};
const Vec3 kBehind = {0.0f, -100.0f, 0.0f};     // the ground 4 m behind the centre

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

class CarTracesFrame : public gl_test::DisplayTest {
 protected:
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    gCameraView = 0;
    gGameConfig.DynamicTextures = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  // The sample race at noon with the car placed (map cells, the heading
  // PlaceAtStart takes) and settled: the start held until the settle has
  // run, then a second braked.
  void Load(int dynamicTextures, float x, float z, float heading) {
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    sample_race::Configure("yellow", kHeight, MODE_PRACTICE);
    gGameConfig.DynamicTextures = dynamicTextures;
    gGameConfig.TxtSize = 0;
    ResetControls();
    gCameraView = 0;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
    ASSERT_EQ(car->dinamikustextura, dynamicTextures);
    car->PlaceAtStart(x, z, heading);
    gStartCountdown = -10;
    Simulate(1);
    car->StartRace();
    gBrake = CONTROL_MAX;
    Simulate(35);
    gBrake = 0;
  }

  void Simulate(int frames) {
    for (int i = 0; i < frames; ++i) sample_race::Step(car, &gFakeTick, kFrameMs, kFrameFactor);
  }

  // A point in the car's frame (draw units to its left, ahead and up from
  // its centre) in the world.
  Vec3 CarPoint(const Vec3& offset) const {
    const CarPhysics& p = car->physics;
    Vec3 at = PhysicsToDraw(p.drawPosition);
    at.Add(Scaled(p.drawAxisZ, offset.x));
    at.Add(Scaled(p.drawAxisX, -offset.y));
    at.Add(Scaled(p.drawAxisY, offset.z));
    return at;
  }

  // The frame as the engine draws it from gCamera.
  Frame Draw(const std::string& name) {
    const Camera camera = gCamera;
    sample_race::DrawScene(car, false);
    const Frame frame = gl_test::KeepFrame(name, kWidth, kHeight);
    gRasteriser.SetRenderMode(0);
    gCamera = camera;
    return frame;
  }
  void Aim(const Vec3& eye, const Vec3& target) {
    gCameraView = 0;
    gl_test::Aim(&gCamera, CarPoint(eye), CarPoint(target));
    gCamera.drawPosition = gCamera.position;
  }

  // The frame without the car's shadow.
  Frame DrawWithoutShadow(const std::string& name) {
    CarShadow* const shadow = car->shadow;
    car->shadow = nullptr;
    const Frame frame = Draw(name);
    car->shadow = shadow;
    return frame;
  }
  // The frame with every tyre track emptied for this frame only.
  Frame DrawWithoutTracks(const std::string& name) {
    std::vector<TyreTrack> kept(std::begin(car->tyreTracks), std::end(car->tyreTracks));
    for (TyreTrack& track : car->tyreTracks) track.Empty();
    const Frame frame = Draw(name);
    std::copy(kept.begin(), kept.end(), std::begin(car->tyreTracks));
    return frame;
  }

  // Where a draw-space point lands on the screen, pixels from the top left;
  // false behind the camera.
  static bool ScreenOf(const Vec3& point, int* x, int* y) {
    RasterVertex v;
    Vec3 p = point;
    p.TransformToFrame(gCamera.matrix, gCamera.drawPosition);
    if (p.z <= 1.0f) return false;
    v.x = p.x, v.y = p.y, v.z = p.z;
    v.Project();
    *x = static_cast<int>(kWidth / 2 + v.sx);
    *y = static_cast<int>(kHeight / 2 + v.sy);
    return true;
  }

  CarManagger* car = nullptr;
};

// Pixels darker by more than `steps` in `after`, and their mean darkening.
int Darkened(const Frame& before, const Frame& after, int steps, float* meanDrop) {
  int count = 0;
  long drop = 0;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const int d = gl_test::Brightness(before.At(x, y)) - gl_test::Brightness(after.At(x, y));
      if (d <= steps) continue;
      ++count;
      drop += d;
    }
  }
  *meanDrop = count > 0 ? static_cast<float>(drop) / static_cast<float>(count) : 0.0f;
  return count;
}

// Writes a cached image (R, G, B, A bytes per texel) over white as a TGA.
void KeepImage(const std::string& name, int image) {
  int width = 0, height = 0;
  if (gRasteriser.GetImageSize(image, &width, &height) == 0) return;
  const uint8_t* texels = static_cast<const uint8_t*>(gRasteriser.GetImagePixels(image));
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t t = 0; t < rgb.size() / 3; ++t) {
    const int alpha = texels[t * 4 + 3];
    for (int c = 0; c < 3; ++c)
      rgb[t * 3 + c] = static_cast<uint8_t>((texels[t * 4 + c] * alpha + 255 * (255 - alpha)) / 255);
  }
  artifacts::WriteTga(name, width, height, rgb);
}

// Texels of a cached image that differ from `clean` (its bytes at the start).
float ShareChanged(int image, const std::vector<uint8_t>& clean) {
  const uint8_t* texels = static_cast<const uint8_t*>(gRasteriser.GetImagePixels(image));
  size_t changed = 0;
  for (size_t t = 0; t < clean.size() / 4; ++t) changed += std::memcmp(texels + t * 4, &clean[t * 4], 4) != 0;
  return static_cast<float>(changed) / static_cast<float>(clean.size() / 4);
}

std::vector<uint8_t> ImageBytes(int image) {
  int width = 0, height = 0;
  gRasteriser.GetImageSize(image, &width, &height);
  const uint8_t* texels = static_cast<const uint8_t*>(gRasteriser.GetImagePixels(image));
  return std::vector<uint8_t>(texels, texels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

// Two seconds at full throttle across the plain, then a second and a half
// braking at full lock: the wheels slide and lay their tracks, which the
// frame's drawing of the tracks adds while it runs.
TEST_F(CarTracesFrame, AfterASkidAtNoonTheShadowAndTheTracksDarkenTheGround) {
  Load(0, kPlainX, kPlainZ, kPlainHeading);
  gThrottle = CONTROL_MAX;
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) {
    Simulate(1);
    car->DrawTyreTracks();
  }
  const float speed = sampleevent::HudSpeed(car->physics);
  gThrottle = 0;
  gBrake = CONTROL_MAX;
  gSteering = CONTROL_MAX;
  for (int i = 0; i < 3 * kFramesPerSecond / 2; ++i) {
    Simulate(1);
    car->DrawTyreTracks();
  }
  gSteering = 0;
  int segments = 0;
  for (const TyreTrack& track : car->tyreTracks) segments += track.Count();
  std::printf("skid: HUD %.0f before the skid, %.0f after, %d track segments\n", speed,
              sampleevent::HudSpeed(car->physics), segments);
  ASSERT_GT(segments, 8);

  // From behind as a chase camera follows, with and without the shadow.
  Aim(kChase, kMiddle);
  const Frame chase = Draw("traces_noon_chase");
  const Frame chaseBare = DrawWithoutShadow("traces_noon_chase_no_shadow");
  float drop = 0.0f;
  const int shaded = Darkened(chaseBare, chase, 15, &drop);
  std::printf("chase: %d pixels darker under the shadow by %.0f\n", shaded, drop);
  EXPECT_GT(shaded, 300);
  EXPECT_GT(drop, 40.0f);

  // From above the left rear corner: the shadow under the car, the tracks
  // behind the wheels.
  Aim(kHigh, kBehind);
  const Frame above = Draw("traces_noon_above");
  const Frame aboveBare = DrawWithoutShadow("traces_noon_above_no_shadow");
  const int shadedAbove = Darkened(aboveBare, above, 15, &drop);
  std::printf("above: %d pixels darker under the shadow by %.0f\n", shadedAbove, drop);
  EXPECT_GT(shadedAbove, 300);
  const Frame noTracks = DrawWithoutTracks("traces_noon_above_no_tracks");
  const int tracked = Darkened(noTracks, above, 8, &drop);
  std::printf("above: %d pixels darker on the tracks by %.0f\n", tracked, drop);
  EXPECT_GT(tracked, 300);
  // Each segment's middle on the screen is darker with the tracks than
  // without them.
  int seen = 0, darker = 0;
  for (const TyreTrack& track : car->tyreTracks) {
    for (int32_t a = track.Count() / 2; a < track.Count(); ++a) {
      const TyreTrackSegment& segment = track.segments[(track.tail + a) % track.capacity];
      Vec3 middle;
      for (const RasterVertex& c : segment.corners) middle.Add(Vec3{c.x / 4, c.y / 4, c.z / 4});
      int x = 0, y = 0;
      if (!ScreenOf(middle, &x, &y) || x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2) continue;
      ++seen;
      darker += gl_test::Brightness(gl_test::Mean(noTracks, x - 1, y - 1, 3, 3)) -
                    gl_test::Brightness(gl_test::Mean(above, x - 1, y - 1, 3, 3)) > 8;
    }
  }
  std::printf("above: %d of %d track segments on the screen darker\n", darker, seen);
  EXPECT_GT(seen, 4);
  EXPECT_GE(darker * 3, seen * 2);
  gBrake = 0;
}

// A minute along the event's route at about 60 on the HUD with dynamic
// textures: the dirt passes, which the frame runs once a second, land mud
// and dust on both paint images and the windscreen.
TEST_F(CarTracesFrame, AMinuteAtSpeedDirtiesPaintAndWindscreen) {
  sampleevent::PathDriver driver;
  driver.path = sampleevent::Route(sample_race::kEvent);
  // The route comes back to its start, where the driver would stop at once.
  while (driver.path.size() > 6 && sampleevent::FlatDistance(driver.path.back(), driver.path[0]) < 30.0f)
    driver.path.pop_back();
  ASSERT_GT(driver.path.size(), 6u);
  const Vec3 d = Difference(driver.path[1], driver.path[0]);
  Load(1, driver.path[0].x / 3.0f, driver.path[0].z / 3.0f, std::atan2(-d.z, -d.x));
  // Images counted from the car's first: the two paints and the windscreen.
  const int paints[3] = {car->firstImage, car->firstImage + 1, car->firstImage + 2};
  std::vector<uint8_t> clean[3];
  for (int k = 0; k < 3; ++k) clean[k] = ImageBytes(paints[k]);
  Aim(kSide, kMiddle);
  Draw("traces_dirt_before");
  float fastest = 0.0f;
  for (int second = 0; second < 60; ++second) {
    for (int i = 0; i < kFramesPerSecond; ++i) {
      int32_t steer = 0, throttle = 0, brake = 0;
      driver.Controls(car->physics, &steer, &throttle, &brake);
      gSteering = steer;
      gThrottle = throttle;
      gBrake = brake;
      Simulate(1);
      fastest = std::max(fastest, sampleevent::HudSpeed(car->physics));
    }
    car->PaintDirtSpots();
    car->PaintMudSplash();
  }
  ResetControls();
  std::printf("dirt: fastest HUD %.0f, leg %zu of %zu\n", fastest, driver.leg, driver.path.size());
  EXPECT_GT(fastest, 40.0f);
  const char* const names[3] = {"traces_dirt_paint_a", "traces_dirt_paint_b", "traces_dirt_windscreen"};
  for (int k = 0; k < 3; ++k) {
    const float changed = ShareChanged(paints[k], clean[k]);
    std::printf("dirt: %s %.4f of the texels changed\n", names[k], changed);
    EXPECT_GT(changed, 0.002f) << names[k];
    KeepImage(names[k], paints[k]);
  }
  // The frame's next pass is due: it paints and uploads the images. Then
  // the same frame with the clean images put back and uploaded again.
  car->dirtTimer = 30.5f;
  Aim(kSide, kMiddle);
  const Frame dirty = Draw("traces_dirt_after");
  for (int k = 0; k < 3; ++k)
    std::memcpy(gRasteriser.GetImagePixels(paints[k]), clean[k].data(), clean[k].size());
  car->viewImageSet = 3;
  const Frame washed = Draw("traces_dirt_after_washed");
  const float changed = gl_test::ShareDiffering(washed, dirty, 0, kHeight - 1, 6);
  std::printf("dirt: %.4f of the frame changed by the dirt\n", changed);
  EXPECT_GT(changed, 0.002f) << "the mud shows on the car";
}

}  // namespace
