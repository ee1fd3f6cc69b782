#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Main.h"
#include "render/Rasteriser.h"

bool gFatalPending = false;

namespace {

// The shipped game writes no log; developers set GROLVANE_LOG=1 to see it.
bool LogEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("GROLVANE_LOG");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

}  // namespace

void LogOpen(const char* fileName) {}

void LogPrint(const char* format, ...) {
  if (!LogEnabled()) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

void LogClose() {}

void FatalError(const char* text) {
  // One box per run: the errors that follow the first (loaders going on
  // with their failure values while the program ends) only go to the log.
  const bool first = !gFatalPending;
  gFatalPending = true;
  // Take the 3D display down first so the box shows over the desktop.
  if (gRasteriser.notReady == 0) gRasteriser.Kill(1);
  if (first) {
    MessageBox(gHwnd, text, "Tarvos Cup", MB_OK | MB_ICONERROR);
  } else {
    LogPrint("Fatal error after the first: %s\n", text);
  }
  PostMessage(gHwnd, WM_FATALQUIT, 0, 0);
  PostQuitMessage(0);
}
