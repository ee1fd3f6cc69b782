// The HUD over the sample race, drawn by the OpenGL back end at 640 x 480
// and 800 x 600 from the generated data: the race display of the trophy
// race in the chase and in-car views, of King Of The Hill with four players
// and of the rally, the map overview at two headings, a box on a translucent
// panel, the big start and finish words, "RACE OVER" with the race's time,
// and a wrapped tutorial text. The frames are kept under
// GROLVANE_TEST_ARTIFACTS as hud-*.tga; the pixel checks find the digits
// where DrawNumber puts them, the engine-speed needle's tip where its angle
// turns it, every panel inside the screen, the car's marker on the route at
// the map's centre, the box's frame and text unshaded by its panel, each
// word across the screen centre and the text's lines where the wrapping
// puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "car/CarManagger.h"
#include "core/CfgReader.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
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
constexpr float kPi = 3.14159265f;
const Rgb kPanelFace = {24, 30, 40};  // the generated panels' face

uint32_t gFakeTick = 0;
uint32_t FakeTick() { return gFakeTick; }

bool Whitish(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }
// The engine-speed needle's orange.
bool NeedleColour(const Rgb& c) { return c.r > 180 && c.g < 170 && c.b < 110; }
// The yellow letters of the local player's label.
bool Lit(const Rgb& c) { return c.r > 150 && c.g > 120 && c.b < 80; }

// A panel time as the HUD writes it: minutes and seconds, "MM.SS".
std::string TimeText(int32_t milliseconds) {
  const int32_t seconds = milliseconds < 0 ? 0 : milliseconds / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%.2i.%.2i", seconds % 3600 / 60, seconds % 60);
  return text;
}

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
const Size kSizes[] = {{512, 384}, {640, 480}, {800, 600}};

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
    // The window follows the chosen resolution, so the HUD laid out for it
    // fills the frame.
    ASSERT_EQ(gScreenWidth, float(GetParam().width));
    ASSERT_EQ(gScreenHeight, float(GetParam().height));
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
    // The network rules' tables that the score and rally panels read.
    gGameLogic.playerCount = 1;
    gGameLogic.fragLimit = 20;
    std::fill(gGameLogic.scores, gGameLogic.scores + 4, 0);
    std::fill(gGameLogic.racePositions, gGameLogic.racePositions + 4, 0);
    std::fill(gGameLogic.lapIndex, gGameLogic.lapIndex + 4, 0);
    std::fill(&gGameLogic.lapTimes[0][0], &gGameLogic.lapTimes[0][0] + 4 * 255, 0);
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

  // The face of each panel near its bottom-right corner lies on the screen
  // where the panel is wanted (top left, top right, bottom left) and is not
  // there otherwise.
  void ExpectPanels(const Frame& frame, bool topLeft, bool topRight, bool bottomLeft) const {
    const HudSprite* s = car->hud->sprites;
    const float w = s[0].w - 8, h = 31;
    const struct {
      bool wanted;
      float x, y;
    } corners[3] = {{topLeft, AnchorX(3) + s[48].x + w, AnchorY(3) + s[48].y + h},
                    {topRight, AnchorX(2) + s[50].x + 5 + w, AnchorY(2) + s[50].y + h},
                    {bottomLeft, AnchorX(0) + s[46].x + w, AnchorY(0) + s[46].y + h}};
    for (const auto& corner : corners) {
      ASSERT_LT(PixelX(corner.x), frame.width);
      ASSERT_LT(PixelY(corner.y), frame.height);
      const int difference =
          gl_test::Difference(frame.At(PixelX(corner.x), PixelY(corner.y)), kPanelFace);
      EXPECT_EQ(difference < 30, corner.wanted) << "panel at " << corner.x << ", " << corner.y;
    }
  }

  // The digits of text where DrawNumber puts them for (x, y): right-aligned
  // in a field of five digit widths that starts 10 units right of x. Each
  // glyph's cell shows white, the field's cell before the text none.
  void ExpectNumber(const Frame& frame, const Frame& scene, float x, float y,
                    const std::string& text) const {
    SCOPED_TRACE("number " + text);
    const HudSprite* s = car->hud->sprites;
    const float digit = s[19].w;
    const float fieldLeft = x + 10;
    float pen = fieldLeft + (5 - float(text.size())) * digit;
    // Right-aligned: the field's cell before the text stays empty.
    if (pen > fieldLeft) {
      EXPECT_EQ(WhitePixels(frame, scene, PixelX(pen - digit), PixelY(y), int(digit), 13), 0)
          << "before the text";
    }
    for (const char c : text) {
      const HudSprite& glyph = s[c == '.' ? 31 : 19 + (c - '0')];
      EXPECT_GT(WhitePixels(frame, scene, PixelX(pen), PixelY(y), int(glyph.w), int(glyph.h)),
                c == '.' ? 0 : 4)
          << "'" << c << "' at " << pen << ", " << y;
      pen += glyph.w;
    }
  }

  // A panel's number as the race display places it: at the label's place
  // from the anchor, moved by dx and 15 units down.
  void ExpectPanelNumber(const Frame& frame, const Frame& scene, int anchor, int label, float dx,
                         const std::string& text) const {
    const HudSprite& place = car->hud->sprites[label];
    ExpectNumber(frame, scene, AnchorX(anchor) + place.x + dx, AnchorY(anchor) + place.y + 15, text);
  }

  // The gate, the time and best time, the distance and the penalty of the
  // single-player panels.
  void ExpectSinglePlayerNumbers(const Frame& frame, const Frame& scene) const {
    const CheckpointRecord& record = gGameLogic.record;
    ExpectPanelNumber(frame, scene, 0, 47, -5, std::to_string(gCheckpointTable.currentGate));
    ExpectPanelNumber(frame, scene, 3, 48, -5, TimeText(record.GetTime()));
    ExpectPanelNumber(frame, scene, 3, 49, -5, TimeText(record.GetBestTime()));
    ExpectPanelNumber(frame, scene, 2, 45, 0, std::to_string(record.GetMeter()));
    ExpectPanelNumber(frame, scene, 2, 51, 0, std::to_string(record.GetPenalty()));
  }

  // Pixels of a label sprite drawn at the anchor (x, y) that pass the test.
  int LabelPixels(const Frame& frame, float x, float y, const HudSprite& label,
                  bool (*test)(const Rgb&)) const {
    int count = 0;
    for (int py = PixelY(y + label.y); py < PixelY(y + label.y + label.h); ++py) {
      for (int px = PixelX(x + label.x); px < PixelX(x + label.x + label.w); ++px) {
        count += test(frame.At(px, py));
      }
    }
    return count;
  }

  // The scene with the race display over it, kept under the name.
  Frame DrawRaceDisplay(const std::string& name) {
    DrawScene();
    car->hud->Frame(car->physics, ViewDirection(), HUD_SCREEN_RACE);
    return Keep(name);
  }

  // The anchors: bottom left, bottom right, top right, top left.
  float AnchorX(int k) const { return float(gHudAnchors[2 * k]); }
  float AnchorY(int k) const { return float(gHudAnchors[2 * k + 1]); }

  CarManagger* car = nullptr;
  int width = 0, height = 0;
  SampleDataCopy data_{"hud_frames"};  // the unloads' autosaves stay in this copy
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

