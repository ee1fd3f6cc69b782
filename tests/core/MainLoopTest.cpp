// WinMain's main loop and WindowProc over a scripted message queue.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Doubles.h"
#include "audio/SoundManager.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Joystick.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"

namespace {

std::vector<uint32_t> gWaitScript;  // what each WaitMessage finds posted meanwhile

void ScriptedWait() {
  doubles::Record("WaitMessage");
  if (gWaitScript.empty()) {
    PostQuitMessage(99);
    return;
  }
  const uint32_t next = gWaitScript.front();
  gWaitScript.erase(gWaitScript.begin());
  if (next == WM_QUIT) {
    PostQuitMessage(7);
  } else {
    PostMessage(gHwnd, next, 0, 0);
  }
}

void LoadRace() { gEngine.Load("Desert_Fox/single", "terrain/valley/trophies/first.cfg"); }

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No window system: the loop runs on the scripted queue alone.
    setenv("GROLVANE_HEADLESS", "1", 1);
    doubles::Reset();
    gWaitScript.clear();
    PlatformSetWaitHook(ScriptedWait);
  }
  void TearDown() override {
    PlatformSetWaitHook(nullptr);
    if (gEngine.loaded != 0) gEngine.Unload();
    doubles::Reset();
  }

  // The calls of the main loop itself, without the engine's inner work.
  std::vector<std::string> LoopCalls() {
    static const char* const kLoop[] = {
        // (CommitVoices is left out: the load and unload call it too.)
        "SoundManager::ReapVoices", "car0.EndFrame",
        "WaitMessage",              "CdPlayer::Update", "GameLogic::Done",
        "FrontEnd::Reenter",        "FrontEnd::Run",    "FrontEnd::Leave(1)",
        "FrontEnd::~FrontEnd",      "Rasteriser::Kill"};
    std::vector<std::string> out;
    for (const std::string& c : doubles::calls) {
      for (const char* k : kLoop) {
        if (c == k) out.push_back(c);
      }
    }
    return out;
  }
};

TEST_F(MainLoopTest, QuitFromTheFirstMenuShutsDownAtOnce) {
  const int code = WinMain();
  EXPECT_EQ(code, 0);
  const std::vector<std::string> expected = {
      "Rasteriser::Start", "FrontEnd::FrontEnd", "FrontEnd::Start", "FrontEnd::Run",
      "FrontEnd::Leave(1)", "FrontEnd::~FrontEnd", "Rasteriser::Kill"};
  EXPECT_EQ(doubles::calls, expected);
  EXPECT_EQ(gFrontEnd, nullptr);
  EXPECT_EQ(gJoystickManager, nullptr);
}

TEST_F(MainLoopTest, FramesRunWhileNoMessageWaitsAndAMessagePassDrawsNothing) {
  int frames = 0;
  doubles::frontEndRun = [&] {
    if (gEngine.loaded == 0 && frames == 0) {
      LoadRace();
    } else {
      gFrontEnd->quitRequested = 1;
    }
  };
  doubles::endFrame = [&] {
    // After the second frame the race ends and asks for the menu.
    if (++frames == 2) PostMessage(gHwnd, WM_UNLOAD, 0, 0);
  };
  gCdMusicEnabled = 1;
  WinMain();
  const std::vector<std::string> expected = {
      "FrontEnd::Run",
      "SoundManager::ReapVoices", "car0.EndFrame", "CdPlayer::Update",
      "SoundManager::ReapVoices", "car0.EndFrame", "CdPlayer::Update",
      // The message's pass: unload, menu, no frame.
      "GameLogic::Done", "FrontEnd::Reenter", "FrontEnd::Run", "CdPlayer::Update",
      "FrontEnd::Leave(1)", "FrontEnd::~FrontEnd", "Rasteriser::Kill"};
  EXPECT_EQ(LoopCalls(), expected);
}

