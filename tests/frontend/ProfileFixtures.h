// A small catalogue tree for the hand-over and profile tests: two
// single-player terrains ("alpha" with two events, "beta" with one), one
// network terrain with two, two vehicles, two outfits, two championships.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace profile_fixture {

inline void WriteTree(const TempFolder& folder) {
  folder.Write("Cfg/Chars.cfg", "[Reference]\r\n");
  folder.Write("Cfg/Options.cfg",
               "[Options]\r\nReality=Easy,Hard\r\nStereo=Normal\r\n3DSound=Off,On\r\n"
               "Resolution=640x480,800x600\r\nDetail=Low,High\r\nDetailIns=Near,Mid,Far\r\n"
               "DetailInsN=1000,2000,4000.5\r\nDetailRat=Easy\r\nDetailSus=Soft,Normal,Hard\r\n"
               "TxtSize=Full,Half\r\nFiltering=None,Bilinear\r\nShadow=Off,On\r\nColor=16,32\r\n"
               "Measure=Metric,Imperial\r\nCheck=Off,On\r\n"
               "Weather=Sun,Haze,Cloud,Drizzle,Rain,Storm,Fog\r\n"
               "Time=Morning,Noon,Evening,Night\r\n");
  folder.Write("Cfg/Keys.cfg", "[Keys]\r\nKey1=Escape\r\n");
  folder.Write("Cfg/Driver.cfg",
               "[Driver]\r\nSex=Man,Woman\r\n"
               "[Cloth0]\r\nCloth=Overall\r\nColors=Blue,Red\r\nDirName=blue,red\r\n"
               "[Cloth1]\r\nCloth=Jacket\r\nColors=Green\r\nDirName=green\r\n");
  folder.Write("Cfg/Vehicle.cfg",
               "[Car0]\r\nName=Fox\r\nLongName=Desert Fox\r\nCheck=ENABLE\r\nCrash=ENABLE\r\n"
               "Engine=2.5P 4L,3.0D 6L\r\nTransmission=Manual,Automatic\r\nTransmissionValue=1,0\r\n"
               "Color=Yellow,Green\r\nDirName=YELLOW,GREEN\r\n"
               "FrontDifferentials=Open,Manual,Automatic\r\nRearDifferentials=Open,Manual\r\n"
               "Tires=Universal,Grabber\r\n"
               "[Car1]\r\nName=Ridge\r\nLongName=Ridge Runner\r\nCheck=ENABLE\r\n"
               "Engine=V8 5L\r\nTransmission=Auto\r\nTransmissionValue=0\r\nColor=Red\r\n"
               "DirName=RED\r\nFrontDifferentials=Open\r\nRearDifferentials=Open\r\nTires=Mud\r\n");
  folder.Write("Cfg/Championships.cfg",
               "[ChampionShip0]\r\nName=Cup\r\nTrophies=ridge,valley\r\nTimes=1,2\r\n"
               "[ChampionShip1]\r\nName=Gold\r\nTrophies=walk\r\nTimes=3\r\n");
  folder.Write("Cfg/Menu.cfg", "[Version]\r\nVersion=Test 1.0\r\nLoading=Loading\r\n");
  folder.Write("Terrain/Single/alpha/terrain.cfg",
               "[Terrain]\r\nTerrainName=Alpha\r\nTerrainLongName=Alpha Hills\r\n"
               "Trophies=ridge,walk\r\nTrophiesType=Trophy,Practice\r\nWeathers=Sun,Rain\r\n");
  folder.Write("Terrain/Single/beta/terrain.cfg",
               "[Terrain]\r\nTerrainName=Beta\r\nTerrainLongName=Beta Vale\r\n"
               "Trophies=valley\r\nTrophiesType=Trophy\r\nWeathers=Fog\r\n");
  folder.Write("Terrain/Multi/gamma/terrain.cfg",
               "[Terrain]\r\nTerrainName=Gamma\r\nTerrainLongName=Gamma Pit\r\n"
               "Trophies=pit,rim\r\nGameMode=CatchUp,Other\r\nWeathers=Haze,Storm\r\n");
}

