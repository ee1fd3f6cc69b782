// Menu screen drawing through the quad list: one small hand-built screen per
// layout type, with its places, sprites and colours: default buttons and
// their captions, the title, menu rows, option fields with their frames,
// labels, arrow items and value texts, the tables with their rows, the
// information pages; fields of id 255 are skipped, key bindings have no
// left arrow, and drawing the values again leaves the quad count as it was.
// The values, bars and arrow states are the option code's, from the small
// catalogue of the profile fixture and the values each test sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "ImageFixtures.h"
#include "ProfileFixtures.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Platform.h"
#include "race/net/NetLink.h"
#include "support/TempFolder.h"
#include "terrain/DrawRecorder.h"

namespace {

constexpr int kSprites = 50;

// Sprite k: a (10 + k % 7) x (12 + k % 5) rectangle placed at (20 + 3k, 30 + 2k).
std::string SpriteFile() {
  std::string text = "[Textures]\n";
  for (int k = 0; k < kSprites; ++k) {
    char line[96];
    std::snprintf(line, sizeof line, "Txt%d=0,0,%d,%d,%d,%d,5\n", k, 10 + k % 7, 12 + k % 5, 20 + 3 * k,
                  30 + 2 * k);
    text += line;
  }
  return text;
}

// Glyph sets: code c of set g is 4 + g + c % 3 wide.
std::string GlyphFile() {
  std::string text = "[Textures]\n";
  for (int set = 0; set < 4; ++set) {
    for (int k = 0; k < 132; ++k) {
      char line[96];
      std::snprintf(line, sizeof line, "Txt%d=0,0,%d,20,0,0,6\n", set * 132 + k, 4 + set + (32 + k) % 3);
      text += line;
    }
  }
  return text;
}

class MenuDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFatalPending = false;
    profile_fixture::WriteTree(folder_);
    folder_.Write("Cfg/Chars.cfg", "[Reference]\n" + GlyphFile());
    folder_.Write("Cfg/MenuTxts.cfg", SpriteFile());
    folder_.Write("Menu/Test.tga", image_fixtures::GradientTga(0));
    gInputManagger.mouseX = 7;
    gInputManagger.mouseY = 9;
    fe_ = std::make_unique<FrontEnd>();
    ASSERT_EQ(fe_->ReadMenuSprites("Cfg\\MenuTxts.cfg"), kSprites);
    ASSERT_TRUE(fe_->ReadGlyphSets("Cfg\\Chars.cfg"));
    fe_->screens = new MenuScreen[MENU_SCREEN_COUNT];
  }
  void TearDown() override {
    fe_->Leave(0);
    fe_.reset();
    EXPECT_FALSE(gFatalPending);
  }

  const SpriteRecord& Sprite(int k) const { return fe_->sprites[k]; }

  // A screen with two default buttons: Back (sprite 7) and Go (sprite 11,
  // ending its caption), going to `goTarget`.
  MenuScreen& Prepare(int number, int layout, int goTarget = 4) {
    MenuScreen& s = fe_->screens[number];
    std::snprintf(s.background, sizeof s.background, "Menu/Test.tga");
    std::snprintf(s.title, sizeof s.title, "Title");
    s.layout = static_cast<uint8_t>(layout);
    const struct {
      const char* caption;
      int target, sprite, alignment;
    } buttons[] = {{"Back", 127, 7, 0}, {"Go", goTarget, 11, 2}};
    for (int i = 0; i < 2; ++i) {
      MenuItem& item = s.items[i];
      std::snprintf(item.caption, sizeof item.caption, "%s", buttons[i].caption);
      item.target = buttons[i].target;
      item.sprite = buttons[i].sprite;
      item.alignment = static_cast<uint8_t>(buttons[i].alignment);
      item.selectable = 1;
    }
    s.defaultButtons = 2;
    return s;
  }

  static OptionField& Field(MenuScreen& s, int k, int id, const char* label, float x, float y, float w) {
    OptionField& f = s.fields[k];
    f.id = id;
    std::snprintf(f.label, sizeof f.label, "%s", label);
    f.x = x;
    f.y = y;
    f.width = w;
    f.height = 22.0f;
    if (k >= s.optionFields) s.optionFields = k + 1;
    return f;
  }

  void Build(int number) {
    fe_->currentScreen = number;
    fe_->quadCount = 0;
    fe_->BuildScreen();
  }

  // The first quad from `from` of the text drawn from (x, y) in the glyph
  // set; -1 when there is none.
  int FindText(const std::string& text, int set, float x, float y, int from = 0) const {
    const int n = static_cast<int>(text.size());
    for (int q = from; q + n <= fe_->quadCount; ++q) {
      if (fe_->quads[q].x != x || fe_->quads[q].y != y) continue;
      bool same = true;
      for (int i = 0; i < n && same; ++i) {
        same = fe_->quads[q + i].sprite == fe_->GlyphSprite(fe_->GlyphCode(uint8_t(text[i])), set);
      }
      if (same) return q;
    }
    return -1;
  }
  // The start of a text centred in a box, or ending at x.
  float Centred(const std::string& text, int set, float x, int box) const {
    return AlignedTextStart(x, 1, box, fe_->TextWidth(text.c_str(), set));
  }
  float Ending(const std::string& text, int set, float x) const {
    return x - float(fe_->TextWidth(text.c_str(), set));
  }
  // The first quad from `from` of the sprite at (x, y); -1 when none.
  int FindQuad(int sprite, float x, float y, int from = 0) const {
    for (int q = from; q < fe_->quadCount; ++q) {
      const SpriteQuad& quad = fe_->quads[q];
      if (quad.sprite == sprite && quad.x == x && quad.y == y) return q;
    }
    return -1;
  }
  int CountSprite(int sprite) const {
    int n = 0;
    for (int q = 0; q < fe_->quadCount; ++q) n += fe_->quads[q].sprite == sprite ? 1 : 0;
    return n;
  }
  void ExpectQuad(int q, float w, float h, float depth) const {
    ASSERT_GE(q, 0);
    EXPECT_FLOAT_EQ(fe_->quads[q].w, w);
    EXPECT_FLOAT_EQ(fe_->quads[q].h, h);
    EXPECT_FLOAT_EQ(fe_->quads[q].depth, depth);
  }
  void ExpectColour(int q, int r, int g, int b, int a) const {
    ASSERT_GE(q, 0);
    const SpriteQuad& quad = fe_->quads[q];
    EXPECT_EQ(quad.r, r);
    EXPECT_EQ(quad.g, g);
    EXPECT_EQ(quad.b, b);
    EXPECT_EQ(quad.a, a);
  }
  // The arrow item i: its place, size, sprite, target and quad.
  void ExpectArrow(const MenuScreen& s, int i, int field, bool right, float x, float y) const {
    const MenuItem& item = s.items[i];
    const int sprite = right ? 23 : 19;
    EXPECT_FLOAT_EQ(item.x, x);
    EXPECT_FLOAT_EQ(item.y, y);
    EXPECT_FLOAT_EQ(item.width, Sprite(sprite).width);
    EXPECT_FLOAT_EQ(item.height, Sprite(sprite).height);
    EXPECT_EQ(item.sprite, sprite);
    EXPECT_EQ(item.target, right ? 251 : 250);
    EXPECT_EQ(item.optionField, field);
    EXPECT_EQ(item.selectable, 1);
    EXPECT_EQ(fe_->quads[item.firstQuad].sprite, sprite);
    EXPECT_FLOAT_EQ(fe_->quads[item.firstQuad].x, x);
    EXPECT_FLOAT_EQ(fe_->quads[item.firstQuad].y, y);
    EXPECT_FLOAT_EQ(fe_->quads[item.firstQuad].depth, 13.0f);
    EXPECT_EQ(right ? s.fields[field].rightArrow : s.fields[field].leftArrow, i);
  }
  // The engine the car data rows show: the first of the chosen vehicle.
  void ChooseEngine(int32_t weight, int32_t torque) {
    gGameConfig.multiCar = 0;
    fe_->currentSingleVehicle = 0;
    VehicleRecord& vehicle = fe_->vehicles[0];
    vehicle.currentEngine = 0;
    vehicle.engines[0].weight = weight;
    vehicle.engines[0].torque = torque;
  }
  // The view distance (Near, Mid, Far) at Mid: both arrows shown.
  void ChooseMidViewDistance() {
    ASSERT_EQ(fe_->lastViewDistance, 2);
    fe_->optionValues[8] = 1;
  }
  // An arrow at the end of its field's values: unselectable, picture + 3.
  void ExpectHiddenArrow(const MenuScreen& s, int i) const {
    EXPECT_EQ(s.items[i].selectable, 0);
    EXPECT_EQ(fe_->quads[s.items[i].firstQuad].sprite, s.items[i].sprite + 3);
  }
  // The pointer ends the list, and a second drawing of the values leaves it
  // as it was.
  void ExpectValuesRedrawnInPlace() {
    const int count = fe_->quadCount;
    const int layoutEnd = fe_->layoutQuadCount;
    EXPECT_EQ(layoutEnd, count - 1);
    EXPECT_EQ(gInputManagger.pointerQuad, count - 1);
    EXPECT_EQ(fe_->quads[count - 1].sprite, 6);
    EXPECT_FLOAT_EQ(fe_->quads[count - 1].x, 7.0f);
    EXPECT_FLOAT_EQ(fe_->quads[count - 1].depth, 19.0f);
    fe_->optionsDirty = 1;
    fe_->ShowOptionValues(14.0f);
    fe_->ShowOptionValues(14.0f);
    EXPECT_EQ(fe_->quadCount, count);
    EXPECT_EQ(fe_->layoutQuadCount, layoutEnd);
    EXPECT_EQ(fe_->optionsDirty, 0);
  }

  TempFolder folder_{"menu_draw", TempFolder::ENTER};
  terrain_test::RecordingRasteriser rasteriser_;
  std::unique_ptr<FrontEnd> fe_;
};

