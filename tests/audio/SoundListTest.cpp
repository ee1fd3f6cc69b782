// The sound lists: which files each set loads in which order, the race
// set's layout, the records' settings, the reverb presets and the limits.

#include <map>

#include "audio/SoundFixture.h"

namespace {

constexpr char kCarFolder[] = "Car\\Jeep\\Engines\\V8\\Sounds\\";

// The lists every case starts from; a case replaces some of them.
std::map<std::string, std::string> StandardLists() {
  return {
      {"Cfg/MenuSounds.cfg", GeneralList({{"Sounds\\m0.snd"}, {"Sounds\\m1.snd"}})},
      {"Cfg/LoadingSounds.cfg", GeneralList({{"Sounds\\l0.snd"}})},
      {"Cfg/DefaultCarSounds.cfg",
       GeneralList({{"e0.snd", 11025, 7, 16, 5000, 40000, 0, 10, 800}, {"e1.snd", 11025, 7}})},
      {"Cfg/DefaultSounds.cfg",
       GeneralList({{"Sounds\\d0.snd", 22050, 7}, {"Sounds\\d1.snd", 22050, 1, 8},
                    {"Sounds\\d2.snd"}})},
      {"Cfg/JudgeSounds.cfg", SpeechList({"Sounds\\j0.snd", "Sounds\\j1.snd"}, {"Sounds\\jf.snd"})},
      {"Cfg/NavigatorSounds.cfg",
       SpeechList({"Sounds\\n0.snd"}, {"Sounds\\f0.snd", "Sounds\\f1.snd", "Sounds\\f2.snd"})},
      {"Cfg/EAXEffects.cfg", EffectsList({-1000, -2000})},
  };
}

std::string Many(int n) {
  std::vector<ListSound> sounds(size_t(n), ListSound{"Sounds\\d0.snd"});
  return GeneralList(sounds);
}

struct ListCase {
  const char* name;
  SoundSet set;
  const char* folder;
  int coDriverFemale;
  int gameMode;
  std::map<std::string, std::string> replaced;
  std::string files;  // the records' file names, joined by ","; "" for a fatal case
  int counts[3];      // gRaceSoundCount, gJudgeSoundCount, gNavigatorSoundCount (race sets)
  int soundCount;
  int tutorialSlot;
  const char* fatal;  // a text the fatal message holds, or nullptr
};

const char kRaceMale[] =
    "Car\\Jeep\\Engines\\V8\\Sounds\\e0.snd,Car\\Jeep\\Engines\\V8\\Sounds\\e1.snd,"
    "Sounds\\d0.snd,Sounds\\d1.snd,Sounds\\d2.snd,Sounds\\j0.snd,Sounds\\j1.snd,Sounds\\n0.snd";

const ListCase kCases[] = {
    {"menu set", SOUND_SET_MENU, "", 0, 0, {}, "Sounds\\m0.snd,Sounds\\m1.snd", {0, 0, 0}, 2, -1,
     nullptr},
    {"loading set", SOUND_SET_LOADING, nullptr, 0, 0, {}, "Sounds\\l0.snd", {0, 0, 0}, 1, -1,
     nullptr},
    {"race set with the car folder", SOUND_SET_RACE, kCarFolder, 0, 0, {}, kRaceMale, {5, 2, 1},
     8, -1, nullptr},
    {"female navigator", SOUND_SET_RACE, kCarFolder, 1, 0, {},
     "Car\\Jeep\\Engines\\V8\\Sounds\\e0.snd,Car\\Jeep\\Engines\\V8\\Sounds\\e1.snd,"
     "Sounds\\d0.snd,Sounds\\d1.snd,Sounds\\d2.snd,Sounds\\j0.snd,Sounds\\j1.snd,"
     "Sounds\\f0.snd,Sounds\\f1.snd,Sounds\\f2.snd",
     {5, 2, 3}, 10, -1, nullptr},
    {"race set without a car folder starts with the general sounds", SOUND_SET_RACE, "", 0, 0, {},
     "Sounds\\d0.snd,Sounds\\d1.snd,Sounds\\d2.snd,Sounds\\j0.snd,Sounds\\j1.snd,Sounds\\n0.snd",
     {3, 2, 1}, 6, -1, nullptr},
    {"empty File in the first section ends that list only", SOUND_SET_RACE, kCarFolder, 0, 0,
     {{"Cfg/DefaultCarSounds.cfg", "[Sound0]\nFile=\nFrequency=1\n[Sound1]\nFile=e1.snd\n"}},
     "Sounds\\d0.snd,Sounds\\d1.snd,Sounds\\d2.snd,Sounds\\j0.snd,Sounds\\j1.snd,Sounds\\n0.snd",
     {3, 2, 1}, 6, -1, nullptr},
    {"tutorial slot after the listed sounds", SOUND_SET_MENU, "", 0, 3, {},
     "Sounds\\m0.snd,Sounds\\m1.snd,", {0, 0, 0}, 3, 2, nullptr},
    {"at most 130 records", SOUND_SET_RACE, "", 0, 0, {{"Cfg/DefaultSounds.cfg", Many(140)}}, "",
     {130, 0, 0}, 130, -1, nullptr},
    {"no tutorial slot once the records are full", SOUND_SET_MENU, "", 0, 3,
     {{"Cfg/MenuSounds.cfg", Many(130)}}, "", {0, 0, 0}, 130, -1, nullptr},
    {"Bits other than 8 or 16 are fatal", SOUND_SET_RACE, "", 0, 0,
     {{"Cfg/DefaultSounds.cfg", GeneralList({{"Sounds\\d0.snd"}, {"Sounds\\d1.snd", 22050, 0, 12}})}},
     "", {0, 0, 0}, 0, -1, "Sound list Cfg\\DefaultSounds.cfg, section Sound1: Bits 12"},
    {"a Frequency below 100 Hz is fatal", SOUND_SET_MENU, "", 0, 0,
     {{"Cfg/MenuSounds.cfg", GeneralList({{"Sounds\\m0.snd", 99}})}}, "", {0, 0, 0}, 0, -1,
     "Sound list Cfg\\MenuSounds.cfg, section Sound0: Frequency 99"},
    {"a Frequency above 200000 Hz is fatal", SOUND_SET_LOADING, "", 0, 0,
     {{"Cfg/LoadingSounds.cfg", GeneralList({{"Sounds\\l0.snd", 200001}})}}, "", {0, 0, 0}, 0, -1,
     "Sound list Cfg\\LoadingSounds.cfg, section Sound0: Frequency 200001"},
    {"a missing sample is fatal", SOUND_SET_MENU, "", 0, 0,
     {{"Cfg/MenuSounds.cfg", GeneralList({{"Sounds\\none.snd"}})}}, "", {0, 0, 0}, 0, -1,
     "File not found"},
    {"a missing list is fatal", SOUND_SET_MENU, "", 0, 0, {{"Cfg/MenuSounds.cfg", ""}}, "",
     {0, 0, 0}, 0, -1, "File not found"},
};

class SoundListTest : public SoundFixture {};

TEST_F(SoundListTest, SetsLoadTheirListsInOrder) {
  for (const char* sample : {"m0", "m1", "l0", "d0", "d1", "d2", "j0", "j1", "jf", "n0", "f0",
                             "f1", "f2"}) {
    WriteSample(std::string("Sounds/") + sample + ".snd", 64);
  }
  WriteSample("Car/Jeep/Engines/V8/Sounds/e0.snd", 64);
  WriteSample("Car/Jeep/Engines/V8/Sounds/e1.snd", 64);
  for (const ListCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> lists = StandardLists();
    for (const auto& [path, text] : c.replaced) lists[path] = text;
    for (const auto& [path, text] : lists) {
      if (text.empty()) {
        std::remove(path.c_str());
        PlatformForgetDirectories();
      } else {
        folder_.Write(path, text);
      }
    }
    gRaceSoundCount = gJudgeSoundCount = gNavigatorSoundCount = -1;
    gGameConfig.coDriverFemale = static_cast<uint8_t>(c.coDriverFemale);
    gGameConfig.gameModeType = static_cast<uint8_t>(c.gameMode);
    gFatalPending = false;
    testing::internal::CaptureStderr();
    manager_.Init(c.folder, c.set);
    const std::string messages = testing::internal::GetCapturedStderr();
    PlatformResetMessages();

    if (c.fatal != nullptr) {
      EXPECT_TRUE(gFatalPending);
      EXPECT_NE(messages.find(c.fatal), std::string::npos) << messages;
      EXPECT_FALSE(manager_.IsInitialised());
      EXPECT_EQ(manager_.SoundCount(), 0);
      EXPECT_EQ(output_.shares, 0) << "the device is released";
      continue;
    }
    EXPECT_FALSE(gFatalPending) << messages;
    ASSERT_TRUE(manager_.IsInitialised());
    EXPECT_EQ(manager_.SoundCount(), c.soundCount);
    EXPECT_EQ(manager_.TutorialSlot(), c.tutorialSlot);
    if (!c.files.empty()) {
      std::string files;
      for (int i = 0; i < manager_.SoundCount(); ++i) {
        files += std::string(i > 0 ? "," : "") + manager_.RecordAt(i).fileName;
      }
      EXPECT_EQ(files, c.files);
    }
    if (c.set == SOUND_SET_RACE) {
      EXPECT_EQ(gRaceSoundCount, c.counts[0]);
      EXPECT_EQ(gJudgeSoundCount, c.counts[1]);
      EXPECT_EQ(gNavigatorSoundCount, c.counts[2]);
    } else {
      EXPECT_EQ(gRaceSoundCount, -1) << "only the race set writes the layout";
    }
    EXPECT_EQ(manager_.EaxPresetCount(), 2);
    manager_.UnloadSounds();
  }
}

TEST_F(SoundListTest, RecordsKeepTheirSettingsAndDistancesOnlyWith3D) {
  for (const char* sample : {"d0", "d1", "d2", "j0", "j1", "n0"}) {
    WriteSample(std::string("Sounds/") + sample + ".snd", 64);
  }
  WriteSample("Car/Jeep/Engines/V8/Sounds/e0.snd", 64);
  WriteSample("Car/Jeep/Engines/V8/Sounds/e1.snd", 64);
  for (const auto& [path, text] : StandardLists()) folder_.Write(path, text);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    gGameConfig.soundMode = static_cast<uint8_t>(mode);
    manager_.Init(kCarFolder, SOUND_SET_RACE);
    ASSERT_TRUE(manager_.IsInitialised());
    EXPECT_EQ(manager_.Is3DEnabled(), mode != 0);
    const SoundRecord& engine = manager_.RecordAt(0);
    EXPECT_EQ(engine.Frequency, 11025);
    EXPECT_EQ(engine.MinFrequency, 5000);
    EXPECT_EQ(engine.MaxFrequency, 40000);
    EXPECT_EQ(engine.Flag, 7);
    EXPECT_EQ(engine.Environment, 0);
    EXPECT_EQ(engine.MinDistance, mode != 0 ? 10 : 0);
    EXPECT_EQ(engine.MaxDistance, mode != 0 ? 800 : 0);
    EXPECT_EQ(manager_.RecordAt(3).Bits, 8);
    // Speech: fixed settings, 3D at most 50 away.
    const SoundRecord& judge = manager_.RecordAt(5);
    EXPECT_EQ(judge.Frequency, 22050);
    EXPECT_EQ(judge.MinFrequency, 22050);
    EXPECT_EQ(judge.MaxFrequency, 22050);
    EXPECT_EQ(judge.Flag, SOUND_3D);
    EXPECT_EQ(judge.Bits, 16);
    EXPECT_EQ(judge.Environment, kNoEnvironment);
    EXPECT_EQ(judge.MaxDistance, mode != 0 ? 50 : 0);
    // A 3D sound is positioned only while 3D sound is on.
    const size_t first = output_.sounds.size() - size_t(manager_.SoundCount());
    EXPECT_EQ(output_.Sound(int(first)).format.positioned, mode != 0);
    EXPECT_EQ(output_.Sound(int(first)).format.minDistance, mode != 0 ? 10.0f : 1.0f);
    EXPECT_FALSE(output_.Sound(int(first) + 4).format.positioned) << "Flag 0 is never 3D";
    manager_.UnloadSounds();
  }
}

