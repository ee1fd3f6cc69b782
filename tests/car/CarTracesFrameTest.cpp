// What the sample car leaves behind in the sample race, drawn by the OpenGL
// back end: after a skid at noon its soft shadow darkens the ground under it
// and its tyre tracks the ground behind the wheels, each against the same
// frame without them; after a minute at speed along the event's route with
// dynamic textures, mud and dust have landed on the paint and windscreen
// images, which are written beside the frames; after half a minute in heavy
// rain the wiper has kept a clear arc in the windscreen image's mud. Every
// camera outside stands several metres from the car. Frames and images are kept when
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
#include "support/SampleDataCopy.h"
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
constexpr uint8_t kHeavyRain = 5;
constexpr int kInCarView = 4;
// The windscreen image: its side, the driver's wiper pivot on it (column,
// row as stored) and the blade's reach from the pivot in texels.
constexpr int kScreenSide = 128;
constexpr float kPivotColumn = 76.0f, kPivotRow = 52.0f;
constexpr float kBladeInner = 7.0f, kBladeOuter = 36.0f;

// Eyes and targets in the car's frame (draw units left, ahead, up; 24 draw
// units to a metre).
const Vec3 kHigh = {160.0f, -160.0f, 260.0f};  // 9 m up behind the left rear corner
const Vec3 kChase = {0.0f, -260.0f, 110.0f};   // 11 m behind and 4.5 m up
const Vec3 kSide = {150.0f, 40.0f, 50.0f};      // 6 m off the driver's door, toward the bonnet
const Vec3 kMiddle = {0.0f, 0.0f, 0.0f};
const Vec3 kBehind = {0.0f, -100.0f, 0.0f};     // the ground 4 m behind the centre
const Vec3 kAhead = {8.0f, 80.0f, 26.0f};       // ahead of the bonnet
const Vec3 kWindscreen = {0.0f, 6.0f, 14.0f};

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

