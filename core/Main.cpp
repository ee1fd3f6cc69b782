#include "core/Main.h"

#include <new>

#include "audio/SoundManager.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Log.h"
#include "frontend/FrontEnd.h"
#include "render/Rasteriser.h"

WindowHandle gHwnd = nullptr;
bool gWindowClosingOnPurpose = false;
int gPaused = 0;
FrontEnd* gFrontEnd = nullptr;
JoystickManager* gJoystickManager = nullptr;

namespace {

const char* const kWindowTitle = "Grolvane";

// Creates one of the two heap managers; a failure is fatal and ends start-up.
template <class T>
bool CreateManager(T** slot) {
  *slot = new (std::nothrow) T();
  if (*slot != nullptr) return true;
  FatalError("Fatal Error !!");
  return false;
}

void ShutDown() {
  gFrontEnd->Leave(1);
  delete gFrontEnd;
  gFrontEnd = nullptr;
  delete gJoystickManager;
  gJoystickManager = nullptr;
  gEngine.Shutdown();
  // The Glide build keeps its window to the end of the process.
  if (gHwnd != nullptr && !gGlideBuild) PlatformDestroyWindow(gHwnd);
}

// One pass of the main loop. Returns false when WM_QUIT was retrieved.
bool RunPass(uintptr_t* lastWParam) {
  Message msg;
  if (PeekMessage(&msg)) {
    *lastWParam = msg.wParam;
    if (msg.message == WM_QUIT) return false;
    DispatchMessage(msg);
  } else if (RunOneFrame() != 0) {
    WaitMessage();
  }
  if (gCdMusicEnabled) gCdPlayer.Update();
  return true;
}

}  // namespace

int CreateGameWindow(int width, int height) {
  LogPrint("\nWindow creation\n");
  gHwnd = PlatformCreateWindow(kWindowTitle, width, height);
  gWindowClosingOnPurpose = false;
  if (gHwnd == nullptr) {
    LogPrint("Window FAILED -------- ok.\n");
    return 0;
  }
  PlatformShowWindow(gHwnd);
  if (!PlatformSetFocus(gHwnd)) LogPrint("Error: Setfocus ---- failed\n");
  PlatformHideCursor();
  gInputManagger.Init();
  LogPrint("Window creation -------- ok.\n");
  return 1;
}

bool DestroyGameWindow() {
  gWindowClosingOnPurpose = true;
  const bool destroyed = PlatformDestroyWindow(gHwnd);
  gHwnd = nullptr;
  return destroyed;
}

int InitApplication() {
  PlatformSetWindowProc(WindowProc);
  if (!PlatformInitVideo()) LogPrint("Window system not available\n");
  CreateGameWindow(640, 480);
  gEngine.Startup();
  // Start-up ends when either manager cannot be created: nothing may use a
  // missing one. It ends too at the first fatal error (a data file missing,
  // mostly when started from another folder): the steps after it would meet
  // the same error file after file.
  if (!CreateManager(&gFrontEnd) || gFatalPending) return 0;
  if (!CreateManager(&gJoystickManager) || gFatalPending) return 0;
  gJoystickManager->Init();
  if (gFrontEnd->Start() == 0 || gFatalPending) return 0;
  gFrontEnd->Run();
  return 1;
}

int WinMain() {
  if (InitApplication() == 0) return 0;
  // The exit code is the wParam of the last message retrieved; 0 when the
  // loop ended on the quit word before any.
  uintptr_t lastWParam = 0;
  while (gFrontEnd->quitRequested == 0) {
    if (!RunPass(&lastWParam)) break;
  }
  ShutDown();
  return static_cast<int>(lastWParam);
}

intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_DESTROY:
      if (!gWindowClosingOnPurpose) {
        gHwnd = nullptr;
        PostQuitMessage(0);
      }
      gInputManagger.Release();
      break;
    case WM_PAINT:
      return 0;
    case WM_SYSCOMMAND:
      // Screen saver, monitor power-down and the system menu are refused.
      return 0;
    case WM_UNLOAD:
      // A stale request (no race loaded) must not unload anything.
      if (gEngine.loaded == 0) return 0;
      gEngine.Unload();
      gFrontEnd->Reenter();
      gFrontEnd->Run();
      break;
    case WM_FATALQUIT:
      PostQuitMessage(0);
      break;
    case WM_UNLOAD_AND_RESTART:
      if (gEngine.loaded == 0) return 0;
      gEngine.UNLOAD_AND_RESTART();
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void SetPaused(int flag) {
  if (flag != 0) {
    gPaused = 1;
  } else if (gPaused == 1) {
    gPaused = 0;
  }
}

int RunOneFrame() {
  if (gPaused != 0 || gEngine.loaded == 0) return 1;
  gSoundManager.ReapVoices();
  gEngine.Frame();
  gSoundManager.CommitVoices();
  return 0;
}

int MemoryProbe() { return 0; }
