// The option fields on a test-built screen of a small catalogue: every
// stepping rule as a table, the arrows at the ends, weather and time in a
// championship, the car data rows, key capture and the stored key, the
// settings that follow the shown value (sent once per change to a recording
// MP3 player), the CD music switch on a scripted drive, typed names and the
// previews a field asks for. Every test runs in its own scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuDoubles.h"
#include "audio/CdPlayer.h"
#include "audio/FakeMp3Library.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/ScriptedInput.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/CdAudio.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/TempFolder.h"

namespace {

constexpr int DOWN = 0;
constexpr int UP = 1;
constexpr int SPRITE_LEFT = 19;
constexpr int SPRITE_RIGHT = 23;
constexpr int OPTIONS_SCREEN = 7;

// Two single-player terrains (alpha: a trophy and a practice event, beta: a
// trophy), two network terrains, four vehicles of which 1 and 3 are
// disabled, two outfits, three looks.
void WriteCatalogue(const TempFolder& folder) {
  folder.Write("Cfg/Chars.cfg", "[Reference]\r\n");
  folder.Write("Cfg/FFBEffects.cfg", "[Effect0]\r\n");
  folder.Write("Cfg/Options.cfg",
               "[Options]\r\nReality=Easy,Hard\r\nStereo=Normal,Wide\r\n3DSound=Off,On\r\n"
               "Resolution=640x480,800x600\r\nDetail=Low,High\r\nDetailIns=Near,Mid,Far\r\n"
               "DetailInsN=1000,2000,4000\r\nDetailRat=Easy,Medium,Hard\r\nDetailSus=Soft,Normal,Hard\r\n"
               "TxtSize=Full,Half\r\nFiltering=None,Bilinear\r\nShadow=Off,On\r\nColor=16 bit,32 bit\r\n"
               "Measure=Metric,Imperial\r\nCheck=Off,On\r\n"
               "Weather=Sun,Haze,Cloud,Drizzle,Rain,Storm,Fog\r\n"
               "Time=Morning,Noon,Evening,Night\r\n");
  folder.Write("Cfg/Keys.cfg",
               "[Keys]\r\nKey1=Escape\r\nKey30=A\r\nKey31=S\r\nKey203=Left\r\nKey255=None\r\n"
               "Key281=Pad Button 2\r\n");
  folder.Write("Cfg/Driver.cfg",
               "[Driver]\r\nSex=Man,Woman\r\nFigure=Rugged,Slim,Veteran\r\nDirName=rugged,slim,veteran\r\n"
               "[Cloth0]\r\nCloth=Overall\r\nColors=Blue,Red\r\nDirName=blue,red\r\n"
               "[Cloth1]\r\nCloth=Jacket\r\nColors=Green\r\nDirName=green\r\n");
  folder.Write("Cfg/Vehicle.cfg",
               "[Car0]\r\nName=Fox\r\nLongName=Desert Fox\r\nCheck=ENABLE\r\nCrash=ENABLE\r\n"
               "Engine=2.5P 4L,3.0D 6L,4.0P 8L\r\nWeight=1650,2950,1899\r\nTorque=210,395,99\r\n"
               "Power=118,165,290\r\nTransmission=Manual,Automatic\r\nTransmissionValue=1,0\r\n"
               "Color=Yellow,Green\r\nDirName=YELLOW,GREEN\r\n"
               "FrontDifferentials=Open,Manual,Automatic\r\nRearDifferentials=Open,Manual,Automatic\r\n"
               "Tires=Universal,Grabber,Mud\r\n"
               "[Car1]\r\nName=Ridge\r\nLongName=Ridge Runner\r\n"
               "Engine=V8 5L\r\nTransmission=Auto\r\nTransmissionValue=0\r\nColor=Red\r\n"
               "DirName=RED\r\nFrontDifferentials=Open\r\nRearDifferentials=Open\r\nTires=Mud\r\n"
               "[Car2]\r\nName=Mule\r\nLongName=Mule Cart\r\nCheck=ENABLE\r\n"
               "Engine=D4\r\nTransmission=Manual\r\nTransmissionValue=1\r\nColor=Grey\r\n"
               "DirName=GREY\r\nFrontDifferentials=Open\r\nRearDifferentials=Open\r\nTires=Mud\r\n"
               "[Car3]\r\nName=Crate\r\nLongName=Crate Car\r\n"
               "Engine=D2\r\nTransmission=Manual\r\nTransmissionValue=1\r\nColor=Grey\r\n"
               "DirName=GREY\r\nFrontDifferentials=Open\r\nRearDifferentials=Open\r\nTires=Mud\r\n");
  folder.Write("Cfg/Championships.cfg", "[ChampionShip0]\r\nName=Cup\r\nTrophies=ridge,valley\r\nTimes=1,2\r\n");
  folder.Write("Cfg/Menu.cfg",
               "[GetText]\r\nText0=Game name?\r\nText1=Player name?\r\nText2=-\r\nText3=Quit?\r\n"
               "Text4=Sure?\r\nText5=Team name?\r\nText6=Your name?\r\nText7=Co-driver name?\r\n"
               "[Words]\r\nError0=a\r\nError1=b\r\nError2=c\r\nError3=d\r\nError4=e\r\nError5=f\r\n"
               "Error6=No CD\r\n[Version]\r\nVersion=Test 1.0\r\nLoading=Loading\r\n");
  folder.Write("Terrain/Single/alpha/terrain.cfg",
               "[Terrain]\r\nTerrainName=Alpha\r\nTerrainLongName=Alpha Hills\r\n"
               "Trophies=ridge,walk\r\nTrophiesType=Trophy,Practice\r\nRatings=1,2\r\nWeathers=Sun,Rain\r\n");
  folder.Write("Terrain/Single/beta/terrain.cfg",
               "[Terrain]\r\nTerrainName=Beta\r\nTerrainLongName=Beta Vale\r\n"
               "Trophies=valley\r\nTrophiesType=Trophy\r\nRatings=0\r\nWeathers=Fog\r\n");
  folder.Write("Terrain/Multi/gamma/terrain.cfg",
               "[Terrain]\r\nTerrainName=Gamma\r\nTerrainLongName=Gamma Pit\r\n"
               "Trophies=pit,rim\r\nGameMode=CatchUp,Other\r\nWeathers=Haze,Storm,Fog\r\n");
  folder.Write("Terrain/Multi/delta/terrain.cfg",
               "[Terrain]\r\nTerrainName=Delta\r\nTerrainLongName=Delta Flats\r\n"
               "Trophies=dune,mesa,crag\r\nGameMode=CatchUp,KingOfTheHill,CatchUp\r\nWeathers=Sun\r\n");
}

// A drive that opens when it has a disc with one audio track.
class ScriptedCdDrive final : public CdDevice {
 public:
  bool hasDisc = false;
  std::vector<int> played;
  bool Open() override { return hasDisc; }
  bool Close() override { return true; }
  void Stop() override {}
  int TrackCount() override { return 1; }
  bool MediaIdentity(uint32_t* identity) override {
    *identity = 7;
    return hasDisc;
  }
  int TrackIsAudio(int track) override { return 1; }
  CdMode Mode() override { return CD_MODE_STOPPED; }
  bool PlayTrack(int track) override {
    played.push_back(track);
    return true;
  }
};

class MenuOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteCatalogue(folder_);
    gGameConfig.multiCar = 0;
    gNetGameInfo = serverinfo{};
    fe_ = std::make_unique<FrontEnd>();
    fe_->spriteCount = SPRITE_CAPACITY;
    for (int g = 0; g < GLYPH_SET_COUNT; ++g) fe_->glyphSetFirst[g] = 100 + GLYPHS_PER_SET * g;
    for (int s = 100; s < SPRITE_CAPACITY; ++s) fe_->sprites[s].width = 8.0f;
    fe_->screens = new MenuScreen[MENU_SCREEN_COUNT];
    fe_->currentScreen = OPTIONS_SCREEN;
    fe_->gameMode = MODE_TROPHY;
    menu_doubles::Reset();
    fakemp3::Reset();
  }
  void TearDown() override {
    fe_->Leave(0);
    fe_.reset();
    gGameConfig.multiCar = 0;
    gNetGameInfo = serverinfo{};
  }

  MenuScreen& Screen() { return fe_->screens[fe_->currentScreen]; }

  // A field of the id with a left and a right arrow item, each with a quad.
  int AddField(int id) {
    MenuScreen& screen = Screen();
    const int f = screen.optionFields++;
    OptionField& field = screen.fields[f];
    field.id = id;
    field.x = -100.0f;
    field.y = -200.0f + 30.0f * f;
    field.width = 200.0f;
    field.height = 22.0f;
    std::snprintf(field.label, sizeof field.label, "Field %d", id);
    field.leftArrow = AddArrow(f, SPRITE_LEFT, 250);
    field.rightArrow = AddArrow(f, SPRITE_RIGHT, 251);
    return f;
  }
  int AddArrow(int f, int sprite, int target) {
    MenuScreen& screen = Screen();
    const int i = screen.defaultButtons + screen.arrowItems++;
    MenuItem& item = screen.items[i];
    item.sprite = sprite;
    item.target = target;
    item.optionField = static_cast<uint8_t>(f);
    item.selectable = 1;
    item.firstQuad = fe_->PushRect(0.0f, 0.0f, 16.0f, 16.0f, sprite, 13.0f);
    item.endQuad = fe_->quadCount;
    return i;
  }
  // One step of field f through the arrow of that side.
  void Step(int f, int direction) {
    const OptionField& field = Screen().fields[f];
    Screen().cursor = static_cast<uint8_t>(direction == DOWN ? field.leftArrow : field.rightArrow);
    fe_->ChangeOption(direction);
  }
  OptionField& Field(int f) { return Screen().fields[f]; }
  std::string Text(int f) {
    fe_->WriteOptionValues();
    return Field(f).valueText;
  }
  // The arrows as written: "<>" both shown, "-" for a hidden side.
  std::string Arrows(int f) {
    fe_->WriteOptionValues();
    const OptionField& field = Field(f);
    const MenuItem& left = Screen().items[field.leftArrow];
    const MenuItem& right = Screen().items[field.rightArrow];
    EXPECT_EQ(fe_->quads[left.firstQuad].sprite, left.sprite + (left.selectable ? 0 : 3));
    EXPECT_EQ(fe_->quads[right.firstQuad].sprite, right.sprite + (right.selectable ? 0 : 3));
    return std::string(left.selectable ? "<" : "-") + (right.selectable ? ">" : "-");
  }
  int Terrain(const char* name) {
    for (int t = 0; t < TERRAIN_CAPACITY; ++t) {
      if (std::strcmp(fe_->terrains[t].name, name) == 0) return t;
    }
    ADD_FAILURE() << "no terrain " << name;
    return 0;
  }
  VehicleRecord& Fox() { return fe_->vehicles[0]; }

  TempFolder folder_{"menu_options", TempFolder::ENTER};
  std::unique_ptr<FrontEnd> fe_;
};

