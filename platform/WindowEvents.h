// Between the message queue and the window system, inside platform/ only.
#pragma once

#include <cstdint>

// Waits up to timeoutMs for one window-system event, handles it and every
// event behind it. False, without waiting, when video is not started.
bool PlatformWaitWindowEvent(uint32_t timeoutMs);

// The key (an SDL scan code) was pressed during the last PlatformPumpEvents,
// whether or not it is still held.
bool PlatformKeyTapped(int sdlScanCode);