// The race display of the trophy race, in the chase view and the in-car
// view, with the engine-speed needle at two angles: the speed's digits in
// the cells of the number field, the needle's tip where its angle turns it,
// the panels' numbers and every panel inside the screen.
TEST_P(HudFrames, RaceDisplayInTheChaseAndInCarViews) {
  Hud& hud = *car->hud;
  gDriveSwitches = DRIVE_CENTRE | DRIVE_FRONT_DIFFERENTIAL;
  gLowRange = 1;
  gHandbrake = HANDBRAKE_ON;
  for (int i = 0; i < HUD_DAMAGE_PARTS; ++i) hud.damageLevels[i] = uint8_t(i % 8);
  DrawScene();
  const Frame scene = Keep("scene-race");
  const float bx = AnchorX(1), by = AnchorY(1);
  const float pivotX = bx + 143.5f, pivotY = by + 0.5f;  // the dial's centre
  const HudSprite* s = hud.sprites;
  // Screen angles of the needle (clockwise from the right) between the
  // scale's marks: gHudNeedleAngle - pi/2 turns the left-pointing needle.
  for (const float degrees : {200.0f, 340.0f}) {
    const float screenAngle = degrees * kPi / 180;
    DrawScene();
    // The car's parts publish the needle and the speed while it is drawn;
    // the HUD shows what they hold when it draws.
    gHudNeedleAngle = screenAngle - kPi / 2;
    gHudSpeed = 57;
    hud.Frame(car->physics, ViewDirection(), HUD_SCREEN_RACE);
    const Frame frame = Keep("trophy-needle" + std::to_string(int(degrees)));
    for (const float radius : {12.0f, 20.0f}) {
      const Rgb tip = frame.At(PixelX(pivotX + radius * std::cos(screenAngle)),
                               PixelY(pivotY + radius * std::sin(screenAngle)));
      EXPECT_TRUE(NeedleColour(tip)) << degrees << " at " << radius << ": " << tip;
      const float other = (540 - degrees) * kPi / 180;  // the other needle's place
      const Rgb away = frame.At(PixelX(pivotX + radius * std::cos(other)),
                                PixelY(pivotY + radius * std::sin(other)));
      EXPECT_FALSE(NeedleColour(away)) << degrees << ": " << away;
    }
    ExpectNumber(frame, scene, bx + s[44].x, by + s[44].y, "57");
    ExpectSinglePlayerNumbers(frame, scene);
    ExpectPanels(frame, true, true, true);
  }
  gCameraView = 4;
  for (int i = 0; i < 10; ++i) Step();
  DrawScene();
  const Frame inCarScene = Keep("scene-in-car");
  DrawScene();
  gHudSpeed = 57;
  hud.Frame(car->physics, ViewDirection(), HUD_SCREEN_RACE);
  const Frame inCar = Keep("in-car");
  // No dial and no readout: the switch panel moved 96 right into its place.
  const float digit = s[19].w;
  EXPECT_EQ(WhitePixels(inCar, inCarScene, PixelX(bx + s[44].x + 10), PixelY(by + s[44].y),
                        int(5 * digit), 13),
            0);
  EXPECT_LT(gl_test::Difference(inCar.At(PixelX(bx + 96 + 50), PixelY(by + 40)), kPanelFace), 40);
  ExpectSinglePlayerNumbers(inCar, inCarScene);
  ExpectPanels(inCar, true, true, true);
}

