// The game window over SDL2, the window system's events, message boxes.
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/WindowEvents.h"

struct PlatformWindow {
  SDL_Window* sdl = nullptr;
};

namespace {

bool gVideo = false;
BeforeWindowFn gBeforeWindow = nullptr;
PumpHookFn gPumpHook = nullptr;                          // the audio layer's drain
std::vector<std::unique_ptr<PlatformWindow>> gWindows;  // live windows, oldest first
PlatformWindow* gFocusWindow = nullptr;                 // nullptr = none of ours has focus
// Keys pressed during the last pump, by SDL scan code: a key pressed and
// released between two frames still shows as held for one frame.
bool gTappedKeys[SDL_NUM_SCANCODES] = {};
// A window's picture was lost since the last PlatformTakeWindowExposed.
bool gWindowExposed = false;

// Set by the quit signals' handler; taken by the next pump.
volatile sig_atomic_t gQuitSignalled = 0;
// Set while a message box is open: its modal loop pumps nothing of ours.
volatile sig_atomic_t gBoxOpen = 0;

void OnQuitSignal(int) {
  gQuitSignalled = 1;
  if (gBoxOpen != 0) _exit(0);
}

bool EnvFlagSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

PlatformWindow* FindWindow(uint32_t sdlWindowId) {
  for (const auto& window : gWindows) {
    if (SDL_GetWindowID(window->sdl) == sdlWindowId) {
      return window.get();
    }
  }
  return nullptr;
}

// The SDL window of a live handle; nullptr for nullptr or a destroyed one.
SDL_Window* LiveSdlWindow(WindowHandle handle) {
  for (const auto& window : gWindows) {
    if (window.get() == handle) {
      return window->sdl;
    }
  }
  return nullptr;
}

// Removes the handle from the live windows and hands it over; nullptr when it
// is not live.
std::unique_ptr<PlatformWindow> TakeWindow(WindowHandle handle) {
  const auto found = std::find_if(gWindows.begin(), gWindows.end(),
                                  [handle](const auto& window) { return window.get() == handle; });
  if (found == gWindows.end()) {
    return nullptr;
  }
  std::unique_ptr<PlatformWindow> taken = std::move(*found);
  gWindows.erase(found);
  return taken;
}

// Relative mode: the mouse reports motion only and stays in the window.
void CaptureMouse(bool capture) {
  if (gVideo) {
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
  }
}

// The mouse is captured while a full-screen game window has focus. A
// window leaves the desktop's pointer free, which the game follows: it
// works in the menus as everywhere else, and absolute pointers (tablets,
// remote desktops, synthetic input), which report no relative motion, move
// the game's pointer too.
bool WantsCapture(const PlatformWindow* window) {
  return window != nullptr && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SetFocusWindow(PlatformWindow* window) {
  gFocusWindow = window;
  CaptureMouse(WantsCapture(window));
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  PlatformWindow* window = FindWindow(event.windowID);
  if (window == nullptr) {
    return;
  }
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      SetFocusWindow(window);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (gFocusWindow == window) {
        SetFocusWindow(nullptr);
      }
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      PlatformNoteWindowExposed();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // Closed by the window manager: destroyed without the game announcing
      // it, so its window procedure ends the program.
      PlatformDestroyWindow(window);
      break;
    default:
      break;
  }
}

// SDL keeps the device state that the input code reads; only presses are
// remembered here, for the keys released again before the state is read.
void HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) {
    const int code = event.key.keysym.scancode;
    if (code >= 0 && code < SDL_NUM_SCANCODES) gTappedKeys[code] = true;
  } else if (event.type == SDL_QUIT) {
    if (!gWindows.empty()) {
      PlatformDestroyWindow(gWindows.back().get());
    }
  } else if (event.type == SDL_WINDOWEVENT) {
    HandleWindowEvent(event.window);
  }
}

}  // namespace

bool PlatformInitVideo() {
  if (gVideo) {
    return true;
  }
  // Headless runs (tests of the game loop) keep SDL out entirely.
  if (EnvFlagSet("GROLVANE_HEADLESS")) {
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Video: %s\n", SDL_GetError());
    return false;
  }
  gVideo = true;
  return true;
}

void PlatformShutdownVideo() {
  if (!gVideo) {
    return;
  }
  // The program is ending: windows still open go without WM_DESTROY.
  for (const auto& window : gWindows) {
    SDL_DestroyWindow(window->sdl);
  }
  gWindows.clear();
  gFocusWindow = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  gVideo = false;
}

bool PlatformHasVideo() { return gVideo; }

void PlatformSetBeforeWindowHook(BeforeWindowFn hook) { gBeforeWindow = hook; }

WindowHandle PlatformCreateWindow(const char* title, int width, int height) {
  if (!PlatformInitVideo()) {
    return nullptr;
  }
  if (gBeforeWindow != nullptr) {
    gBeforeWindow();
  }
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS;
  if (EnvFlagSet("GROLVANE_FULLSCREEN")) {
    flags |= SDL_WINDOW_FULLSCREEN;
  }
  SDL_Window* sdl = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (sdl == nullptr) {
    std::fprintf(stderr, "Window: %s\n", SDL_GetError());
    return nullptr;
  }
  gWindows.push_back(std::make_unique<PlatformWindow>(PlatformWindow{sdl}));
  PlatformHideCursor();
  return gWindows.back().get();
}