TEST_F(MenuDrawTest, AMenuStacksItsRowsUnderTheTitleAndGreysAButtonGoingNowhere) {
  MenuScreen& s = Prepare(3, 0, 255);
  const char* captions[] = {"Alpha", "Beta", "Gamma", "Delta"};
  const int targets[] = {5, 129, 255, 125};
  for (int k = 0; k < 4; ++k) {
    std::snprintf(s.items[2 + k].caption, sizeof s.items[2 + k].caption, "%s", captions[k]);
    s.items[2 + k].target = targets[k];
  }
  s.textItems = 4;
  s.cursor = 3;
  Build(3);

  // Default buttons at their sprites' places, captions in glyph set 2.
  const MenuItem& back = s.items[0];
  EXPECT_FLOAT_EQ(back.x, Sprite(7).x);
  EXPECT_FLOAT_EQ(back.y, Sprite(7).y);
  EXPECT_FLOAT_EQ(back.width, Sprite(7).width);
  EXPECT_FLOAT_EQ(back.height, Sprite(7).height);
  EXPECT_EQ(back.firstQuad, 0);
  EXPECT_EQ(fe_->quads[0].sprite, 7);
  ExpectQuad(0, Sprite(7).width, Sprite(7).height, 13.0f);
  const int backCaption = FindText("Back", 2, back.x + 8, back.y + 4);
  EXPECT_EQ(backCaption, 1);
  ExpectColour(backCaption, 255, 255, 255, 254);
  const MenuItem& go = s.items[1];
  EXPECT_EQ(fe_->quads[go.firstQuad].sprite, 11);
  const int goCaption = FindText("Go", 2, Ending("Go", 2, go.x + go.width - 8), go.y + 4);
  ExpectColour(goCaption, 128, 128, 128, 254);
  EXPECT_EQ(go.selectable, 0);
  EXPECT_EQ(back.selectable, 1);

  const int title = FindText("Title", 2, Centred("Title", 2, -160, 320), -237);
  ExpectColour(title, 0, 0, 0, 254);

  // Four rows at -110 .. 22, each as wide as its caption.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(captions[k]);
    const MenuItem& row = s.items[2 + k];
    const float y = -110.0f + 44 * k;
    const float x = Centred(captions[k], 3, -160, 320);
    EXPECT_EQ(row.firstQuad, FindText(captions[k], 3, x, y));
    EXPECT_EQ(row.endQuad - row.firstQuad, int(std::strlen(captions[k])));
    ExpectColour(row.firstQuad, 150, 150, 150, 254);
    EXPECT_FLOAT_EQ(row.x, x);
    EXPECT_FLOAT_EQ(row.y, y);
    EXPECT_FLOAT_EQ(row.width, float(fe_->TextWidth(captions[k], 3)));
    EXPECT_FLOAT_EQ(row.height, 42.0f);
    EXPECT_EQ(row.selectable, targets[k] == 255 ? 0 : 1);
  }
  EXPECT_EQ(s.arrowItems, 0);
  EXPECT_EQ(s.cursor, MENU_ITEM_NONE);
  EXPECT_EQ(s.pressed, MENU_ITEM_NONE);
  ExpectValuesRedrawnInPlace();
}

