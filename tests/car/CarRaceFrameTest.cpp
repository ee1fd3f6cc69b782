// The sample race loaded through the engine with the sample car, drawn by the
// OpenGL back end: the car placed on the plain and on the track settles level
// on its tyres, then every camera view is drawn standing and again driving
// under a scripted throttle, each frame beside the same view without the
// car. Frames are kept when GROLVANE_TEST_ARTIFACTS names a folder. Runs in
// the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/FrameClock.h"
#include "core/GameConfig.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Camera.h"
#include "render/GlTestSupport.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "render/TexFile.h"
#include "terrain/GroundMap.h"
#include "terrain/TerrainManagger.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using gl_test::Difference;
using gl_test::Frame;
using gl_test::Rgb;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kFrameMs = 30;
// gFrameTimeFactor of a steady kFrameMs frame (units of 1/30 s).
constexpr float kFrameFactor = kFrameMs / (1000.0f / 30.0f);
constexpr int kViews = 9;
constexpr int kInCarView = 4;
constexpr int kBonnetView = 5;
constexpr uint8_t kDirtTrack = 12;  // ground material of the track
constexpr int kSteps = 6;  // colour steps by which a pixel counts as changed

// Share of the pixels of rows first..last (from the top) that the car changed.
float ShareDiffering(const Frame& a, const Frame& b, int first, int last) {
  return gl_test::ShareDiffering(a, b, first, last, kSteps);
}

// Where the car starts, in map cells (0..256), and which way it faces: the
// front is (-cos h, 0, -sin h) for heading h.
struct Place {
  const char* name;
  float x, z, heading;
  int32_t steering;  // while driving
};
// The level grass plain (height step 58, about cells 177 to 222 along row
// 210) east of the farm, facing north; the car drives round in a circle there.
constexpr Place kPlain = {"plain", 216.0f, 204.0f, 1.5708f, CONTROL_MAX / 3};
// The middle of the track loop at its eastern end, facing down the map along
// the track (heading (0.38, 0.92) in x and z).
constexpr Place kTrack = {"track", 215.6f, 128.0f, -1.963f, 0};

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

// A colour's share of each channel: the same for a lit and a shaded texel of
// one paint.
struct Chroma {
  float r, g, b;
};
Chroma ChromaOf(float r, float g, float b) {
  const float sum = r + g + b;
  if (sum <= 0.0f) return {0.0f, 0.0f, 0.0f};
  return {r / sum, g / sum, b / sum};
}

