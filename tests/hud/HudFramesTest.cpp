// The HUD over the sample race, drawn by the OpenGL back end at 640 x 480
// and 800 x 600 from the generated data: the big start and finish words,
// "RACE OVER" with the race's time, and a wrapped tutorial text. The frames
// are kept under GROLVANE_TEST_ARTIFACTS as hud-*.tga; the pixel checks find
// each word across the screen centre, the time under "RACE OVER" and the
// text's lines where the wrapping puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/GlTestSupport.h"
#include "render/Rasteriser.h"
#include "support/SampleRace.h"

namespace {

using gl_test::Frame;
using gl_test::Rgb;

constexpr uint32_t kFrameMs = 30;
constexpr float kPi = 3.14159265f;
const Rgb kPanelFace = {24, 30, 40};  // the generated panels' face

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

bool Whitish(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Pixels of the block (from the top left) that are nearly white in the frame
// and were not in the scene under it.
int WhitePixels(const Frame& frame, const Frame& scene, int left, int top, int width, int height) {
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(top + height, frame.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + width, frame.width); ++x) {
      count += Whitish(frame.At(x, y)) && gl_test::Difference(frame.At(x, y), scene.At(x, y)) > 60;
    }
  }
  return count;
}

struct Size {
  int width, height;
};
const Size kSizes[] = {{640, 480}, {800, 600}};

class HudFrames : public gl_test::DisplayTest, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    gl_test::DisplayTest::SetUp();
    gFakeTick = 100000;
    PlatformSetTickSource(FakeTick);
    sample_race::Configure("green", GetParam().height, MODE_TROPHY);
    ResetControls();
    gCameraView = 0;
    gCameraDistance = 12.0f;
    gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
    ASSERT_FALSE(gFatalPending);
    ASSERT_EQ(gEngine.loaded, 1);
    car = gCarList.cars[0];
    ASSERT_NE(car->hud, nullptr);
    width = GetParam().width;
    height = GetParam().height;
    // Up the track from the start, a second into the race.
    for (int i = 0; i < 40; ++i) Step();
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    ResetControls();
    gCameraView = 0;
    gHudNeedleAngle = 0;
    gHudSpeed = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  void Step() { sample_race::Step(car, &gFakeTick, kFrameMs, 1.0f); }
  void DrawScene() { sample_race::DrawScene(car, gCameraView == 4); }

  Frame Keep(const std::string& name) {
    const Frame frame = gl_test::KeepFrame(
        "hud-" + name + "-" + std::to_string(width) + "x" + std::to_string(height), width, height);
    gRasteriser.SetRenderMode(0);
    return frame;
  }


  // Screen pixel (from the top left) of a HUD point.
  int PixelX(float x) const { return int(std::floor(x + width / 2)); }
  int PixelY(float y) const { return int(std::floor(y + height / 2)); }

  // The car camera's horizontal viewing direction.
  Vec3 ViewDirection() const { return {car->cameraBasis[2].x, 0.0f, car->cameraBasis[2].z}; }

  // The face of each panel near its bottom-right corner lies on the screen.
  void ExpectPanelsOnScreen(const Frame& frame) const {
    const HudSprite* s = car->hud->sprites;
    const float w = s[0].w - 8, h = 31;
    const float corners[3][2] = {{AnchorX(3) + s[48].x + w, AnchorY(3) + s[48].y + h},
                                 {AnchorX(2) + s[50].x + 5 + w, AnchorY(2) + s[50].y + h},
                                 {AnchorX(0) + s[46].x + w, AnchorY(0) + s[46].y + h}};
    for (const auto& corner : corners) {
      ASSERT_LT(PixelX(corner[0]), frame.width);
      EXPECT_LT(gl_test::Difference(frame.At(PixelX(corner[0]), PixelY(corner[1])), kPanelFace), 30)
          << "panel at " << corner[0] << ", " << corner[1];
    }
  }

  // The anchors: bottom left, bottom right, top right, top left.
  float AnchorX(int k) const { return float(gHudAnchors[2 * k]); }
  float AnchorY(int k) const { return float(gHudAnchors[2 * k + 1]); }

  CarManagger* car = nullptr;
  int width = 0, height = 0;
};

// The big words over the race, as the car's end of frame draws them (at the
// screen centre, opaque), and the time under "RACE OVER" in its digits.
TEST_P(HudFrames, BigWordsStandAtTheCentre) {
  Hud& hud = *car->hud;
  struct Case {
    const char* name;
    int word;
    int32_t timeMs;
  };
  const Case cases[] = {{"go", 1, 0}, {"finish", 2, 0}, {"race-over", 3, 3723000}};
  DrawScene();
  const Frame scene = Keep("scene");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawScene();
    hud.DrawBigWord(0, 0, 1.0f, c.word, c.timeMs, 255);
    const Frame frame = Keep(c.name);
    const HudSprite& first = hud.sprites[hud.words[c.word].first];
    // The word covers the centre row (word 3 hangs above it, with the time
    // below): its outline and fill differ from the scene.
    const int wordRow = c.word == 3 ? PixelY(-first.h * 0.5f) : PixelY(0);
    int changed = 0;
    for (int x = PixelX(-60); x < PixelX(60); ++x) {
      changed += gl_test::Difference(frame.At(x, wordRow), scene.At(x, wordRow)) > 60;
    }
    EXPECT_GT(changed, 20) << "the word crosses the row";
    if (c.word == 3) {
      // "01:02:03" in word 4's digits from x = word left + 76.8.
      const HudSprite& digit = hud.sprites[hud.words[4].first];
      const int timeTop = PixelY(-first.h + digit.h + 25.6f);
      EXPECT_GT(WhitePixels(frame, scene, 0, timeTop, width, int(digit.h)), 40) << "the time";
      EXPECT_EQ(WhitePixels(frame, scene, 0, timeTop + int(digit.h) + 4, width, 20), 0);
    }
  }
}

// A tutorial text wrapped at 400 units from x = -240 over the race display.
TEST_P(HudFrames, TutorialTextWrapsIntoLines) {
  Hud& hud = *car->hud;
  DrawScene();
  const Frame scene = Keep("scene");
  DrawScene();
  gRasteriser.SetRenderMode(10);
  hud.DrawWrappedText(
      "Drive through each pair of gate posts in order. The arrows on the compass point to the "
      "posts of the next gate; the smaller ones to the gate after it. Hold the handbrake to turn "
      "tightly on loose ground.",
      -240, -120, 400);
  gRasteriser.Flush(1);
  const Frame frame = Keep("tutorial");
  // White letters on three or more lines 12 units apart, none past x + 400.
  int lines = 0;
  for (int line = 0; line < 6; ++line) {
    lines += WhitePixels(frame, scene, PixelX(-240), PixelY(-120 + 12 * line), 400, 12) > 20;
  }
  EXPECT_GE(lines, 3);
  EXPECT_EQ(WhitePixels(frame, scene, PixelX(170), PixelY(-120), 60, 72), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudFrames, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
