// The game window of the frame benchmarks: 640 x 480, made before the back
// end asks for its pixel format, as at program start, with the Rasteriser
// started on it.
#pragma once

#include <cstdio>

#include "core/Main.h"
#include "platform/Platform.h"
#include "render/Rasteriser.h"

namespace bench {

// False (after a message) without an X display.
inline bool OpenGameDisplay() {
  PlatformSetWindowProc(WindowProc);
  if (!PlatformInitVideo() || CreateGameWindow(640, 480) != 1 || gRasteriser.Start() != 1) {
    std::fprintf(stderr, "needs an X display\n");
    return false;
  }
  return true;
}

}  // namespace bench