class CarRaceFrame : public gl_test::DisplayTest {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    sample_race::Configure("yellow", kHeight, MODE_PRACTICE);
    ResetControls();
    gCameraView = 0;
    gCameraDistance = 2.5f;
    gLookAngle = 0;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gEngine.loaded, 1);
    ASSERT_EQ(gCarList.count, 1);
    car = gCarList.cars[0];
  }
  void TearDown() override {
    if (gEngine.loaded != 0) {
      gEngine.Unload();
      EXPECT_EQ(gCarList.count, 0) << "the unload frees the car";
    }
    ResetControls();
    gCameraView = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  // One frame of the race without drawing: the car's steps for kFrameMs and
  // its camera. The frame time is steady, not the wall clock's.
  void Simulate(int frames) {
    for (int i = 0; i < frames; ++i) sample_race::Step(car, &gFakeTick, kFrameMs, kFrameFactor);
  }

  // Places the car, holds the start until the settle has run, starts the
  // race and lets the car stand braked for a second and a half.
  void PlaceAndSettle(const Place& place) {
    car->PlaceAtStart(place.x, place.z, place.heading);
    gStartCountdown = -10;
    Simulate(1);
    car->StartRace();
    gBrake = CONTROL_MAX;
    Simulate(50);
    gBrake = 0;
  }

  // The frame as the engine draws it (terrain, the car, the objects, the
  // overlay pass), or the same frame without the car.
  Frame Draw(const std::string& name, bool withCar) {
    sample_race::DrawScene(withCar ? car : nullptr, gCameraView == kInCarView);
    const Frame frame = gl_test::KeepFrame(name, kWidth, kHeight);
    gRasteriser.SetRenderMode(0);
    return frame;
  }

  // Mean colour of the car's first paint texture.
  static Chroma PaintChroma() {
    TexImage image;
    if (ReadTexFile("car\\Desert_Fox/single\\txt\\yellow\\t9.tex", &image) == 0) return {0, 0, 0};
    const int step = image.bits / 8;
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < image.width * image.height; ++i) {
      for (int c = 0; c < 3; ++c) sum[c] += image.pixels[i * step + c];
    }
    return ChromaOf(float(sum[0]), float(sum[1]), float(sum[2]));
  }

  // Pixels that the car changed and whose colour has the paint's shares.
  int PaintPixels(const Frame& withCar, const Frame& without, const Chroma& paint) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgb c = withCar.At(x, y);
        if (Difference(c, without.At(x, y)) <= kSteps || c.r + c.g + c.b < 60) continue;
        const Chroma k = ChromaOf(float(c.r), float(c.g), float(c.b));
        count += std::fabs(k.r - paint.r) + std::fabs(k.g - paint.g) + std::fabs(k.b - paint.b) <
                 0.06f;
      }
    }
    return count;
  }

  // Level and still, every wheel on the ground under it.
  void ExpectSettled(const Place& place) {
    const CarPhysics& p = car->physics;
    EXPECT_GT(p.axisY.y, 0.99f) << place.name << ": upright and level";
    EXPECT_LT(p.velocity.Length(), 0.01f) << place.name << ": standing";
    ASSERT_EQ(p.wheelCount, 4);
    for (int w = 0; w < p.wheelCount; ++w) {
      const Vec3& at = p.wheels[w].position;
      const float bottom = at.y - p.wheels[w].radius;
      EXPECT_NEAR(bottom, GroundHeightAt(at.x, at.z), 0.08f)
          << place.name << ": wheel " << w << " touches the ground";
    }
  }

  // Every view, each drawn with and without the car after the view's change
  // has blended in; `driving` keeps the throttle down meanwhile.
  void DrawEveryView(const Place& place, bool driving) {
    const char* state = driving ? "driving" : "standing";
    const Chroma paint = PaintChroma();
    for (int view = 0; view < kViews; ++view) {
      const std::string name = std::string("car_") + place.name + "_" + state + "_view" +
                               std::to_string(view);
      SCOPED_TRACE(name);
      gCameraView = view;
      // The chase and roadside views glide in over 1.5 s; the others switch
      // at once.
      const bool glides = view == 0 || view == 3 || view == 7;
      Simulate(glides ? 55 : 8);
      // The clouds hold still between the two frames: their drift alone
      // moves sky pixels by a few colour steps.
      const int32_t cloudSpeed = gCloudSpeed;
      gCloudSpeed = 0;
      const Frame without = Draw(name + "_nocar", false);
      // The bonnet view still draws the car's shadow and tracks on the ground.
      const int shadowFaces = car->shadowQuad.faceCount;
      if (view == kBonnetView) car->shadowQuad.faceCount = 0;
      const Frame with = Draw(name, true);
      car->shadowQuad.faceCount = shadowFaces;
      gCloudSpeed = cloudSpeed;
      const float changed = ShareDiffering(with, without, 0, kHeight - 1);
      if (driving) {
        EXPECT_GT(car->physics.velocity.Length(), 0.02f) << "driving";
      }
      if (view == kBonnetView) {
        EXPECT_EQ(changed, 0.0f) << "the bonnet view draws no body";
        continue;
      }
      EXPECT_GT(changed, 0.005f) << "the car is in view";
      if (view == kInCarView) {
        EXPECT_GT(ShareDiffering(with, without, kHeight * 3 / 4, kHeight - 1), 0.6f)
            << "the dashboard fills the lower frame";
      }
      if (view == 0 || view == 3) {
        EXPECT_GT(PaintPixels(with, without, paint), 500) << "the paint shows";
      }
    }
  }

  void RaceAt(const Place& place) {
    PlaceAndSettle(place);
    ExpectSettled(place);
    DrawEveryView(place, false);
    gThrottle = CONTROL_MAX / 3;
    gSteering = place.steering;
    Simulate(30);
    DrawEveryView(place, true);
    gThrottle = 0;
    gSteering = 0;
  }

  CarManagger* car = nullptr;
  SampleDataCopy data_{"car_race_frame"};  // the unloads' autosaves stay in this copy
};

TEST_F(CarRaceFrame, OnThePlainFromEveryView) {
  ASSERT_EQ(gGroundMaterials[204 * 256 + 216], 5) << "grass";
  RaceAt(kPlain);
}

TEST_F(CarRaceFrame, OnTheTrackFromEveryView) {
  ASSERT_EQ(gGroundMaterials[128 * 256 + 216], kDirtTrack);
  RaceAt(kTrack);
}

