// The process heap's settings for a game that draws through a software
// renderer.

#include <malloc.h>

#include "platform/Platform.h"

namespace {

// A draw of many vertices makes the software renderer allocate buffers of
// megabytes and free them again, several times a frame. With the C
// library's own settings the freed top of the heap went back to the system
// and the next draw faulted every page in again: on a race view over a
// forest that was a third of the main thread's time.
constexpr int kTrimThreshold = 256 << 20;  // free top of the heap kept
constexpr int kMmapThreshold = 32 << 20;   // the largest the library allows

}  // namespace

void PlatformKeepHeap() {
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