// The value a field steps, by the test's choice of where it lives.
using ValueOf = std::function<int32_t&(FrontEnd&)>;

ValueOf OptionAt(int id) {
  return [id](FrontEnd& fe) -> int32_t& { return fe.optionValues[id]; };
}

struct StepCase {
  const char* what;
  int id;
  ValueOf value;
  int32_t start;
  int direction;
  int32_t expected;
  const char* text;  // shown after the step
};

// Each case on a field of its own: the value set, one step, the value and
// the text shown after it.
class MenuOptionsSteps : public MenuOptionsTest {
 protected:
  void Run(const std::vector<StepCase>& cases) {
    for (const StepCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", id " + std::to_string(c.id));
      Screen() = MenuScreen();
      const int f = AddField(c.id);
      c.value(*fe_) = c.start;
      Step(f, c.direction);
      EXPECT_EQ(c.value(*fe_), c.expected);
      EXPECT_EQ(Text(f), c.text);
    }
  }
};

TEST_F(MenuOptionsSteps, ListsMoveByOneBetweenTheFirstAndTheLastEntry) {
  fe_->currentSingleTerrain = Terrain("Alpha");
  Run({
      {"realism", 0, OptionAt(0), 0, UP, 1, "Hard"},
      {"realism at the end", 0, OptionAt(0), 1, UP, 1, "Hard"},
      {"units", 6, OptionAt(6), 1, DOWN, 0, "Metric"},
      {"units at the start", 6, OptionAt(6), 0, DOWN, 0, "Metric"},
      {"resolution", 7, OptionAt(7), 0, UP, 1, "800x600"},
      {"view distance", 8, OptionAt(8), 1, UP, 2, "Far"},
      {"view distance at the end", 8, OptionAt(8), 2, UP, 2, "Far"},
      {"detail 2", 11, OptionAt(11), 1, DOWN, 0, "Low"},
      {"texture size", 13, OptionAt(13), 0, UP, 1, "Half"},
      {"filtering", 14, OptionAt(14), 1, DOWN, 0, "None"},
      {"colour depth", 15, OptionAt(15), 0, UP, 1, "32 bit"},
      {"stereo", 18, OptionAt(18), 0, UP, 1, "Wide"},
      {"3D sound", 20, OptionAt(20), 1, UP, 1, "On"},
      // The labelled form of an id (id + 128) is the same field.
      {"labelled resolution", 135, OptionAt(7), 1, DOWN, 0, "640x480"},
      {"paint", 23, [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].currentPaint; }, 0, UP, 1, "Green"},
      {"transmission", 24, [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].currentTransmission; }, 1,
       UP, 1, "Automatic"},
      {"rear suspension", 25, [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].rearSuspension; }, 1, UP,
       2, "Hard"},
      {"front suspension", 29, [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].frontSuspension; }, 0,
       DOWN, 0, "Soft"},
      {"network vehicle", 65, [](FrontEnd& fe) -> int32_t& { return fe.currentNetVehicle; }, 0, UP, 1,
       "Ridge Runner"},
      {"network vehicle at the end", 65, [](FrontEnd& fe) -> int32_t& { return fe.currentNetVehicle; }, 3, UP,
       3, "Crate Car"},
      {"driver figure", 67, [](FrontEnd& fe) -> int32_t& { return fe.driverFemale; }, 0, UP, 1, "Woman"},
      {"driver figure at the end", 67, [](FrontEnd& fe) -> int32_t& { return fe.driverFemale; }, 1, UP, 1,
       "Woman"},
      {"co-driver figure", 71, [](FrontEnd& fe) -> int32_t& { return fe.coDriverFemale; }, 1, DOWN, 0, "Man"},
      {"driver look", 69, [](FrontEnd& fe) -> int32_t& { return fe.personValue1; }, 1, UP, 2, "Veteran"},
      {"co-driver look", 73, [](FrontEnd& fe) -> int32_t& { return fe.personValue2; }, 0, DOWN, 0, "Rugged"},
      {"driver colour", 68, [](FrontEnd& fe) -> int32_t& { return fe.outfits[0].driverColour; }, 0, UP, 1,
       "Red"},
      {"co-driver colour", 72, [](FrontEnd& fe) -> int32_t& { return fe.outfits[0].coDriverColour; }, 1, UP,
       1, "Red"},
      {"weather", 34, [](FrontEnd& fe) -> int32_t& { return fe.terrains[fe.currentSingleTerrain].currentWeather; },
       0, UP, 1, "Rain"},
      {"time of day", 35, [](FrontEnd& fe) -> int32_t& { return fe.terrains[fe.currentSingleTerrain].currentTime; },
       2, UP, 3, "Night"},
      {"time of day at the end", 35,
       [](FrontEnd& fe) -> int32_t& { return fe.terrains[fe.currentSingleTerrain].currentTime; }, 3, UP, 3,
       "Night"},
      // Last: the colours above are those of the first outfit.
      {"outfit", 31, [](FrontEnd& fe) -> int32_t& { return fe.outfit; }, 0, UP, 1, "Jacket"},
  });
}