bool PlatformDestroyWindow(WindowHandle window) {
  // Taken out of the live list first, so that nothing reached from WM_DESTROY
  // can destroy it a second time; the SDL window lives until after the call.
  const std::unique_ptr<PlatformWindow> owned = TakeWindow(window);
  if (owned == nullptr) {
    return false;
  }
  if (gFocusWindow == window) {
    SetFocusWindow(nullptr);
  }
  DispatchMessage(Message{window, WM_DESTROY, 0, 0});
  SDL_DestroyWindow(owned->sdl);
  return true;
}

WindowHandle PlatformGameWindow() { return gWindows.empty() ? nullptr : gWindows.front().get(); }

void PlatformShowWindow(WindowHandle window) {
  if (SDL_Window* sdl = LiveSdlWindow(window)) {
    SDL_ShowWindow(sdl);
  }
}

bool PlatformSetFocus(WindowHandle window) {
  SDL_Window* sdl = LiveSdlWindow(window);
  if (sdl == nullptr) {
    return false;
  }
  SDL_RaiseWindow(sdl);
  return SDL_SetWindowInputFocus(sdl) == 0;
}

void PlatformHideCursor() { SDL_ShowCursor(SDL_DISABLE); }

bool PlatformGetWindowSize(WindowHandle window, int* width, int* height) {
  SDL_Window* sdl = LiveSdlWindow(window);
  if (sdl == nullptr) {
    return false;
  }
  SDL_GetWindowSize(sdl, width, height);
  return true;
}

std::string PlatformGetWindowTitle(WindowHandle window) {
  SDL_Window* sdl = LiveSdlWindow(window);
  return sdl != nullptr ? SDL_GetWindowTitle(sdl) : "";
}

bool PlatformSetWindowSize(WindowHandle window, int width, int height) {
  SDL_Window* sdl = LiveSdlWindow(window);
  if (sdl == nullptr) {
    return false;
  }
  SDL_SetWindowSize(sdl, width, height);
  return true;
}

void* PlatformNativeWindow(WindowHandle window) { return LiveSdlWindow(window); }

void PlatformSetPumpHook(PumpHookFn hook) { gPumpHook = hook; }

namespace {

// The hook's work and every queued event; the taps of the pump before are
// forgotten first when asked.
void PumpEvents(bool forgetTaps) {
  if (gPumpHook != nullptr) {
    gPumpHook();
  }
  if (gQuitSignalled != 0) {
    gQuitSignalled = 0;
    if (!gWindows.empty()) {
      PlatformDestroyWindow(gWindows.back().get());
    } else {
      PostQuitMessage(0);
    }
  }
  if (!gVideo) {
    return;
  }
  if (forgetTaps) std::fill(std::begin(gTappedKeys), std::end(gTappedKeys), false);
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    HandleEvent(event);
  }
}

}  // namespace

void PlatformPumpEvents() { PumpEvents(true); }

bool PlatformKeyTapped(int sdlScanCode) {
  return sdlScanCode >= 0 && sdlScanCode < SDL_NUM_SCANCODES && gTappedKeys[sdlScanCode];
}

bool PlatformWaitWindowEvent(uint32_t timeoutMs) {
  if (!gVideo) {
    return false;
  }
  SDL_Event event;
  const bool waited = SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs)) != 0;
  if (waited) {
    std::fill(std::begin(gTappedKeys), std::end(gTappedKeys), false);
    HandleEvent(event);
  }
  // The waited event's tap stays with the ones behind it.
  PumpEvents(!waited);
  return true;
}

bool PlatformWindowHasFocus() { return gFocusWindow != nullptr; }

bool PlatformTakeWindowExposed() {
  const bool exposed = gWindowExposed;
  gWindowExposed = false;
  return exposed;
}

void PlatformNoteWindowExposed() { gWindowExposed = true; }

bool PlatformMouseCaptured() { return gVideo && SDL_GetRelativeMouseMode() == SDL_TRUE; }

bool PlatformPointerShare(float* shareX, float* shareY) {
  if (gFocusWindow == nullptr) {
    return false;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(gFocusWindow->sdl, &width, &height);
  if (width <= 0 || height <= 0) {
    return false;
  }
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  *shareX = static_cast<float>(x) / static_cast<float>(width);
  *shareY = static_cast<float>(y) / static_cast<float>(height);
  return true;
}

int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  if (PlatformNonInteractive()) {
    return IDOK;
  }
  uint32_t icon = SDL_MESSAGEBOX_INFORMATION;
  if ((flags & MB_ICONWARNING) == MB_ICONWARNING) {
    icon = SDL_MESSAGEBOX_WARNING;
  } else if ((flags & MB_ICONERROR) != 0) {
    icon = SDL_MESSAGEBOX_ERROR;
  }
  // A quit signal from here on ends the process (set before the look at an
  // earlier one, so that none falls between the two).
  gBoxOpen = 1;
  if (gQuitSignalled != 0) _exit(0);
  // A captured mouse could not reach the box's button.
  CaptureMouse(false);
  SDL_ShowSimpleMessageBox(icon, caption, text, LiveSdlWindow(owner));
  gBoxOpen = 0;
  CaptureMouse(WantsCapture(gFocusWindow));
  return IDOK;
}

void PlatformCatchQuitSignals() {
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool PlatformNonInteractive() { return EnvFlagSet("GROLVANE_NONINTERACTIVE"); }

void ExitProcess(int exitCode) { std::exit(exitCode); }
