// Hud::Frame through the recording rasteriser: the race display as a table
// over game modes and camera views (dial, compass, switch panel with its
// lamps, gear and damage diagram, gate needles, the panels of every mode and
// their numbers), and the map overview with its picture flags, its
// network-race picture and a missing picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Scalar.h"
#include "core/Vec3.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "terrain/DrawRecorder.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

using terrain_test::RecordedTriangle;
using terrain_test::RecordingRasteriser;

constexpr float kPi = 3.14159265358979f;
constexpr int DIAL_SPRITE = 42;  // the rev counter's face

// One drawn atlas sprite, told by its texture corner (AtlasSprite(n) has
// its own texel corner (n % 16 * 16, n / 16 * 16)).
struct Drawn {
  int sprite;
  bool mirrored;
  float x, y;         // corner 0 (the rectangle's top-left before turning)
  uint8_t r, g, b;
};

std::vector<Drawn> Sprites(const std::vector<RecordedTriangle>& triangles) {
  std::vector<Drawn> out;
  for (size_t i = 0; i + 1 < triangles.size(); i += 2) {
    const auto& c0 = triangles[i].corner[0];
    const auto& c2 = triangles[i].corner[2];
    const bool mirrored = c2.s < c0.s;
    const int column = int(std::lround((mirrored ? c2.s : c0.s) * 256)) / 16;
    const int row = int(std::lround(c0.t * 256)) / 16;
    out.push_back({row * 16 + column, mirrored, c0.x, c0.y, c0.r, c0.g, c0.b});
  }
  return out;
}

int Count(const std::vector<Drawn>& drawn, int sprite) {
  return int(std::count_if(drawn.begin(), drawn.end(), [sprite](const Drawn& d) { return d.sprite == sprite; }));
}
const Drawn* Find(const std::vector<Drawn>& drawn, int sprite, int nth = 0) {
  for (const Drawn& d : drawn) {
    if (d.sprite == sprite && nth-- == 0) return &d;
  }
  return nullptr;
}
// The digits drawn, in order (sprites 19..31 as "0".."9", "+", "-", ".").
std::string Digits(const std::vector<Drawn>& drawn) {
  std::string text;
  for (const Drawn& d : drawn) {
    if (d.sprite >= 19 && d.sprite <= 28) text += char('0' + d.sprite - 19);
    if (d.sprite == 31) text += '.';
    if (d.sprite == 30) text += '-';
    if (d.sprite == 29) text += '+';
  }
  return text;
}

class HudRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hud_test::ForgetFatal();
    hud_test::WriteFiles(folder_, hud_test::Files());
    gScreenHalfHeight = 240.0f;
    gOptions.Set("Width", "640");
    gOptions.Set("Height", "480");
    SetHudAnchors();  // A (-314, 170), B (120, 170), C (186, -234), D (-314, -234)
    hud_ = hud_test::MakeHud();
    car_.position = Vec3{300.0f, 0.0f, 330.0f};  // cell (100, 110)
    car_.netId = 0;
    gCameraView = 0;
    gShiftRequest = 2;
    gDriveSwitches = 0;
    gLowRange = 0;
    gHandbrake = 0;
    gHudSpeed = 57;
    gHudNeedleAngle = 1.0f;
    gMultiCar = 0;
    gGameLogic.gameMode = MODE_TROPHY;
    gGameLogic.playerCount = 1;
    gGameLogic.tracker = CheckpointTracker();
    gGameLogic.record.Init("terrain/none/event.cfg");
    gGameLogic.checkpointTable = {};
    gCheckpointTable.count = 3;
    gCheckpointTable.currentGate = 1;
    gCheckpointTable.entries[1].kind = CHECKPOINT_GATE_51;
  }
  void TearDown() override {
    gGameLogic.tracker = CheckpointTracker();
    gGameLogic.checkpointTable = {};
    gMultiCar = 0;
    hud_test::ForgetFatal();
  }
  // Three gates along x at z 98 / 102, the tracker aiming at gate 0.
  void BuildGates() {
    posts_.assign(6, TerrainPhysObject());
    for (int k = 0; k < 6; ++k) {
      posts_[k].type = OBJECT_PHYS_GATE_POST;
      posts_[k].pivot = Vec3{120.0f + 20.0f * float(k / 2), 0.0f, k % 2 == 0 ? 98.0f : 102.0f};
      list_[k] = &posts_[k];
    }
    gGameLogic.tracker.Init(list_, 6, &car_);
  }
  std::vector<Drawn> Frame(uint8_t screen, const Vec3& view = Vec3{0.0f, 0.0f, 1.0f}) {
    EXPECT_EQ(hud_->Frame(car_, view, screen), HUD_NO_ITEM);
    return Sprites(recorder_.Take());
  }

  TempFolder folder_{"hud_race", TempFolder::ENTER};
  RecordingRasteriser recorder_;
  std::unique_ptr<Hud> hud_;
  CarPhysics car_;
  std::vector<TerrainPhysObject> posts_;
  TerrainPhysObject* list_[6] = {};
};