TEST_F(MenuOptionsSteps, SwitchesAreOffOrOn) {
  std::vector<StepCase> cases;
  for (int id : {1, 3, 4, 5, 9, 16, 64, 77}) {
    cases.push_back({"up from off", id, OptionAt(id), 0, UP, 1, "On"});
    cases.push_back({"up from on", id, OptionAt(id), 1, UP, 1, "On"});
    cases.push_back({"down from on", id, OptionAt(id), 1, DOWN, 0, "Off"});
    cases.push_back({"down from off", id, OptionAt(id), 0, DOWN, 0, "Off"});
  }
  Run(cases);
}

TEST_F(MenuOptionsSteps, VolumesGoFromOneToTenAndNetworkNumbersByTheirOwnSteps) {
  const ValueOf maxPlayers = [](FrontEnd&) -> int32_t& { return gNetGameInfo.maxPlayers; };
  const ValueOf rally = [](FrontEnd&) -> int32_t& { return gNetGameInfo.rallyLaps; };
  const ValueOf frags = [](FrontEnd&) -> int32_t& { return gNetGameInfo.fragLimit; };
  gNetGameInfo.maxPlayers = 3;
  Run({
      {"effects volume", 19, OptionAt(19), 5, UP, 6, "6 / 10"},
      {"effects volume at the top", 19, OptionAt(19), 10, UP, 10, "10 / 10"},
      {"music volume", 78, OptionAt(78), 2, DOWN, 1, "1 / 10"},
      {"music volume at the bottom", 78, OptionAt(78), 1, DOWN, 1, "1 / 10"},
      {"player count", 76, OptionAt(76), 1, UP, 2, "2"},
      {"player count at maximum players - 1", 76, OptionAt(76), 2, UP, 2, "2"},
      {"player count at 0", 76, OptionAt(76), 0, DOWN, 0, "0"},
      {"maximum players", 60, maxPlayers, 3, UP, 4, "4"},
      {"maximum players at 4", 60, maxPlayers, 4, UP, 4, "4"},
      {"maximum players at 1", 60, maxPlayers, 1, DOWN, 1, "1"},
      {"rally value doubles", 61, rally, 4, UP, 8, "8"},
      {"rally value halves", 61, rally, 16, DOWN, 8, "8"},
      {"rally value at 32", 61, rally, 32, UP, 32, "32"},
      {"rally value at 1", 61, rally, 1, DOWN, 1, "1"},
      {"frag limit", 63, frags, 50, UP, 60, "60"},
      {"frag limit down", 63, frags, 50, DOWN, 40, "40"},
      {"frag limit at 100", 63, frags, 100, UP, 100, "100"},
      {"frag limit at 10", 63, frags, 10, DOWN, 10, "10"},
  });
}

