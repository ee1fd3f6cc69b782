// The lobby's player table on screen 21: the game's name and terrain above,
// then one row per occupied slot, in slot order, with the player's name, the
// vehicle and whether the player is ready. A slot freed in the middle of the
// table leaves no gap and hides nobody after it.

#include <cstring>
#include <string>

#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "race/net/NetLink.h"

namespace {

constexpr int kGlyphSet = 2;
constexpr float kDepth = 14.0f;
constexpr int kAlpha = 254;
constexpr float kRowY[LOBBY_SLOTS] = {-9.0f, 17.0f, 43.0f, 69.0f};
constexpr float kNameX = -190.0f;
constexpr float kVehicleX = -45.0f;
constexpr float kReadyEndX = 210.0f;  // the ready text ends here

}  // namespace

void FrontEnd::DrawLobbyTable() {
  const MenuScreen* screen = Screen();
  if (screen == nullptr) return;
  const std::string game = std::string(screen->fields[0].label) + " " + gNetGameInfo.gameName;
  DrawText(game.c_str(), -160.0f, -186.0f, 1, 320, kGlyphSet, kDepth, 255, 255, 255, kAlpha);
  const int t = gNetGameInfo.terrain;
  const bool knownTerrain = t <= singleTerrainCount + lastNetTerrain && t < TERRAIN_CAPACITY;
  const std::string terrain =
      std::string(screen->fields[1].label) + " " + (knownTerrain ? terrains[t].longName : "");
  DrawText(terrain.c_str(), -160.0f, -168.0f, 1, 320, kGlyphSet, kDepth, 255, 255, 255, kAlpha);

  int row = 0;
  for (const ClientRequest& player : gNetGameInfo.players) {
    if (player.playerId == LOBBY_FREE_SLOT) continue;
    const float y = kRowY[row++];
    char name[sizeof player.name + 1] = {};  // terminated whatever the record holds
    std::memcpy(name, player.name, sizeof player.name);
    DrawText(name, kNameX, y, 0, 0, kGlyphSet, kDepth, 255, 255, 255, kAlpha);
    const bool knownVehicle = player.vehicle <= lastVehicle && player.vehicle < VEHICLE_CAPACITY;
    DrawText(knownVehicle ? vehicles[player.vehicle].longName : "", kVehicleX, y, 0, 0, kGlyphSet, kDepth,
             255, 255, 255, kAlpha);
    const bool ready = player.ready != 0;
    DrawText(screen->readyTexts[ready ? 0 : 1], kReadyEndX, y, 2, 0, kGlyphSet, kDepth, ready ? 0 : 255,
             ready ? 255 : 0, 0, kAlpha);
  }
}