TEST_F(HudRaceTest, GaugesInTheChaseAndInCarViews) {
  for (int view : {0, int(CAMERA_VIEW_INSIDE)}) {
    SCOPED_TRACE(view);
    gCameraView = view;
    const std::vector<Drawn> d = Frame(HUD_SCREEN_RACE);
    const float shift = view == CAMERA_VIEW_INSIDE ? 96.0f : 0.0f;
    // Compass: the dial mirrored with its corner at (A.x + 1, A.y - 45).
    const Drawn* compass = nullptr;
    for (const Drawn& x : d) {
      if (x.sprite == 42 && x.mirrored) compass = &x;
    }
    ASSERT_NE(compass, nullptr);
    EXPECT_EQ(compass->x, -313.0f);
    EXPECT_EQ(compass->y, 125.0f);
    EXPECT_EQ(Count(d, 1), 1);
    ASSERT_NE(Find(d, 2), nullptr);
    EXPECT_EQ(Find(d, 2)->x, -314.0f + 2);  // at A plus its place (2, 4)
    EXPECT_EQ(Count(d, 42), view == 0 ? 2 : 1);
    EXPECT_EQ(Count(d, 43), view == 0 ? 1 : 0);
    // The switch panel, gear 2 and the ten damage parts at B' = B + shift.
    ASSERT_NE(Find(d, 7), nullptr);
    EXPECT_EQ(Find(d, 7)->x, 120.0f + shift + 7);
    EXPECT_EQ(Find(d, 7)->y, 170.0f + 14);
    ASSERT_NE(Find(d, 21), nullptr);
    EXPECT_EQ(Find(d, 21)->x, 120.0f + shift + 17 + 21);  // B' + place of 17 + its own place
    for (int part = 32; part <= 41; ++part) EXPECT_EQ(Count(d, part), 1) << part;
    EXPECT_EQ(Count(d, 15), 1);
  }
  // The dial and its needle turned by the needle angle - pi / 2 about (143.5, 0.5).
  gCameraView = 0;
  std::vector<Drawn> d = Frame(HUD_SCREEN_RACE);
  const Drawn* dial = nullptr;
  for (const Drawn& x : d) {
    if (x.sprite == 42 && !x.mirrored) dial = &x;
  }
  ASSERT_NE(dial, nullptr);
  EXPECT_EQ(dial->x, 120.0f + 96 + 42);
  EXPECT_EQ(dial->y, 170.0f - 46 + 84);
  const Drawn* needle = Find(d, 43);
  ASSERT_NE(needle, nullptr);
  const float a = 1.0f - kPi / 2;
  const float dx = 43 - 143.5f, dy = 86 - 0.5f;  // sprite 43's place (43, 86)
  EXPECT_NEAR(needle->x, 120 + std::cos(a) * dx - std::sin(a) * dy + 143.5f, 1e-3);
  EXPECT_NEAR(needle->y, 170 + std::cos(a) * dy + std::sin(a) * dx + 0.5f, 1e-3);
}

TEST_F(HudRaceTest, SwitchPanelLampsAndGears) {
  struct Case {
    int32_t switches, lowRange, handbrake, gear;
    std::vector<int> shown, hidden;
    int speedDigitsFrom;  // the readout's first digit sprite, -1 for "57"
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, {18, 15}, {8, 9, 10, 11, 12, 13, 14, 16, 17}, -1},
      {DRIVE_FRONT_DIFFERENTIAL, 1, HANDBRAKE_ON, 1, {9, 16, 14, 20}, {8, 10, 11, 12, 13, 15}, -1},
      {DRIVE_CENTRE, 0, 0, 9, {8, 10, 12, 13, 28}, {9, 11}, -1},
      {DRIVE_CENTRE | DRIVE_FRONT_DIFFERENTIAL | DRIVE_REAR_DIFFERENTIAL, 0, 0, 5, {9, 10, 11, 12, 13, 24}, {8}, -1},
      {0, 0, 0, 11, {17}, {18}, 19},  // reverse: the readout shows 0
      {0, 0, 0, 10, {}, {17, 18, 29}, -1},  // a tenth gear has no digit
      {0, 0, 0, -1, {}, {17, 18}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gear);
    gDriveSwitches = c.switches;
    gLowRange = c.lowRange;
    gHandbrake = c.handbrake;
    gShiftRequest = c.gear;
    gGameLogic.gameMode = MODE_REPLAY;  // the gauges only
    const std::vector<Drawn> d = Frame(HUD_SCREEN_RACE);
    for (int s : c.shown) EXPECT_GE(Count(d, s), 1) << s;
    for (int s : c.hidden) EXPECT_EQ(Count(d, s), 0) << s;
    EXPECT_EQ(Digits(d).substr(0, c.speedDigitsFrom < 0 ? 2 : 1), c.speedDigitsFrom < 0 ? "57" : "0");
    if (c.lowRange != 0) {
      EXPECT_EQ(Find(d, 16)->g, 208);
      EXPECT_EQ(Find(d, 16)->b, 0);
    }
  }
}

