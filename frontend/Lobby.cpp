// The front end's side of the network game's lobby: the host's set-up, the
// server search, the login, and the local player's record sent after every
// change. The host keeps the table through the link; a client takes lobby
// records only from the host it chose, and only those this machine can race.

#include <cstring>

#include "core/GameConfig.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "race/net/NetLink.h"

namespace {

enum : int {
  MESSAGE_SEND_FAILED = 0,   // a send failed or the host refused the login
  MESSAGE_SERVER_FAILED = 2, // the server socket could not be opened
  MESSAGE_NO_ANSWER = 5,     // the host did not answer the login
};
constexpr int kSearchReceives = 50;
constexpr int kLoginReceives = 100;
constexpr int kUpdateReceives = 50;
// Bounds the reads that empty a client's socket before its login: a
// loopback socket's buffer holds about 400 of the host's records.
constexpr int kStaleReceives = 1024;
constexpr uint32_t kMenuWaitMs = 100;  // per receive of the bounded loops
constexpr float kUnusedValue = 0.1f;   // written for the record's sake; nobody reads it

bool SameSender(const serverinfo& a, const serverinfo& b) {
  NetAddress x, y;
  return NetReadAddressRecord(a.hostAddress, &x) && NetReadAddressRecord(b.hostAddress, &y) &&
         x.ipv4 == y.ipv4;
}

bool FromHost(const serverinfo& received) {
  return std::memcmp(received.hostAddress, gNetGameInfo.hostAddress, sizeof received.hostAddress) == 0;
}

bool HostChoicesKnown(const ClientRequest& request, const void* context) {
  return static_cast<const FrontEnd*>(context)->KnownChoices(request);
}

}  // namespace

bool FrontEnd::FindNetworkTrack(uint8_t mode, int32_t* terrain, int32_t* track, bool resetTracks) {
  const int32_t last = singleTerrainCount + lastNetTerrain;
  for (int32_t t = singleTerrainCount; t <= last && t < TERRAIN_CAPACITY; ++t) {
    TerrainRecord& record = terrains[t];
    if (resetTracks) record.currentTrack = 0;
    for (int32_t c = 0; c <= record.lastTrack && c < TRACK_CAPACITY; ++c) {
      if (record.tracks[c].type != mode) continue;
      *terrain = t;
      *track = c;
      return true;
    }
  }
  return false;
}

void FrontEnd::ChooseNetworkTrack() {
  int32_t t = 0, c = 0;
  if (!FindNetworkTrack(gameMode, &t, &c, true)) return;
  currentNetTerrain = t;
  terrains[t].currentTrack = c;
}

void FrontEnd::HostGame() {
  if (isHost != 0) return;
  if (!gNetLink.OpenServer()) {
    ShowMessage(MESSAGE_SERVER_FAILED);
    return;
  }
  gNetLink.SetChoiceCheck(HostChoicesKnown, this);
  int32_t t = 0, c = 0;
  // Without a track of the mode the previous terrain and track stay.
  if (FindNetworkTrack(gameMode, &t, &c, false)) {
    currentNetTerrain = t;
    terrains[t].currentTrack = c;
    gNetGameInfo.terrain = static_cast<uint8_t>(t);
    gNetGameInfo.track = static_cast<uint8_t>(c);
    const int32_t lastWeather = terrains[t].lastWeather;
    if (gNetGameInfo.weather > lastWeather) gNetGameInfo.weather = static_cast<uint8_t>(lastWeather < 0 ? 0 : lastWeather);
  }
  CopyName(gNetGameInfo.gameName, netGameName);
  std::memset(gNetGameInfo.gameName2, 0, sizeof gNetGameInfo.gameName2);
  std::memcpy(gNetGameInfo.gameName2, gNetGameInfo.gameName, sizeof gNetGameInfo.gameName);
  gNetGameInfo.gameMode = gameMode;
  gNetGameInfo.actualNumberOfPlayers = 0;
  gNetGameInfo.unused01 = kUnusedValue;
  gNetGameInfo.command = SERVER_INFO;
  for (ClientRequest& player : gNetGameInfo.players) {
    player.playerId = LOBBY_FREE_SLOT;
    player.ready = 0;
  }
  gNetLink.SetServerPacket(gNetGameInfo);
  localRequest.playerId = LOBBY_FREE_SLOT;
  localRequest.requestCode = REQUEST_HOST_ENTRY;
  gNetLink.HandleRequest(localRequest);
  gNetGameInfo = gNetLink.GetServerPacket();
  isHost = 1;
  localPlayerId = 0;
  gNetGameInfo.players[0].ready = 0;
}

void FrontEnd::FillLocalChoices(ClientRequest& record) const {
  CopyName(record.name, playerName);
  const int32_t v = currentNetVehicle;
  record.vehicle = static_cast<uint8_t>(v);
  const bool hasOutfit = outfit >= 0 && outfit <= lastOutfit && outfit < OUTFIT_CAPACITY;
  record.outfitColour = static_cast<uint8_t>(hasOutfit ? outfits[outfit].driverColour : 0);
  if (v >= 0 && v <= lastVehicle && v < VEHICLE_CAPACITY) {
    record.paint = static_cast<uint8_t>(vehicles[v].currentPaint);
    record.engine = static_cast<uint8_t>(vehicles[v].currentEngine);
  }
}

