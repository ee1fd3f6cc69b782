#include "NetLinkDouble.h"

#include <cstring>

#include "race/net/NetLink.h"

void NetLinkDoubleBind(NetLink* link, NetSocket socket, const NetAddress& host) {
  link->AttachSocket(socket, host);
}
void NetLinkDoubleForgetAll() {}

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