// King Of The Hill with four players, the local one second: the position
// and the time bottom left, the remaining scores of players 1 and 2 top
// left and of players 3 and 4 top right, the local player's label lit.
TEST_P(HudFrames, KingOfTheHillShowsFourPlayersScores) {
  Hud& hud = *car->hud;
  DrawScene();
  const Frame scene = Keep("scene-king");
  gGameLogic.gameMode = MODE_KING_OF_THE_HILL;
  gGameLogic.playerCount = 4;
  gGameLogic.fragLimit = 20;
  const int32_t scores[4] = {3, 7, 12, 18};
  std::copy(scores, scores + 4, gGameLogic.scores);
  gGameLogic.racePositions[1] = 2;
  car->physics.netId = 1;
  const Frame frame = DrawRaceDisplay("king-of-the-hill");
  ExpectPanelNumber(frame, scene, 0, 60, -5, "2");
  ExpectPanelNumber(frame, scene, 0, 61, -5, TimeText(gGameLogic.record.GetTime()));
  ExpectPanelNumber(frame, scene, 3, 52, -5, "17");
  ExpectPanelNumber(frame, scene, 3, 54, -5, "13");
  ExpectPanelNumber(frame, scene, 2, 56, 0, "8");
  ExpectPanelNumber(frame, scene, 2, 58, 0, "2");
  // Player 2's label is the lit one (sprite 54), player 1's the plain one.
  EXPECT_GT(LabelPixels(frame, AnchorX(3), AnchorY(3), hud.sprites[54], Lit), 10);
  EXPECT_EQ(LabelPixels(frame, AnchorX(3), AnchorY(3), hud.sprites[53], Lit), 0);
  ExpectPanels(frame, true, true, true);
}

// Off Road Rally on the local player's third stage: the stage time and the
// total of the stages bottom left, the position and the stage top right,
// no top-left panel.
TEST_P(HudFrames, RallyShowsTheStageTimesAndPosition) {
  DrawScene();
  const Frame scene = Keep("scene-rally");
  gGameLogic.gameMode = MODE_OFF_ROAD_RALLY;
  gGameLogic.playerCount = 2;
  car->physics.netId = 1;
  gGameLogic.lapIndex[1] = 3;
  const int32_t times[4] = {0, 65000, 72500, 41000};
  std::copy(times, times + 4, gGameLogic.lapTimes[1]);
  gGameLogic.racePositions[1] = 2;
  const Frame frame = DrawRaceDisplay("rally");
  ExpectPanelNumber(frame, scene, 0, 63, -5, "00.41");
  ExpectPanelNumber(frame, scene, 0, 61, -5, "02.58");
  ExpectPanelNumber(frame, scene, 2, 64, 0, "2");
  ExpectPanelNumber(frame, scene, 2, 65, 0, "3");
  ExpectPanels(frame, false, true, true);
}