TEST_F(SoundListTest, SamplesLoadWholeWithTheirFormat) {
  folder_.Write("Cfg/MenuSounds.cfg",
                GeneralList({{"Sounds\\odd16.snd"}, {"Sounds\\odd8.snd", 11025, 0, 8},
                             {"Sounds\\empty.snd"}}));
  folder_.Write("Cfg/EAXEffects.cfg", EffectsList({}));
  WriteSample("Sounds/odd16.snd", 7);
  WriteSample("Sounds/odd8.snd", 5);
  WriteSample("Sounds/empty.snd", 0);
  manager_.Init("", SOUND_SET_MENU);
  ASSERT_EQ(manager_.SoundCount(), 3);
  EXPECT_EQ(output_.Sound(0).pcm.size(), 6u) << "the odd last byte of 16-bit data is dropped";
  EXPECT_EQ(output_.Sound(0).pcm[5], static_cast<uint8_t>(5 * 7));
  EXPECT_EQ(output_.Sound(0).format.bits, 16);
  EXPECT_EQ(output_.Sound(1).pcm.size(), 5u);
  EXPECT_EQ(output_.Sound(1).format.bits, 8);
  EXPECT_EQ(output_.Sound(1).format.frequency, 11025);
  EXPECT_EQ(output_.Sound(2).pcm.size(), 0u) << "an empty sample is an empty record";
  EXPECT_NE(manager_.RecordAt(2).buffer, nullptr);
  EXPECT_EQ(manager_.EaxPresetCount(), 0);
}