TEST_F(MainLoopTest, WithoutARaceTheLoopWaitsAndEndsOnQuitWithItsCode) {
  doubles::frontEndRun = [] {};  // the menu returns without a race
  gWaitScript = {WM_PAINT, WM_QUIT};
  const int code = WinMain();
  EXPECT_EQ(code, 7);
  const std::vector<std::string> expected = {
      "FrontEnd::Run", "WaitMessage", "WaitMessage", "FrontEnd::Leave(1)",
      "FrontEnd::~FrontEnd", "Rasteriser::Kill"};
  EXPECT_EQ(LoopCalls(), expected);
}

TEST_F(MainLoopTest, QuitDuringARaceShutsDownWithTheRaceStillLoaded) {
  doubles::frontEndRun = LoadRace;
  doubles::endFrame = [] { PostQuitMessage(3); };
  const int code = WinMain();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(gEngine.loaded, 1);
  EXPECT_EQ(doubles::IndexOf("GameLogic::Done"), -1);
}

TEST_F(MainLoopTest, SecondUnloadOfTheSameFrameNeverUnloadsTheNextRace) {
  int races = 0;
  doubles::frontEndRun = [&] {
    if (++races <= 2) {
      LoadRace();
    } else {
      gFrontEnd->quitRequested = 1;
    }
  };
  int frames = 0;
  doubles::endFrame = [&] {
    ++frames;
    if (frames == 1) {
      // Two paths of the same frame both ask to leave the race.
      PostMessage(gHwnd, WM_UNLOAD, 0, 0);
      PostMessage(gHwnd, WM_UNLOAD, 0, 0);
    } else if (frames == 3) {
      PostQuitMessage(0);
    }
  };
  WinMain();
  EXPECT_EQ(doubles::CallsStartingWith("GameLogic::Done").size(), 1u);
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(gEngine.loaded, 1);
}

TEST_F(MainLoopTest, WindowProcHandlesTheGameMessages) {
  gFrontEnd = new FrontEnd();
  // Unload requests while no race is loaded are ignored.
  WindowProc(nullptr, WM_UNLOAD, 0, 0);
  WindowProc(nullptr, WM_UNLOAD_AND_RESTART, 0, 0);
  EXPECT_EQ(doubles::IndexOf("GameLogic::Done"), -1);

  // A deliberate destroy releases input but does not quit.
  gWindowClosingOnPurpose = true;
  WindowProc(nullptr, WM_DESTROY, 0, 0);
  Message msg;
  EXPECT_FALSE(PeekMessage(&msg));

  // A destroy the game did not ask for ends the program.
  gWindowClosingOnPurpose = false;
  WindowProc(nullptr, WM_DESTROY, 0, 0);
  ASSERT_TRUE(PeekMessage(&msg));
  EXPECT_EQ(msg.message, static_cast<uint32_t>(WM_QUIT));

  WindowProc(nullptr, WM_FATALQUIT, 0, 0);
  ASSERT_TRUE(PeekMessage(&msg));
  EXPECT_EQ(msg.message, static_cast<uint32_t>(WM_QUIT));

  // System commands (screen saver, system menu, Alt+F4) do nothing.
  EXPECT_EQ(WindowProc(nullptr, WM_SYSCOMMAND, 0xF060, 0), 0);
  EXPECT_FALSE(PeekMessage(&msg));
  delete gFrontEnd;
  gFrontEnd = nullptr;
}

TEST_F(MainLoopTest, PausedLoopWaitsInsteadOfDrawing) {
  doubles::frontEndRun = LoadRace;
  SetPaused(1);
  gWaitScript = {WM_QUIT};
  WinMain();
  EXPECT_EQ(doubles::IndexOf("SoundManager::ReapVoices"), -1);
  EXPECT_GE(doubles::IndexOf("WaitMessage"), 0);
  SetPaused(0);
  EXPECT_EQ(gPaused, 0);
}

}  // namespace
