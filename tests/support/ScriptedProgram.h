// The fixture of the tests that run the game's own WinMain under X: a
// scratch copy of the sample data (a fresh installation: no hand-over file,
// no profile, no autosave), the watched scripted devices, and the program's
// clocks, both fake: the wall clock steps on every read, the tick as the
// script steps it. The script (Pass) runs at every keyboard read; every
// clock read first calls ClockRead, every look for joysticks JoystickScan.
// Only one such test runs in a process at a time.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Log.h"
#include "platform/Platform.h"
#include "render/NullPolygonSink.h"
#include "support/SampleDataCopy.h"
#include "support/ScriptedPlayer.h"

// A whole file's bytes; none when it cannot be read.
inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScriptedProgram : public ::testing::Test {
 protected:
  static constexpr uint32_t kWallStepMs = 50;  // each read of the wall clock

  explicit ScriptedProgram(const char* folder) : folder_(folder) {}

  void SetUp() override {
    copy_ = std::make_unique<SampleDataCopy>(folder_);
    PlatformResetMessages();
    gFatalPending = false;
    current_ = this;
    wall_ = 1000;
    tick_ = 1000000;
    PlatformSetWallClockSource(&Wall);
    PlatformSetTickSource(&Tick);
  }
  void TearDown() override {
    drawing_.Off();
    PlatformSetWallClockSource(nullptr);
    PlatformSetTickSource(nullptr);
    PlatformResetMessages();
    current_ = nullptr;
    copy_.reset();
  }

  // One pass of the player's script.
  virtual void Pass() = 0;
  virtual void ClockRead() {}
  virtual void JoystickScan() {}

  // Real seconds since the start, for the log.
  void Note(const char* what) const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::printf("%6.1f s  %s\n", seconds, what);
  }

  scripted::ScriptedSource& devices() { return source_.devices; }

  std::unique_ptr<SampleDataCopy> copy_;
  HeldInput input_;
  DrawingNowhere drawing_;
  inline static uint32_t wall_ = 0;
  inline static uint32_t tick_ = 0;

 private:
  static void OnKeyboardRead() {
    if (current_ != nullptr) current_->Pass();
  }
  static void OnJoystickScan() {
    if (current_ != nullptr) current_->JoystickScan();
  }
  static uint32_t Tick() {
    if (current_ != nullptr) current_->ClockRead();
    return tick_;
  }
  static uint32_t Wall() {
    if (current_ != nullptr) current_->ClockRead();
    return wall_ += kWallStepMs;
  }

  std::string folder_;
  WatchedSource source_{&OnKeyboardRead, &OnJoystickScan};
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  inline static ScriptedProgram* current_ = nullptr;
};