TEST_F(SoundListTest, ReverbPresetOfTheLast3DSoundWithAnEnvironment) {
  struct Case {
    int soundMode;
    bool reverbAvailable;
    std::vector<int> environments;  // of three 3D sounds
    std::vector<int> rooms;         // the presets
    const char* reverb;             // the last SetReverb call, or "" for none
  };
  const Case cases[] = {
      {2, true, {1, 0, 255}, {-100, -200}, "Reverb room -100"},
      {2, true, {1, 7, 254}, {-100, -200}, "Reverb room -200"},  // 5..254 are none
      {2, true, {255, 255, 255}, {-100}, "Reverb none"},
      {2, true, {4, 255, 255}, {-100}, "Reverb room 0"},  // undefined below 5: zeros
      {1, true, {1, 0, 255}, {-100, -200}, ""},           // no probe without mode 2
      {2, false, {1, 0, 255}, {-100, -200}, ""},          // no reverb effect
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reverb);
    std::vector<ListSound> sounds;
    for (int e : c.environments) sounds.push_back({"Sounds\\s.snd", 22050, 1, 16, 0, 0, e});
    folder_.Write("Cfg/MenuSounds.cfg", GeneralList(sounds));
    folder_.Write("Cfg/EAXEffects.cfg", EffectsList(c.rooms));
    WriteSample("Sounds/s.snd", 4);
    gGameConfig.soundMode = static_cast<uint8_t>(c.soundMode);
    output_.reverbAvailable = c.reverbAvailable;
    output_.Take();
    testing::internal::CaptureStderr();
    manager_.Init("", SOUND_SET_MENU);
    testing::internal::GetCapturedStderr();
    std::string last;
    for (const std::string& call : output_.Take()) {
      if (call.rfind("Reverb", 0) == 0) last = call;
    }
    EXPECT_EQ(last, c.reverb);
    EXPECT_EQ(manager_.EaxSupportMask(), c.soundMode == 2 && c.reverbAvailable ? 0xFFFFu : 0u);
    EXPECT_EQ(output_.Sound(int(output_.sounds.size()) - 1).format.reverb,
              c.soundMode == 2 && c.reverbAvailable);
    manager_.UnloadSounds();
  }
}