TEST_F(HudRaceTest, DamageColoursClampedToTheColours) {
  const uint8_t levels[HUD_DAMAGE_PARTS] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};
  std::copy(levels, levels + HUD_DAMAGE_PARTS, hud_->damageLevels);
  gGameLogic.gameMode = MODE_REPLAY;
  const std::vector<Drawn> d = Frame(HUD_SCREEN_RACE);
  const uint8_t red[] = {0, 60, 120, 180, 255, 255, 255, 255, 255, 255};
  const uint8_t green[] = {255, 255, 255, 220, 200, 140, 70, 0, 0, 0};
  for (int part = 0; part < HUD_DAMAGE_PARTS; ++part) {
    const Drawn* p = Find(d, 32 + part);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->r, red[part]) << part;
    EXPECT_EQ(p->g, green[part]) << part;
  }
}

TEST_F(HudRaceTest, PanelsOfEveryGameMode) {
  struct Case {
    int mode;
    int players, slot;
    std::vector<int> shown, hidden;
    std::string digits;  // after the speed readout "57"
  };
  gShiftRequest = 0;  // no gear digit among the panels' numbers
  gGameLogic.scores[0] = 3;
  gGameLogic.scores[1] = 5;
  gGameLogic.scores[2] = 7;
  gGameLogic.scores[3] = 9;
  gGameLogic.fragLimit = 20;
  gGameLogic.racePositions[1] = 2;
  gGameLogic.lapIndex[1] = 2;
  gGameLogic.lapTimes[1][1] = 61500;
  gGameLogic.lapTimes[1][2] = 125900;
  gGameLogic.record.current[1] = {83000, 4, 1234};
  gGameLogic.record.best[1] = {-2000, 0, 0};
  const std::vector<Case> cases = {
      // gate "1", time 01.23, best (negative) 00.00, meter 1234, penalty 4
      {MODE_TROPHY, 1, 0, {0, 46, 69, 47, 48, 49, 45, 51}, {60, 61, 62, 63}, "101.2300.0012344"},
      {MODE_PRACTICE, 1, 0, {46, 69, 48, 49, 45, 51}, {5, 70}, "101.2300.0012344"},
      {MODE_REPLAY, 1, 0, {7}, {0, 45, 46, 48, 5, 70}, ""},
      // position 2, time 01.23, scores 20-5=15 and 20-3... in slot order 0, 1
      {MODE_KING_OF_THE_HILL, 2, 1, {60, 61, 53, 54, 57, 51, 59}, {52, 55, 56, 58, 62, 6}, "201.231715"},
      {MODE_DESTRUCTION, 4, 1, {60, 61, 53, 54, 57, 59}, {52}, "201.2317151311"},
      {MODE_CATCHUP, 3, 1, {60}, {}, "201.23171513"},
      {MODE_FIRST_TO_POINT, 2, 1, {62, 61, 53, 54, 57, 59, 6}, {60}, "201.233579"},
      // stage 2's time 02.05, total 61 + 125 = 186 s = 03.06, position 2, gate 2
      {MODE_OFF_ROAD_RALLY, 2, 1, {63, 61, 64, 51, 65}, {45, 46, 48, 60}, "02.0503.0622"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gGameLogic.gameMode = c.mode;
    gGameLogic.playerCount = c.players;
    car_.netId = int16_t(c.slot);
    const std::vector<Drawn> d = Frame(HUD_SCREEN_RACE);
    for (int s : c.shown) EXPECT_GE(Count(d, s), 1) << s;
    for (int s : c.hidden) EXPECT_EQ(Count(d, s), 0) << s;
    EXPECT_EQ(Digits(d), "57" + c.digits);
    if (c.mode != MODE_REPLAY) {
      EXPECT_EQ(Count(d, 0), c.mode == MODE_OFF_ROAD_RALLY ? 2 : 3);
    }
  }
}

TEST_F(HudRaceTest, PanelPlacesAndNumbersBesideTheirLabels) {
  gGameLogic.record.current[1] = {83000, 4, 1234};
  const std::vector<Drawn> d = Frame(HUD_SCREEN_RACE);
  // Panel backgrounds: sprite 0 (place (0, 0)) at A + place 46, D + place 48,
  // C + place 50 + (5, 0).
  EXPECT_EQ(Find(d, 0, 0)->x, -314.0f + 46);
  EXPECT_EQ(Find(d, 0, 0)->y, 170.0f + 92);
  EXPECT_EQ(Find(d, 0, 1)->x, -314.0f + 48);
  EXPECT_EQ(Find(d, 0, 2)->x, 186.0f + 50 + 5);
  EXPECT_EQ(Find(d, 0, 2)->y, -234.0f + 100);
  // The gate number "1" right-aligned from A + place 47 + (-5, 15): four
  // digit widths (14) + 10 in, then the digit's own place (20, 40).
  const Drawn* gate = Find(d, 20);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->x, -314.0f + 47 - 5 + 4 * 14 + 10 + 20);
  EXPECT_EQ(gate->y, 170.0f + 94 + 15 + 40);
}