// The map overview at two headings: the map turned about the car's cell,
// the green marker at the screen centre on the red route, the blue one
// above it where the view points.
TEST_P(HudFrames, MapOverviewPutsTheCarOnTheRouteAtTheCentre) {
  Hud& hud = *car->hud;
  // As the race hand-over names the single-player terrain's map: the
  // terrain folder, "textures/" and the long name with blanks as "_".
  CfgReader reader;
  CopyName(reader.fileName, "terrain/single/highmoor/terrain.cfg");
  CopyName(reader.section, "Terrain");
  CopyName(reader.key, "TerrainLongName");
  ASSERT_GT(reader.GetValue(), 0);
  std::string longName = reader.value;
  std::replace(longName.begin(), longName.end(), ' ', '_');
  CopyName(gGameConfig.textureMapPath, ("terrain/single/highmoor/textures/" + longName + ".map").c_str());
  DrawScene();
  const Frame scene = Keep("scene-map");
  const Vec3 headings[2] = {ViewDirection(), {0.6f, 0.0f, -0.8f}};
  std::vector<Frame> frames;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    DrawScene();
    hud.Frame(car->physics, headings[k], HUD_SCREEN_MAP);
    frames.push_back(Keep("map-heading" + std::to_string(k)));
    const Frame& frame = frames.back();
    const Rgb centre = frame.At(width / 2, height / 2);
    EXPECT_TRUE(centre.g > 200 && centre.r < 80 && centre.b < 80) << centre;
    const Rgb blue = frame.At(width / 2, height / 2 - 4);
    EXPECT_TRUE(blue.b > 200 && blue.r < 80 && blue.g < 80) << blue;
    int red = 0;
    for (int y = height / 2 - 10; y <= height / 2 + 10; ++y) {
      for (int x = width / 2 - 10; x <= width / 2 + 10; ++x) {
        const Rgb c = frame.At(x, y);
        red += c.r > 200 && c.g < 60 && c.b < 60;
      }
    }
    EXPECT_GT(red, 6) << "the route passes the car";
    // The map covers the middle of the screen.
    EXPECT_GT(gl_test::ShareDiffering(frame, scene, height / 2 - 60, height / 2 + 60, 60), 0.15f);
  }
  // The other heading turns the map about the centre.
  EXPECT_GT(gl_test::ShareDiffering(frames[0], frames[1], height / 2 - 60, height / 2 + 60, 60), 0.05f);
}

// A box as the HUD's screens lay it: a frame sprite and a text on a
// translucent panel. The panel is drawn after the opaque quads but behind
// them, so it darkens the race round them and leaves their pixels as they
// were.
TEST_P(HudFrames, TranslucentPanelNeverShadesItsBoxFrameAndTexts) {
  Hud& hud = *car->hud;
  const float left = -150, top = -60, boxWidth = 300, boxHeight = 120;
  const auto drawBox = [&](bool panel) {
    DrawScene();
    if (panel) hud.DrawPanel(left, top, boxWidth, boxHeight, 3, 200.0f);
    hud.DrawSprite(left + 20, top + 20, 0, 0.0f, 255, 255, 255);
    hud.DrawText("Leave the race?", left + 20, top + 100, 0, 0, hud.hudCharsBase);
    gRasteriser.Flush(1);
  };
  DrawScene();
  const Frame scene = Keep("scene-box");
  drawBox(false);
  const Frame bare = Keep("box-bare");
  drawBox(true);
  const Frame boxed = Keep("box-panel");
  int laid = 0, shaded = 0, darkened = 0, around = 0;
  for (int y = PixelY(top) + 2; y < PixelY(top + boxHeight) - 2; ++y) {
    for (int x = PixelX(left) + 2; x < PixelX(left + boxWidth) - 2; ++x) {
      if (gl_test::Difference(bare.At(x, y), scene.At(x, y)) > 30) {
        ++laid;  // a pixel of the frame sprite or the text
        shaded += gl_test::Difference(boxed.At(x, y), bare.At(x, y)) > 6;
      } else {
        ++around;
        darkened += 2 * gl_test::Brightness(boxed.At(x, y)) < gl_test::Brightness(scene.At(x, y)) + 8;
      }
    }
  }
  EXPECT_GT(laid, 500);
  EXPECT_EQ(shaded, 0) << "of " << laid;
  EXPECT_GT(darkened, around * 9 / 10) << "of " << around;
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudFrames, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
