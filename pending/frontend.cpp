// Placeholders for the front end's menu loop, start, re-entry and leave. Run
// sets the quit word at once, so the program enters, leaves its loop and
// shuts down in order.

#include "frontend/FrontEnd.h"
#include "pending/Pending.h"

int FrontEnd::Start() { return 1; }
void FrontEnd::Run() {
  PENDING_NOTICE("front end");
  quitRequested = 1;
}
void FrontEnd::Reenter() {}
void FrontEnd::Leave(int showExitPicture) {}
