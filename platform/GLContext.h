// The OpenGL context of the game window and the display's modes, for the
// OpenGL back end only (render/opengl/).
#pragma once

#include "platform/Platform.h"

struct PlatformGLContext;                   // opaque; one SDL OpenGL context
using GLContextHandle = PlatformGLContext*;  // nullptr = none

// ---------------------------------------------------------------------------
// Pixel format

// The pixel format of the windows created from now on: double buffered, red,
// green and blue of at least 5-6-5 bits for 16 and 8-8-8 for 32 (24 counts as
// 32), a depth buffer of 32 bits or, when the display offers none, 24 and then
// 16 (the window system treats every size as a minimum). A window's format is
// fixed when it is made, so this runs before the window is created.
void PlatformSetGLAttributes(int colourBits);
// True when the newest game window was made with the format of these colour
// bits (a window made before PlatformSetGLAttributes never is).
bool PlatformWindowHasGLFormat(int colourBits);
// Stencil bits the windows created from now on ask for: 0 (the game draws
// without a stencil buffer) unless a measuring tool asks, for example the
// race-frame benchmark counting the fragments each pixel receives.
void PlatformSetGLStencilBits(int bits);

// What the current context's frame buffer really has.
struct GLPixelFormat {
  int colourBits = 0;  // red + green + blue
  int depthBits = 0;
  int accumBits = 0;   // red + green + blue + alpha of the accumulation buffer
  int stencilBits = 0;
};
bool PlatformGetGLPixelFormat(GLPixelFormat* out);

// ---------------------------------------------------------------------------
// Context

// A compatibility-profile context on the window (client arrays, the matrix
// stack, glDrawPixels and the alpha test are used), made current. nullptr
// when the window system refuses it.
GLContextHandle PlatformCreateGLContext(WindowHandle window);
// Deletes the context; nothing is current afterwards when it was.
void PlatformDestroyGLContext(GLContextHandle context);
bool PlatformGLMakeCurrent(WindowHandle window, GLContextHandle context);
// Shows the back buffer; its contents are undefined afterwards.
void PlatformSwapBuffers(WindowHandle window);
// The size in pixels of what the window shows, as the window system has it
// now: a window manager may have resized the window since it was made.
bool PlatformGetDrawableSize(WindowHandle window, int* width, int* height);

// ---------------------------------------------------------------------------
// Display modes

// The display's modes as the window system lists them, index 0 first; bits
// is 16 or 32 (the 24 bits reported for true colour count as 32).
int PlatformDisplayModeCount();
bool PlatformGetDisplayMode(int index, int* width, int* height, int* bits);

enum VideoModeResult {
  VIDEO_MODE_SET,          // the window has the size (and, full screen, a mode of that size)
  VIDEO_MODE_CLOSEST,      // full screen and no mode of that size: the closest was set
  VIDEO_MODE_UNSUPPORTED,  // full screen and the display offers nothing close
  VIDEO_MODE_FAILED,       // no such window, or the window system refused the change
};
// A windowed game window takes the size; a full-screen one (GROLVANE_FULLSCREEN=1)
// also switches the display to a mode of that size, of those bits when the
// display has them at that size.
VideoModeResult PlatformSetVideoMode(WindowHandle window, int width, int height, int bits);
// Takes a full-screen window back to the desktop's own mode; a windowed one
// is left alone.
void PlatformRestoreDesktopMode(WindowHandle window);
