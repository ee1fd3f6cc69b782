// Placeholders for the front end (FrontEnd). Run sets the quit word at once,
// so the program enters, leaves its loop and shuts down in order.

#include "frontend/FrontEnd.h"
#include "pending/Pending.h"

float gMenuPreviewX = 320.0f;
float gMenuPreviewY = 240.0f;

FrontEnd::FrontEnd() = default;
FrontEnd::~FrontEnd() = default;
int FrontEnd::Start() { return 1; }
void FrontEnd::Run() {
  PENDING_NOTICE("front end");
  quitRequested = 1;
}
void FrontEnd::Reenter() {}
void FrontEnd::Leave(int showExitPicture) {}