bool FrontEnd::SearchServers() {
  serverCount = 0;
  for (int i = 0; i < kSearchReceives; ++i) {
    if (!gNetLink.ClientReceiveStore(kMenuWaitMs)) continue;
    serverinfo heard;
    gNetLink.GetReceivedServerInfo(&heard);
    if (heard.command != SERVER_INFO) continue;
    bool listed = false;
    for (int s = 0; s < serverCount; ++s) listed = listed || SameSender(servers[s], heard);
    if (!listed && serverCount < SERVER_LIST_CAPACITY) servers[serverCount++] = heard;
  }
  if (serverCount == 0) return false;
  MenuScreen& list = screens[SCREEN_SERVERS];
  for (int r = 0; r < SERVER_LIST_CAPACITY; ++r) {
    const int i = list.defaultButtons + r;
    if (i < 0 || i >= MENU_ITEM_CAPACITY) break;
    MenuItem& item = list.items[i];
    item.selectable = r < serverCount ? 1 : 0;
    CopyName(item.caption, r < serverCount ? servers[r].gameName : list.emptyText);
  }
  return true;
}

uint8_t FrontEnd::JoinServer() {
  localPlayerId = -1;
  if (clientOpen == 0 || chosenServer < 0 || chosenServer >= serverCount ||
      chosenServer >= SERVER_LIST_CAPACITY) {
    return LOBBY_FREE_SLOT;
  }
  const serverinfo& chosen = servers[chosenServer];
  if (!RaceableRecord(chosen)) {
    LogPrint("FrontEnd: the chosen game names what this catalogue lacks\n");
    ShowMessage(MESSAGE_SEND_FAILED);
    return LOBBY_FREE_SLOT;
  }
  gNetGameInfo = chosen;
  gameMode = chosen.gameMode;
  FillLocalChoices(localRequest);
  localRequest.ready = 0;
  localRequest.playerId = LOBBY_FREE_SLOT;
  localRequest.requestCode = REQUEST_LOGIN;
  gNetLink.SetServerAddress(gNetGameInfo.hostAddress);
  // The host announces every 30 ms and nothing read this socket while the
  // list was shown: those records would use up the answer's receives, and a
  // full socket buffer would drop the answer itself.
  serverinfo answer;
  for (int i = 0; i < kStaleReceives && gNetLink.ClientReceive(&answer, 0); ++i) {
  }
  if (!gNetLink.SendRequest(localRequest)) {
    ShowMessage(MESSAGE_SEND_FAILED);
    return LOBBY_FREE_SLOT;
  }
  bool answered = false;
  for (int i = 0; i < kLoginReceives && !answered; ++i) {
    answered = gNetLink.ClientReceive(&answer, kMenuWaitMs) && FromHost(answer) && answer.command != SERVER_INFO;
  }
  if (!answered) {
    ShowMessage(MESSAGE_NO_ANSWER);
    return LOBBY_FREE_SLOT;
  }
  const int id = answer.addressedSlot;
  // Slot 0 is the host's: a client's id is 1..3 and the answer's table holds it.
  const bool accepted = (answer.command == SERVER_LOGIN_ACCEPTED || answer.command == SERVER_LOGIN_ACCEPTED_ALT) &&
                        id >= 1 && id < LOBBY_SLOTS && answer.players[id].playerId == id && RaceableRecord(answer);
  if (!accepted) {
    ShowMessage(MESSAGE_SEND_FAILED);
    return LOBBY_FREE_SLOT;
  }
  localPlayerId = id;
  gameMode = answer.gameMode;
  gNetGameInfo = answer;
  return static_cast<uint8_t>(id);
}

void FrontEnd::UpdatePlayerRecord(bool fill) {
  const int k = localPlayerId;
  if (k < 0 || k >= LOBBY_SLOTS) return;
  if (fill) {
    FillLocalChoices(gNetGameInfo.players[k]);
    localRequest = gNetGameInfo.players[k];
  }
  localRequest.requestCode = REQUEST_CHANGED_DATA;
  localRequest.playerId = static_cast<uint8_t>(k);
  if (isHost != 0) {
    gNetLink.SetServerPacket(gNetGameInfo);
    if (!gNetLink.HandleRequest(localRequest)) ShowMessage(MESSAGE_SEND_FAILED);
    gNetGameInfo = gNetLink.GetServerPacket();
    return;
  }
  if (clientOpen == 0) return;
  if (!gNetLink.SendRequest(localRequest)) {
    ShowMessage(MESSAGE_SEND_FAILED);
    return;
  }
  serverinfo answer;
  for (int i = 0; i < kUpdateReceives; ++i) {
    if (!gNetLink.ClientReceive(&answer, kMenuWaitMs) || !FromHost(answer) || answer.command == SERVER_INFO) continue;
    if (answer.command == SERVER_TABLE_CHANGED && answer.addressedSlot == k && RaceableRecord(answer)) {
      gNetGameInfo = answer;
      gameMode = answer.gameMode;
    } else {
      // The host's start or closing may come before its answer: taken as
      // the lobby exchange takes it, never lost here.
      TakeHostRecord(answer);
    }
    return;
  }
}
