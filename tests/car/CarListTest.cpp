// The car list, the start grid and unloading with the autosave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CarTestCar.h"
#include "support/TempFolder.h"

namespace {

class CarListTest : public cartest::RaceCarTest {};

TEST_F(CarListTest, AddsUpTo64CarsAndUnloadsThemAll) {
  while (gCarList.count < CARLIST_CAPACITY) ASSERT_NE(gCarList.Add("car"), nullptr);
  EXPECT_EQ(gCarList.Add("car"), nullptr);
  EXPECT_EQ(gCarList.count, CARLIST_CAPACITY);
  gCarList.UnloadAll();
  EXPECT_EQ(gCarList.count, 0);
  EXPECT_EQ(gCarList.cars[0], nullptr);
  gCarList.UnloadAll();  // empty: only the count
  EXPECT_EQ(gCarList.count, 0);
}

TEST_F(CarListTest, UnloadLeavesEveryMemberEmpty) {
  car->body.AddVertex(1.0f, 2.0f, 3.0f);
  car->shadowQuad.AddVertex(0.0f, 0.0f, 0.0f);
  car->ghostPlayer.mesh.AddVertex(0.0f, 0.0f, 0.0f);
  car->ghostRecorder.mesh.AddVertex(0.0f, 0.0f, 0.0f);
  car->shadow = new CarShadow(32);
  car->Unload();
  EXPECT_EQ(car->body.vertexCount, 0);
  EXPECT_EQ(car->shadowQuad.vertexCount, 0);
  EXPECT_EQ(car->ghostPlayer.mesh.vertexCount, 0);
  EXPECT_EQ(car->ghostRecorder.mesh.vertexCount, 0);
  EXPECT_EQ(car->shadow, nullptr);
  EXPECT_EQ(car->hud, nullptr);
  // A second unload (and the list's) frees nothing twice.
  car->Unload();
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(CarListTest, AFailedAutosaveKeepsThePreviousOne) {
  TempFolder folder("car_autosave", TempFolder::ENTER);
  std::filesystem::create_directories("saved");
  { std::ofstream("saved/AUTOSAVE.rpl", std::ios::binary) << "previous race"; }
  PlatformForgetDirectories();
  struct Case {
    const char* name;
    int multiCar;
    int gameMode;
    int isLocal;
  };
  const Case cases[] = {
      {"single player", 0, MODE_TROPHY, 1},
      {"network race", 1, MODE_TROPHY, 1},
      {"replay mode", 0, MODE_REPLAY, 1},
      {"other car", 0, MODE_TROPHY, 0},
  };
  // The one case that saves fails at its first write; the others save nothing.
  PlatformSetSaveFault(SAVE_FAULT_WRITE, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMultiCar = c.multiCar;
    gGameLogic.gameMode = c.gameMode;
    car->isLocal = c.isLocal;
    car->replay.state = REPLAY_RECORDING;
    car->Unload();
    EXPECT_EQ(ReadAll("saved/AUTOSAVE.rpl"), "previous race");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("saved")) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left";
  }
  PlatformSetSaveFault(SAVE_FAULT_NONE);
  gMultiCar = 0;
  gGameLogic.gameMode = MODE_TROPHY;
  // The single-player unload stopped the recording and saved it: a replay
  // without blocks is its set-up and its record.
  car->replay.state = REPLAY_RECORDING;
  car->isLocal = 1;
  car->Unload();
  EXPECT_EQ(car->replay.state, REPLAY_IDLE);
  EXPECT_EQ(ReadAll("saved/AUTOSAVE.rpl").size(), 3456u);
}

TEST_F(CarListTest, PlaceAtStartPutsTheMapCentreAtTheGridOrigin) {
  RaceCar* other = AddCar();
  ASSERT_NE(other, nullptr);
  car->PlaceAtStart(128.0f, 128.0f, 0.5f);
  other->physics.PlaceCar(0.0f, 0.0f, 0.6f * other->physics.pointsRadius, 0.5f);
  EXPECT_FLOAT_EQ(car->physics.position.x, other->physics.position.x);
  EXPECT_FLOAT_EQ(car->physics.position.y, other->physics.position.y);
  EXPECT_FLOAT_EQ(car->physics.position.z, other->physics.position.z);
  car->PlaceAtStart(130.0f, 127.0f, 0.0f);
  EXPECT_FLOAT_EQ(car->physics.position.x - other->physics.position.x, 6.0f);
}

TEST_F(CarListTest, StartRaceStartsTheCountdownAndTheHostsPhysics) {
  struct Case {
    int multiCar;
    uint8_t isHost;
    int32_t hold;
  };
  const Case cases[] = {{0, 0, 500}, {1, 0, 500}, {1, 1, -1}};
  for (const Case& c : cases) {
    gMultiCar = c.multiCar;
    gGameConfig.isHost = c.isHost;
    gStartCountdown = -1;
    car->physics.collisionHold = 500;
    car->StartRace();
    EXPECT_EQ(gStartCountdown, 0);
    EXPECT_EQ(car->physics.collisionHold, c.hold);
  }
}

}  // namespace
