// Several peers' links in one test process: each NetLink sends and receives
// through one socket of the test's transport (PlatformNet()), and a client
// knows its host's address.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Net.h"
#include "race/net/CommandChannel.h"
#include "race/net/NetLink.h"

// The socket the link's raw sends and receives use (server socket on a host,
// client socket on a client) and, for a client, its host.
void NetLinkDoubleBind(NetLink* link, NetSocket socket, const NetAddress& host);
// Nothing to forget: each link keeps its own socket.
void NetLinkDoubleForgetAll();

// A datagram as the message layer sends it: the tag, the checksum over 512
// bytes, 2 zero bytes and the payload.
std::vector<uint8_t> SealedDatagram(const char tag[2], const std::vector<uint8_t>& payload);

// One peer of a network race inside the test process: its link, its copy of
// the lobby table, its message layer and its command channel.
struct NetPeer {
  NetLink link;
  serverinfo game{};
  NetMessageLayer layer{&link, &game};
  CommandChannel channel{&layer, &game};
  NetSocket socket = NET_NO_SOCKET;
};

// Opens count peers through PlatformNet(), peer k at addresses[k] (the host
// first), each holding the host's table of count humans, its layer and
// channel reset. False when a socket could not be opened.
bool NetPeersOpen(NetPeer* peers, int count, const NetAddress* addresses);
