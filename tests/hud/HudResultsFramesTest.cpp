// The pause menu and the results over the sample race, drawn by the OpenGL
// back end at 640 x 480 and 800 x 600 from the generated data and worked
// with the scripted mouse: the pause menu with an item under the pointer
// and without its restart item in a championship, the results of a
// finished trophy race, of a championship race (its points folded into the
// front end's standings) and of a multi-car race. The frames are kept under
// GROLVANE_TEST_ARTIFACTS as hud-results-*.tga; the pixel checks find the
// bars opaque at their places, the player's row with its gold end, the
// captions and names in the light font, and no button or row that the
// screen leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "../core/ScriptedInput.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/GlTestSupport.h"
#include "render/Rasteriser.h"
#include "support/SampleDataCopy.h"
#include "support/SampleRace.h"
#include "terrain/TerrainObjectManagger.h"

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

// [QuickMenuTextures] and [ResultTextures] roles the checks use.
enum : int { Q_TITLE = 0, Q_FIRST_ITEM = 3, R_HEAD = 0, R_PLAYER_END = 1, R_FIRST_ROW = 4,
             R_MULTI_FIRST_ROW = 7, R_MULTI_BUTTONS = 12, R_FIRST_SLOT = 14 };

class HudResultsFrames : public gl_test::DisplayTest, public ::testing::WithParamInterface<Size> {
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
    gThrottle = CONTROL_MAX / 2;
    for (int i = 0; i < 120; ++i) Step();
    gThrottle = 0;
    // A finished run: 10:12 with 15 penalty points against a best of 10:00.
    const int32_t finish = gCheckpointTable.count;
    gCheckpointTable.currentGate = finish;
    gGameLogic.record.best[finish].time = 600000;
    gGameLogic.record.current[finish].time = 612000;
    gGameLogic.record.current[finish].penalty = 15;
    gGameLogic.raceResult = 2;
  }
  void TearDown() override {
    gFrontEnd = nullptr;
    if (gEngine.loaded != 0) gEngine.Unload();
    gInputManagger.Release();
    gInputManagger = InputManagger();
    ResetControls();
    gCameraView = 0;
    gGameConfig.multiCar = 0;
    PlatformSetTickSource(nullptr);
    gl_test::DisplayTest::TearDown();
  }

  void Step() { sample_race::Step(car, &gFakeTick, kFrameMs, 1.0f); }

  int32_t DrawFrame(uint8_t screen) {
    sample_race::DrawScene(car, false);
    const Vec3 view{car->cameraBasis[2].x, 0.0f, car->cameraBasis[2].z};
    return car->hud->Frame(car->physics, view, screen);
  }
  Frame Keep(const std::string& name) {
    const Frame frame = gl_test::KeepFrame(
        "hud-results-" + name + "-" + std::to_string(width) + "x" + std::to_string(height), width,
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
  const HudSprite& Quick(int n) const { return car->hud->sprites[car->hud->quickMenuBase + n]; }
  const HudSprite& Result(int n) const { return car->hud->sprites[car->hud->resultBase + n]; }

  int PixelX(float x) const { return int(std::floor(x + float(width) / 2)); }
  int PixelY(float y) const { return int(std::floor(y + float(height) / 2)); }
  // Share of the pixels of a HUD rectangle that differ from another frame.
  float Changed(const Frame& frame, const Frame& other, float x, float y, float w, float h) const {
    int changed = 0, all = 0;
    for (int py = PixelY(y); py < PixelY(y + h); ++py) {
      for (int px = PixelX(x); px < PixelX(x + w); ++px) {
        changed += gl_test::Difference(frame.At(px, py), other.At(px, py)) > 40;
        ++all;
      }
    }
    return all == 0 ? 0.0f : float(changed) / float(all);
  }
  float Changed(const Frame& frame, const Frame& other, const HudSprite& s) const {
    return Changed(frame, other, s.x + 2, s.y + 2, s.w - 4, s.h - 4);
  }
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
  SampleDataCopy data_{"hud_results_frames"};  // the unloads' autosaves stay in this copy
};

// The pause menu over the race: its title and items opaque at their places,
// the captions light, the item under the pointer lit; a championship race
// shows no restart item.
TEST_P(HudResultsFrames, ThePauseMenu) {
  const Frame scene = Scene();
  PointAt(-300, -200);
  EXPECT_EQ(DrawFrame(HUD_SCREEN_PAUSE), HUD_NO_ITEM);
  const Frame menu = Keep("pause");
  for (int n : {int(Q_TITLE), Q_FIRST_ITEM + 0, Q_FIRST_ITEM + 3, Q_FIRST_ITEM + 6}) {
    EXPECT_GT(Changed(menu, scene, Quick(n)), 0.5f) << "sprite Q" << n;
  }
  const Hud& hud = *car->hud;
  const HudTextBlock& title = hud.quickMenuTexts[0];
  EXPECT_GT(Brightest(menu, title.x, title.y, title.width, 12), 600) << "the title";
  const HudTextBlock& leave = hud.quickMenuTexts[1];
  EXPECT_GT(Brightest(menu, leave.x, leave.y, 40, 12), 600) << "the leave caption";
  EXPECT_LT(Changed(menu, scene, -300, -200, 60, 40), 0.05f) << "the race round the menu";

  const HudSprite& resume = Quick(Q_FIRST_ITEM + 3);
  PointAt(resume.x + resume.w / 2, resume.y + resume.h / 2);
  DrawFrame(HUD_SCREEN_PAUSE);
  const Frame hover = Keep("pause-hover");
  EXPECT_GT(Changed(hover, menu, resume), 0.2f) << "the item under the pointer is lit";
  EXPECT_LT(Changed(hover, menu, Quick(Q_FIRST_ITEM)), 0.02f) << "the others are not";

  gGameConfig.gameModeType = MODE_CHAMPIONSHIP;
  PointAt(-300, -200);
  DrawFrame(HUD_SCREEN_PAUSE);
  const Frame championship = Keep("pause-championship");
  gGameConfig.gameModeType = MODE_TROPHY;
  const HudSprite& restart = Quick(Q_FIRST_ITEM + 6);
  EXPECT_GT(Changed(championship, menu, restart), 0.2f) << "no restart item";
  EXPECT_LT(Changed(championship, menu, Quick(Q_FIRST_ITEM)), 0.02f);
  // A click on resume chooses it on the release.
  PointAt(resume.x + resume.w / 2, resume.y + resume.h / 2);
  devices.mouse.Left(true);
  EXPECT_EQ(DrawFrame(HUD_SCREEN_PAUSE), HUD_NO_ITEM);
  gRasteriser.SetRenderMode(0);
  devices.mouse.Left(false);
  EXPECT_EQ(DrawFrame(HUD_SCREEN_PAUSE), 1);
  gRasteriser.SetRenderMode(0);
}

// The results of a finished trophy race: the heading, ten opaque rows with
// the player's gold end, names and times in the light font, three buttons.
TEST_P(HudResultsFrames, TheSinglePlayerResults) {
  const Frame scene = Scene();
  PointAt(-300, -220);
  EXPECT_EQ(DrawFrame(HUD_SCREEN_RESULTS), HUD_NO_ITEM);
  const Frame results = Keep("single");
  const Hud& hud = *car->hud;
  int playerRow = -1;
  for (int r = 0; r < HUD_RESULT_ROW_CAPACITY; ++r) {
    const HudSprite& left = Result(R_FIRST_ROW + r);
    // Dark bars over the dark car: a good share of the row differs.
    EXPECT_GT(Changed(results, scene, left.x + 2, left.y + 2, 450, left.h - 4), 0.35f) << "row " << r;
    EXPECT_GT(Brightest(results, hud.resultTexts[0].x, left.y + 4, 100, 12), 600)
        << "the name of row " << r << ": " << hud.resultRows[r].name;
    if (hud.resultRows[r].isPlayer != 0) playerRow = r;
  }
  ASSERT_GE(playerRow, 0) << "the finished player is listed";
  EXPECT_STREQ(hud.resultRows[playerRow].time, "00:10:12");
  EXPECT_STREQ(hud.resultRows[playerRow].penalty, "15");
  EXPECT_STREQ(hud.resultRows[playerRow].total, "627");
  // The player's right end is gold, the others' are not.
  const HudSprite& end = Result(R_PLAYER_END);
  const float endX = Result(R_FIRST_ROW).x + 454 - end.w + 8;
  for (int r : {playerRow, playerRow == 0 ? 1 : 0}) {
    const float y = Result(R_FIRST_ROW + r).y + 5;
    const Rgb mean = gl_test::Mean(results, PixelX(endX), PixelY(y), int(end.w) - 16, 8);
    EXPECT_EQ(mean.r > mean.b + 60, r == playerRow) << "row " << r << ": " << mean;
  }
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_GT(Changed(results, scene, Result(R_FIRST_SLOT + 3 * slot)), 0.5f) << "slot " << slot;
  }
  EXPECT_LT(Changed(results, scene, -310, -230, 40, 40), 0.05f) << "the race round the table";
}

