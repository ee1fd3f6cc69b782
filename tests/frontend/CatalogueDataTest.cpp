// The generated sample catalogue through the FrontEnd constructor: every
// catalogue file is there and reads into what the sample data holds.

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "core/Files.h"
#include "race/GameLogic.h"

namespace {

TEST(CatalogueData, TheSampleCatalogueReadsWhole) {
  gFatalPending = false;
  const auto frontEnd = std::make_unique<FrontEnd>();
  ASSERT_FALSE(gFatalPending);

  ASSERT_EQ(frontEnd->lastSingleTerrain, 0);
  EXPECT_EQ(frontEnd->singleTerrainCount, 1);
  EXPECT_EQ(frontEnd->lastNetTerrain, -1);
  const TerrainRecord& moor = frontEnd->terrains[0];
  EXPECT_STREQ(moor.longName, "High Moor");
  EXPECT_EQ(moor.lastWeather, WEATHER_CAPACITY - 1);
  ASSERT_GE(moor.lastTrack, 3);
  const uint8_t kinds[] = {MODE_TROPHY, MODE_PRACTICE, MODE_TRAILSCOUT, MODE_TUTORIAL};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(moor.tracks[i].type, kinds[i]) << i;
    EXPECT_EQ(moor.tracks[i].enabled, 1) << i;
    // Every event has its configuration file.
    const std::string event = std::string(moor.folder) + "trophies/" + moor.tracks[i].name + ".cfg";
    DataFile* file = TryOpenFile(event.c_str(), FILE_READ);
    EXPECT_NE(file, nullptr) << event;
    CloseFile(file);
  }

  ASSERT_GE(frontEnd->lastVehicle, 1);
  const VehicleRecord& car = frontEnd->vehicles[0];
  EXPECT_STREQ(car.longName, "Desert Fox");
  EXPECT_EQ(car.enabled, 1);
  EXPECT_EQ(frontEnd->vehicles[1].enabled, 0);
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
  EXPECT_EQ(car.lastFrontDifferential, 2);
  EXPECT_EQ(car.lastTyre, 4);

  ASSERT_GE(frontEnd->lastOutfit, 0);
  EXPECT_EQ(std::strncmp(frontEnd->outfits[0].colours[0].folder, "0\\", 2), 0);
  EXPECT_EQ(frontEnd->lastFigure, 3);

  ASSERT_EQ(frontEnd->lastChampionship, 1);
  EXPECT_TRUE(frontEnd->ChampionshipAvailable(0));
  EXPECT_GT(frontEnd->championships[0].trophyCount, 1);
  EXPECT_EQ(frontEnd->championships[1].unlocked, 0);
  EXPECT_GT(frontEnd->championships[1].trophyCount, 0);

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
  EXPECT_EQ(frontEnd->messageCount, 10);
  EXPECT_STREQ(frontEnd->buttonCaptions[4], "Open");
  EXPECT_NE(frontEnd->version[0], '\0');
  EXPECT_GE(frontEnd->creditPictureCount, 1);
}

}  // namespace