TEST_F(HudRaceTest, GateNeedlesWhileAGateIsAhead) {
  BuildGates();
  gCheckpointTable.currentGate = 0;
  std::vector<Drawn> d = Frame(HUD_SCREEN_RACE, Vec3{1.0f, 0.0f, 0.0f});
  EXPECT_EQ(Count(d, 5), 2);
  EXPECT_EQ(Count(d, 70), 2);
  // Towards post A of gate 0 at (120, 98) from the car's cell (100, 110).
  const float heading = HeadingAngle(1.0f, 0.0f);
  const float angle = 2 * kPi - (HeadingAngle(120 - 100.0f, 98 - 110.0f) - heading);
  const float dx = 70 - 46.5f, dy = 140 - 0.5f;  // sprite 70's place (70, 140), compass pivot
  const Drawn* needle = Find(d, 70);
  ASSERT_NE(needle, nullptr);
  EXPECT_NEAR(needle->x, -314 + std::cos(angle) * dx - std::sin(angle) * dy + 46.5f, 1e-2);
  EXPECT_NEAR(needle->y, 170 + std::cos(angle) * dy + std::sin(angle) * dx + 0.5f, 1e-2);
  EXPECT_EQ(gGameLogic.gatePostA.x, 120.0f);  // the target posts are written for the rules
  EXPECT_EQ(gGameLogic.gatePostB.z, 102.0f);
  // After the last gate no needle; practice has none either.
  for (int32_t gate : {3, -1}) {
    gCheckpointTable.currentGate = gate;
    d = Frame(HUD_SCREEN_RACE);
    EXPECT_EQ(Count(d, 5) + Count(d, 70), 0) << gate;
  }
  gCheckpointTable.currentGate = 0;
  gGameLogic.gameMode = MODE_PRACTICE;
  d = Frame(HUD_SCREEN_RACE);
  EXPECT_EQ(Count(d, 5) + Count(d, 70), 0);
}

TEST_F(HudRaceTest, AnUnknownScreenLeavesTheChoiceAndAnOpenBoxOwnsTheFrame) {
  hud_->chosenItem = 7;
  EXPECT_EQ(hud_->Frame(car_, Vec3{0, 0, 1}, 9), 7);  // an unknown screen leaves the choice
  // The open box is drawn in place of the race display, choosing nothing.
  hud_->boxState = 2;
  EXPECT_EQ(hud_->Frame(car_, Vec3{0, 0, 1}, HUD_SCREEN_RACE), HUD_NO_ITEM);
  const std::vector<Drawn> drawn = Sprites(recorder_.Take());
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(Count(drawn, DIAL_SPRITE), 0);
  EXPECT_EQ(hud_->replayPictureLoaded, 1);
}