// A championship race's results: two buttons, and the standings of the
// front end's championship written from the table.
TEST_P(HudResultsFrames, TheChampionshipResults) {
  const Frame scene = Scene();
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_FALSE(gFatalPending);
  ASSERT_GE(frontEnd->lastChampionship, 0);
  sample_race::Configure("green", height, MODE_CHAMPIONSHIP);
  gFrontEnd = frontEnd.get();
  frontEnd->championship = 0;
  frontEnd->championships[0].stage = 0;
  PointAt(-300, -220);
  DrawFrame(HUD_SCREEN_RESULTS);
  const Frame results = Keep("championship");
  const Hud& hud = *car->hud;
  const ChampionshipTable& table = frontEnd->championshipTables[0];
  int playerRow = -1;
  for (int r = 0; r < HUD_RESULT_ROW_CAPACITY; ++r) {
    EXPECT_STREQ(table.rows[r].name, hud.resultRows[r].name) << r;
    if (hud.resultRows[r].isPlayer != 0) playerRow = r;
  }
  ASSERT_GE(playerRow, 0);
  EXPECT_EQ(table.result, playerRow);
  EXPECT_EQ(table.place, playerRow);
  EXPECT_EQ(table.rows[0].points, 10);
  EXPECT_LT(Changed(results, scene, Result(R_FIRST_SLOT + 3)), 0.05f) << "no restart button";
  EXPECT_GT(Changed(results, scene, Result(R_FIRST_SLOT)), 0.5f);
  EXPECT_GT(Changed(results, scene, Result(R_FIRST_SLOT + 6)), 0.5f);
  // Shown again, the table is kept: no second fold.
  DrawFrame(HUD_SCREEN_RESULTS);
  gRasteriser.SetRenderMode(0);
  EXPECT_EQ(table.rows[0].points, 10);
}

