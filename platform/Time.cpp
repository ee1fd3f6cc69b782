// Ticks and sleeping over the monotonic clock.
#include <cerrno>
#include <ctime>

#include "platform/Platform.h"

namespace {

// Added to every tick so that a tick is never 0 and the signed wrap is
// some 21 days away.
constexpr uint32_t kTickOffset = 0x10000000u;

TickSourceFn gTickSource = nullptr;       // nullptr = the monotonic clock
TickSourceFn gWallClockSource = nullptr;  // nullptr = the monotonic clock

uint64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Milliseconds since the first clock reading of the program, truncated to
// 32 bits as the game's clocks are.
uint32_t ElapsedMs() {
  static const uint64_t startMs = MonotonicMs();
  return static_cast<uint32_t>(MonotonicMs() - startMs);
}

}  // namespace

uint32_t GetTickCount() {
  if (gTickSource != nullptr) {
    return gTickSource();
  }
  return ElapsedMs() + kTickOffset;
}

uint32_t PlatformWallClockMs() {
  if (gWallClockSource != nullptr) {
    return gWallClockSource();
  }
  return ElapsedMs();
}

void Sleep(uint32_t milliseconds) {
  timespec remaining{static_cast<time_t>(milliseconds / 1000u),
                     static_cast<long>(milliseconds % 1000u) * 1000000L};
  // A signal cuts the sleep short; sleep the rest.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

void PlatformSetTickSource(TickSourceFn source) { gTickSource = source; }

void PlatformSetWallClockSource(TickSourceFn source) { gWallClockSource = source; }
