// Placeholders for the front end's menu loop, start, re-entry and leave, and
// its hand-over file. Run sets the quit word at once, so the program enters,
// leaves its loop and shuts down in order.

#include <cstring>

#include "frontend/FrontEnd.h"
#include "pending/Pending.h"

int FrontEnd::Start() { return 1; }
void FrontEnd::Run() {
  PENDING_NOTICE("front end");
  quitRequested = 1;
}
void FrontEnd::Reenter() {}
void FrontEnd::Leave(int showExitPicture) {}

// A fresh profile: sound and menu music on at full volume, CD music off.
void FrontEnd::ReadRestartCfg(const char* path, int readTables) {
  std::strcpy(teamName, "PlayerTeam");
  std::strcpy(playerName, "Player");
  std::strcpy(coPlayerName, "Co-Player");
  optionValues[16] = 1;
  optionValues[77] = 1;
  optionValues[19] = 10;
  optionValues[78] = 10;
}
