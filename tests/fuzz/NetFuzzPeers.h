// A host and one client in one process over the in-memory transport, the
// host's table holding itself, two clients and a free slot. An input is a
// run of datagrams (FuzzParts): each part's first byte says who sends it
// and where (bits 0-1: client 1, client 2, a free slot's address, a
// stranger; bit 2: to the client instead of the host; bit 3: sealed, the
// rest being tag and payload the message layer's checksum is put over; bit
// 4: from the next port of that address), the rest are its bytes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Platform.h"
#include "race/NetLinkDouble.h"
#include "support/MemoryTransport.h"

namespace fuzz {

constexpr NetAddress kAddresses[4] = {
    {0x7F000002u, 27512}, {0x7F000003u, 27512}, {0x7F000004u, 27512}, {0x7F000005u, 27512}};
constexpr NetAddress kHost{0x7F000001u, 27512};

inline uint32_t gTick = 5000;
inline uint32_t FuzzTick() { return gTick; }

struct NetFuzzPeers {
  MemoryTransport memory;
  NetPeer host;
  NetPeer client;

  NetFuzzPeers() {
    PlatformSetNetTransport(&memory);
    PlatformSetTickSource(FuzzTick);
    gTick = 5000;
    const NetAddress addresses[2] = {kHost, kAddresses[0]};
    NetPeer* peers[2] = {&host, &client};
    serverinfo table{};
    for (int slot = 0; slot < 4; ++slot) table.players[slot].playerId = 255;
    for (int slot = 0; slot < 3; ++slot) {
      table.players[slot].playerId = static_cast<uint8_t>(slot);
      NetWriteAddressRecord(slot == 0 ? kHost : kAddresses[slot - 1], table.players[slot].address);
    }
    NetWriteAddressRecord(kHost, table.hostAddress);
    for (int p = 0; p < 2; ++p) {
      peers[p]->game = table;
      peers[p]->socket = memory.Open(addresses[p]);
      NetLinkDoubleBind(&peers[p]->link, peers[p]->socket, kHost);
      peers[p]->layer.Reset();
      peers[p]->channel.Reset(p == 0);
    }
  }
  ~NetFuzzPeers() {
    NetLinkDoubleForgetAll();
    PlatformSetNetTransport(nullptr);
    PlatformSetTickSource(nullptr);
  }

  // Puts the part into its receiver's queue.
  void Inject(const std::string& part) {
    if (part.empty()) return;
    const uint8_t how = static_cast<uint8_t>(part[0]);
    std::vector<uint8_t> bytes(part.begin() + 1, part.end());
    if ((how & 8) != 0 && bytes.size() >= 2 && bytes.size() - 2 <= NET_MESSAGE_PAYLOAD) {
      const char tag[2] = {static_cast<char>(bytes[0]), static_cast<char>(bytes[1])};
      bytes = SealedDatagram(tag, std::vector<uint8_t>(bytes.begin() + 2, bytes.end()));
    }
    NetAddress from = (how & 4) != 0 ? kHost : kAddresses[how & 3];
    if ((how & 16) != 0) ++from.port;
    memory.Inject((how & 4) != 0 ? client.socket : host.socket, from, bytes);
  }
};

}  // namespace fuzz
