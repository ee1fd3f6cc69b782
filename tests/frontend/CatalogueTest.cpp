// The game catalogue read by the FrontEnd constructor from a small tree of
// configuration files built here: last indices, event types, outfit colour
// folders, championship trophies, texts cut to their fields and lists cut
// to their tables.

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "race/GameLogic.h"
#include "support/TempFolder.h"

namespace {

// "Key=a,b,c" with n entries named prefix0, prefix1, ...
std::string NumberedList(const std::string& key, const std::string& prefix, int n) {
  std::string line = key + "=";
  for (int i = 0; i < n; ++i) line += (i > 0 ? "," : "") + prefix + std::to_string(i);
  return line + "\r\n";
}

const char kOptions[] =
    "[Options]\r\n"
    "Reality=Easy,Hard\r\n"
    "Stereo=Normal,Reversed\r\n"
    "3DSound=Off,On,Reverb\r\n"
    "Resolution=640x480,800x600\r\n"
    "Detail=Low,High\r\n"
    "DetailIns=Near,Far\r\n"
    "DetailInsN=1000.5,9000\r\n"
    "DetailRat=Easy,Hard\r\n"
    "DetailSus=Soft,Normal,Hard\r\n"
    "TxtSize=Full,Half\r\n"
    "Filtering=None,Bilinear\r\n"
    "Shadow=Off,On\r\n"
    "Color=16,32\r\n"
    "Measure=Metric,Imperial\r\n"
    "Check=Off,On\r\n"
    "Weather=Sun,Haze,Cloud,Drizzle,Rain,Storm,Fog\r\n"
    "Time=Morning,Noon,Evening,Night\r\n";

const char kDriver[] =
    "[Driver]\r\n"
    "Sex=Man,Woman\r\n"
    "Figure=Pair A,Pair B\r\n"
    "DirName=00,11\r\n"
    "[Cloth0]\r\nCloth=Overall\r\nColors=Blue,Red\r\nDirName=blue,red\r\n"
    "[Cloth1]\r\nCloth=Jacket\r\nColors=Green\r\nDirName=green\r\n"
    "[Cloth2]\r\nCloth=Suit\r\nColors=Red\r\nDirName=red\r\n";

const char kVehicles[] =
    "[Car0]\r\nName=Fox\r\nLongName=Desert Fox\r\nCheck=ENABLE\r\nCrash=ENABLE\r\n"
    "Engine=2.5P 4L,3.0D 6L\r\nWeight=1600,1700\r\nTorque=200,260\r\nPower=120,150\r\n"
    "Transmission=Manual,Automatic\r\nTransmissionValue=1,0\r\n"
    "Color=Yellow,Green\r\nDirName=YELLOW,GREEN\r\n"
    "FrontDifferentials=Open,Manual,Automatic\r\nRearDifferentials=Open\r\n"
    "Tires=Universal,Grabber\r\n"
    "[Car1]\r\nName=Ridge\r\nLongName=Ridge Runner\r\nCheck=DISABLE\r\nCrash=enable\r\n";

const char kChampionships[] =
    "[ChampionShip0]\r\nName=Cup\r\nTrophies=ridge,nowhere,valley\r\nTimes=1,2,3\r\n"
    "[ChampionShip1]\r\nName=Ghost Cup\r\nTrophies=nowhere\r\nTimes=0\r\n";

const char kMenu[] =
    "[GetText]\r\nText0=Game name:\r\nText1=Your name:\r\nText2=\r\nText3=Quit?\r\n"
    "[Heads]\r\nHead0=Message\r\nHead1=Quit\r\n"
    "[Words]\r\nError0=No answer.\r\nError1=Nothing found.\r\nError2=Closed.\r\n"
    "Buttons=Yes,No,OK,Cancel,Open\r\n"
    "[Version]\r\nVersion=Test 1.0\r\nLoading=Loading\r\n"
    "[Credit]\r\nTGANum=3\r\n";

// The small tree: two single-player terrains, "alpha" with three events of
// every kind of type and "beta" with one; one network terrain.
void WriteSmallTree(const TempFolder& folder) {
  folder.Write("Cfg/Chars.cfg", "[Reference]\r\n");
  folder.Write("Cfg/Options.cfg", kOptions);
  folder.Write("Cfg/Keys.cfg", "[Keys]\r\nKey1=Escape\r\nKey203=Left\r\nKey343=Joy2 Button 32\r\n");
  folder.Write("Cfg/Driver.cfg", kDriver);
  folder.Write("Cfg/Vehicle.cfg", kVehicles);
  folder.Write("Cfg/Championships.cfg", kChampionships);
  folder.Write("Cfg/Menu.cfg", kMenu);
  folder.Write("Terrain/Single/alpha/terrain.cfg",
               "[Terrain]\r\nTerrainName=Alpha\r\nTerrainLongName=Alpha Hills\r\n"
               "Trophies=ridge,school,walk\r\nTrophiesType=Trophy,Lesson,Practice\r\n"
               "TrophiesLongName=Ridge Run,School,Walk\r\nLengths=1200,300,900\r\n"
               "Ratings=2,0,1\r\nWeathers=Sun,Rain\r\n");
  folder.Write("Terrain/Single/beta/terrain.cfg",
               "[Terrain]\r\nTerrainName=Beta\r\nTerrainLongName=Beta Vale\r\n"
               "Trophies=valley\r\nTrophiesType=Trailscout\r\nWeathers=Fog\r\n");
  folder.Write("Terrain/Multi/gamma/terrain.cfg",
               "[Terrain]\r\nTerrainName=Gamma\r\nTerrainLongName=Gamma Pit\r\n"
               "Trophies=a,b,c,d,e,f\r\n"
               "GameMode=CatchUp,Destruction,FirstToPoint,KingOfTheHill,OffRoadRally,Other\r\n"
               "TrophiesLongName=A,B,C,D,E,F\r\nWeathers=Sun\r\n");
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { gFatalPending = false; }
  void TearDown() override { gFatalPending = false; }

  // Constructs the front end in the folder's tree.
  std::unique_ptr<FrontEnd> Construct() { return std::make_unique<FrontEnd>(); }

  TempFolder folder_{"catalogue", TempFolder::ENTER};
};

TEST_F(CatalogueTest, ListsKeepTheIndexOfTheirLastEntry) {
  WriteSmallTree(folder_);
  const auto frontEnd = Construct();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(frontEnd->singleTerrainCount, 2);
  EXPECT_EQ(frontEnd->lastSingleTerrain, 1);
  EXPECT_EQ(frontEnd->lastNetTerrain, 0);
  EXPECT_EQ(frontEnd->terrains[0].lastTrack, 2);
  EXPECT_EQ(frontEnd->terrains[0].lastWeather, 1);
  EXPECT_EQ(frontEnd->terrains[1].lastTrack, 0);
  EXPECT_EQ(frontEnd->terrains[2].lastTrack, 5);
  EXPECT_EQ(frontEnd->lastVehicle, 1);
  EXPECT_EQ(frontEnd->lastOutfit, 2);
  EXPECT_EQ(frontEnd->lastChampionship, 1);
  EXPECT_EQ(frontEnd->lastReality, 1);
  EXPECT_EQ(frontEnd->lastSound3D, 2);
  EXPECT_EQ(frontEnd->lastSuspension, 2);
  EXPECT_EQ(frontEnd->lastWeather, 6);
  EXPECT_EQ(frontEnd->lastTime, 3);
  EXPECT_EQ(frontEnd->lastSex, 1);
  EXPECT_EQ(frontEnd->lastFigure, 1);
  const VehicleRecord& fox = frontEnd->vehicles[0];
  EXPECT_EQ(fox.lastEngine, 1);
  EXPECT_EQ(fox.lastTransmission, 1);
  EXPECT_EQ(fox.lastPaint, 1);
  EXPECT_EQ(fox.lastFrontDifferential, 2);
  EXPECT_EQ(fox.lastRearDifferential, 0);
  EXPECT_EQ(fox.lastTyre, 1);
  // A vehicle without the lists has them all empty.
  EXPECT_EQ(frontEnd->vehicles[1].lastEngine, -1);
  EXPECT_EQ(frontEnd->vehicles[1].lastTyre, -1);
}

TEST_F(CatalogueTest, TerrainsTakeTheirFoldersPicturesAndEvents) {
  WriteSmallTree(folder_);
  const auto frontEnd = Construct();
  const TerrainRecord& alpha = frontEnd->terrains[0];
  EXPECT_STREQ(alpha.name, "Alpha");
  EXPECT_STREQ(alpha.folder, "Terrain/Single/alpha/");
  EXPECT_STREQ(alpha.picture, "Terrain/Single/alpha/Textures/Alpha_Hills.32a");
  EXPECT_STREQ(alpha.tracks[0].longName, "Ridge Run");
  EXPECT_EQ(alpha.tracks[0].length, 1200);
  EXPECT_EQ(alpha.tracks[0].rating, 2);
  EXPECT_STREQ(alpha.weathers[1], "Rain");
  EXPECT_STREQ(alpha.times[3], "Night");
  EXPECT_STREQ(frontEnd->terrains[2].folder, "Terrain/Multi/gamma/");
  EXPECT_STREQ(frontEnd->terrains[2].picture, "Terrain/Multi/gamma/Textures/");
}

TEST_F(CatalogueTest, EventTypesFollowTheirNames) {
  WriteSmallTree(folder_);
  const auto frontEnd = Construct();
  struct Case {
    int terrain, track;
    uint8_t type, enabled;
  };
  const Case cases[] = {
      {0, 0, MODE_TROPHY, 1},           {0, 1, MODE_TUTORIAL, 1},
      {0, 2, MODE_PRACTICE, 1},         {1, 0, MODE_TRAILSCOUT, 1},
      {2, 0, MODE_CATCHUP, 0},          {2, 1, MODE_DESTRUCTION, 0},
      {2, 2, MODE_FIRST_TO_POINT, 0},   {2, 3, MODE_KING_OF_THE_HILL, 0},
      {2, 4, MODE_OFF_ROAD_RALLY, 0},   {2, 5, MODE_OFF_ROAD_RALLY, 0},
  };
  for (const Case& c : cases) {
    const TrackRecord& track = frontEnd->terrains[c.terrain].tracks[c.track];
    EXPECT_EQ(track.type, c.type) << c.terrain << "/" << c.track;
    EXPECT_EQ(track.enabled, c.enabled) << c.terrain << "/" << c.track;
  }
}

TEST_F(CatalogueTest, OutfitColourFoldersCarryTheOutfitNumber) {
  WriteSmallTree(folder_);
  const auto frontEnd = Construct();
  EXPECT_STREQ(frontEnd->outfits[0].name, "Overall");
  EXPECT_STREQ(frontEnd->outfits[0].colours[1].name, "Red");
  EXPECT_STREQ(frontEnd->outfits[0].colours[1].folder, "0\\red");
  EXPECT_STREQ(frontEnd->outfits[2].colours[0].folder, "2\\red");
  EXPECT_EQ(frontEnd->outfits[1].lastColour, 0);
  EXPECT_STREQ(frontEnd->figures[1].name, "Pair B");
  EXPECT_STREQ(frontEnd->figures[1].folder, "11");
}

TEST_F(CatalogueTest, VehiclesTakeTheirChoices) {
  WriteSmallTree(folder_);
  const auto frontEnd = Construct();
  const VehicleRecord& fox = frontEnd->vehicles[0];
  EXPECT_STREQ(fox.longName, "Desert Fox");
  EXPECT_EQ(fox.enabled, 1);
  EXPECT_EQ(fox.crash, 1);
  EXPECT_STREQ(fox.engines[1].name, "3.0D 6L");
  EXPECT_EQ(fox.engines[1].available, 1);
  EXPECT_EQ(fox.engines[1].weight, 1700);
  EXPECT_EQ(fox.engines[1].torque, 260);
  EXPECT_EQ(fox.engines[1].power, 150);
  EXPECT_EQ(fox.transmissions[1].value, 0);
  EXPECT_STREQ(fox.paints[0].folder, "YELLOW");
  EXPECT_STREQ(fox.paints[1].name, "Green");
  EXPECT_EQ(fox.frontDifferentials[2].available, 1);
  EXPECT_STREQ(fox.tyres[1].name, "Grabber");
  // Only the exact word enables.
  EXPECT_EQ(frontEnd->vehicles[1].enabled, 0);
  EXPECT_EQ(frontEnd->vehicles[1].crash, 0);
}

TEST_F(CatalogueTest, ATrophyNamingNoSinglePlayerTrackIsDropped) {
  WriteSmallTree(folder_);
  const auto frontEnd = Construct();
  const ChampionshipRecord& cup = frontEnd->championships[0];
  EXPECT_STREQ(cup.name, "Cup");
  EXPECT_EQ(cup.unlocked, 1);
  ASSERT_EQ(cup.trophyCount, 2);
  EXPECT_EQ(cup.trophies[0].terrain, 0);
  EXPECT_EQ(cup.trophies[0].track, 0);
  EXPECT_EQ(cup.trophies[0].timeOfDay, 1);
  // The time stays with its own trophy.
  EXPECT_EQ(cup.trophies[1].terrain, 1);
  EXPECT_EQ(cup.trophies[1].track, 0);
  EXPECT_EQ(cup.trophies[1].timeOfDay, 3);
  EXPECT_TRUE(frontEnd->ChampionshipAvailable(0));
  // Without trophies a championship is never available.
  EXPECT_EQ(frontEnd->championships[1].trophyCount, 0);
  EXPECT_FALSE(frontEnd->ChampionshipAvailable(1));
  frontEnd->championships[1].unlocked = 1;
  EXPECT_FALSE(frontEnd->ChampionshipAvailable(1));
  EXPECT_FALSE(frontEnd->ChampionshipAvailable(2));
  EXPECT_FALSE(frontEnd->ChampionshipAvailable(-1));
}

TEST_F(CatalogueTest, OptionsKeysAndMenuTexts) {
  WriteSmallTree(folder_);
  const auto frontEnd = Construct();
  EXPECT_STREQ(frontEnd->viewDistances[1].name, "Far");
  EXPECT_FLOAT_EQ(frontEnd->viewDistances[0].farPlane, 1000.5f);
  EXPECT_STREQ(frontEnd->weathers[6].name, "Fog");
  const uint8_t weatherRatings[] = {0, 0, 0, 1, 2, 3, 2};
  for (int i = 0; i < WEATHER_CAPACITY; ++i) EXPECT_EQ(frontEnd->weathers[i].rating, weatherRatings[i]);
  const uint8_t timeRatings[] = {1, 0, 1, 2};
  for (int i = 0; i < TIME_CAPACITY; ++i) EXPECT_EQ(frontEnd->times[i].rating, timeRatings[i]);
  EXPECT_STREQ(frontEnd->keyNames[1], "Escape");
  EXPECT_STREQ(frontEnd->keyNames[203], "Left");
  EXPECT_STREQ(frontEnd->keyNames[343], "Joy2 Button 32");
  EXPECT_STREQ(frontEnd->keyNames[2], "");
  EXPECT_EQ(frontEnd->lastGetText, 3);
  EXPECT_STREQ(frontEnd->getTexts[2], "");  // there but empty: the texts go on
  EXPECT_STREQ(frontEnd->getTexts[3], "Quit?");
  EXPECT_EQ(frontEnd->lastHeading, 1);
  EXPECT_EQ(frontEnd->messageCount, 3);
  EXPECT_STREQ(frontEnd->messages[2], "Closed.");
  EXPECT_EQ(frontEnd->lastButtonCaption, 4);
  EXPECT_STREQ(frontEnd->buttonCaptions[4], "Open");
  EXPECT_STREQ(frontEnd->version, "Test 1.0");
  EXPECT_STREQ(frontEnd->loadingTitle, "Loading");
  EXPECT_EQ(frontEnd->creditPictureCount, 3);
  for (int i = 0; i < KEY_BINDING_COUNT; ++i) {
    EXPECT_EQ(frontEnd->keyBindings.code[i], kDefaultKeyBindings.code[i]);
  }
}

// Every table full and more: lists, numbered sections and texts are cut at
// their capacity and width (AddressSanitizer watches the writes).
TEST_F(CatalogueTest, OverlongListsSectionsAndTextsAreCut) {
  WriteSmallTree(folder_);
  const std::string longText(300, 'w');
  folder_.Write("Cfg/Options.cfg", std::string("[Options]\r\n") + NumberedList("Reality", "r", 9) +
                                        NumberedList("DetailIns", "far-away-distance-", 8) +
                                        NumberedList("DetailInsN", "", 8) +
                                        NumberedList("Color", "c", 14) +
                                        NumberedList("Check", "k", 3) +
                                        NumberedList("Weather", "w", 9) +
                                        NumberedList("Time", "t", 6) + "Measure=" + longText + "\r\n");
  folder_.Write("Terrain/Single/alpha/terrain.cfg",
                "[Terrain]\r\nTerrainName=" + longText + "\r\n" + NumberedList("Trophies", "t", 20) +
                    NumberedList("TrophiesType", "Trophy", 20) + NumberedList("Lengths", "", 20) +
                    NumberedList("Weathers", "weather-name-that-runs-on-", 9));
  std::string vehicles, outfits, championships, menu = "[GetText]\r\n";
  for (int i = 0; i < 12; ++i) {
    vehicles += "[Car" + std::to_string(i) + "]\r\nName=" + longText + "\r\nLongName=Car\r\n" +
                NumberedList("Engine", "e", 7) + NumberedList("Weight", "", 7) +
                NumberedList("Transmission", "g", 4) + NumberedList("Color", "p", 12) +
                NumberedList("DirName", "d", 12) + NumberedList("FrontDifferentials", "f", 4) +
                NumberedList("RearDifferentials", "r", 4) + NumberedList("Tires", "t", 7);
    outfits += "[Cloth" + std::to_string(i) + "]\r\nCloth=o\r\n" + NumberedList("Colors", "c", 7) +
               NumberedList("DirName", "folder-name-of-this-colour-", 7);
  }
  for (int i = 0; i < 17; ++i) {
    championships += "[ChampionShip" + std::to_string(i) + "]\r\nName=c\r\n" +
                     NumberedList("Trophies", "x", 19) + NumberedList("Times", "", 19);
  }
  for (int i = 0; i < 12; ++i) menu += "Text" + std::to_string(i) + "=" + longText + "\r\n";
  menu += "[Heads]\r\n";
  for (int i = 0; i < 12; ++i) menu += "Head" + std::to_string(i) + "=" + longText + "\r\n";
  menu += "[Words]\r\n";
  for (int i = 0; i < 22; ++i) menu += "Error" + std::to_string(i) + "=" + longText + "\r\n";
  menu += NumberedList("Buttons", "button", 10) + "[Version]\r\nVersion=" + longText +
          "\r\nLoading=" + longText + "\r\n";
  folder_.Write("Cfg/Vehicle.cfg", vehicles);
  folder_.Write("Cfg/Driver.cfg", "[Driver]\r\n" + NumberedList("Sex", "s", 12) + outfits);
  folder_.Write("Cfg/Championships.cfg", championships);
  folder_.Write("Cfg/Menu.cfg", menu);
  folder_.Write("Cfg/Keys.cfg", "[Keys]\r\nKey5=" + longText + "\r\n");
  for (int i = 0; i < 24; ++i) {
    folder_.Write("Terrain/Multi/net" + std::to_string(100 + i) + "/terrain.cfg",
                  "[Terrain]\r\nTrophies=a\r\n");
  }

  const auto frontEnd = Construct();
  EXPECT_FALSE(gFatalPending);
  EXPECT_EQ(frontEnd->lastReality, OPTION_LIST_CAPACITY - 1);
  EXPECT_EQ(frontEnd->lastViewDistance, OPTION_LIST_CAPACITY - 1);
  EXPECT_STREQ(frontEnd->viewDistances[4].name, "far-away-distance-4");
  EXPECT_EQ(frontEnd->lastColourDepth, COLOUR_DEPTH_CAPACITY - 1);
  EXPECT_EQ(frontEnd->lastCheck, CHECK_CAPACITY - 1);
  EXPECT_EQ(frontEnd->lastWeather, WEATHER_CAPACITY - 1);
  EXPECT_EQ(frontEnd->lastTime, TIME_CAPACITY - 1);
  EXPECT_EQ(std::strlen(frontEnd->measures[0]), NAME_SIZE - 1u);
  EXPECT_EQ(std::strlen(frontEnd->keyNames[5]), NAME_SIZE - 1u);

  // 2 single-player terrains leave room for 19 of the 24 network folders,
  // of which the listing holds 25 at most.
  EXPECT_EQ(frontEnd->lastNetTerrain, TERRAIN_CAPACITY - 2 - 1);
  const TerrainRecord& alpha = frontEnd->terrains[0];
  EXPECT_EQ(std::strlen(alpha.name), NAME_SIZE - 1u);
  EXPECT_EQ(alpha.lastTrack, TRACK_CAPACITY - 1);
  EXPECT_EQ(alpha.tracks[15].length, 15);
  EXPECT_EQ(alpha.lastWeather, WEATHER_CAPACITY - 1);
  EXPECT_EQ(std::strlen(alpha.weathers[6]), TERRAIN_WEATHER_SIZE - 1u);

  EXPECT_EQ(frontEnd->lastVehicle, VEHICLE_CAPACITY - 1);
  const VehicleRecord& last = frontEnd->vehicles[VEHICLE_CAPACITY - 1];
  EXPECT_EQ(std::strlen(last.name), NAME_SIZE - 1u);
  EXPECT_EQ(last.lastEngine, ENGINE_CAPACITY - 1);
  EXPECT_EQ(last.lastTransmission, TRANSMISSION_CAPACITY - 1);
  EXPECT_EQ(last.lastPaint, PAINT_CAPACITY - 1);
  EXPECT_EQ(last.lastFrontDifferential, DIFFERENTIAL_CAPACITY - 1);
  EXPECT_EQ(last.lastRearDifferential, DIFFERENTIAL_CAPACITY - 1);
  EXPECT_EQ(last.lastTyre, TYRE_CAPACITY - 1);

  EXPECT_EQ(frontEnd->lastSex, DRIVER_LIST_CAPACITY - 1);
  EXPECT_EQ(frontEnd->lastOutfit, OUTFIT_CAPACITY - 1);
  const OutfitRecord& outfit = frontEnd->outfits[OUTFIT_CAPACITY - 1];
  EXPECT_EQ(outfit.lastColour, OUTFIT_COLOUR_CAPACITY - 1);
  EXPECT_STREQ(outfit.colours[4].folder, "9\\folder-name-of-this-co");

  // Trophy names match no track of the tree: every slot is dropped.
  EXPECT_EQ(frontEnd->lastChampionship, CHAMPIONSHIP_CAPACITY - 1);
  EXPECT_EQ(frontEnd->championships[0].trophyCount, 0);
  EXPECT_FALSE(frontEnd->ChampionshipAvailable(0));

  EXPECT_EQ(frontEnd->lastGetText, GET_TEXT_CAPACITY - 1);
  EXPECT_EQ(std::strlen(frontEnd->getTexts[9]), GET_TEXT_SIZE - 1u);
  EXPECT_EQ(frontEnd->lastHeading, HEADING_CAPACITY - 1);
  EXPECT_EQ(std::strlen(frontEnd->headings[9]), MENU_TEXT_SIZE - 1u);
  EXPECT_EQ(frontEnd->messageCount, MESSAGE_CAPACITY);
  EXPECT_EQ(frontEnd->lastButtonCaption, BUTTON_CAPTION_CAPACITY - 1);
  EXPECT_EQ(std::strlen(frontEnd->version), VERSION_SIZE - 1u);
  EXPECT_EQ(std::strlen(frontEnd->loadingTitle), LOADING_TITLE_SIZE - 1u);
}

TEST_F(CatalogueTest, ALongNameBeyondSeventeenCharactersIsFatal) {
  WriteSmallTree(folder_);
  folder_.Write("Cfg/Vehicle.cfg",
                "[Car0]\r\nName=Fox\r\nLongName=Seventeen letters\r\n"
                "[Car1]\r\nName=Long\r\nLongName=Eighteen  letters!\r\n"
                "[Car2]\r\nName=After\r\nLongName=After\r\n");
  const auto frontEnd = Construct();
  EXPECT_TRUE(gFatalPending);
  EXPECT_STREQ(frontEnd->vehicles[0].longName, "Seventeen letters");
  EXPECT_EQ(frontEnd->lastVehicle, 0);
}

TEST(ResolutionHeight, IsTheNumberAfterTheX) {
  struct Case {
    const char* entry;
    int height;
  } const cases[] = {
      {"640x480", 480}, {"1024x768", 768}, {"800x600x32", 600}, {"1280", 480}, {"", 480},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolutionHeight(c.entry), c.height) << c.entry;
}

TEST(OptionValue, KeepsOnlyTheStoredSettings) {
  TempFolder folder("option-value", TempFolder::ENTER);
  WriteSmallTree(folder);
  const auto frontEnd = std::make_unique<FrontEnd>();
  for (int id : {0, 7, 15, 20, 64, 77, 78}) {
    ASSERT_NE(frontEnd->OptionValue(id), nullptr) << id;
    EXPECT_EQ(frontEnd->OptionValue(id), &frontEnd->optionValues[id]);
  }
  for (int id : {-1, 21, 36, 63, 65, 76, 79, 256}) EXPECT_EQ(frontEnd->OptionValue(id), nullptr) << id;
}

}  // namespace
