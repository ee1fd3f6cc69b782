// Sound lists written by hand into a test's folder, and a manager bound to a
// recording output while the test runs.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "audio/RecordingOutput.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

// One "[SoundN]" section of a general list.
struct ListSound {
  std::string file;
  int frequency = 22050;
  int flag = 0;
  int bits = 16;
  int minFrequency = 0;
  int maxFrequency = 0;
  int environment = 255;
  int minDistance = 0;
  int maxDistance = 0;
};

inline std::string GeneralList(const std::vector<ListSound>& sounds) {
  std::string text = "; sounds\r\n";
  for (size_t i = 0; i < sounds.size(); ++i) {
    const ListSound& s = sounds[i];
    text += "[Sound" + std::to_string(i) + "]\r\nFile=" + s.file +
            "\r\nFrequency=" + std::to_string(s.frequency) +
            "\r\nMinFrequency=" + std::to_string(s.minFrequency) +
            "\r\nMaxFrequency=" + std::to_string(s.maxFrequency) +
            "\r\nEnvironment=" + std::to_string(s.environment) +
            "\r\nFlag=" + std::to_string(s.flag) + "\r\nBits=" + std::to_string(s.bits) +
            "\r\nMinDistance=" + std::to_string(s.minDistance) +
            "\r\nMaxDistance=" + std::to_string(s.maxDistance) + "\r\n\r\n";
  }
  return text;
}

// "[Male]" and "[Female]" sections of a speech list.
inline std::string SpeechList(const std::vector<std::string>& male,
                              const std::vector<std::string>& female) {
  std::string text;
  for (const auto* voice : {&male, &female}) {
    text += voice == &male ? "[Male]\n" : "[Female]\n";
    for (size_t i = 0; i < voice->size(); ++i) {
      text += "Sound" + std::to_string(i) + "=" + (*voice)[i] + "\n";
    }
  }
  return text;
}

inline std::string EffectsList(const std::vector<int>& rooms) {
  std::string text;
  for (size_t i = 0; i < rooms.size(); ++i) {
    text += "[Effect" + std::to_string(i) + "]\nRoom=" + std::to_string(rooms[i]) +
            "\nRoomHF=-100\nRoomRolloffFactor=0.5\nDecayTime=1.5\nDecayHFRatio=0.8\n"
            "Reflections=-1200\nReflectionsDelay=0.02\nReverb=-300\nReverbDelay=0.04\n"
            "Environment=7\nEnvironmentSize=8.5\nEnvironmentDiffusion=1.0\n"
            "AirAbsorptionHF=-5.0\nFlags=63\n\n";
  }
  return text;
}

// Public: table-driven cases reach the fixture through a reference.
class SoundFixture : public ::testing::Test {
 public:
  void SetUp() override {
    gFatalPending = false;
    gSoundEnabled = 1;
    gGameConfig.soundMode = 1;
    gGameConfig.coDriverFemale = 0;
    gGameConfig.gameModeType = 0;
    manager_.SetOutput(&output_);
  }
  void TearDown() override {
    manager_.UnloadSounds();
    manager_.ReleaseDevice();
    gFatalPending = false;
    gSoundEnabled = 1;
    gGameConfig.soundMode = 0;
    gGameConfig.gameModeType = 0;
    PlatformResetMessages();
  }

  // A sample file of n bytes (a ramp).
  void WriteSample(const std::string& path, size_t n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += static_cast<char>(i * 7);
    folder_.Write(path, bytes);
  }

  TempFolder folder_{"sounds", TempFolder::ENTER};
  RecordingOutput output_;
  SoundManager manager_;
};
