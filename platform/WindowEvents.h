// Between the message queue and the window system, inside platform/ only.
#pragma once

#include <cstdint>

// Waits up to timeoutMs for one window-system event, handles it and every
// event behind it. False, without waiting, when video is not started.
bool PlatformWaitWindowEvent(uint32_t timeoutMs);

// The key (an SDL scan code) was pressed during the last PlatformPumpEvents,
// whether or not it is still held.
bool PlatformKeyTapped(int sdlScanCode);

// True while the mouse is captured: the game window has the focus and is full
// screen. In a window the pointer stays the desktop's and is only followed.
bool PlatformMouseCaptured();
// The pointer's place in the focused game window as shares of its size
// (see MouseDevice::ReadPointer); false without a focused window.
bool PlatformPointerShare(float* shareX, float* shareY);
