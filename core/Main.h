// Program entry, the game window and the main loop.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

// The game's own window messages.
enum : uint32_t {
  WM_UNLOAD = 1025,              // leave the race for the menu
  WM_FATALQUIT = 1026,           // quit after a fatal error
  WM_UNLOAD_AND_RESTART = 1027,  // unload and load the race again as a replay
};

extern WindowHandle gHwnd;              // the game window; nullptr while there is none
extern bool gWindowClosingOnPurpose;    // set while DestroyGameWindow destroys the window
extern int gPaused;                     // while set, the loop waits instead of drawing

// The entry point; returns the process exit code.
int WinMain();
// 1 when the menu has been entered and the main loop should run.
int InitApplication();
// Creates the game window and its input devices; 1 on success.
int CreateGameWindow(int width, int height);
// Destroys the game window without ending the program.
bool DestroyGameWindow();
intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void SetPaused(int flag);
int RunOneFrame();
int MemoryProbe();