TEST_F(MenuOptionsSteps, SkipFieldsMoveToTheNextEligibleEntry) {
  const ValueOf vehicle = [](FrontEnd& fe) -> int32_t& { return fe.currentSingleVehicle; };
  const ValueOf engine = [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].currentEngine; };
  const ValueOf tyre = [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].currentTyre; };
  const ValueOf rearDiff = [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].currentRearDifferential; };
  Fox().engines[1].available = 0;
  Fox().tyres[1].available = 0;
  Fox().rearDifferentials[1].available = 0;
  Fox().rearDifferentials[2].available = 0;
  Run({
      {"engine over an unavailable one", 22, engine, 0, UP, 2, "4.0P 8L"},
      {"engine back", 22, engine, 2, DOWN, 0, "2.5P 4L"},
      {"tyres", 28, tyre, 2, DOWN, 0, "Universal"},
      {"rear differential: none after", 27, rearDiff, 0, UP, 0, "Open"},
      // Last: the parts above are the first vehicle's.
      {"vehicle over a disabled one", 21, vehicle, 0, UP, 2, "Mule Cart"},
      {"vehicle back over it", 21, vehicle, 2, DOWN, 0, "Desert Fox"},
      {"vehicle: only disabled ones after", 21, vehicle, 2, UP, 2, "Mule Cart"},
  });
}

TEST_F(MenuOptionsSteps, NetworkPartListsTakeEveryEntry) {
  gGameConfig.multiCar = 1;
  fe_->currentNetVehicle = 0;
  fe_->currentSingleVehicle = 2;
  Fox().engines[1].available = 0;
  Fox().frontDifferentials[1].available = 0;
  Run({
      {"engine", 22, [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].currentEngine; }, 0, UP, 1, "3.0D 6L"},
      {"front differential", 26,
       [](FrontEnd& fe) -> int32_t& { return fe.vehicles[0].currentFrontDifferential; }, 0, UP, 1, "Manual"},
  });
  // Every network option change sends the player record.
  EXPECT_EQ(menu_doubles::Count("UpdatePlayerRecord 0"), 2);
}

TEST_F(MenuOptionsSteps, TerrainsAndTracksOfTheModeOnly) {
  const int alpha = Terrain("Alpha");
  const int beta = Terrain("Beta");
  const ValueOf terrain = [](FrontEnd& fe) -> int32_t& { return fe.currentSingleTerrain; };
  const ValueOf track = [](FrontEnd& fe) -> int32_t& { return fe.terrains[fe.currentSingleTerrain].currentTrack; };
  fe_->terrains[alpha].currentTrack = 0;
  fe_->terrains[beta].currentTrack = 0;
  fe_->gameMode = MODE_TROPHY;
  Run({
      {"terrain", 32, terrain, alpha, alpha < beta ? UP : DOWN, beta, "Beta Vale"},
  });
  // In practice only alpha's second track can be raced.
  fe_->gameMode = MODE_PRACTICE;
  fe_->terrains[alpha].currentTrack = 1;
  Run({
      {"terrain without a practice track", 32, terrain, alpha, alpha < beta ? UP : DOWN, alpha, "Alpha Hills"},
      {"track of another mode", 33, track, 1, DOWN, 1, "walk"},
  });
  fe_->gameMode = MODE_TROPHY;
  fe_->terrains[alpha].currentTrack = 1;
  Run({{"track of the mode", 33, track, 1, DOWN, 0, "ridge"}});
}

