#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/Platform.h"

namespace {

constexpr uint32_t WM_GAME_A = WM_USER + 1;
constexpr uint32_t WM_GAME_B = WM_USER + 2;
constexpr uint32_t WM_GAME_C = WM_USER + 3;

WindowHandle FakeWindow(uintptr_t id) { return reinterpret_cast<WindowHandle>(id); }

std::vector<Message> gProcCalls;
int gWaitHookCalls = 0;

intptr_t RecordingProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gProcCalls.push_back(Message{window, message, wParam, lParam});
  return 1234;
}

void WaitHookPostingA() {
  ++gWaitHookCalls;
  PostMessage(nullptr, WM_GAME_A, 0, 0);
}

void WaitHookCounting() { ++gWaitHookCalls; }

// Every message PeekMessage hands out until it reports none.
std::vector<Message> DrainQueue() {
  std::vector<Message> taken;
  Message message;
  while (PeekMessage(&message)) {
    taken.push_back(message);
  }
  return taken;
}

class PlatformMessages : public testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    PlatformResetMessages();
    PlatformSetWindowProc(nullptr);
    PlatformSetWaitHook(nullptr);
    gProcCalls.clear();
    gWaitHookCalls = 0;
  }
};

TEST_F(PlatformMessages, PostedMessagesComeOutInOrderWithTheirFields) {
  const std::vector<Message> posted = {
      {FakeWindow(0x10), WM_GAME_A, 1, -1},
      {nullptr, WM_GAME_B, 2, 200},
      {FakeWindow(0x20), WM_GAME_A, 3, 300},
  };
  for (const Message& message : posted) {
    EXPECT_TRUE(PostMessage(message.window, message.message, message.wParam, message.lParam));
  }
  const std::vector<Message> taken = DrainQueue();
  ASSERT_EQ(taken.size(), posted.size());
  for (size_t i = 0; i < posted.size(); ++i) {
    EXPECT_EQ(taken[i].window, posted[i].window) << i;
    EXPECT_EQ(taken[i].message, posted[i].message) << i;
    EXPECT_EQ(taken[i].wParam, posted[i].wParam) << i;
    EXPECT_EQ(taken[i].lParam, posted[i].lParam) << i;
  }
}

TEST_F(PlatformMessages, QuitComesAfterEveryPostedMessageAndCarriesTheExitCode) {
  for (const int exitCode : {0, 7, -1}) {
    PostMessage(nullptr, WM_GAME_A, 0, 0);
    PostQuitMessage(exitCode);
    PostMessage(nullptr, WM_GAME_B, 0, 0);
    const std::vector<Message> taken = DrainQueue();
    ASSERT_EQ(taken.size(), 3u) << exitCode;
    EXPECT_EQ(taken[0].message, WM_GAME_A);
    EXPECT_EQ(taken[1].message, WM_GAME_B);
    EXPECT_EQ(taken[2].message, WM_QUIT);
    EXPECT_EQ(static_cast<int>(taken[2].wParam), exitCode);
  }
}

TEST_F(PlatformMessages, DiscardRemovesOnlyThatMessageAndKeepsTheQuit) {
  PostMessage(nullptr, WM_GAME_A, 1, 0);
  PostMessage(nullptr, WM_GAME_B, 2, 0);
  PostMessage(nullptr, WM_GAME_A, 3, 0);
  PostMessage(nullptr, WM_GAME_C, 4, 0);
  PostQuitMessage(5);
  EXPECT_EQ(PlatformDiscardMessages(WM_GAME_A), 2);
  EXPECT_EQ(PlatformDiscardMessages(WM_GAME_A), 0);
  const std::vector<Message> taken = DrainQueue();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].wParam, 2u);
  EXPECT_EQ(taken[1].wParam, 4u);
  EXPECT_EQ(taken[2].message, WM_QUIT);
}

TEST_F(PlatformMessages, ResetEmptiesTheQueueAndTheQuitRequest) {
  PostMessage(nullptr, WM_GAME_A, 0, 0);
  PostQuitMessage(3);
  PlatformResetMessages();
  Message message;
  EXPECT_FALSE(PeekMessage(&message));
}

TEST_F(PlatformMessages, WaitWithoutVideoCallsTheHookOnlyWhenNothingIsWaiting) {
  ASSERT_FALSE(PlatformHasVideo());
  PlatformSetWaitHook(WaitHookPostingA);
  WaitMessage();
  EXPECT_EQ(gWaitHookCalls, 1);
  WaitMessage();  // the hook's message is waiting
  PostQuitMessage(0);
  WaitMessage();
  EXPECT_EQ(gWaitHookCalls, 1);
  const std::vector<Message> taken = DrainQueue();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_GAME_A);
  EXPECT_EQ(taken[1].message, WM_QUIT);
}

TEST_F(PlatformMessages, WaitWithoutVideoOrHookReturns) {
  WaitMessage();
  PlatformSetWaitHook(WaitHookCounting);
  WaitMessage();
  WaitMessage();
  EXPECT_EQ(gWaitHookCalls, 2);
}

TEST_F(PlatformMessages, DispatchHandsTheFieldsToTheWindowProc) {
  const Message message{FakeWindow(0x30), WM_GAME_C, 42, -42};
  EXPECT_EQ(DispatchMessage(message), 0);
  PlatformSetWindowProc(RecordingProc);
  EXPECT_EQ(DispatchMessage(message), 1234);
  ASSERT_EQ(gProcCalls.size(), 1u);
  EXPECT_EQ(gProcCalls[0].window, message.window);
  EXPECT_EQ(gProcCalls[0].message, message.message);
  EXPECT_EQ(gProcCalls[0].wParam, message.wParam);
  EXPECT_EQ(gProcCalls[0].lParam, message.lParam);
  EXPECT_EQ(DefWindowProc(message.window, WM_PAINT, 1, 1), 0);
}

TEST(PlatformMessageBox, WritesCaptionAndTextToStderrAndReturnsOk) {
  setenv("GROLVANE_NONINTERACTIVE", "1", 1);
  ASSERT_TRUE(PlatformNonInteractive());
  testing::internal::CaptureStderr();
  const int result = MessageBox(nullptr, "Cannot open the track", "Grolvane", MB_OK | MB_ICONERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Grolvane: Cannot open the track\n");
  EXPECT_EQ(result, IDOK);
}

}  // namespace
