#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/InputDevices.h"
#include "platform/Platform.h"
#include "platform/WindowEvents.h"

namespace {

std::vector<Message> gProcCalls;
int gBeforeWindowCalls = 0;

// Behaves as the game's window procedure does for a destruction it did not
// ask for: requests the quit.
intptr_t QuittingProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gProcCalls.push_back(Message{window, message, wParam, lParam});
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void CountBeforeWindow() { ++gBeforeWindowCalls; }

int DestroyCalls(WindowHandle window) {
  int count = 0;
  for (const Message& call : gProcCalls) {
    count += call.window == window && call.message == WM_DESTROY ? 1 : 0;
  }
  return count;
}

class PlatformWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PlatformInitVideo());
    PlatformResetMessages();
    PlatformSetWindowProc(QuittingProc);
    PlatformSetBeforeWindowHook(CountBeforeWindow);
    gProcCalls.clear();
    gBeforeWindowCalls = 0;
  }
  void TearDown() override {
    PlatformShutdownVideo();
    PlatformSetWindowProc(nullptr);
    PlatformSetBeforeWindowHook(nullptr);
    PlatformResetMessages();
  }
};

TEST_F(PlatformWindowTest, CreatesTheBorderlessOpenGlWindowAndDestroysItOnce) {
  WindowHandle window = PlatformCreateWindow("Grolvane", 640, 480);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(gBeforeWindowCalls, 1);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(PlatformGetWindowSize(window, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(PlatformGetWindowTitle(window), "Grolvane");
  auto* sdl = static_cast<SDL_Window*>(PlatformNativeWindow(window));
  ASSERT_NE(sdl, nullptr);
  const uint32_t wanted = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS;
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & wanted, wanted);
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN, 0u);

  EXPECT_TRUE(PlatformDestroyWindow(window));
  EXPECT_FALSE(PlatformDestroyWindow(window));
  EXPECT_EQ(DestroyCalls(window), 1);
  EXPECT_EQ(gProcCalls.size(), 1u);
}

TEST_F(PlatformWindowTest, SetWindowSizeIsSeenByGetWindowSize) {
  WindowHandle window = PlatformCreateWindow("Grolvane", 640, 480);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PlatformSetWindowSize(window, 800, 600));
  int width = 0;
  int height = 0;
  ASSERT_TRUE(PlatformGetWindowSize(window, &width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

// The window manager closing the window, or the session ending, destroys it
// unannounced; the window procedure's quit request ends the wait, after the
// game message that was already queued.
TEST_F(PlatformWindowTest, CloseRequestDestroysTheWindowAndEndsTheWait) {
  for (const bool wholeSession : {false, true}) {
    WindowHandle window = PlatformCreateWindow("Grolvane", 640, 480);
    ASSERT_NE(window, nullptr);
    gProcCalls.clear();
    PostMessage(window, WM_USER + 1, 0, 0);
    PlatformPumpEvents();
    SDL_Event event{};
    if (wholeSession) {
      event.type = SDL_QUIT;
    } else {
      event.type = SDL_WINDOWEVENT;
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      event.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(PlatformNativeWindow(window)));
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    WaitMessage();
    EXPECT_EQ(DestroyCalls(window), 1) << wholeSession;
    Message message;
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_FALSE(PeekMessage(&message));
    EXPECT_EQ(PlatformNativeWindow(window), nullptr);
  }
}

// A window whose picture the window system lost (mapped again, uncovered,
// restored, resized) is reported once, to the next reader.
TEST_F(PlatformWindowTest, ALostPictureIsReportedOnceByThePump) {
  WindowHandle window = PlatformCreateWindow("Grolvane", 640, 480);
  ASSERT_NE(window, nullptr);
  const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(PlatformNativeWindow(window)));
  auto pumped = [id](uint8_t kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.windowID = id;
    if (SDL_PushEvent(&event) != 1) return false;
    PlatformPumpEvents();
    return true;
  };
  for (const uint8_t kind : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                             SDL_WINDOWEVENT_SIZE_CHANGED}) {
    ASSERT_TRUE(pumped(kind));
    EXPECT_TRUE(PlatformTakeWindowExposed()) << int(kind);
    EXPECT_FALSE(PlatformTakeWindowExposed()) << int(kind);
  }
}

