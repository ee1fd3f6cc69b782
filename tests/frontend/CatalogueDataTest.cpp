// The generated sample catalogue through the FrontEnd constructor: every
// catalogue file is there and reads into what the sample data holds, and
// the files each entry names are there: events, vehicles, network maps.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/ImageLoader.h"
#include "core/Files.h"
#include "race/GameLogic.h"

namespace {

bool Present(const std::string& path) {
  DataFile* file = TryOpenFile(path.c_str(), FILE_READ);
  CloseFile(file);
  return file != nullptr;
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  DataFile* file = TryOpenFile(path.c_str(), FILE_READ);
  if (file == nullptr) return {};
  std::vector<uint8_t> bytes(file->Size());
  bytes.resize(file->Read(bytes.data(), bytes.size()));
  CloseFile(file);
  return bytes;
}

std::string Underscored(std::string text) {
  for (char& c : text) c = c == ' ' ? '_' : c;
  return text;
}

TEST(CatalogueData, TheSampleCatalogueReadsWhole) {
  gFatalPending = false;
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_FALSE(gFatalPending);

  ASSERT_EQ(frontEnd->lastSingleTerrain, 1);
  EXPECT_EQ(frontEnd->singleTerrainCount, 2);
  const char* const longNames[] = {"High Moor", "Slate Vale"};
  for (int t = 0; t <= frontEnd->lastSingleTerrain; ++t) {
    const TerrainRecord& terrain = frontEnd->terrains[t];
    SCOPED_TRACE(terrain.folder);
    EXPECT_STREQ(terrain.longName, longNames[t]);
    EXPECT_EQ(terrain.lastWeather, WEATHER_CAPACITY - 1);
    // Three trophies and one event of every other single-player kind, each
    // with its configuration naming a spline and course files that are there.
    const uint8_t kinds[] = {MODE_TROPHY, MODE_PRACTICE, MODE_TRAILSCOUT, MODE_TUTORIAL, MODE_TROPHY, MODE_TROPHY};
    ASSERT_EQ(terrain.lastTrack, 5);
    for (int i = 0; i <= terrain.lastTrack; ++i) {
      EXPECT_EQ(terrain.tracks[i].type, kinds[i]) << i;
      EXPECT_EQ(terrain.tracks[i].enabled, 1) << i;
      EXPECT_NE(terrain.tracks[i].longName[0], '\0') << i;
      EXPECT_GT(terrain.tracks[i].length, 0) << i;
      const std::string event = std::string(terrain.folder) + "trophies/" + terrain.tracks[i].name + ".cfg";
      const std::vector<uint8_t> bytes = ReadWhole(event);
      const std::string text(bytes.begin(), bytes.end());
      for (const char* key : {"Spline=", "DrawTrophy=", "PhyTrophy="}) {
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << event << " " << key;
        const size_t from = at + std::strlen(key);
        const std::string named = text.substr(from, text.find_first_of("\r\n", from) - from);
        EXPECT_TRUE(Present(std::string(terrain.folder) + named)) << event << " " << named;
      }
    }
  }

  ASSERT_EQ(frontEnd->lastVehicle, 1);
  const VehicleRecord& car = frontEnd->vehicles[0];
  EXPECT_STREQ(car.longName, "Desert Fox");
  bool tutorialEngine = false, yellow = false, manual = false, automatic = false;
  for (int i = 0; i <= car.lastEngine; ++i) tutorialEngine |= !std::strcmp(car.engines[i].name, "2.5P 4L");
  for (int i = 0; i <= car.lastPaint; ++i) yellow |= !std::strcmp(car.paints[i].folder, "YELLOW");
  for (int i = 0; i <= car.lastTransmission; ++i) {
    manual |= car.transmissions[i].value != 0;
    automatic |= car.transmissions[i].value == 0;
  }
  EXPECT_TRUE(tutorialEngine);
  EXPECT_TRUE(yellow);
  EXPECT_TRUE(manual && automatic);
  // A new profile takes each vehicle's first transmission: the automatic,
  // so that a newcomer's car moves off on the throttle.
  for (int v = 0; v <= frontEnd->lastVehicle; ++v) {
    EXPECT_EQ(frontEnd->vehicles[v].transmissions[0].value, 0) << frontEnd->vehicles[v].longName;
  }
  EXPECT_EQ(car.lastFrontDifferential, 2);
  EXPECT_EQ(car.lastTyre, 4);
  EXPECT_STREQ(frontEnd->vehicles[1].longName, "Ridge Runner");
  EXPECT_EQ(frontEnd->vehicles[1].lastEngine, 1);
  EXPECT_GT(frontEnd->vehicles[1].engines[1].torque, frontEnd->vehicles[1].engines[0].torque);
  EXPECT_GT(frontEnd->vehicles[1].engines[0].weight, car.engines[0].weight);
  // Both vehicles drivable, each with its folders in both race modes: the
  // setup, every engine's setup and sounds, every paint.
  for (int v = 0; v <= 1; ++v) {
    const VehicleRecord& vehicle = frontEnd->vehicles[v];
    EXPECT_EQ(vehicle.enabled, 1) << v;
    for (const char* mode : {"/single/", "/multi/"}) {
      const std::string folder = "car/" + Underscored(vehicle.longName) + mode;
      EXPECT_TRUE(Present(folder + "carsetup.cfg")) << folder;
      EXPECT_TRUE(Present(folder + "jeep.tor")) << folder;
      for (int e = 0; e <= vehicle.lastEngine; ++e) {
        const std::string engine = Underscored(vehicle.engines[e].name);
        EXPECT_TRUE(Present(folder + "engines/" + engine + "/enginesetup.cfg")) << folder << engine;
        EXPECT_TRUE(Present(folder + "engines/" + engine + "/Nyomatek.fv")) << folder << engine;
        EXPECT_TRUE(Present(folder + "Engines/" + engine + "/Sounds/cab4.snd")) << folder << engine;
      }
      for (int p = 0; p <= vehicle.lastPaint; ++p) {
        EXPECT_TRUE(Present(folder + "txt/" + vehicle.paints[p].folder + "/t9.tex")) << folder << p;
      }
    }
  }

  ASSERT_GE(frontEnd->lastOutfit, 0);
  EXPECT_EQ(std::strncmp(frontEnd->outfits[0].colours[0].folder, "0\\", 2), 0);
  // The figure list holds the looks a person wears, not pairs of figures.
  EXPECT_EQ(frontEnd->lastSex, 1);
  EXPECT_EQ(frontEnd->lastFigure, 3);
  for (int i = 0; i <= frontEnd->lastFigure; ++i) {
    EXPECT_EQ(std::strstr(frontEnd->figures[i].name, " and "), nullptr) << frontEnd->figures[i].name;
    EXPECT_NE(frontEnd->figures[i].folder[0], '\0') << i;
  }

  // The cup runs the three trophies at three times of day; the second
  // championship waits locked.
  ASSERT_EQ(frontEnd->lastChampionship, 1);
  EXPECT_TRUE(frontEnd->ChampionshipAvailable(0));
  const ChampionshipRecord& cup = frontEnd->championships[0];
  ASSERT_EQ(cup.trophyCount, 3);
  for (int i = 0; i < 3; ++i) {
    const TrophySlot& trophy = cup.trophies[i];
    EXPECT_EQ(trophy.terrain, 0) << i;
    EXPECT_EQ(frontEnd->terrains[trophy.terrain].tracks[trophy.track].type, MODE_TROPHY) << i;
    for (int j = 0; j < i; ++j) {
      EXPECT_NE(cup.trophies[i].track, cup.trophies[j].track) << i << j;
      EXPECT_NE(cup.trophies[i].timeOfDay, cup.trophies[j].timeOfDay) << i << j;
    }
  }
  EXPECT_EQ(frontEnd->championships[1].unlocked, 0);
  EXPECT_FALSE(frontEnd->ChampionshipAvailable(1));
  EXPECT_GT(frontEnd->championships[1].trophyCount, 0);

  // The network terrain: a track per network mode, each with its map picture
  // and the plinth model its lobby preview loads.
  ASSERT_EQ(frontEnd->lastNetTerrain, 0);
  const TerrainRecord& net = frontEnd->terrains[frontEnd->singleTerrainCount];
  EXPECT_STREQ(net.longName, "Moor Cross");
  EXPECT_EQ(net.lastWeather, WEATHER_CAPACITY - 1);
  const uint8_t modes[] = {MODE_OFF_ROAD_RALLY, MODE_KING_OF_THE_HILL, MODE_FIRST_TO_POINT, MODE_DESTRUCTION,
                           MODE_CATCHUP};
  ASSERT_EQ(net.lastTrack, 4);
  std::vector<std::vector<uint8_t>> maps;
  for (int i = 0; i <= net.lastTrack; ++i) {
    EXPECT_EQ(net.tracks[i].type, modes[i]) << i;
    EXPECT_EQ(net.tracks[i].enabled, 0) << i;
    EXPECT_NE(net.tracks[i].longName[0], '\0') << i;
    maps.push_back(ReadWhole(std::string(net.picture) + net.tracks[i].name + ".32a"));
    EXPECT_EQ(maps.back().size(), size_t{RAW32_LARGE_BYTES}) << net.tracks[i].name;
    for (size_t j = 0; j + 1 < maps.size(); ++j) EXPECT_NE(maps[j], maps.back()) << i << j;
    const std::string plinth = std::string(net.folder) + "MenuObj\\" + net.tracks[i].name + "\\";
    for (const char* file : {"verticle.dat", "faces.dat", "norms.dat", "fnorms.dat", "mapcoord.dat", "textures.dat"}) {
      EXPECT_TRUE(Present(plinth + file)) << plinth << file;
    }
  }
  EXPECT_TRUE(Present(std::string(net.folder) + "demo1.height"));

  EXPECT_STREQ(frontEnd->checks[0], "Off");
  EXPECT_STREQ(frontEnd->checks[1], "On");
  EXPECT_EQ(frontEnd->lastTime, 3);
  EXPECT_STREQ(frontEnd->times[0].name, "Morning");
  for (int i = 0; i <= frontEnd->lastResolution; ++i) {
    EXPECT_NE(std::strchr(frontEnd->resolutions[i], 'x'), nullptr) << frontEnd->resolutions[i];
  }
  for (int i = 0; i <= frontEnd->lastViewDistance; ++i) {
    EXPECT_GT(frontEnd->viewDistances[i].farPlane, 0.0f);
    EXPECT_LE(frontEnd->viewDistances[i].farPlane, 18432.0f);
  }
  EXPECT_STREQ(frontEnd->keyNames[30], "A");
  EXPECT_STREQ(frontEnd->keyNames[51], ",");
  EXPECT_STREQ(frontEnd->keyNames[257], "Joy1 X+");
  EXPECT_STREQ(frontEnd->keyNames[291], "Joy1 Button 12");
  EXPECT_EQ(frontEnd->messageCount, 12);
  EXPECT_STREQ(frontEnd->messages[10], "The replay could not be read.");
  EXPECT_NE(std::strstr(frontEnd->messages[11], "host"), nullptr) << frontEnd->messages[11];
  // The join shows message 0 when the host refuses and 5 when it is silent.
  EXPECT_NE(std::strstr(frontEnd->messages[0], "refused"), nullptr) << frontEnd->messages[0];
  EXPECT_NE(std::strstr(frontEnd->messages[5], "did not answer"), nullptr) << frontEnd->messages[5];
  EXPECT_STREQ(frontEnd->buttonCaptions[4], "Open");
  EXPECT_NE(frontEnd->version[0], '\0');
  EXPECT_GE(frontEnd->creditPictureCount, 1);
}

}  // namespace