// The main menu is where every route starts: the same button set's Back
// has nowhere to go there and is not drawn, while Go and the rows are.
TEST_F(MenuDrawTest, TheMainMenuDrawsNoBackButton) {
  MenuScreen& s = Prepare(0, 0, 254);
  std::snprintf(s.items[2].caption, sizeof s.items[2].caption, "Alpha");
  s.items[2].target = 5;
  s.textItems = 1;
  Build(0);

  const MenuItem& back = s.items[0];
  EXPECT_EQ(back.selectable, 0);
  EXPECT_EQ(back.firstQuad, back.endQuad);
  EXPECT_FLOAT_EQ(back.width, 0.0f);
  EXPECT_EQ(CountSprite(7), 0);
  EXPECT_EQ(FindText("Back", 2, Sprite(7).x + 8, Sprite(7).y + 4), -1);
  const MenuItem& go = s.items[1];
  EXPECT_EQ(go.firstQuad, back.endQuad);
  EXPECT_EQ(fe_->quads[go.firstQuad].sprite, 11);
  EXPECT_EQ(go.selectable, 1);
  EXPECT_EQ(s.items[2].selectable, 1);
  // The sprite keeps its own place and size for the screens that draw it
  // (drawing a quad moves its sprite's default place to the quad's).
  const float width = Sprite(7).width, height = Sprite(7).height;
  fe_->FlushQuads(0, fe_->quadCount);
  Prepare(3, 0, 254);
  Build(3);
  EXPECT_EQ(fe_->quads[fe_->screens[3].items[0].firstQuad].sprite, 7);
  EXPECT_EQ(fe_->screens[3].items[0].selectable, 1);
  ExpectQuad(fe_->screens[3].items[0].firstQuad, width, height, 13.0f);
}