TEST_F(SoundListTest, PresetsReadFieldByFieldAtMostFive) {
  folder_.Write("Cfg/MenuSounds.cfg", "");
  folder_.Write("Cfg/EAXEffects.cfg", EffectsList({-1, -2, -3, -4, -5, -6}));
  manager_.Init("", SOUND_SET_MENU);
  ASSERT_TRUE(manager_.IsInitialised());
  EXPECT_EQ(manager_.SoundCount(), 0);
  ASSERT_EQ(manager_.EaxPresetCount(), 5);
  const PlatformReverb& p = manager_.Preset(4);
  EXPECT_EQ(p.room, -5);
  EXPECT_EQ(p.roomHF, -100);
  EXPECT_FLOAT_EQ(p.roomRolloffFactor, 0.5f);
  EXPECT_FLOAT_EQ(p.decayTime, 1.5f);
  EXPECT_FLOAT_EQ(p.decayHFRatio, 0.8f);
  EXPECT_EQ(p.reflections, -1200);
  EXPECT_FLOAT_EQ(p.reflectionsDelay, 0.02f);
  EXPECT_EQ(p.reverb, -300);
  EXPECT_FLOAT_EQ(p.reverbDelay, 0.04f);
  EXPECT_EQ(p.environment, 7u);
  EXPECT_FLOAT_EQ(p.environmentSize, 8.5f);
  EXPECT_FLOAT_EQ(p.environmentDiffusion, 1.0f);
  EXPECT_FLOAT_EQ(p.airAbsorptionHF, -5.0f);
  EXPECT_EQ(p.flags, 63u);
}

