// The game program's entry: the game ignores its command line and works
// relative to the current directory.

#include "core/Main.h"
#include "platform/Platform.h"

int main() {
  PlatformKeepHeap();
  PlatformCatchQuitSignals();
  return WinMain();
}