TEST_F(MenuOptionsSteps, BestTimesTerrainAndTrackSkipDisabledTracks) {
  const int alpha = Terrain("Alpha");
  const int beta = Terrain("Beta");
  fe_->bestTimesTerrain = alpha;
  fe_->bestTimesTrack[beta] = 0;
  fe_->terrains[alpha].tracks[1].enabled = 0;
  Run({
      {"best-times track over a disabled one", 75,
       [](FrontEnd& fe) -> int32_t& { return fe.bestTimesTrack[fe.bestTimesTerrain]; }, 0, UP, 0, "ridge"},
      {"best-times terrain", 74, [](FrontEnd& fe) -> int32_t& { return fe.bestTimesTerrain; }, alpha,
       alpha < beta ? UP : DOWN, beta, "Beta Vale"},
  });
  fe_->terrains[beta].tracks[0].enabled = 0;
  Run({{"best-times terrain whose track is disabled", 74,
        [](FrontEnd& fe) -> int32_t& { return fe.bestTimesTerrain; }, alpha, alpha < beta ? UP : DOWN, alpha,
        "Alpha Hills"}});
}

TEST_F(MenuOptionsTest, NetworkTrackStepsThroughTheTracksOfTheModeAcrossTerrains) {
  const int gamma = Terrain("Gamma");
  const int delta = Terrain("Delta");
  fe_->gameMode = MODE_CATCHUP;
  // The CatchUp tracks in terrain order.
  std::vector<std::pair<int, int>> order = {{gamma, 0}, {delta, 0}, {delta, 2}};
  if (delta < gamma) order = {{delta, 0}, {delta, 2}, {gamma, 0}};
  gNetGameInfo.terrain = static_cast<uint8_t>(order[0].first);
  gNetGameInfo.track = static_cast<uint8_t>(order[0].second);
  gNetGameInfo.weather = 2;
  const int f = AddField(58);
  EXPECT_EQ(Arrows(f), "->");
  for (size_t i = 1; i < order.size(); ++i) {
    fe_->previewModelLoaded = 1;
    Step(f, UP);
    EXPECT_EQ(gNetGameInfo.terrain, order[i].first);
    EXPECT_EQ(gNetGameInfo.track, order[i].second);
    EXPECT_EQ(fe_->currentNetTerrain, order[i].first);
    EXPECT_EQ(fe_->terrains[order[i].first].currentTrack, order[i].second);
    EXPECT_EQ(fe_->previewModelLoaded, 0);
  }
  EXPECT_EQ(Arrows(f), "<-");
  EXPECT_EQ(Text(f), fe_->terrains[order.back().first].tracks[order.back().second].name);
  Step(f, UP);
  EXPECT_EQ(gNetGameInfo.terrain, order.back().first);
  // Delta has one weather: entering it, the weather became its own.
  EXPECT_EQ(gNetGameInfo.weather, 0);
  Step(f, DOWN);
  EXPECT_EQ(gNetGameInfo.terrain, order[1].first);
  EXPECT_EQ(gNetGameInfo.track, order[1].second);
}

TEST_F(MenuOptionsTest, NetworkWeatherIsOneOfTheGameTerrainsWeathers) {
  gNetGameInfo.terrain = static_cast<uint8_t>(Terrain("Gamma"));
  gNetGameInfo.weather = 0;
  const int f = AddField(59);
  EXPECT_EQ(Text(f), "Haze");
  Step(f, UP);
  Step(f, UP);
  Step(f, UP);
  EXPECT_EQ(gNetGameInfo.weather, 2);
  EXPECT_EQ(Text(f), "Fog");
  EXPECT_EQ(Arrows(f), "<-");
}

TEST_F(MenuOptionsTest, ArrowsAreHiddenAtTheEndsAndShownWithTheHoverPicture) {
  const int realism = AddField(0);
  fe_->optionValues[0] = 0;
  EXPECT_EQ(Arrows(realism), "->");
  Step(realism, DOWN);
  EXPECT_EQ(fe_->optionValues[0], 0);
  EXPECT_EQ(Arrows(realism), "->");
  Step(realism, UP);
  EXPECT_EQ(Arrows(realism), "<-");
  // A hidden arrow loses its highlight; a shown one under the pointer keeps
  // its hover picture.
  MenuItem& left = Screen().items[Field(realism).leftArrow];
  MenuItem& right = Screen().items[Field(realism).rightArrow];
  left.highlighted = 1;
  right.highlighted = 1;
  fe_->WriteOptionValues();
  EXPECT_EQ(fe_->quads[left.firstQuad].sprite, SPRITE_LEFT + 1);
  EXPECT_EQ(right.highlighted, 0);
  EXPECT_EQ(right.selectable, 0);
  EXPECT_EQ(fe_->quads[right.firstQuad].sprite, SPRITE_RIGHT + 3);
}

TEST_F(MenuOptionsTest, ArrowsOfTheFieldsThatAlwaysOrNeverShowThem) {
  struct {
    int id;
    const char* arrows;
    const char* text;
  } cases[] = {
      {2, "--", "Off"},    {36, "<>", "Left"},  {44, "<>", "A"},       {56, "<>", "Trail"},
      {57, "<>", "Trail server"}, {66, "<>", "Ann"}, {70, "<>", "Bo"}, {76, "<>", "0"},
      {62, "--", ""},      {79, "--", ""},      {300, "--", ""},
  };
  fe_->optionValues[2] = 1;
  fe_->keyBindings.code[16] = 30;
  CopyName(fe_->netGameName, "Trail");
  CopyName(fe_->netGameLabel, "Trail server");
  CopyName(fe_->playerName, "Ann");
  CopyName(fe_->coPlayerName, "Bo");
  gNetGameInfo.maxPlayers = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int f = AddField(c.id);
    EXPECT_EQ(Arrows(f), c.arrows);
    EXPECT_EQ(Text(f), c.text);
  }
  // The fixed switch shows its first entry and holds 0.
  EXPECT_EQ(fe_->optionValues[2], 0);
  Step(0, UP);
  EXPECT_EQ(fe_->optionValues[2], 0);
}

