// Keeps Mesa's driver and the GL loader libraries around it mapped until the
// process ends. They are unloaded when the display closes at exit; the leak
// checker then cannot name the frames of their own allocations, so the
// suppressions for them could not match and a drawing test would now and
// then report a leak that is not ours ("<unknown module>").

#include <dlfcn.h>

namespace {

const char* const kDriverPaths[] = {
    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
    "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
    "/usr/lib/dri/swrast_dri.so",
};

// The vendor-neutral loader, its dispatch, and Mesa's GLX and API tables,
// each opened by the one before it and closed in turn at exit.
const char* const kLoaderNames[] = {
    "libGL.so.1", "libGLX.so.0", "libGLdispatch.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
};

constexpr int kPinned = RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE;

struct KeepGlDriver {
  KeepGlDriver() {
    for (const char* name : kLoaderNames) dlopen(name, kPinned);
    for (const char* path : kDriverPaths) {
      if (dlopen(path, kPinned) != nullptr) return;
    }
  }
} gKeepGlDriver;

}  // namespace