class CarTracesFrame : public gl_test::DisplayTest {
 protected:
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    gCameraView = 0;
    gGameConfig.DynamicTextures = 0;
    gGameConfig.weather = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  // The sample race at noon with the car placed (map cells, the heading
  // PlaceAtStart takes) and settled: the start held until the settle has
  // run, then a second braked.
  void Load(int dynamicTextures, float x, float z, float heading, uint8_t weather = 0) {
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    sample_race::Configure("yellow", kHeight, MODE_PRACTICE);
    gGameConfig.DynamicTextures = dynamicTextures;
    gGameConfig.weather = weather;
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

  // The event's route from its start, loaded with the car at the start.
  void LoadOnRoute(sampleevent::PathDriver* driver, uint8_t weather) {
    driver->path = sampleevent::Route(sample_race::kEvent);
    // The route comes back to its start, where the driver would stop at once.
    while (driver->path.size() > 6 && sampleevent::FlatDistance(driver->path.back(), driver->path[0]) < 30.0f)
      driver->path.pop_back();
    ASSERT_GT(driver->path.size(), 6u);
    const Vec3 d = Difference(driver->path[1], driver->path[0]);
    Load(1, driver->path[0].x / 3.0f, driver->path[0].z / 3.0f, std::atan2(-d.z, -d.x), weather);
  }

  // Drives along the route for the seconds with both dirt passes at the end
  // of each, as the frame runs them once a second; with `poseParts` the
  // moving parts are posed and rested every step as the frame does, which
  // runs the wipers. The fastest HUD speed on the way.
  float Drive(sampleevent::PathDriver* driver, int seconds, bool poseParts) {
    float fastest = 0.0f;
    for (int second = 0; second < seconds; ++second) {
      for (int i = 0; i < kFramesPerSecond; ++i) {
        int32_t steer = 0, throttle = 0, brake = 0;
        driver->Controls(car->physics, &steer, &throttle, &brake);
        gSteering = steer;
        gThrottle = throttle;
        gBrake = brake;
        Simulate(1);
        if (poseParts) {
          car->AnimateCarParts();
          car->AnimateCoDriver();
        }
        fastest = std::max(fastest, sampleevent::HudSpeed(car->physics));
      }
      car->PaintDirtSpots();
      car->PaintMudSplash();
    }
    ResetControls();
    return fastest;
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

  // The frame as the engine draws it from gCamera, or with `inCar` from the
  // driver's seat.
  Frame Draw(const std::string& name, bool inCar = false) {
    const Camera camera = gCamera;
    sample_race::DrawScene(car, inCar);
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
  SampleDataCopy data_{"car_traces_frame"};  // the unloads' autosaves stay in this copy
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

// The windscreen texels the driver's wiper blade passes over between the
// angles: the game's line from the blade's outer to its inner end on the
// image, sampled finely along the blade and through the angles.
std::vector<bool> SweptTexels(float fromAngle, float toAngle) {
  std::vector<bool> swept(kScreenSide * kScreenSide, false);
  for (float angle = fromAngle; angle <= toAngle; angle += 0.002f) {
    Vec3 direction{-1.0f, 0.0f, 0.0f};
    direction.RotateAroundAxis(Vec3{0.0f, 0.0f, 1.0f}, angle);
    for (float along = kBladeInner; along <= kBladeOuter; along += 0.25f) {
      // Rows are counted down the stored image, the blade's y up the glass.
      const int x = static_cast<int>(kPivotColumn + along * direction.x);
      const int y = static_cast<int>(kPivotRow - along * direction.y);
      if (x >= 0 && x < kScreenSide && y >= 0 && y < kScreenSide) swept[y * kScreenSide + x] = true;
    }
  }
  return swept;
}

// Whether every texel within `margin` of (x, y) has `value` in `texels`
// (texels past the image count as not swept).
bool AllAround(const std::vector<bool>& texels, int x, int y, int margin, bool value) {
  for (int v = y - margin; v <= y + margin; ++v) {
    for (int u = x - margin; u <= x + margin; ++u) {
      const bool in = u >= 0 && u < kScreenSide && v >= 0 && v < kScreenSide && texels[v * kScreenSide + u];
      if (in != value) return false;
    }
  }
  return true;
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
  LoadOnRoute(&driver, 0);
  if (HasFatalFailure()) return;
  // Images counted from the car's first: the two paints and the windscreen.
  const int paints[3] = {car->firstImage, car->firstImage + 1, car->firstImage + 2};
  std::vector<uint8_t> clean[3];
  for (int k = 0; k < 3; ++k) clean[k] = ImageBytes(paints[k]);
  Aim(kSide, kMiddle);
  Draw("traces_dirt_before");
  const float fastest = Drive(&driver, 60, false);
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

// Half a minute along the route in heavy rain with dynamic textures: the
// dirt passes land mud on the windscreen image while the wipers sweep, each
// frame's blade wiping its line clear, so the swept arc round the driver's
// wiper pivot is clearer than the glass beyond it, in the image and in the
// frames from inside and outside.
TEST_F(CarTracesFrame, InRainTheWiperKeepsAClearArcInTheWindscreenMud) {
  sampleevent::PathDriver driver;
  LoadOnRoute(&driver, kHeavyRain);
  if (HasFatalFailure()) return;
  ASSERT_NE(gWiperState, 0);
  const int screen = car->firstImage + 2;
  int width = 0, height = 0;
  ASSERT_EQ(gRasteriser.GetImageSize(screen, &width, &height), 1);
  ASSERT_EQ(width, kScreenSide);
  ASSERT_EQ(height, kScreenSide);
  const std::vector<uint8_t> clean = ImageBytes(screen);
  const float fastest = Drive(&driver, 30, true);
  std::printf("rain: fastest HUD %.0f, leg %zu of %zu, wiper at %.2f\n", fastest, driver.leg, driver.path.size(),
              car->wiperAngle);
  EXPECT_GT(fastest, 30.0f);
  KeepImage("traces_rain_windscreen", screen);

  // Inside: texels well within the sweep, off the blade's ends. Outside:
  // the glass above the other panes' strip, a few texels clear of it.
  const std::vector<bool> swept = SweptTexels(0.0f, 1.5555556f);
  const uint8_t* texels = static_cast<const uint8_t*>(gRasteriser.GetImagePixels(screen));
  struct Share {
    int texels = 0, clear = 0, muddy = 0;
    long alpha = 0;
  } inside, outside;
  for (int y = 0; y < kScreenSide; ++y) {
    for (int x = 0; x < kScreenSide; ++x) {
      const float reach = std::hypot(x + 0.5f - kPivotColumn, y + 0.5f - kPivotRow);
      Share* share = nullptr;
      if (AllAround(swept, x, y, 1, true) && reach > kBladeInner + 3 && reach < kBladeOuter - 3) {
        share = &inside;
      } else if (y < 60 && AllAround(swept, x, y, 3, false)) {
        share = &outside;
      } else {
        continue;
      }
      const size_t t = static_cast<size_t>(y * kScreenSide + x) * 4;
      ++share->texels;
      share->alpha += texels[t + 3];
      share->clear += texels[t + 3] == 0;
      share->muddy += texels[t + 3] != 0 && std::memcmp(texels + t, &clean[t], 4) != 0;
    }
  }
  auto report = [](const char* name, const Share& s) {
    std::printf("rain: %s the arc %d texels, mean alpha %.1f, %.3f clear, %.3f muddy\n", name, s.texels,
                static_cast<float>(s.alpha) / s.texels, static_cast<float>(s.clear) / s.texels,
                static_cast<float>(s.muddy) / s.texels);
  };
  report("inside", inside);
  report("outside", outside);
  ASSERT_GT(inside.texels, 500);
  ASSERT_GT(outside.texels, 500);
  EXPECT_GT(outside.muddy, outside.texels / 20) << "mud landed beyond the arc";
  EXPECT_LT(inside.muddy * 4, inside.texels) << "the wiper keeps the arc";
  EXPECT_LT(static_cast<float>(inside.muddy) / inside.texels * 4,
            static_cast<float>(outside.muddy) / outside.texels);
  EXPECT_GT(inside.clear * 4, inside.texels * 3) << "wiped glass is clear";
  EXPECT_EQ(outside.clear, 0);
  EXPECT_LT(inside.alpha * 4 / inside.texels, outside.alpha / outside.texels);

  // The frames: from ahead of the bonnet, then from the driver's seat with
  // the wiped image, with the swept texels put back as the glass was at the
  // start, and with no glass at all (every texel clear). Where putting the
  // glass back changes the frame, the wiped frame is nearer the one without
  // glass.
  Aim(kAhead, kWindscreen);
  Draw("traces_rain_outside");
  Aim(kSide, kMiddle);
  Draw("traces_rain_incar_outside");
  gCameraView = kInCarView;
  car->UpdateCamera();
  const std::vector<uint8_t> wiped = ImageBytes(screen);
  uint8_t* const image = static_cast<uint8_t*>(gRasteriser.GetImagePixels(screen));
  auto drawInCar = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::memcpy(image, bytes.data(), bytes.size());
    car->viewImageSet = 1;
    return Draw(name, true);
  };
  std::vector<uint8_t> unwiped = wiped, noGlass = wiped;
  for (size_t t = 0; t < swept.size(); ++t) {
    if (swept[t]) std::memcpy(&unwiped[t * 4], &clean[t * 4], 4);
    noGlass[t * 4 + 3] = 0;
  }
  const Frame inCar = drawInCar("traces_rain_incar", wiped);
  const Frame glazed = drawInCar("traces_rain_incar_unwiped", unwiped);
  const Frame bare = drawInCar("traces_rain_incar_no_glass", noGlass);
  auto distance = [](const gl_test::Rgb& a, const gl_test::Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  int arcPixels = 0, nearerBare = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (distance(inCar.At(x, y), glazed.At(x, y)) <= 12) continue;
      ++arcPixels;
      nearerBare += distance(inCar.At(x, y), bare.At(x, y)) < distance(glazed.At(x, y), bare.At(x, y));
    }
  }
  std::printf("rain: %d pixels of the frame show the arc, %d of them nearer the frame without glass\n", arcPixels,
              nearerBare);
  EXPECT_GT(arcPixels, kWidth * kHeight / 50);
  EXPECT_GT(nearerBare * 10, arcPixels * 9);
}

}  // namespace
