// Placeholders for the front end's lobby operations: no server can be
// hosted (message 2), a search hears no server, a login is never granted,
// player records go nowhere and the lobby draws no player table.

#include "frontend/FrontEnd.h"
#include "pending/Pending.h"

namespace {
constexpr int MESSAGE_SERVER_FAILED = 2;
}

void FrontEnd::HostGame() {
  PENDING_NOTICE("lobby");
  if (isHost == 0) ShowMessage(MESSAGE_SERVER_FAILED);
}
void FrontEnd::ChooseNetworkTrack() { PENDING_NOTICE("lobby"); }
bool FrontEnd::SearchServers() {
  PENDING_NOTICE("lobby");
  serverCount = 0;
  return false;
}
uint8_t FrontEnd::JoinServer() {
  PENDING_NOTICE("lobby");
  localPlayerId = -1;
  return 255;
}
void FrontEnd::UpdatePlayerRecord(bool fill) { PENDING_NOTICE("lobby"); }
void FrontEnd::DrawLobbyTable() { PENDING_NOTICE("lobby"); }
