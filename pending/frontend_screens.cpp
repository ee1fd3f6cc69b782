// Placeholders for the menu screens' actions and the lobby's player table.

#include <cstring>

#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "pending/Pending.h"

// No lobby table.
void FrontEnd::DrawLobbyTable() {}

void FrontEnd::ActivateButton() { PENDING_NOTICE("menu actions"); }
bool FrontEnd::ConfirmScreen() { return true; }
