// Placeholders for the multiplayer rules (modes 6-10: set-up, start, step
// rules, NetFrame, Respawn). Nothing is sent.

#include "pending/Pending.h"
#include "race/GameLogic.h"

void GameLogic::InitMultiplayer() { PENDING_NOTICE("multiplayer rules"); }
void GameLogic::StartMultiplayer(CarManagger*) {}
void GameLogic::FrameMultiplayer(CarManagger*) {}
void GameLogic::NetFrame(CarManagger*) {}
void GameLogic::Respawn() {}
void GameLogic::SendEndOfGame() {}

