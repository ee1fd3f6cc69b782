#include "NetLinkDouble.h"

#include <map>

#include "race/net/NetLink.h"

namespace {

struct LinkState {
  NetSocket socket = NET_NO_SOCKET;
  NetAddress host;
  NetAddress destination;
};
std::map<const NetLink*, LinkState> gLinks;

int ReceiveOn(const NetLink* link, void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  NetAddress from;
  const int length =
      PlatformNet().Receive(gLinks[link].socket, waitMs, buffer, static_cast<size_t>(capacity), &from);
  if (length >= 0) NetWriteAddressRecord(from, sender);
  return length;
}

}  // namespace

void NetLinkDoubleBind(NetLink* link, NetSocket socket, const NetAddress& host) {
  gLinks[link] = {socket, host, {}};
}
void NetLinkDoubleForgetAll() { gLinks.clear(); }

void NetLink::CloseServer(serverinfo&) {}
void NetLink::SetServerAddress(const uint8_t[16]) {}
bool NetLink::SendRequest(ClientRequest&) { return false; }
void NetLink::CloseClient() {}
void NetLink::EnableBroadcast(bool) {}
void NetLink::SendServerInfo(const serverinfo&) {}
bool NetLink::ServerReceive() { return false; }
serverinfo NetLink::GetServerPacket() { return gNetGameInfo; }
bool NetLink::ClientReceive(serverinfo*) { return false; }
bool NetLink::OpenClient() { return false; }
void NetLink::SendStartGame(const serverinfo&) {}

void NetLink::SetDestination(const uint8_t address[16]) {
  NetReadAddressRecord(address, &gLinks[this].destination);
}
bool NetLink::SendToPeer(const void* data, int length) {
  const LinkState& state = gLinks[this];
  return PlatformNet().Send(state.socket, state.destination, data, static_cast<size_t>(length));
}
bool NetLink::SendToServer(const void* data, int length) {
  const LinkState& state = gLinks[this];
  return PlatformNet().Send(state.socket, state.host, data, static_cast<size_t>(length));
}
int NetLink::ReceiveRawServer(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  return ReceiveOn(this, buffer, capacity, waitMs, sender);
}
int NetLink::ReceiveRawClient(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  return ReceiveOn(this, buffer, capacity, waitMs, sender);
}