TEST_F(MenuDrawTest, ChampionshipRowsAndListedProfilesKeepTheirChoice) {
  struct Case {
    int screen;
    uint8_t emptyRows;
    uint8_t selectable[2];  // before
    uint8_t expected[2];
  } cases[] = {
      {22, 0, {0, 0}, {1, 0}},  // championship 1 is locked
      {30, 1, {1, 0}, {1, 0}},  // the list filling decides
      {30, 0, {1, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    fe_->emptyProfileRows = c.emptyRows;
    MenuScreen& s = Prepare(c.screen, 0);
    for (int k = 0; k < 2; ++k) {
      std::snprintf(s.items[2 + k].caption, sizeof s.items[2 + k].caption, "Row");
      s.items[2 + k].target = 28;
      s.items[2 + k].selectable = c.selectable[k];
    }
    s.textItems = 2;
    Build(c.screen);
    EXPECT_EQ(s.items[2].selectable, c.expected[0]);
    EXPECT_EQ(s.items[3].selectable, c.expected[1]);
  }
}

TEST_F(MenuDrawTest, AFieldListFramesItsFieldsAndSkipsId255) {
  MenuScreen& s = Prepare(2, 1);
  Field(s, 0, 8, "View", -74, -192, 274);
  Field(s, 1, 255, "Hidden", -74, -162, 274);
  Field(s, 2, 257, "Weight", -74, -132, 274);
  ChooseMidViewDistance();
  ChooseEngine(320, 0);
  Build(2);

  const float w31 = Sprite(31).width, w23 = Sprite(23).width;
  ExpectColour(FindText("View", 0, -244, -187), 255, 255, 255, 255);
  const int frame = FindQuad(28, -244, -192);
  ExpectQuad(frame, 274 + 170, 22, 11.0f);
  EXPECT_GE(FindQuad(31, -244 - w31, -192), 0);
  ASSERT_EQ(s.arrowItems, 2);
  ExpectArrow(s, 2, 0, false, -106, -192);
  ExpectArrow(s, 3, 0, true, -74 + 274 + 32 - w23, -192);

  // Field 1 draws nothing.
  EXPECT_EQ(FindText("Hidden", 0, -244, -157), -1);
  EXPECT_EQ(s.fields[1].leftArrow, -1);
  EXPECT_EQ(s.fields[1].rightArrow, -1);

  // A car data row: a bar mark, no arrows.
  EXPECT_GE(FindText("Weight", 0, -208, -127), 0);
  ExpectQuad(FindQuad(28, -208, -132), 274 + 134, 22, 11.0f);
  EXPECT_GE(FindQuad(31, -208 - w31, -132), 0);
  EXPECT_GE(FindQuad(27, -74, -132), 0);
  EXPECT_GE(FindQuad(32, 200, -132), 0);
  EXPECT_GE(FindQuad(29, 130, -130), 0);
  EXPECT_EQ(s.fields[2].leftArrow, -1);

  // Values: centred in the field, a car data value ending inside it and its bars.
  const int value = FindText("Mid", 0, Centred("Mid", 0, -74, 274), -187, fe_->overlayMark);
  ExpectColour(value, 255, 255, 255, 255);
  EXPECT_FLOAT_EQ(fe_->quads[value].depth, 14.0f);
  EXPECT_GE(FindText("320 kg", 0, Ending("320 kg", 0, 197), -127, fe_->overlayMark), 0);
  for (int k = 0; k < 3; ++k) {
    ExpectQuad(FindQuad(30, -72 + (Sprite(30).width + 1) * k, -129), Sprite(30).width, Sprite(30).height,
               13.0f);
  }
  EXPECT_EQ(CountSprite(30), 3);
  ExpectValuesRedrawnInPlace();
  EXPECT_EQ(CountSprite(30), 3);
}

TEST_F(MenuDrawTest, TwoColumnsLabelTheirFieldsAndTextInputsStepOnlyUp) {
  MenuScreen& s = Prepare(4, 2, 126);
  const float x = -226, w = 214;
  Field(s, 0, 158, "Team", x, -204, w);
  Field(s, 1, 136, "View", x, -174, w);
  Field(s, 2, 255, "Hidden", x, -144, w);
  Field(s, 3, 258, "Torque", -296, -114, 284);
  for (int k = 4; k < 12; ++k) Field(s, k, 255, "", -296, -204 + 30.0f * k, 284);
  Field(s, 12, 512, "Static", 12, -205, 284);
  // A new profile's team name, typed on this screen; its figures are loaded.
  std::snprintf(fe_->teamName, sizeof fe_->teamName, "Crew");
  fe_->newProfile = 1;
  fe_->previewModelLoaded = 1;
  fe_->previewSkinLoaded = 1;
  ChooseMidViewDistance();
  ChooseEngine(0, 25);
  Build(4);

  const float w23 = Sprite(23).width;
  const int divider = FindQuad(48, 0, -210);
  ExpectQuad(divider, 1, 376, 11.0f);
  EXPECT_LT(divider, FindText("Title", 2, Centred("Title", 2, -160, 320), -237));

  // The team name: framed from x + 10 with an end piece, only a right arrow.
  ExpectColour(FindText("Team", 2, x - 68, -199), 255, 255, 255, 254);
  ExpectQuad(FindQuad(28, x + 10, -204), w - 20, 22, 11.0f);
  EXPECT_GE(FindQuad(27, x + 10, -204), 0);
  EXPECT_EQ(s.fields[0].leftArrow, -1);
  ExpectArrow(s, 2, 0, true, x + w + 5 - w23, -204);
  // A setting: the same frame, arrows on both sides.
  EXPECT_GE(FindText("View", 2, x - 68, -169), 0);
  ExpectArrow(s, 3, 1, false, x - 5, -174);
  ExpectArrow(s, 4, 1, true, x + w + 5 - w23, -174);
  EXPECT_EQ(s.arrowItems, 3);
  EXPECT_EQ(FindText("Hidden", 2, x - 68, -139), -1);
  // Car data: end pieces round the frame, bars and no value text.
  EXPECT_GE(FindQuad(27, -296, -114), 0);
  ExpectQuad(FindQuad(28, -295, -114), 284, 22, 11.0f);
  EXPECT_GE(FindQuad(27, -12, -114), 0);
  EXPECT_EQ(CountSprite(30), 2);
  EXPECT_EQ(FindText("25 Nm", 0, Ending("25 Nm", 0, -15), -109), -1);
  EXPECT_EQ(s.fields[3].rightArrow, -1);
  // The second column's static line ends at its right.
  ExpectColour(FindText("Static", 2, Ending("Static", 2, 12 + 284 - 3), -200), 255, 255, 255, 254);
  EXPECT_GE(FindText("Crew", 0, Centred("Crew", 0, x, int(w)), -199, fe_->overlayMark), 0);
  ExpectValuesRedrawnInPlace();
}

TEST_F(MenuDrawTest, KeyBindingFieldsHaveNoLeftArrow) {
  MenuScreen& s = Prepare(19, 4);
  const float x = -226, w = 214;
  Field(s, 0, 170, "Brake", x, -204, w);
  Field(s, 1, 136, "View", x, -174, w);
  fe_->keyBindings.code[6] = 208;  // field 170 shows binding 6
  std::snprintf(fe_->keyNames[208], sizeof fe_->keyNames[208], "Down");
  ChooseMidViewDistance();
  Build(19);

  const float w23 = Sprite(23).width;
  EXPECT_GE(FindQuad(48, 0, -210), 0);
  ExpectQuad(FindQuad(28, x + 80, -204), w - 90, 22, 11.0f);
  EXPECT_GE(FindQuad(27, x + 80, -204), 0);
  EXPECT_EQ(s.fields[0].leftArrow, -1);
  ExpectArrow(s, 2, 0, true, x + w + 5 - w23, -204);
  ExpectQuad(FindQuad(28, x + 10, -174), w - 20, 22, 11.0f);
  ExpectArrow(s, 3, 1, false, x - 5, -174);
  ExpectArrow(s, 4, 1, true, x + w + 5 - w23, -174);
  // A key's name sits 20 further right.
  EXPECT_GE(FindText("Down", 0, Centred("Down", 0, x + 20, int(w)), -199, fe_->overlayMark), 0);
  EXPECT_GE(FindText("Mid", 0, Centred("Mid", 0, x, int(w)), -169, fe_->overlayMark), 0);
  ExpectValuesRedrawnInPlace();
}

TEST_F(MenuDrawTest, BestTimesDrawTheirTableRowsAndTheChosenEventsTimes) {
  MenuScreen& s = Prepare(16, 3, 248);
  const char* labels[] = {"Best", "Driver", "Vehicle", "Points"};
  for (int k = 0; k < 4; ++k) Field(s, k, 512, labels[k], -74, -192 + 30.0f * k, 274);
  for (int k = 4; k < 10; ++k) Field(s, k, 255, "", -74, -192 + 30.0f * k, 274);
  // Alpha Hills' second event: the terrain can step up to Beta Vale, the
  // event down to the first.
  Field(s, 10, 74, "Terrain", -74, 108, 274);
  Field(s, 11, 75, "Event", -74, 138, 274);
  fe_->bestTimesTerrain = 0;
  fe_->bestTimesTrack[0] = 1;
  for (int k = 0; k < BEST_TIME_ROWS; ++k) {
    BestTimeRow& row = fe_->terrains[0].tracks[1].bestTimes[k];
    std::snprintf(row.holder, sizeof row.holder, "Ann");
    row.vehicle = k == 2 ? 9 : 1;  // 9: no such vehicle
    row.points = 600 + k;
  }
  Build(16);

  const SpriteRecord& header = Sprite(36);
  const float left = header.x + header.width;
  ExpectColour(FindText("Best", 3, Centred("Best", 3, -160, 320), -192), 255, 255, 255, 254);
  EXPECT_GE(FindQuad(36, header.x, header.y), 0);
  ExpectQuad(FindQuad(28, left, header.y), 440, header.height, 11.0f);
  EXPECT_GE(FindQuad(32, left + 440, header.y), 0);
  ExpectColour(FindText("Driver", 0, left + 4, header.y + 4), 255, 255, 255, 255);
  EXPECT_GE(FindText("Vehicle", 0, left + 120, header.y + 4), 0);
  EXPECT_GE(FindText("Points", 0, Ending("Points", 0, header.x + 440), header.y + 4), 0);
  for (int k = 0; k < 5; ++k) {
    const SpriteRecord& number = Sprite(38 + k);
    const float y = header.y + 25 * (k + 1);
    EXPECT_GE(FindQuad(38 + k, number.x, y), 0) << k;
    ExpectQuad(FindQuad(28, number.x + number.width, y), 440, number.height, 11.0f);
    EXPECT_GE(FindQuad(32, number.x + number.width + 440, y), 0) << k;
  }
  EXPECT_EQ(CountSprite(43), 0);
  // Static lines take no frame and no arrows; the chooser fields frame 150 more.
  EXPECT_EQ(s.arrowItems, 4);
  ExpectQuad(FindQuad(28, -244, 108), 274 + 150, 22, 11.0f);
  ExpectArrow(s, 3, 10, true, -74 + 274 + 32 - Sprite(23).width, 108);
  ExpectArrow(s, 4, 11, false, -106, 138);
  ExpectHiddenArrow(s, 2);
  ExpectHiddenArrow(s, 5);
  EXPECT_EQ(s.fields[0].leftArrow, -1);
  EXPECT_GE(FindText("Alpha Hills", 0, Centred("Alpha Hills", 0, -74, 274), 113, fe_->overlayMark), 0);
  EXPECT_GE(FindText("walk", 0, Centred("walk", 0, -74, 274), 143, fe_->overlayMark), 0);

  // The rows of the best-times track.
  const SpriteRecord& number = Sprite(38);
  int names = 0;
  for (int k = 0; k < 5; ++k) {
    const float y = header.y + 25 * (k + 1) + 4;
    EXPECT_GE(FindText("Ann", 0, number.x + number.width + 4, y, fe_->overlayMark), 0) << k;
    const std::string points = std::to_string(600 + k);
    EXPECT_GE(FindText(points, 0, Ending(points, 0, number.x + 440), y, fe_->overlayMark), 0) << k;
    names += FindText("Ridge Runner", 0, number.x + number.width + 120, y, fe_->overlayMark) >= 0;
  }
  EXPECT_EQ(names, 4);
  ExpectValuesRedrawnInPlace();
}

TEST_F(MenuDrawTest, StandingsShowTenRowsOfTheChosenChampionship) {
  MenuScreen& s = Prepare(24, 3);
  const char* labels[] = {"Standings", "Driver", "Points"};
  for (int k = 0; k < 3; ++k) Field(s, k, 512, labels[k], 0, 0, 0);
  s.optionFields = 2;
  fe_->championship = 1;
  for (int k = 0; k < STANDING_ROWS; ++k) {
    StandingRow& row = fe_->championshipTables[1].rows[k];
    std::snprintf(row.name, sizeof row.name, "R%d", k);
    row.points = 10 * k;
  }
  Build(24);

  const SpriteRecord& header = Sprite(36);
  EXPECT_GE(FindText("Standings", 3, Centred("Standings", 3, -160, 320), -192), 0);
  EXPECT_GE(FindText("Driver", 0, header.x + header.width + 4, header.y + 4), 0);
  EXPECT_GE(FindText("Points", 0, Ending("Points", 0, header.x + 440), header.y + 4), 0);
  for (int k = 0; k < STANDING_ROWS; ++k) {
    const SpriteRecord& number = Sprite(38 + k);
    EXPECT_GE(FindQuad(38 + k, number.x, header.y + 25 * (k + 1)), 0) << k;
    const float y = header.y + 25 * (k + 1) + 4;
    const std::string name = "R" + std::to_string(k), points = std::to_string(10 * k);
    EXPECT_GE(FindText(name, 0, Sprite(38).x + Sprite(38).width + 4, y, fe_->overlayMark), 0) << k;
    EXPECT_GE(FindText(points, 0, Ending(points, 0, Sprite(38).x + 440), y, fe_->overlayMark), 0) << k;
  }
  EXPECT_EQ(s.arrowItems, 0);
  ExpectValuesRedrawnInPlace();
}

TEST_F(MenuDrawTest, TheLobbyFramesAtMostFourPlayerRows) {
  MenuScreen& s = Prepare(21, 3, 126);
  const char* labels[] = {"Game:", "Terrain:", "Player", "Vehicle", "Ready", "Players"};
  for (int k = 0; k < 6; ++k) Field(s, k, 512, labels[k], 0, 0, 0);
  s.optionFields = 5;
  for (int maximum : {2, 9}) {
    SCOPED_TRACE(maximum);
    gNetGameInfo.maxPlayers = maximum;
    Build(21);
    EXPECT_GE(FindText("Players", 3, Centred("Players", 3, -160, 320), -86), 0);
    const int rows = maximum < 4 ? maximum : 4;
    for (int k = 0; k < rows; ++k) {
      EXPECT_GE(FindQuad(38 + k, Sprite(38 + k).x, Sprite(38).y + 25 * k), 0) << k;
    }
    EXPECT_EQ(CountSprite(38 + rows), 0);
  }
  gNetGameInfo = {};
}

TEST_F(MenuDrawTest, InformationPagesHeadTheirPagesAndModelPagesKeepTurning) {
  MenuScreen& lost = Prepare(27, 5);
  Field(lost, 0, 512, "Lost", 0, 0, 0);
  Field(lost, 1, 512, "Again", 0, 0, 0);
  lost.optionFields = 1;
  Build(27);
  ExpectColour(FindText("Lost", 3, Centred("Lost", 3, -160, 320), -123), 255, 255, 255, 254);
  EXPECT_GE(FindText("Again", 3, Centred("Again", 3, -160, 320), -69), 0);
  EXPECT_EQ(fe_->keepRedrawing, 0);
  ExpectValuesRedrawnInPlace();

  MenuScreen& model = Prepare(26, 5);
  Field(model, 0, 512, "Showroom", 0, 0, 0);
  model.optionFields = 0;
  Build(26);
  EXPECT_GE(FindText("Showroom", 3, Centred("Showroom", 3, -160, 320), -184), 0);
  EXPECT_EQ(fe_->keepRedrawing, 1);
  EXPECT_EQ(fe_->previewKind, 3);
  ExpectValuesRedrawnInPlace();

  // Cut back below the layout, the values start where the list ends.
  fe_->quadCount = 2;
  fe_->ShowOptionValues(14.0f);
  EXPECT_EQ(fe_->quadCount, 3);
  EXPECT_EQ(fe_->foregroundMark, 2);
  EXPECT_EQ(fe_->quads[2].sprite, 6);
}

// A screen built again keeps the background it put into the textures; the
// picture is read again once another one was loaded in between.
TEST_F(MenuDrawTest, AScreenBuiltAgainKeepsItsBackgroundUntilAnotherPictureIsLoaded) {
  folder_.Write("Menu/Other.tga", image_fixtures::GradientTga(0));
  Prepare(3, 0);
  std::snprintf(Prepare(5, 0).background, sizeof(MenuScreen::background), "Menu/Other.tga");
  Build(3);
  ASSERT_FALSE(gFatalPending);
  std::filesystem::remove("Menu/Test.tga");
  Build(3);
  EXPECT_FALSE(gFatalPending) << "the background was read again";
  Build(5);
  ASSERT_FALSE(gFatalPending);
  Build(3);
  EXPECT_TRUE(gFatalPending) << "the missing background was not read again";
  gFatalPending = false;
  PlatformResetMessages();
}

}  // namespace
