// Keeps Mesa's driver mapped until the process ends. The driver is unloaded
// when the display closes at exit; the leak checker then cannot name the
// frames of the driver's own allocations, so the suppressions for Mesa could
// not match them and every drawing test would report a leak that is not ours.

#include <dlfcn.h>

namespace {

const char* const kDriverPaths[] = {
    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
    "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
    "/usr/lib/dri/swrast_dri.so",
};

struct KeepGlDriver {
  KeepGlDriver() {
    for (const char* path : kDriverPaths) {
      if (dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr) return;
    }
  }
} gKeepGlDriver;

}  // namespace
