// The sample network terrain's events as a host alone with its computer
// players loads them: the network car and the event in gGameConfig, one
// human of four players in gNetGameInfo, two laps of a rally and a frag
// limit of 5 (the rest as zero).
#pragma once

#include <cstring>
#include <string>

#include "core/GameConfig.h"
#include "race/net/NetLink.h"

namespace network_host {

inline void Configure(const std::string& track, int mode) {
  std::memset(&gGameConfig, 0, sizeof gGameConfig);
  std::memset(&gNetGameInfo, 0, sizeof gNetGameInfo);
  CopyName(gGameConfig.carName, "Desert_Fox/multi");
  CopyName(gGameConfig.engineName, "2.5P_4L");
  CopyName(gGameConfig.colourName, "green");
  CopyName(gGameConfig.playerName, "Ann");
  CopyName(gGameConfig.trackConfigPath, ("terrain/multi/moorcross/trophies/" + track + ".cfg").c_str());
  gGameConfig.automaticClutch = 1;
  gGameConfig.gameModeType = static_cast<uint8_t>(mode);
  gGameConfig.farPlane = 2000.0f;
  gGameConfig.multiCar = 1;
  gGameConfig.isHost = 1;
  gNetGameInfo.actualNumberOfPlayers = 1;
  gNetGameInfo.maxPlayers = 4;
  gNetGameInfo.rallyLaps = 2;
  gNetGameInfo.fragLimit = 5;
}

}  // namespace network_host