// Little-endian bytes built field by field, the reference the files are
// compared with.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes& I32(int32_t value) {
    for (int i = 0; i < 4; ++i) data.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    return *this;
  }
  Bytes& U16(uint16_t value) {
    data.push_back(uint8_t(value));
    data.push_back(uint8_t(value >> 8));
    return *this;
  }
  Bytes& U8(uint8_t value) {
    data.push_back(value);
    return *this;
  }
  // The text, then zeros to the width.
  Bytes& Text(const std::string& text, size_t width) {
    data.insert(data.end(), text.begin(), text.end());
    data.insert(data.end(), width - text.size(), 0);
    return *this;
  }
};

// The values of a profile of the small catalogue that the tests vary.
struct ProfileImage {
  int32_t singleTerrain = 1;
  int32_t reserved = 77;
  int32_t terrainTime[2] = {2, 3};
  int32_t terrainTrack[2] = {1, 0};
  int32_t terrainWeather[2] = {1, 0};
  int32_t singleVehicle = 1;
  int32_t netVehicle = 0;
  int32_t outfit = 1;
  std::string team = "Dust Devils";
  std::string player = "Ann";
  int32_t driverColour = 0;
  int32_t coDriverColour = 0;
  int32_t look1 = 0;  // person values: the figures of the Driver list
  int32_t look2 = 0;
  std::string coPlayer = "Bo";
  int32_t foxEngine = 1;
  int32_t foxRearSuspension = 2;
  int32_t options[25] = {1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 7, 1, 0, 4, 1, 2, 1, 0, 1, 0, 1, 1, 1, 1};
  uint8_t gameMode = 4;
  uint16_t firstKey = 30;
  int32_t inPlay = 1;
  int32_t stage0 = 2;
  uint8_t result0 = 3;
  uint8_t place0 = 1;
  std::string leader = "Leader";

  std::vector<uint8_t> Build() const {
    Bytes b;
    b.I32(singleTerrain).I32(reserved);
    for (int t = 0; t < 2; ++t) b.I32(terrainTime[t]).I32(terrainTrack[t]).I32(terrainWeather[t]);
    b.I32(singleVehicle).I32(netVehicle).I32(outfit);
    b.Text(team, 25).Text(player, 25).I32(1).I32(look1).I32(driverColour);
    b.Text(coPlayer, 25).I32(0).I32(look2).I32(coDriverColour);
    // Desert Fox: two engines, three front, two rear differentials, two tyres.
    b.Text("Sunday", 25).I32(foxEngine).U8(1).U8(1).I32(1).I32(1);
    b.I32(2).U8(1).U8(0).I32(1).U8(1).I32(0).U8(1);
    b.I32(foxRearSuspension).I32(0).I32(-1).I32(0);
    // Ridge Runner: one entry in every list.
    b.Text("Default", 25).I32(0).U8(1).I32(0).I32(0).I32(0).I32(0).I32(0);
    b.I32(1).I32(0).I32(-1).I32(0);
    for (int32_t value : options) b.I32(value);
    b.U8(gameMode).U8(0).U8(0).U8(0);
    b.U16(firstKey);
    for (int i = 1; i < 20; ++i) b.U16(uint16_t(100 + i));
    b.I32(inPlay).I32(1);
    b.I32(stage0).U8(1).I32(0);
    b.I32(0).U8(1).I32(0);
    b.U8(result0).U8(place0).I32(40).Text(leader, 25).I32(55).I32(0);
    for (int r = 1; r < 10; ++r) b.Text("", 25).I32(0).I32(0);
    b.U8(255).U8(255).I32(0);
    for (int r = 0; r < 10; ++r) b.Text("", 25).I32(0).I32(0);
    return b.data;
  }
};

}  // namespace profile_fixture
