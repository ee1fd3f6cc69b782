// The network link's program instance and the lobby record of the current
// network game. The link's sockets are in NetSockets.cpp, its lobby protocol
// in NetLobby.cpp.

#include "race/net/NetLink.h"

serverinfo gNetGameInfo;

NetLink::NetLink() = default;
// The sockets are left to the system at exit: the transport they belong to
// may already be gone (a test's) when the program instance is destroyed.
NetLink::~NetLink() = default;
