// Placeholders for the network link's lobby operations: no socket is
// opened, nothing is sent or received.

#include "pending/Pending.h"
#include "race/net/NetLink.h"

void NetLink::CloseServer(serverinfo& info) { PENDING_NOTICE("network link"); }
void NetLink::SetServerAddress(const uint8_t address[16]) { PENDING_NOTICE("network link"); }
bool NetLink::SendRequest(ClientRequest& request) {
  PENDING_NOTICE("network link");
  return false;
}
void NetLink::CloseClient() { PENDING_NOTICE("network link"); }