TEST_F(MenuOptionsTest, AnyScreensValuesHoldTheFixedSwitchAtZero) {
  fe_->ResetOptions();
  EXPECT_EQ(fe_->optionValues[2], 1);
  AddField(0);
  fe_->WriteOptionValues();
  EXPECT_EQ(fe_->optionValues[2], 0);
  fe_->FillGameConfig();
  EXPECT_EQ(gGameConfig.noDenting, 1);
}

TEST_F(MenuOptionsTest, TheLastEnabledVehicleHidesTheRightArrow) {
  const int f = AddField(21);
  fe_->currentSingleVehicle = 0;
  EXPECT_EQ(Arrows(f), "->");
  Step(f, UP);
  EXPECT_EQ(fe_->currentSingleVehicle, 2);
  EXPECT_EQ(Arrows(f), "<-");
}

TEST_F(MenuOptionsTest, WeatherAndTimeHaveNoArrowsInAChampionship) {
  const int weather = AddField(34);
  const int time = AddField(35);
  TerrainRecord& terrain = fe_->terrains[fe_->currentSingleTerrain];
  terrain.currentWeather = 0;
  terrain.currentTime = 1;
  fe_->gameMode = MODE_TROPHY;
  EXPECT_EQ(Arrows(weather), "->");
  EXPECT_EQ(Arrows(time), "<>");
  fe_->gameMode = MODE_CHAMPIONSHIP;
  EXPECT_EQ(Arrows(weather), "--");
  EXPECT_EQ(Arrows(time), "--");
  Step(weather, UP);
  Step(time, DOWN);
  EXPECT_EQ(terrain.currentWeather, 0);
  EXPECT_EQ(terrain.currentTime, 1);
  EXPECT_EQ(Text(time), "Noon");
}

TEST_F(MenuOptionsTest, CarDataRowsFollowTheirFormulas) {
  struct {
    int engine;
    int rearSuspension, frontSuspension, tyre, transmission, frontDiff, rearDiff;
    int bars260, bars261, bars262;
    int bars257, bars258, bars259;
    const char *weight, *torque, *power;
  } cases[] = {
      // Open differentials: A 0, f 0, r 0.
      {0, 1, 0, 0, 0, 0, 0, 19, 19, 21, 16, 21, 11, "1650 kg", "210 Nm", "118 bhp"},
      // Automatic both: A 1, f 3, r 3; weight and torque over the bar limit.
      {1, 2, 2, 2, 1, 2, 2, 25, 22, 25, 28, 28, 16, "2950 kg", "395 Nm", "165 bhp"},
      // Manual both: f 4, r 4; 262 has no upper limit.
      {2, 0, 1, 1, 1, 1, 1, 20, 19, 31, 18, 9, 28, "1899 kg", "99 Nm", "290 bhp"},
  };
  int fields[7];
  for (int id = 256; id <= 262; ++id) fields[id - 256] = AddField(id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.engine);
    VehicleRecord& v = Fox();
    v.currentEngine = c.engine;
    v.rearSuspension = c.rearSuspension;
    v.frontSuspension = c.frontSuspension;
    v.currentTyre = c.tyre;
    v.currentTransmission = c.transmission;
    v.currentFrontDifferential = c.frontDiff;
    v.currentRearDifferential = c.rearDiff;
    fe_->WriteOptionValues();
    EXPECT_EQ(Field(fields[4]).barCount, c.bars260);
    EXPECT_EQ(Field(fields[5]).barCount, c.bars261);
    EXPECT_EQ(Field(fields[6]).barCount, c.bars262);
    EXPECT_STREQ(Field(fields[4]).valueText, "");
    EXPECT_EQ(Field(fields[1]).barCount, c.bars257);
    EXPECT_EQ(Field(fields[2]).barCount, c.bars258);
    EXPECT_EQ(Field(fields[3]).barCount, c.bars259);
    EXPECT_STREQ(Field(fields[1]).valueText, c.weight);
    EXPECT_STREQ(Field(fields[2]).valueText, c.torque);
    EXPECT_STREQ(Field(fields[3]).valueText, c.power);
  }
  // The network vehicle in a network game.
  gGameConfig.multiCar = 1;
  fe_->currentNetVehicle = 2;
  fe_->WriteOptionValues();
  EXPECT_STREQ(Field(fields[1]).valueText, "0 kg");
}

TEST_F(MenuOptionsTest, TerrainDifficultyAddsTrackWeatherAndTimeRatings) {
  const int alpha = Terrain("Alpha");
  fe_->currentSingleTerrain = alpha;
  TerrainRecord& terrain = fe_->terrains[alpha];
  struct {
    int track, weather, time;
    const char* text;
    int bars;
  } cases[] = {
      {0, 0, 1, "Medium", 15},  // 10 x 1 + Sun 0 + Noon 0 + 5
      {0, 1, 3, "Medium", 19},  // Rain 2, Night 2
      {1, 0, 0, "Hard", 26},    // 10 x 2 + Morning 1 + 5
      {1, 1, 3, "Hard", 28},    // 29, limited to 28
  };
  const int f = AddField(256);
  for (const auto& c : cases) {
    terrain.currentTrack = c.track;
    terrain.currentWeather = c.weather;
    terrain.currentTime = c.time;
    EXPECT_EQ(Text(f), c.text);
    EXPECT_EQ(Field(f).barCount, c.bars);
  }
}