class HudMapTest : public HudRaceTest {
 protected:
  void SetUp() override {
    HudRaceTest::SetUp();
    const std::string picture(256 * 256 * 4, '\x40');
    folder_.Write("terrain/single/moor/textures/Moor.map", picture);
    folder_.Write("terrain/single/moor/trophies/quarry.cfg", "Dirname=single/moor\nPhyTrophy=route.tre\n");
    folder_.Write("terrain/single/moor/route.tre", std::string(16, '\0'));
    folder_.Write("terrain/net/arena/Textures/ring.32a", picture);
    folder_.Write("terrain/net/arena/trophies/ring.cfg", "Dirname=net/arena\nPhyTrophy=route.tre\n");
    folder_.Write("terrain/net/arena/route.tre", std::string(16, '\0'));
    std::snprintf(gGameConfig.textureMapPath, sizeof gGameConfig.textureMapPath, "%s",
                  "terrain/single/moor/textures/Moor.map");
    std::snprintf(gGameConfig.trackConfigPath, sizeof gGameConfig.trackConfigPath, "%s",
                  "terrain/single/moor/trophies/quarry.cfg");
  }
  bool MapDrawn(const std::vector<Drawn>& d) { return Count(d, 71) == 1; }
};

TEST_F(HudMapTest, MapTurnsAboutTheCarsCellWithTheMarkersAtTheCentre) {
  const Vec3 view{0.0f, 0.0f, 1.0f};
  const std::vector<Drawn> d = Frame(HUD_SCREEN_MAP, view);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_TRUE(hud_->mapPictureLoaded);
  EXPECT_FALSE(hud_->hudPictureLoaded);
  EXPECT_EQ(hud_->pivotX, 100.0f - 128);
  EXPECT_EQ(hud_->pivotY, 110.0f - 128);
  // Sprite 71 (place (71, 142)) turned by the heading + pi about the car's
  // cell and moved back by it.
  const float angle = HeadingAngle(view.x, view.z) + kPi;
  const float dx = 71 - (-28.0f), dy = 142 - (-18.0f);
  EXPECT_NEAR(d[0].x, std::cos(angle) * dx - std::sin(angle) * dy, 1e-3);
  EXPECT_NEAR(d[0].y, std::cos(angle) * dy + std::sin(angle) * dx, 1e-3);
  EXPECT_EQ(d[1].sprite, 72);
  EXPECT_EQ(d[1].x, -2.0f);
  EXPECT_EQ(d[1].g, 255);
  EXPECT_EQ(d[1].r, 0);
  EXPECT_EQ(d[2].x, -1.0f);
  EXPECT_EQ(d[2].y, -4.0f);
  EXPECT_EQ(d[2].b, 255);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(HudMapTest, PictureLoadedOnceAndTheAtlasBackAfterwards) {
  EXPECT_TRUE(MapDrawn(Frame(HUD_SCREEN_MAP)));
  std::filesystem::remove("terrain/single/moor/textures/Moor.map");
  PlatformForgetDirectories();
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(MapDrawn(Frame(HUD_SCREEN_MAP)));
  EXPECT_EQ(hud_->mapMissing, 0);
  // The race display loads the atlas again (a missing atlas is fatal: it was read).
  std::filesystem::remove("car/hud/Hud256.32a");
  PlatformForgetDirectories();
  Frame(HUD_SCREEN_RACE);
  EXPECT_TRUE(gFatalPending);
  hud_test::ForgetFatal();
  EXPECT_TRUE(hud_->hudPictureLoaded);
  EXPECT_FALSE(hud_->mapPictureLoaded);
  // Back on the map, the picture is gone: only the markers, and no fatal error.
  const std::vector<Drawn> d = Frame(HUD_SCREEN_MAP);
  EXPECT_FALSE(MapDrawn(d));
  EXPECT_EQ(Count(d, 72), 2);
  EXPECT_EQ(hud_->mapMissing, 1);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(HudMapTest, NetworkRaceUsesTheEventsOwnPicture) {
  gMultiCar = 1;
  std::snprintf(gGameConfig.trackConfigPath, sizeof gGameConfig.trackConfigPath, "%s",
                "terrain/net/arena/trophies/ring.cfg");
  std::snprintf(gGameConfig.textureMapPath, sizeof gGameConfig.textureMapPath, "%s", "nowhere.map");
  EXPECT_TRUE(MapDrawn(Frame(HUD_SCREEN_MAP)));
  EXPECT_EQ(hud_->mapMissing, 0);
  // Without its picture or its route only the markers show.
  for (const char* gone : {"terrain/net/arena/route.tre", "terrain/net/arena/Textures/ring.32a"}) {
    SCOPED_TRACE(gone);
    std::filesystem::remove(gone);
    PlatformForgetDirectories();
    hud_->mapPictureLoaded = 0;
    const std::vector<Drawn> d = Frame(HUD_SCREEN_MAP);
    EXPECT_FALSE(MapDrawn(d));
    EXPECT_EQ(Count(d, 72), 2);
    EXPECT_FALSE(gFatalPending);
  }
}

}  // namespace
