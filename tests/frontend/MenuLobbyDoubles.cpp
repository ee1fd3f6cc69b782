// Recording and scripted doubles of the front end's lobby operations and the
// lobby link, for the menu tests that leave the network out; scripted through
// menu_doubles (MenuDoubles.h).

#include <string>

#include "MenuDoubles.h"
#include "frontend/FrontEnd.h"

using menu_doubles::calls;

void FrontEnd::UpdatePlayerRecord(bool fillRecord) {
  calls.push_back(std::string("UpdatePlayerRecord ") + (fillRecord ? "1" : "0"));
}

void FrontEnd::HostGame() {
  calls.push_back("HostGame " + std::to_string(gameMode));
  if (!menu_doubles::hostOpens) {
    ShowMessage(2);
    return;
  }
  isHost = 1;
  localPlayerId = 0;
}
void FrontEnd::ChooseNetworkTrack() { calls.push_back("ChooseNetworkTrack"); }
bool FrontEnd::SearchServers() {
  calls.push_back("SearchServers");
  serverCount = menu_doubles::serversFound;
  return serverCount > 0;
}
uint8_t FrontEnd::JoinServer() {
  calls.push_back("JoinServer " + std::to_string(chosenServer));
  localPlayerId = menu_doubles::grantedId == 255 ? -1 : menu_doubles::grantedId;
  return uint8_t(menu_doubles::grantedId);
}

void NetLink::CloseServer(serverinfo& info) { calls.push_back("CloseServer"); }
void NetLink::SetServerAddress(const uint8_t address[16]) { calls.push_back("SetServerAddress"); }
bool NetLink::SendRequest(ClientRequest& request) {
  calls.push_back("SendRequest " + std::to_string(request.requestCode) + " " +
                  std::to_string(request.playerId));
  return true;
}
void NetLink::CloseClient() { calls.push_back("CloseClient"); }
void NetLink::EnableBroadcast(bool on) { calls.push_back(std::string("EnableBroadcast ") + (on ? "1" : "0")); }
void NetLink::SendServerInfo(const serverinfo& info) {
  calls.push_back("SendServerInfo " + std::to_string(info.addressedSlot));
}
bool NetLink::ServerReceive(uint32_t) {
  calls.push_back("ServerReceive");
  if (menu_doubles::serverRequests <= 0) return false;
  --menu_doubles::serverRequests;
  return true;
}
serverinfo NetLink::GetServerPacket() { return menu_doubles::serverPacket; }
bool NetLink::OpenClient() {
  calls.push_back("OpenClient");
  return menu_doubles::clientOpens;
}
void NetLink::SendStartGame(const serverinfo& info) { calls.push_back("SendStartGame"); }
bool NetLink::ClientReceive(serverinfo* received, uint32_t) {
  calls.push_back("ClientReceive");
  if (menu_doubles::clientPackets.empty()) return false;
  *received = menu_doubles::clientPackets.front();
  menu_doubles::clientPackets.pop_front();
  return true;
}