TEST_F(MenuOptionsTest, KeyFieldsOpenTheCaptureBoxAndStoreTheCapturedCode) {
  const int f = AddField(36 + 128);
  const int before = fe_->quadCount;
  Step(f, UP);
  EXPECT_EQ(fe_->capturingKey, 1);
  EXPECT_EQ(fe_->blinkQuad, fe_->quadCount);
  const OptionField& field = Field(f);
  const SpriteQuad& box = fe_->quads[before];
  EXPECT_EQ(box.sprite, 33);
  EXPECT_FLOAT_EQ(box.x, field.x + 80.0f);
  EXPECT_FLOAT_EQ(box.y, field.y);
  EXPECT_FLOAT_EQ(box.w, 144.0f);
  EXPECT_FLOAT_EQ(box.h, 40.0f);
  EXPECT_FLOAT_EQ(box.depth, 14.0f);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(fe_->quads[before + i].sprite, 49);
  // The label in green, the underscore (the quad that blinks) in white.
  EXPECT_EQ(fe_->quads[before + 5].g, 255);
  EXPECT_EQ(fe_->quads[before + 5].r, 0);
  const SpriteQuad& underscore = fe_->quads[fe_->blinkQuad - 1];
  EXPECT_EQ(underscore.sprite, fe_->glyphSetFirst[1] + '_' - 32);
  EXPECT_EQ(underscore.r, 255);
  EXPECT_FLOAT_EQ(underscore.y, field.y + 25.0f);

  // The main loop stores the captured code through direction 247, in the
  // bindings' order.
  const struct {
    int id, binding;
  } order[] = {{36, 0}, {43, 7}, {44, 16}, {45, 8}, {52, 15}, {53, 17}, {55, 19}};
  for (const auto& o : order) {
    SCOPED_TRACE(o.id);
    const int g = AddField(o.id);
    fe_->keyCode = 281;
    Step(g, 247);
    EXPECT_EQ(fe_->keyBindings.code[o.binding], 281);
    EXPECT_EQ(Text(g), "Pad Button 2");
  }
  // A code outside the key names is not stored.
  const KeyBindings kept = fe_->keyBindings;
  fe_->keyCode = 400;
  Step(f, 247);
  EXPECT_EQ(std::memcmp(&kept, &fe_->keyBindings, sizeof kept), 0);
}

// The menu loop over scripted keys: one list of keys held per pass; the
// loop is told to quit once they are used.
struct LoopScript {
  scripted::ScriptedSource source;
  FrontEnd* fe = nullptr;
  std::vector<std::vector<int>> passes;
  size_t next = 0;
  uint32_t tick = 1000;
};
LoopScript* gLoopScript = nullptr;

void PumpLoopScript() {
  LoopScript& script = *gLoopScript;
  script.tick += 10;
  std::memset(script.source.keyboard.state, 0, sizeof script.source.keyboard.state);
  if (script.next >= script.passes.size()) {
    script.fe->quitRequested = 1;
    return;
  }
  for (int key : script.passes[script.next++]) script.source.keyboard.state[key] = KEY_DOWN_BIT;
}
uint32_t LoopScriptTick() { return gLoopScript->tick; }

TEST_F(MenuOptionsTest, TheMenuLoopGivesTheCapturedKeyToTheFieldAndTakesItFromTheOther) {
  LoopScript script;
  script.fe = fe_.get();
  script.passes = {{}, {30}, {}};
  gLoopScript = &script;
  gInputManagger.Init();
  const int f = AddField(37 + 128);  // binding 1
  fe_->keyBindings.code[5] = 30;
  Step(f, UP);
  ASSERT_EQ(fe_->capturingKey, 1);
  PlatformSetPumpHook(&PumpLoopScript);
  PlatformSetTickSource(&LoopScriptTick);
  fe_->Run();
  PlatformSetPumpHook(nullptr);
  PlatformSetTickSource(nullptr);
  gInputManagger.Release();
  gLoopScript = nullptr;
  EXPECT_EQ(fe_->capturingKey, 0);
  EXPECT_EQ(fe_->keyBindings.code[1], 30);
  EXPECT_EQ(fe_->keyBindings.code[5], 255);
  EXPECT_EQ(Text(f), "A");
}

TEST_F(MenuOptionsTest, ShownSoundSettingsAreAppliedOncePerChange) {
  fe_->musicPlayer = new MusicPlayer();
  fe_->optionValues[77] = 1;
  fe_->optionValues[78] = 7;
  fe_->NoteMusicApplied();
  fakemp3::sent.clear();
  const int music = AddField(77);
  const int volume = AddField(78);
  const int sound = AddField(16);
  const int effects = AddField(19);
  fe_->WriteOptionValues();
  fe_->WriteOptionValues();
  EXPECT_TRUE(fakemp3::sent.empty());

  Step(music, DOWN);
  Step(volume, UP);
  EXPECT_TRUE(fakemp3::sent.empty());  // sent when shown
  for (int i = 0; i < 3; ++i) fe_->WriteOptionValues();
  EXPECT_EQ(fakemp3::sent, (std::vector<std::string>{"5", "48 255,80,255"}));
  Step(music, UP);
  for (int i = 0; i < 3; ++i) fe_->WriteOptionValues();
  EXPECT_EQ(fakemp3::sent, (std::vector<std::string>{"5", "48 255,80,255", "3"}));

  fe_->optionValues[16] = 1;
  fe_->optionValues[19] = 10;
  fe_->WriteOptionValues();
  Step(sound, DOWN);
  Step(effects, DOWN);
  fe_->WriteOptionValues();
  EXPECT_EQ(gSoundEnabled, 0);
  EXPECT_FLOAT_EQ(gSoundManager.masterVolume, 0.9f);
  // Something else setting them is not undone by a redraw of the same values.
  gSoundManager.masterVolume = 0.5f;
  fe_->WriteOptionValues();
  EXPECT_FLOAT_EQ(gSoundManager.masterVolume, 0.5f);
  gSoundManager.masterVolume = 1.0f;
  gSoundEnabled = 0;
}

