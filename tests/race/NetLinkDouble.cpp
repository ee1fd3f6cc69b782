#include "NetLinkDouble.h"

#include <cstring>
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

bool NetPeersOpen(NetPeer* peers, int count, const NetAddress* addresses) {
  serverinfo table{};
  for (int slot = 0; slot < 4; ++slot) {
    table.players[slot].playerId = 255;
    if (slot >= count) continue;
    table.players[slot].playerId = static_cast<uint8_t>(slot);
    NetWriteAddressRecord(addresses[slot], table.players[slot].address);
  }
  NetWriteAddressRecord(addresses[0], table.hostAddress);
  for (int p = 0; p < count; ++p) {
    peers[p].game = table;
    peers[p].socket = PlatformNet().Open(addresses[p]);
    if (peers[p].socket == NET_NO_SOCKET) return false;
    NetLinkDoubleBind(&peers[p].link, peers[p].socket, addresses[0]);
    peers[p].layer.Reset();
    peers[p].channel.Reset(p == 0);
  }
  return true;
}

std::vector<uint8_t> SealedDatagram(const char tag[2], const std::vector<uint8_t>& payload) {
  uint8_t message[NET_MESSAGE_SIZE] = {};
  message[0] = static_cast<uint8_t>(tag[0]);
  message[1] = static_cast<uint8_t>(tag[1]);
  if (!payload.empty()) std::memcpy(message + NET_MESSAGE_HEADER, payload.data(), payload.size());
  const uint32_t checksum = NetChecksum(message);
  for (int i = 0; i < 4; ++i) message[2 + i] = static_cast<uint8_t>(checksum >> (8 * i));
  return {message, message + NET_MESSAGE_HEADER + payload.size()};
}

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