// A multi-car race's results: the race's players by position on the rows
// of R7 on, the local player's with the gold end, two buttons on R12's row.
TEST_P(HudResultsFrames, TheMultiCarResults) {
  const Frame scene = Scene();
  gGameConfig.multiCar = 1;
  const char* names[3] = {"Host Driver", "Second Car", "Third Car"};
  for (int p = 0; p < 3; ++p) std::snprintf(gGameConfig.players[p].name, 25, "%s", names[p]);
  gGameLogic.playerCount = 3;
  gGameLogic.racePositions[0] = 2;
  gGameLogic.racePositions[1] = 3;
  gGameLogic.racePositions[2] = 1;
  car->physics.netId = 1;
  PointAt(-300, -220);
  DrawFrame(HUD_SCREEN_RESULTS);
  const Frame results = Keep("multi");
  const Hud& hud = *car->hud;
  EXPECT_STREQ(hud.resultRows[0].name, "Third Car");
  EXPECT_STREQ(hud.resultRows[1].name, "Host Driver");
  EXPECT_STREQ(hud.resultRows[2].name, "Second Car");
  EXPECT_EQ(hud.resultRows[2].isPlayer, 1);
  for (int p = 0; p < 3; ++p) {
    const HudSprite& row = Result(R_MULTI_FIRST_ROW + p);
    EXPECT_GT(Changed(results, scene, row.x + 2, row.y + 2, 450, row.h - 4), 0.35f) << "row " << p;
    EXPECT_GT(Brightest(results, hud.resultTexts[0].x, row.y + 4, 80, 12), 600) << "name " << p;
  }
  const HudSprite& fourth = Result(R_MULTI_FIRST_ROW + 3);
  EXPECT_LT(Changed(results, scene, fourth.x + 2, fourth.y + 2, 450, fourth.h - 4), 0.05f)
      << "no fourth player";
  const HudSprite& end = Result(R_PLAYER_END);
  const Rgb gold = gl_test::Mean(results, PixelX(Result(R_FIRST_ROW).x + 454 - end.w + 8),
                                 PixelY(Result(R_MULTI_FIRST_ROW + 2).y + 5), int(end.w) - 16, 8);
  EXPECT_GT(gold.r, gold.b + 60) << "the local player's row " << gold;
  const float buttonY = Result(R_MULTI_BUTTONS).y;
  const HudSprite& leave = Result(R_FIRST_SLOT + 6);
  EXPECT_GT(Changed(results, scene, leave.x + 2, buttonY + 2, leave.w - 4, leave.h - 4), 0.5f);
  const HudSprite& restart = Result(R_FIRST_SLOT + 3);
  EXPECT_LT(Changed(results, scene, restart.x + 2, buttonY + 2, restart.w - 4, restart.h - 4), 0.05f)
      << "no restart button";
  // The leave button answers on its row.
  PointAt(leave.x + leave.w / 2, buttonY + 6);
  devices.mouse.Left(true);
  DrawFrame(HUD_SCREEN_RESULTS);
  gRasteriser.SetRenderMode(0);
  devices.mouse.Left(false);
  EXPECT_EQ(DrawFrame(HUD_SCREEN_RESULTS), 0);
  gRasteriser.SetRenderMode(0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudResultsFrames, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
