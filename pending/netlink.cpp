// Placeholders for the network link's lobby operations: no socket is
// opened, nothing is sent or received; the client socket answers as opened,
// so that a server search runs and hears nobody.

#include "pending/Pending.h"
#include "race/net/NetLink.h"

void NetLink::CloseServer(serverinfo& info) { PENDING_NOTICE("network link"); }
void NetLink::SetServerAddress(const uint8_t address[16]) { PENDING_NOTICE("network link"); }
bool NetLink::SendRequest(ClientRequest& request) {
  PENDING_NOTICE("network link");
  return false;
}
void NetLink::CloseClient() { PENDING_NOTICE("network link"); }
void NetLink::EnableBroadcast(bool on) { PENDING_NOTICE("network link"); }
void NetLink::SendServerInfo(const serverinfo& info) { PENDING_NOTICE("network link"); }
bool NetLink::ServerReceive() {
  PENDING_NOTICE("network link");
  return false;
}
serverinfo NetLink::GetServerPacket() { return gNetGameInfo; }
bool NetLink::ClientReceive(serverinfo* received) {
  PENDING_NOTICE("network link");
  return false;
}
bool NetLink::OpenClient() {
  PENDING_NOTICE("network link");
  return true;
}
void NetLink::SendStartGame(const serverinfo& info) { PENDING_NOTICE("network link"); }
void NetLink::SetDestination(const uint8_t address[16]) { PENDING_NOTICE("network link"); }
bool NetLink::SendToPeer(const void* data, int length) {
  PENDING_NOTICE("network link");
  return false;
}
bool NetLink::SendToServer(const void* data, int length) {
  PENDING_NOTICE("network link");
  return false;
}
int NetLink::ReceiveRawServer(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  PENDING_NOTICE("network link");
  return -1;
}
int NetLink::ReceiveRawClient(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  PENDING_NOTICE("network link");
  return -1;
}
