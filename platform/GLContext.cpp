// OpenGL contexts and display modes over SDL2.
#include "platform/GLContext.h"

#include <SDL.h>

#include <new>

struct PlatformGLContext {
  SDL_GLContext sdl = nullptr;
};

namespace {

constexpr int kDepthChoices[] = {32, 24, 16};

int gRequestedColourBits = 16;
int gRequestedStencilBits = 0;
// Colour bits of the format the newest window was made with; 0 = not ours.
int gNewestWindowColourBits = 0;
// Depth bits the display offers, found once per colour depth; 0 = not yet.
int gDepthBits16 = 0;
int gDepthBits32 = 0;

// SDL lists true-colour modes as 24 bits; the game calls them 32.
int GameBits(int bits) { return bits == 24 ? 32 : bits; }

// The two pixel formats the game asks for: 16-bit or true colour.
int FormatBits(int bits) { return GameBits(bits) == 32 ? 32 : 16; }

SDL_Window* SdlWindow(WindowHandle window) {
  return static_cast<SDL_Window*>(PlatformNativeWindow(window));
}

void SetColourAttributes(int colourBits) {
  const bool trueColour = colourBits == 32;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, trueColour ? 8 : 5);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, trueColour ? 8 : 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, trueColour ? 8 : 5);
}

// The deepest depth buffer a window can be made with: the window system
// refuses a window whose minimum sizes no visual meets, so a hidden window
// tells.
int ProbeDepthBits() {
  for (const int depth : kDepthChoices) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe != nullptr) {
      SDL_DestroyWindow(probe);
      return depth;
    }
  }
  return kDepthChoices[2];
}

// The before-window hook: the requested format for the window about to be made.
void ApplyGLAttributes() {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gRequestedStencilBits);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
  SetColourAttributes(gRequestedColourBits);
  int& depth = gRequestedColourBits == 32 ? gDepthBits32 : gDepthBits16;
  if (depth == 0) {
    depth = ProbeDepthBits();
  }
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
  gNewestWindowColourBits = gRequestedColourBits;
}

int Attribute(SDL_GLattr attribute) {
  int value = 0;
  return SDL_GL_GetAttribute(attribute, &value) == 0 ? value : 0;
}

// The listed mode of that size, of that depth when the display has one at
// that size (the context's colour depth does not depend on it).
bool FindMode(int width, int height, int bits, SDL_DisplayMode* out) {
  bool found = false;
  const int count = SDL_GetNumDisplayModes(0);
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, index, &mode) != 0 || mode.w != width || mode.h != height) {
      continue;
    }
    if (GameBits(SDL_BITSPERPIXEL(mode.format)) == bits) {
      *out = mode;
      return true;
    }
    if (!found) {
      *out = mode;
      found = true;
    }
  }
  return found;
}

bool IsFullScreen(SDL_Window* sdl) { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0; }

}  // namespace

void PlatformSetGLAttributes(int colourBits) {
  gRequestedColourBits = FormatBits(colourBits);
  PlatformSetBeforeWindowHook(ApplyGLAttributes);
}

void PlatformSetGLStencilBits(int bits) { gRequestedStencilBits = bits > 0 ? bits : 0; }

bool PlatformWindowHasGLFormat(int colourBits) {
  return gNewestWindowColourBits == FormatBits(colourBits);
}

bool PlatformGetGLPixelFormat(GLPixelFormat* out) {
  if (SDL_GL_GetCurrentContext() == nullptr) {
    return false;
  }
  out->colourBits = Attribute(SDL_GL_RED_SIZE) + Attribute(SDL_GL_GREEN_SIZE) +
                    Attribute(SDL_GL_BLUE_SIZE);
  out->depthBits = Attribute(SDL_GL_DEPTH_SIZE);
  out->accumBits = Attribute(SDL_GL_ACCUM_RED_SIZE) + Attribute(SDL_GL_ACCUM_GREEN_SIZE) +
                   Attribute(SDL_GL_ACCUM_BLUE_SIZE) + Attribute(SDL_GL_ACCUM_ALPHA_SIZE);
  out->stencilBits = Attribute(SDL_GL_STENCIL_SIZE);
  return true;
}

GLContextHandle PlatformCreateGLContext(WindowHandle window) {
  SDL_Window* sdl = SdlWindow(window);
  if (sdl == nullptr) {
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  if (context == nullptr) {
    return nullptr;
  }
  auto* handle = new (std::nothrow) PlatformGLContext{context};
  if (handle == nullptr) {
    SDL_GL_DeleteContext(context);
  }
  return handle;
}

void PlatformDestroyGLContext(GLContextHandle context) {
  if (context == nullptr) {
    return;
  }
  SDL_GL_DeleteContext(context->sdl);
  delete context;
}

bool PlatformGLMakeCurrent(WindowHandle window, GLContextHandle context) {
  SDL_Window* sdl = SdlWindow(window);
  return sdl != nullptr && context != nullptr && SDL_GL_MakeCurrent(sdl, context->sdl) == 0;
}

void PlatformSwapBuffers(WindowHandle window) {
  if (SDL_Window* sdl = SdlWindow(window)) {
    SDL_GL_SwapWindow(sdl);
  }
}

bool PlatformGetDrawableSize(WindowHandle window, int* width, int* height) {
  SDL_Window* sdl = SdlWindow(window);
  if (sdl == nullptr) {
    return false;
  }
  SDL_GL_GetDrawableSize(sdl, width, height);
  return *width > 0 && *height > 0;
}

int PlatformDisplayModeCount() {
  const int count = PlatformHasVideo() ? SDL_GetNumDisplayModes(0) : 0;
  return count > 0 ? count : 0;
}

bool PlatformGetDisplayMode(int index, int* width, int* height, int* bits) {
  SDL_DisplayMode mode;
  if (!PlatformHasVideo() || SDL_GetDisplayMode(0, index, &mode) != 0) {
    return false;
  }
  *width = mode.w;
  *height = mode.h;
  *bits = GameBits(SDL_BITSPERPIXEL(mode.format));
  return true;
}

VideoModeResult PlatformSetVideoMode(WindowHandle window, int width, int height, int bits) {
  SDL_Window* sdl = SdlWindow(window);
  if (sdl == nullptr) {
    return VIDEO_MODE_FAILED;
  }
  VideoModeResult result = VIDEO_MODE_SET;
  if (IsFullScreen(sdl)) {
    SDL_DisplayMode mode;
    if (!FindMode(width, height, GameBits(bits), &mode)) {
      SDL_DisplayMode wanted = {SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr};
      if (SDL_GetClosestDisplayMode(0, &wanted, &mode) == nullptr) {
        return VIDEO_MODE_UNSUPPORTED;
      }
      result = VIDEO_MODE_CLOSEST;
    }
    if (SDL_SetWindowDisplayMode(sdl, &mode) != 0) {
      return VIDEO_MODE_FAILED;
    }
  }
  SDL_SetWindowSize(sdl, width, height);
  return result;
}

void PlatformRestoreDesktopMode(WindowHandle window) {
  SDL_Window* sdl = SdlWindow(window);
  if (sdl != nullptr && IsFullScreen(sdl)) {
    SDL_SetWindowFullscreen(sdl, 0);
  }
}
