// The replay bar and the confirmation box over the sample race, drawn by the
// OpenGL back end at 640 x 480 and 800 x 600 from the generated data and
// worked with the scripted mouse: the open bar, the collapsed bar, the box
// asking to leave, and the race replaying under the bar. The frames are kept
// under GROLVANE_TEST_ARTIFACTS as hud-replay-*.tga; the pixel checks find
// the bar along the bottom edge, only the tab when collapsed, and the box's
// texts in full white over its darkened panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../core/ScriptedInput.h"
#include "car/CarManagger.h"
#include "car/CarSteps.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/GlTestSupport.h"
#include "render/Rasteriser.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"

namespace {

using gl_test::Frame;
using gl_test::Rgb;

constexpr uint32_t kFrameMs = 30;

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

struct Size {
  int width, height;
};
const Size kSizes[] = {{640, 480}, {800, 600}};

// [ReplayTextures] roles the checks use.
enum : int { FIRST_ITEM = 7, COLLAPSE = 3, EXPAND = 5, CONFIRM = 25 };

class HudReplayFrames : public gl_test::DisplayTest, public ::testing::WithParamInterface<Size> {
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
    gInputManagger = InputManagger();
    gInputManagger.Init();
    // Up the track from the start at part throttle, recorded.
    gThrottle = CONTROL_MAX / 2;
    for (int i = 0; i < 200; ++i) Step();
    gThrottle = 0;
  }
  void TearDown() override {
    if (gEngine.loaded != 0) gEngine.Unload();
    gInputManagger.Release();
    gInputManagger = InputManagger();
    ResetControls();
    gReplayCommand = 0;
    gCameraView = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  void Step() { sample_race::Step(car, &gFakeTick, kFrameMs, 1.0f); }

  // The race replayed in place from its start, as the watch choice does it.
  void WatchInPlace() {
    car->replay.StopRecording();
    gGameLogic.gameMode = MODE_REPLAY;
    car->replay.PlayFromStart();
    car->screenMode = HUD_SCREEN_REPLAY;
    Step();  // the camera follows the car back to the start
  }

  // The scene with the bar (or the box) over it; the item chosen.
  int32_t DrawFrame() {
    sample_race::DrawScene(car, false);
    return DrawFrameWithoutScene();
  }
  int32_t DrawFrameWithoutScene() {
    const Vec3 view{car->cameraBasis[2].x, 0.0f, car->cameraBasis[2].z};
    return car->hud->Frame(car->physics, view, HUD_SCREEN_REPLAY);
  }
  Frame Keep(const std::string& name) {
    const Frame frame = gl_test::KeepFrame(
        "hud-replay-" + name + "-" + std::to_string(width) + "x" + std::to_string(height), width,
        height);
    gRasteriser.SetRenderMode(0);
    return frame;
  }
  Frame Scene() {
    sample_race::DrawScene(car, false);
    return Keep("scene");
  }

  void PointAt(float x, float y) {
    devices.mouse.next.dx = int(std::lround(x)) - gInputManagger.mouseX;
    devices.mouse.next.dy = int(std::lround(y)) - gInputManagger.mouseY;
  }
  // A click on the middle of a sprite: the press frame's item.
  int32_t ClickOn(const HudSprite& s) {
    PointAt(s.x + s.w / 2, s.y + s.h / 2);
    devices.mouse.Left(true);
    const int32_t item = DrawFrame();
    gRasteriser.SetRenderMode(0);
    devices.mouse.Left(false);
    return item;
  }
  const HudSprite& Replay(int n) const { return car->hud->sprites[car->hud->replayBase + n]; }

  // Screen pixel (from the top left) of a HUD point.
  int PixelX(float x) const { return int(std::floor(x + float(width) / 2)); }
  int PixelY(float y) const { return int(std::floor(y + float(height) / 2)); }

  // Share of the pixels of a HUD rectangle that differ from the scene.
  float Changed(const Frame& frame, const Frame& scene, float x, float y, float w, float h) const {
    int changed = 0, all = 0;
    for (int py = PixelY(y); py < PixelY(y + h); ++py) {
      for (int px = PixelX(x); px < PixelX(x + w); ++px) {
        changed += gl_test::Difference(frame.At(px, py), scene.At(px, py)) > 40;
        ++all;
      }
    }
    return all == 0 ? 0.0f : float(changed) / float(all);
  }
  // The brightest pixel of a HUD rectangle (the sum of its channels).
  int Brightest(const Frame& frame, float x, float y, float w, float h) const {
    int brightest = 0;
    for (int py = PixelY(y); py < PixelY(y + h); ++py) {
      for (int px = PixelX(x); px < PixelX(x + w); ++px) {
        brightest = std::max(brightest, gl_test::Brightness(frame.At(px, py)));
      }
    }
    return brightest;
  }

  scripted::ScriptedSource devices;
  CarManagger* car = nullptr;
  int width = 0, height = 0;
  SampleDataCopy data_{"hud_replay_frames"};  // the unloads' autosaves stay in this copy
};

// The open bar along the bottom edge at every screen height, and the
// collapsed bar's tab alone.
TEST_P(HudReplayFrames, TheBarOpenAndCollapsed) {
  WatchInPlace();
  const Frame scene = Scene();
  DrawFrame();
  const Frame open = Keep("open");
  const HudSprite& first = Replay(0);
  const HudSprite& last = Replay(2);
  EXPECT_EQ(PixelY(first.y + first.h), height - 6) << "6 pixels above the bottom edge";
  // Opaque: drawn alone on a cleared screen the bar looks the same.
  gRasteriser.Clear();
  DrawFrameWithoutScene();
  const Frame alone = Keep("open-alone");
  const float barWidth = last.x + last.w - first.x;
  EXPECT_LT(Changed(open, alone, first.x + 4, first.y + 4, barWidth - 8, first.h - 8), 0.02f)
      << "the bar covers its place";
  EXPECT_LT(Changed(open, scene, first.x, first.y - 60, 400, 50), 0.01f) << "nothing above it";

  // The pointer on item 5 lights it.
  const HudSprite& play = Replay(FIRST_ITEM + 5);
  PointAt(play.x + play.w / 2, play.y + play.h / 2);
  DrawFrame();
  const Frame lit = Keep("hover");
  EXPECT_GT(Changed(lit, open, play.x + 2, play.y + 2, play.w - 4, play.h - 4), 0.3f);

  ASSERT_EQ(ClickOn(Replay(COLLAPSE)), 13);
  EXPECT_EQ(car->hud->barCollapsed, 1);
  PointAt(0, 0);
  DrawFrame();
  const Frame collapsed = Keep("collapsed");
  const HudSprite& tab = Replay(EXPAND);
  EXPECT_EQ(PixelY(tab.y + tab.h), height) << "the tab sits on the bottom edge";
  EXPECT_GT(Changed(collapsed, scene, tab.x + 3, tab.y + 3, tab.w - 6, tab.h - 6), 0.8f);
  EXPECT_LT(Changed(collapsed, scene, first.x, first.y, tab.x - first.x - 20, first.h), 0.02f)
      << "the rest of the bar is gone";
}

// The box over the race: a darkened panel, the frame and title strip, the
// buttons, and the title, captions and message as bright as the same font
// drawn over the bare scene, so the panel drawn behind them shades none.
TEST_P(HudReplayFrames, TheConfirmationBox) {
  WatchInPlace();
  const Frame scene = Scene();
  DrawFrame();
  ASSERT_EQ(ClickOn(Replay(FIRST_ITEM)), HUD_NO_ITEM) << "the leave item opens the box";
  Hud& hud = *car->hud;
  ASSERT_EQ(hud.boxState, 2);
  PointAt(-250, -150);
  DrawFrame();
  const float x = float(hud.boxX), y = float(hud.boxY), w = float(hud.boxWidth);
  const HudSprite& confirm = Replay(CONFIRM);
  const float buttonTop = y + float(hud.boxHeight) - confirm.h - 6;
  struct Place {
    const char* text;
    float x, y, w, h;
  };
  const Place places[] = {{hud.headTexts[1], x + 4, y + 4, 60, 11},
                          {hud.errorTexts[3], x, y + 32, w, 12},
                          {hud.buttonTexts[4], x + w / 2 - confirm.w - 5, buttonTop, confirm.w, confirm.h},
                          {hud.buttonTexts[5], x + w / 2 + 5, buttonTop, confirm.w, confirm.h}};
  // Each text once more over the bare scene, above the box.
  gRasteriser.SetRenderMode(10);
  for (int k = 0; k < 4; ++k) {
    hud.DrawText(places[k].text, -200, -200 + 14.0f * float(k), 0, 0, hud.hudCharsBase);
  }
  gRasteriser.Flush(1);
  const Frame box = Keep("box");
  // The panel darkens the scene between the title strip and the message.
  const Rgb panel = gl_test::Mean(box, PixelX(x + 10), PixelY(y + 20), int(w) - 20, 8);
  const Rgb under = gl_test::Mean(scene, PixelX(x + 10), PixelY(y + 20), int(w) - 20, 8);
  EXPECT_LT(gl_test::Brightness(panel), gl_test::Brightness(under) * 9 / 10)
      << panel << " over " << under;
  for (int k = 0; k < 4; ++k) {
    const Place& p = places[k];
    const int bare = Brightest(box, -200, -200 + 14.0f * float(k), 200, 12);
    EXPECT_GT(bare, 450) << p.text << ": the font is light";
    EXPECT_GE(Brightest(box, p.x, p.y, p.w, p.h), bare - 6) << p.text;
  }
  // Confirming leaves on that frame.
  PointAt(x + w / 2 - confirm.w / 2 - 5, buttonTop + confirm.h / 2);
  devices.mouse.Left(true);
  DrawFrame();
  Keep("box-pressed");
  devices.mouse.Left(false);
  EXPECT_EQ(DrawFrame(), 0);
  gRasteriser.SetRenderMode(0);
}

// The race replaying from its start under the bar after Play was clicked.
TEST_P(HudReplayFrames, AReplayingRace) {
  const Vec3 end = car->physics.position;
  WatchInPlace();
  DrawFrame();
  gRasteriser.SetRenderMode(0);
  ASSERT_EQ(ClickOn(Replay(FIRST_ITEM + REPLAY_COMMAND_PLAY)), REPLAY_COMMAND_PLAY);
  gReplayCommand = REPLAY_COMMAND_PLAY;
  const int32_t clock = car->physics.physicsClock;
  for (int i = 0; i < 100; ++i) Step();
  EXPECT_NEAR(car->physics.physicsClock - clock, 100 * int32_t(kFrameMs), 2 * 14)
      << "played on for 100 frames";
  EXPECT_GT(std::hypot(car->physics.position.x - end.x, car->physics.position.z - end.z), 1.0f)
      << "back where it was half way";
  DrawFrame();
  const Frame frame = Keep("race");
  // The bar is opaque: drawn alone it looks the same.
  gRasteriser.Clear();
  DrawFrameWithoutScene();
  const Frame alone = Keep("bar-alone");
  const HudSprite& first = Replay(0);
  EXPECT_LT(Changed(frame, alone, first.x + 4, first.y + 4, 300, first.h - 8), 0.02f) << "the bar";
  EXPECT_GT(Changed(frame, alone, first.x, first.y - 100, 300, 90), 0.5f) << "the race above it";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudReplayFrames, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
