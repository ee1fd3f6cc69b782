// Placeholders for the front end's side of the network lobby: the player
// record is not sent.

#include "frontend/FrontEnd.h"
#include "pending/Pending.h"

void FrontEnd::UpdatePlayerRecord(bool fillRecord) { PENDING_NOTICE("menu lobby"); }