TEST_F(SoundListTest, DeviceAndSoundsAreReleasedWhateverTheSoundOption) {
  folder_.Write("Cfg/MenuSounds.cfg", GeneralList({{"Sounds\\m0.snd"}, {"Sounds\\m1.snd"}}));
  folder_.Write("Cfg/EAXEffects.cfg", EffectsList({}));
  WriteSample("Sounds/m0.snd", 4);
  WriteSample("Sounds/m1.snd", 4);
  {
    SoundManager manager;
    manager.SetOutput(&output_);
    manager.Init("", SOUND_SET_MENU);
    ASSERT_EQ(output_.shares, 1);
    // The device is opened once however many sets are loaded.
    manager.UnloadSounds();
    manager.Init("", SOUND_SET_MENU);
    EXPECT_EQ(output_.shares, 1);
    EXPECT_EQ(output_.destroyed, 2);
    gSoundEnabled = 0;
    manager.UnloadSounds();
    EXPECT_EQ(output_.destroyed, 4) << "unloading ignores the sound option";
    // With sound off a set loads nothing and counts as loaded.
    manager.Init("", SOUND_SET_MENU);
    EXPECT_TRUE(manager.IsInitialised());
    EXPECT_EQ(manager.SoundCount(), 0);
    gSoundEnabled = 1;
    manager.UnloadSounds();
    manager.Init("", SOUND_SET_MENU);
    gSoundEnabled = 0;
  }
  EXPECT_EQ(output_.destroyed, 6) << "the destructor unloads with sound off";
  EXPECT_EQ(output_.shares, 0) << "and releases the device";
}

TEST_F(SoundListTest, WithoutADeviceNothingLoadsAndNothingPlays) {
  folder_.Write("Cfg/MenuSounds.cfg", GeneralList({{"Sounds\\m0.snd"}}));
  folder_.Write("Cfg/EAXEffects.cfg", EffectsList({}));
  WriteSample("Sounds/m0.snd", 4);
  output_.available = false;
  manager_.Init("", SOUND_SET_MENU);
  EXPECT_FALSE(manager_.IsInitialised());
  EXPECT_EQ(manager_.SoundCount(), 0);
  manager_.Play(0, 0, 90000, 0, 0, 0, 0, 10);
  manager_.ReapVoices();
  manager_.CommitVoices();
  manager_.StopAll();
  EXPECT_TRUE(output_.sounds.empty());
  EXPECT_EQ(manager_.VoiceAt(0).priority, 0u);
}

TEST_F(SoundListTest, ASoundWithoutBufferFailsTheSetAndReleasesTheDevice) {
  folder_.Write("Cfg/MenuSounds.cfg", GeneralList({{"Sounds\\m0.snd"}}));
  folder_.Write("Cfg/EAXEffects.cfg", EffectsList({}));
  WriteSample("Sounds/m0.snd", 4);
  output_.failCreate = true;
  manager_.Init("", SOUND_SET_MENU);
  EXPECT_FALSE(manager_.IsInitialised());
  EXPECT_EQ(output_.shares, 0);
  EXPECT_FALSE(gFatalPending) << "silence, not a fatal error";
}

TEST_F(SoundListTest, TutorialSpeechFillsTheReservedSlot) {
  folder_.Write("Cfg/MenuSounds.cfg", GeneralList({{"Sounds\\m0.snd"}}));
  folder_.Write("Cfg/EAXEffects.cfg", EffectsList({}));
  WriteSample("Sounds/m0.snd", 4);
  WriteSample("Sounds/Tutorial/07.snd", 10);
  EXPECT_FALSE(manager_.PlayTutorialSpeech(7)) << "not initialised";
  gGameConfig.gameModeType = 3;
  manager_.Init("", SOUND_SET_MENU);
  ASSERT_EQ(manager_.TutorialSlot(), 1);
  ASSERT_TRUE(manager_.PlayTutorialSpeech(7));
  EXPECT_STREQ(manager_.RecordAt(1).fileName, "Sounds\\Tutorial\\07.snd");
  EXPECT_EQ(manager_.RecordAt(1).Flag, 0);
  EXPECT_EQ(manager_.RecordAt(1).Frequency, 22050);
  EXPECT_EQ(manager_.VoiceAt(0).sound, 1);
  EXPECT_EQ(manager_.VoiceAt(0).priority, 999999u);
  EXPECT_EQ(output_.Sound(1).pcm.size(), 10u);
  gGameConfig.gameModeType = 0;
  EXPECT_FALSE(manager_.PlayTutorialSpeech(7)) << "only in the tutorial";
}

}  // namespace