// The default view (near chase) from behind the car on flat ground, after
// a short drive straight ahead and a stop: the car takes at most a quarter
// of the picture and leaves its top quarter to the ground and the hills
// ahead. The camera looks at the body's origin, so the car stands in the
// middle of the picture, its roof a little above the middle.
TEST_F(CarRaceFrame, TheDefaultViewShowsTheGroundAheadOverTheCar) {
  PlaceAndSettle(kPlain);
  ASSERT_EQ(gCameraView, 0) << "the view at the start";
  gThrottle = CONTROL_MAX / 2;
  Simulate(90);
  gThrottle = 0;
  gBrake = CONTROL_MAX;
  Simulate(60);
  gBrake = 0;
  EXPECT_LT(car->physics.velocity.Length(), 0.01f) << "standing";
  Vec3 back = ::Difference(car->cameraEye, car->cameraTarget);
  back.y = 0.0f;
  EXPECT_GT(car->physics.axisX.Dot(back) / back.Length(), 0.95f) << "the camera is behind the car";
  const int32_t cloudSpeed = gCloudSpeed;
  gCloudSpeed = 0;
  // The shadow on the ground hides none of it.
  const int shadowFaces = car->shadowQuad.faceCount;
  car->shadowQuad.faceCount = 0;
  const Frame without = Draw("default_view_nocar", false);
  const Frame with = Draw("default_view", true);
  car->shadowQuad.faceCount = shadowFaces;
  gCloudSpeed = cloudSpeed;
  const float covered = ShareDiffering(with, without, 0, kHeight - 1);
  const float topQuarter = ShareDiffering(with, without, 0, kHeight / 4 - 1);
  std::printf("default view: the car covers %.1f %% (top quarter %.1f %%)\n", covered * 100.0f,
              topQuarter * 100.0f);
  EXPECT_GT(covered, 0.05f) << "the car is in view";
  EXPECT_LE(covered, 0.25f) << "the car hides the ground ahead";
  EXPECT_LT(topQuarter, 0.01f) << "the car reaches into the top of the picture";
}

// The sample data's ghost run in a trophy race past the first gate: the car
// stands beside the run's first pose, and the chase view shows the blue
// ghost there, see-through over the ground, beside the same frame without
// the ghost.
TEST_F(CarRaceFrame, TheSampleGhostBesideTheCar) {
  std::snprintf(gGhostFileName, sizeof gGhostFileName, "%s", "Saved\\data\\quarryGhost.dat");
  car->ghostPlayer.Load(1);
  ASSERT_GT(car->ghostPlayer.sampleCount, 1000) << "the generated lap";
  const GhostSample& first = car->ghostPlayer.samples[0];
  const float* m = first.matrix.m;  // columns: left, up, front
  // The car a little ahead of the ghost and to its right, so that the chase
  // view, which looks back at the car, has the ghost beside it.
  constexpr float kRight = 1.2f, kAhead = 3.0f;  // cells
  const Place beside = {"ghost", first.position.x / 3.0f - kRight * m[0] + kAhead * m[2],
                        first.position.z / 3.0f - kRight * m[8] + kAhead * m[10],
                        std::atan2(-m[10], -m[2]), 0};
  PlaceAndSettle(beside);
  gCameraView = 0;
  Simulate(55);
  gCheckpointTable.currentGate = 1;
  gGameLogic.gameMode = MODE_PRACTICE;  // no ghost in practice
  const Frame without = Draw("ghost_beside_car_noghost", true);
  gGameLogic.gameMode = MODE_TROPHY;
  car->ghostPlayer.Rewind();
  const Frame with = Draw("ghost_beside_car", true);
  gCheckpointTable.currentGate = 0;
  EXPECT_EQ(car->drawPosition.x, first.position.x) << "the ghost stands at its first pose";

  // The ghost's pixels: changed, bluer than the ground they cover, and a
  // mix of the ghost's colour (blue 255) and the ground: its translucent
  // faces are seen from both sides, so front and back (and the cabin) cover
  // the ground together, but it still shows through.
  int changed = 0;
  double blueShift = 0.0;
  std::vector<float> shares;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb a = with.At(x, y), b = without.At(x, y);
      if (Difference(a, b) <= kSteps) continue;
      ++changed;
      blueShift += (a.b - a.r) - (b.b - b.r);
      if (b.b < 160) shares.push_back(float(a.b - b.b) / float(255 - b.b));
    }
  }
  ASSERT_GT(changed, kWidth * kHeight / 100) << "the ghost is in view";
  ASSERT_GT(shares.size(), size_t(changed / 2));
  std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
  const float share = shares[shares.size() / 2];
  std::printf("ghost: %d pixels, blue shift %.1f, the ghost's share %.2f\n", changed,
              blueShift / changed, share);
  EXPECT_GT(blueShift / changed, 30.0) << "pale blue over the ground";
  EXPECT_GT(share, 0.25f) << "the ghost shows";
  EXPECT_LT(share, 0.6f) << "the ground shows through: the ghost hides no road";
}

}  // namespace

