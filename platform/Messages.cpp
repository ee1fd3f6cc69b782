// The game's message queue: posted messages in order, then WM_QUIT.
#include <algorithm>
#include <deque>

#include "platform/Platform.h"
#include "platform/WindowEvents.h"

namespace {

std::deque<Message> gQueue;   // posted messages, oldest first
bool gQuitRequested = false;  // WM_QUIT is due once gQueue is empty
int gQuitCode = 0;            // its wParam
WindowProcFn gWindowProc = nullptr;
WaitHookFn gWaitHook = nullptr;

// How long one wait for a window event lasts before the queue is looked at
// again; only bounds the wait, nothing is timed by it.
constexpr uint32_t kWaitSliceMs = 100;

bool MessageWaiting() { return !gQueue.empty() || gQuitRequested; }

}  // namespace

void PlatformSetWindowProc(WindowProcFn proc) { gWindowProc = proc; }

void PlatformSetWaitHook(WaitHookFn hook) { gWaitHook = hook; }

bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gQueue.push_back(Message{window, message, wParam, lParam});
  return true;
}

void PostQuitMessage(int exitCode) {
  gQuitRequested = true;
  gQuitCode = exitCode;
}

bool PeekMessage(Message* out) {
  PlatformPumpEvents();
  if (!gQueue.empty()) {
    *out = gQueue.front();
    gQueue.pop_front();
    return true;
  }
  if (!gQuitRequested) {
    return false;
  }
  gQuitRequested = false;
  *out = Message{nullptr, WM_QUIT, static_cast<uintptr_t>(gQuitCode), 0};
  return true;
}

void WaitMessage() {
  PlatformPumpEvents();
  while (!MessageWaiting()) {
    if (!PlatformWaitWindowEvent(kWaitSliceMs)) {
      // No event source at all: waiting could never end.
      if (gWaitHook != nullptr) {
        gWaitHook();
      }
      return;
    }
  }
}

intptr_t DispatchMessage(const Message& message) {
  if (gWindowProc == nullptr) {
    return 0;
  }
  return gWindowProc(message.window, message.message, message.wParam, message.lParam);
}

intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return 0;
}

int PlatformDiscardMessages(uint32_t message) {
  const auto kept = std::remove_if(gQueue.begin(), gQueue.end(),
                                   [message](const Message& queued) { return queued.message == message; });
  const int discarded = static_cast<int>(gQueue.end() - kept);
  gQueue.erase(kept, gQueue.end());
  return discarded;
}

void PlatformResetMessages() {
  gQueue.clear();
  gQuitRequested = false;
  gQuitCode = 0;
}