TEST_F(PlatformWindowTest, PumpingLeavesTheQueuedMessagesAlone) {
  PostMessage(nullptr, WM_USER + 2, 5, 6);
  PlatformPumpEvents();
  Message message;
  ASSERT_TRUE(PeekMessage(&message));
  EXPECT_EQ(message.message, WM_USER + 2);
  EXPECT_TRUE(gProcCalls.empty());
}

// A key pressed and released between two frames (both events in one pump)
// still reads as held until the next pump, whichever way the events came in.
// Other tests' windows on the same display can take the focus at any pump,
// and a keyboard without it reads nothing: each pump here gives the window
// the focus first and is made again (with its tap) until the window still
// has it afterwards.
TEST_F(PlatformWindowTest, AKeyTappedBetweenTwoReadsIsHeldUntilTheNextPump) {
  constexpr int kDirectInputDown = 0xD0;
  constexpr int kPumpTries = 50;
  WindowHandle window = PlatformCreateWindow("Grolvane", 640, 480);
  ASSERT_NE(window, nullptr);
  const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(PlatformNativeWindow(window)));
  std::unique_ptr<KeyboardDevice> keyboard = PlatformInputDevices().CreateKeyboard();
  ASSERT_NE(keyboard, nullptr);
  auto push = [id](uint32_t type) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_WINDOWEVENT) {
      event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      event.window.windowID = id;
    } else {
      event.key.windowID = id;
      event.key.keysym.scancode = SDL_SCANCODE_DOWN;
    }
    return SDL_PushEvent(&event) == 1;
  };
  // One pump (or wait) with the focus given first, and the tap when asked.
  auto pumpFocused = [&](bool tap, bool waited) {
    for (int i = 0; i < kPumpTries; ++i) {
      if (!push(SDL_WINDOWEVENT)) return false;
      if (tap && !(push(SDL_KEYDOWN) && push(SDL_KEYUP))) return false;
      if (waited) {
        if (!PlatformWaitWindowEvent(1000)) return false;
      } else {
        PlatformPumpEvents();
      }
      if (PlatformWindowHasFocus()) return true;
    }
    return false;
  };
  uint8_t state[KEYBOARD_STATE_BYTES];
  for (const bool waited : {false, true}) {
    ASSERT_TRUE(pumpFocused(true, waited)) << waited;
    ASSERT_TRUE(keyboard->ReadState(state)) << waited;
    EXPECT_EQ(state[kDirectInputDown], KEY_DOWN_BIT) << waited;
    ASSERT_TRUE(keyboard->ReadState(state)) << waited;
    EXPECT_EQ(state[kDirectInputDown], KEY_DOWN_BIT) << "read twice in one frame, waited " << waited;
    ASSERT_TRUE(pumpFocused(false, false)) << waited;
    ASSERT_TRUE(keyboard->ReadState(state)) << waited;
    EXPECT_EQ(state[kDirectInputDown], 0) << waited;
  }
}

TEST_F(PlatformWindowTest, AFocusedWindowLeavesThePointerFreeAndFollowsItsPlace) {
  constexpr int kPumpTries = 50;
  WindowHandle window = PlatformCreateWindow("Grolvane", 640, 480);
  ASSERT_NE(window, nullptr);
  SDL_Window* sdl = static_cast<SDL_Window*>(PlatformNativeWindow(window));
  const uint32_t id = SDL_GetWindowID(sdl);
  std::unique_ptr<MouseDevice> mouse = PlatformInputDevices().CreateMouse();
  ASSERT_NE(mouse, nullptr);
  // The pointer put into the window from outside (as synthetic or absolute
  // input puts it) with the focus given; until the window system reports
  // the place.
  float shareX = 0.0f, shareY = 0.0f;
  bool followed = false;
  for (int i = 0; i < kPumpTries && !followed; ++i) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    focus.window.windowID = id;
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    SDL_WarpMouseInWindow(sdl, 480, 120);
    PlatformWaitWindowEvent(100);
    MouseState state;
    followed = PlatformWindowHasFocus() && mouse->ReadState(&state) &&
               mouse->ReadPointer(&shareX, &shareY) && shareX == 0.75f && shareY == 0.25f;
  }
  EXPECT_TRUE(PlatformWindowHasFocus());
  EXPECT_FALSE(PlatformMouseCaptured());
  EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "the desktop's pointer is not grabbed";
  EXPECT_TRUE(followed) << shareX << ", " << shareY;
  PlatformDestroyWindow(window);
}

}  // namespace
