// The launcher's one window: an SDL2 window of fixed size whose surface is
// drawn by hand (a picture and text captions), and the events the launcher
// cares about. One window per process; every call before a successful
// LauncherWindowOpen (or after LauncherWindowClose) does nothing.
#pragma once

#include <cstdint>
#include <string>

// Opens the window hidden: width × height client pixels, centred, not
// resizable, black, with the title (kept as given) and the icon from a BMP
// file (none when the file is missing or unreadable). False when SDL's video
// or the window cannot be made.
bool LauncherWindowOpen(const char* title, int width, int height, const std::string& iconPath);
// Maps the window, so no click can reach it before its buttons are placed.
void LauncherWindowShow();
void LauncherWindowClose();

// Finds DejaVu Sans Bold through fontconfig and opens it at the largest point
// size whose line height is at most maxLineHeight pixels. False when the
// font is missing.
bool LauncherFontOpen(int maxLineHeight);
// The text's size in the font, pixels; false without a font.
bool LauncherMeasureText(const std::string& text, int* width, int* height);

// Drawing on the window surface; LauncherPresent shows what was drawn.
void LauncherFillBlack();
// A picture of top-down rows of blue, green, red bytes, width × 3 bytes each,
// copied at (x, y) row by row at the surface's own pitch, clipped to it.
void LauncherBlitPicture(const uint8_t* pixels, int width, int height, int x, int y);
// The UTF-8 text rendered shaded in grey level `grey` (255 = white) on black.
void LauncherDrawText(const std::string& text, int x, int y, uint8_t grey);
void LauncherPresent();

enum LauncherEventKind {
  LAUNCHER_EVENT_OTHER,
  LAUNCHER_EVENT_QUIT,     // the window was closed
  LAUNCHER_EVENT_EXPOSE,   // the window must be repainted
  LAUNCHER_EVENT_MOTION,   // the mouse moved to (x, y)
  LAUNCHER_EVENT_CLICK,    // the left button went down at (x, y)
  LAUNCHER_EVENT_ESCAPE,   // the Escape key went down
};
struct LauncherEvent {
  LauncherEventKind kind = LAUNCHER_EVENT_OTHER;
  int x = 0, y = 0;  // client pixels, for motion and click
};
// Waits for the next event (never spins). False when waiting failed.
bool LauncherWaitEvent(LauncherEvent* event);

// Tests: queues an event as the window system would deliver it, and reads
// one pixel of the window surface back.
bool LauncherPushEvent(const LauncherEvent& event);
bool LauncherReadPixel(int x, int y, uint8_t rgb[3]);
// Tests and tools: the window's title and client size as SDL sees them.
std::string LauncherWindowTitle();
bool LauncherWindowSize(int* width, int* height);
