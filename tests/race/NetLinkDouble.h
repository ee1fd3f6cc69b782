// The network link as the message layer tests see it: each NetLink owns one
// socket of the test's transport (PlatformNet()) and a client knows its
// host's address; the lobby operations do nothing.
#pragma once

#include "platform/Net.h"

class NetLink;

// The socket the link's raw sends and receives use (server socket on a host,
// client socket on a client) and, for a client, its host.
void NetLinkDoubleBind(NetLink* link, NetSocket socket, const NetAddress& host);
void NetLinkDoubleForgetAll();