TEST_F(MenuOptionsTest, CdMusicFallsBackToOffWithMessageSixWhenTheDriveFails) {
  ScriptedCdDrive drive;
  gCdPlayer.SetDevice(&drive);
  const int f = AddField(17);
  fe_->optionValues[17] = 0;
  Step(f, UP);
  EXPECT_EQ(fe_->optionValues[17], 0);
  EXPECT_EQ(gCdMusicEnabled, 0);
  EXPECT_EQ(menu_doubles::Count("ShowMessage 6"), 1);

  drive.hasDisc = true;
  Step(f, UP);
  EXPECT_EQ(fe_->optionValues[17], 1);
  EXPECT_EQ(gCdMusicEnabled, 1);
  EXPECT_FALSE(drive.played.empty());
  EXPECT_EQ(menu_doubles::Count("ShowMessage 6"), 1);

  Step(f, DOWN);
  EXPECT_EQ(fe_->optionValues[17], 0);
  EXPECT_EQ(gCdMusicEnabled, 0);
  EXPECT_EQ(gCdPlayer.deviceId, 0u);
  gCdPlayer.SetDevice(nullptr);
}

TEST_F(MenuOptionsTest, NamesAreTypedIntoTheTextBoxTheTeamNameOnlyForANewProfile) {
  const int team = AddField(30 + 128);
  const int player = AddField(66);
  CopyName(fe_->teamName, "Old Team");
  CopyName(fe_->playerName, "Ann");
  fe_->newProfile = 0;
  EXPECT_EQ(Arrows(team), "--");
  Step(team, UP);
  EXPECT_EQ(menu_doubles::Count("InputText Team name? 11"), 0);

  fe_->newProfile = 1;
  EXPECT_EQ(Arrows(team), "<>");
  menu_doubles::inputAccepted = true;
  menu_doubles::inputTyped = "Mud Larks and more";
  Step(team, UP);
  EXPECT_EQ(menu_doubles::Count("InputText Team name? 11"), 1);
  EXPECT_STREQ(fe_->teamName, "Mud Larks ");

  menu_doubles::inputAccepted = false;
  Step(player, DOWN);
  EXPECT_EQ(menu_doubles::Count("InputText Your name? 11"), 1);
  EXPECT_STREQ(fe_->playerName, "Ann");
  EXPECT_EQ(Text(player), "Ann");
}

TEST_F(MenuOptionsTest, FieldsWithAPreviewLoadItOnceAndKeepItTurning) {
  const int vehicle = AddField(21);
  fe_->WriteOptionValues();
  fe_->WriteOptionValues();
  EXPECT_EQ(menu_doubles::Count("ShowCarPreview 0"), 1);
  EXPECT_EQ(fe_->keepRedrawing, 1);
  Step(vehicle, UP);
  EXPECT_EQ(fe_->previewModelLoaded, 0);
  fe_->WriteOptionValues();
  EXPECT_EQ(menu_doubles::Count("ShowCarPreview 2"), 1);

  const struct {
    int id;
    const char* call;
  } cases[] = {{30, "ShowFigurePreviews"}, {32, "ShowTerrainPreview"}, {58, "ShowTerrainPreview"},
               {65, "ShowCarPreview 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    delete[] fe_->screens;
    fe_->screens = new MenuScreen[MENU_SCREEN_COUNT];
    fe_->currentNetVehicle = 1;
    fe_->previewSkinLoaded = 0;
    fe_->keepRedrawing = 0;
    menu_doubles::Reset();
    AddField(c.id);
    fe_->WriteOptionValues();
    EXPECT_EQ(menu_doubles::Count(c.call), 1);
    EXPECT_EQ(fe_->keepRedrawing, 1);
  }
}

TEST_F(MenuOptionsTest, ChangesClearTheModelOrThePaintOfThePreview) {
  const struct {
    int id;
    bool model;
  } cases[] = {{65, true},  {67, true},  {69, true},  {71, true}, {73, true},
               {23, false}, {68, false}, {72, false},
               {21, true},    // after the first vehicle's paint
               {31, false}};  // after the first outfit's colours
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int f = AddField(c.id);
    fe_->previewModelLoaded = fe_->previewSkinLoaded = 1;
    Step(f, UP);
    EXPECT_EQ(fe_->previewModelLoaded, c.model ? 0 : 1);
    EXPECT_EQ(fe_->previewSkinLoaded, c.model ? 1 : 0);
  }
}

TEST_F(MenuOptionsTest, RealismStepShowsTheFourthPictureOfTheCursorItem) {
  const int f = AddField(0);
  Step(f, UP);
  const MenuItem& right = Screen().items[Field(f).rightArrow];
  EXPECT_EQ(fe_->quads[right.firstQuad].sprite, SPRITE_RIGHT + 3);
}

}  // namespace
