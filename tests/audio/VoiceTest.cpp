// The voices on a recording output: who gets a voice, what each frame's
// commit sends, and the guards against broken requests.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "audio/SoundFixture.h"

namespace {

enum : int {
  ENGINE = 0,   // 3D, follows the rate, loops; 11025..22050 Hz
  KNOCK = 1,    // 3D one-shot
  CHIME = 2,    // plain one-shot
  RAIN = 3,     // plain loop
  FILLER = 4,   // 4..19 one-shots to fill the voices
  INVERTED = 20,  // follows the rate; MinFrequency 22050 above MaxFrequency 11025
  SOUND_COUNT = 21,
};

class VoiceTest : public SoundFixture {
 public:
  void SetUp() override {
    SoundFixture::SetUp();
    std::vector<ListSound> sounds(SOUND_COUNT, ListSound{"Sounds\\s.snd", 22050, SOUND_3D});
    sounds[ENGINE] = {"Sounds\\s.snd", 11025, 7, 16, 11025, 22050, 255, 5, 500};
    sounds[CHIME].flag = 0;
    sounds[RAIN].flag = SOUND_LOOP;
    sounds[INVERTED] = {"Sounds\\s.snd", 22050, SOUND_FREQUENCY, 16, 22050, 11025};
    folder_.Write("Cfg/MenuSounds.cfg", GeneralList(sounds));
    folder_.Write("Cfg/EAXEffects.cfg", EffectsList({}));
    WriteSample("Sounds/s.snd", 8);
    manager_.Init("", SOUND_SET_MENU);
    ASSERT_EQ(manager_.SoundCount(), SOUND_COUNT);
    output_.Take();
  }

  void Play(int sound, int owner = 0, int priority = 90000, int frequency = 0,
            float attenuation = 10, float x = 1, float y = 2, float z = 3) {
    manager_.Play(sound, owner, priority, x, y, z, frequency, attenuation);
  }
  // One frame's end: commit, and what it sent.
  std::vector<std::string> Commit() {
    manager_.CommitVoices();
    return output_.Take();
  }
  const Voice& VoiceOf(int sound) {
    for (int i = 0; i < kVoiceCount; ++i) {
      if (manager_.VoiceAt(i).sound == sound) return manager_.VoiceAt(i);
    }
    static Voice none;
    return none;
  }
};

using Calls = std::vector<std::string>;

struct VoiceCase {
  const char* name;
  std::function<void(VoiceTest&)> run;
};

// The voice rules' own edge cases and the guards, each a short script.
TEST_F(VoiceTest, EdgeCases) {
  const VoiceCase cases[] = {
      {"a one-shot requested every frame restarts while it plays and again once stopped",
       [](VoiceTest& t) {
         t.Play(KNOCK);
         EXPECT_EQ(t.Commit(), (Calls{"Position 1", "Volume 1 -10", "Play 1"}));
         t.manager_.ReapVoices();
         t.Play(KNOCK);
         EXPECT_EQ(t.Commit(), (Calls{"Volume 1 -10", "Position 1", "Volume 1 -10", "Rewind 1"}));
         t.output_.Finish(KNOCK);
         t.manager_.ReapVoices();
         EXPECT_EQ(t.VoiceOf(KNOCK).priority, 0u);
         t.Play(KNOCK);
         EXPECT_EQ(t.Commit(), (Calls{"Position 1", "Volume 1 -10", "Play 1"}));
       }},
      {"equal priority takes a sound over, a lower one is ignored",
       [](VoiceTest& t) {
         t.Play(KNOCK, 0);
         t.Commit();
         t.Play(KNOCK, 1);
         EXPECT_EQ(t.output_.Take(), (Calls{"Stop 1", "Rewind 1"}));
         EXPECT_EQ(t.VoiceOf(KNOCK).owner, 1);
         t.Play(KNOCK, 0, 89999);
         EXPECT_EQ(t.VoiceOf(KNOCK).owner, 1);
         EXPECT_EQ(t.manager_.RecordAt(KNOCK).priority, 90000u);
       }},
      {"with every voice busy at 90000 the first one that does not loop is taken",
       [](VoiceTest& t) {
         t.Play(ENGINE);
         for (int s = FILLER; s < FILLER + kVoiceCount - 1; ++s) t.Play(s);
         t.Commit();
         EXPECT_EQ(t.manager_.VoiceAt(0).sound, ENGINE);
         t.Play(CHIME, 0, 89999);
         EXPECT_EQ(t.VoiceOf(CHIME).priority, 0u) << "lower than every voice";
         t.Play(CHIME, 0, 90000);
         EXPECT_EQ(t.manager_.VoiceAt(1).sound, CHIME) << "voice 0 loops";
         EXPECT_EQ(t.manager_.RecordAt(FILLER).priority, 0u);
         EXPECT_EQ(t.output_.Take(), (Calls{"Stop 4", "Rewind 4"}));
       }},
      {"priority 0, index -1, and indices without a sound are ignored",
       [](VoiceTest& t) {
         t.Play(KNOCK, 0, 0);
         t.Play(-1);
         t.Play(SOUND_COUNT);
         t.Play(kMaxSounds);
         t.manager_.Update(SOUND_COUNT, 0, 100, 0);
         t.manager_.Update3D(-5, 0, 0, 0, 0, 100, 0);
         t.manager_.Stop(SOUND_COUNT + 3, 0);
         EXPECT_TRUE(t.Commit().empty());
         for (int i = 0; i < kVoiceCount; ++i) EXPECT_EQ(t.manager_.VoiceAt(i).priority, 0u);
       }},
      {"Update of a sound without rate control sends only the volume",
       [](VoiceTest& t) {
         t.Play(KNOCK);
         t.Commit();
         t.manager_.Update(KNOCK, 0, 30000, 500);
         EXPECT_EQ(t.Commit(), (Calls{"Volume 1 -500"}));
       }},
      {"a rate above the range becomes MaxFrequency, and every update resends it",
       [](VoiceTest& t) {
         t.Play(ENGINE);
         t.Commit();
         t.manager_.Update3D(ENGINE, 0, 4, 5, 6, 30000, 0);
         EXPECT_EQ(t.Commit(), (Calls{"Frequency 0 22050", "Volume 0 0", "Position 0"}));
         EXPECT_EQ(t.output_.Sound(ENGINE).z, 6.0f);
         t.manager_.Update3D(ENGINE, 0, 4, 5, 6, 30000, 0);
         EXPECT_EQ(t.Commit(), (Calls{"Frequency 0 22050", "Volume 0 0", "Position 0"}));
       }},
      {"MinFrequency wins an inverted range",
       [](VoiceTest& t) {
         t.Play(INVERTED);
         t.Commit();
         t.manager_.Update(INVERTED, 0, 15000, 0);
         EXPECT_EQ(t.Commit(), (Calls{"Frequency 20 22050", "Volume 20 0"}));
       }},
      {"Play resends the rate only beyond 50 Hz",
       [](VoiceTest& t) {
         t.Play(ENGINE, 0, 90000, 11025);
         EXPECT_EQ(t.Commit()[0], "Frequency 0 11025");
         t.Play(ENGINE, 0, 90000, 11075);
         EXPECT_EQ(t.Commit(), (Calls{"Volume 0 -10", "Position 0"}));
         t.Play(ENGINE, 0, 90000, 11076);
         EXPECT_EQ(t.Commit()[0], "Frequency 0 11076");
       }},
      {"a start reaped before its first commit still plays",
       [](VoiceTest& t) {
         t.Play(ENGINE);
         t.Play(RAIN);
         t.manager_.ReapVoices();
         EXPECT_EQ(t.VoiceOf(ENGINE).priority, 90000u);
         const Calls calls = t.Commit();
         EXPECT_NE(std::find(calls.begin(), calls.end(), "Play 0 loop"), calls.end());
         EXPECT_NE(std::find(calls.begin(), calls.end(), "Play 3 loop"), calls.end());
         t.manager_.Stop(ENGINE, 0);
         EXPECT_EQ(t.output_.Take(), (Calls{"Stop 0", "Rewind 0"})) << "Stop reaches it";
       }},
      {"Play on a playing loop neither restarts nor rewinds it",
       [](VoiceTest& t) {
         t.Play(RAIN);
         t.Commit();
         t.manager_.ReapVoices();
         t.Play(RAIN, 0, 90000, 0, 600);
         EXPECT_EQ(t.Commit(), (Calls{"Volume 3 -600"}));
         EXPECT_EQ(t.output_.Sound(RAIN).position, 1);
       }},
      {"a loop whose voice is taken resumes where it was",
       [](VoiceTest& t) {
         t.Play(RAIN, 0);
         t.Commit();
         t.Play(RAIN, 1);
         EXPECT_EQ(t.output_.Take(), (Calls{"Stop 3"})) << "paused, not rewound";
         EXPECT_EQ(t.Commit(), (Calls{"Volume 3 -10", "Play 3 loop"}));
         EXPECT_EQ(t.output_.Sound(RAIN).position, 1);
       }},
      {"Stop and StopAll free the voices and rewind",
       [](VoiceTest& t) {
         t.Play(KNOCK);
         t.Play(RAIN);
         t.Commit();
         t.manager_.Stop(KNOCK, 1);
         EXPECT_TRUE(t.output_.Take().empty()) << "another owner's voice";
         t.manager_.Stop(KNOCK, 0);
         EXPECT_EQ(t.output_.Take(), (Calls{"Stop 1", "Rewind 1"}));
         t.manager_.StopAll();
         EXPECT_EQ(t.output_.Take(), (Calls{"Stop 1", "Rewind 1", "Stop 3", "Rewind 3"}));
         EXPECT_EQ(t.VoiceOf(RAIN).priority, 0u);
         EXPECT_EQ(t.manager_.RecordAt(RAIN).priority, 0u);
         EXPECT_TRUE(t.Commit().empty());
       }},
      {"broken levels and positions are clamped or kept",
       [](VoiceTest& t) {
         t.Play(KNOCK, 0, 90000, 0, std::numeric_limits<float>::quiet_NaN(), 7, 8, 9);
         EXPECT_EQ(t.VoiceOf(KNOCK).attenuation, 10000);
         t.Play(KNOCK, 0, 90000, 0, -1e30f, std::numeric_limits<float>::infinity(), 0, 0);
         EXPECT_EQ(t.VoiceOf(KNOCK).attenuation, -10000);
         EXPECT_EQ(t.VoiceOf(KNOCK).x, 7.0f) << "a bad position keeps the old one";
         EXPECT_EQ(t.Commit()[0], "Volume 1 -10000");
         t.manager_.Update3D(KNOCK, 0, std::nanf(""), 1, 1, 0, 1e9f);
         EXPECT_EQ(t.VoiceOf(KNOCK).x, 7.0f);
         EXPECT_EQ(t.VoiceOf(KNOCK).attenuation, 10000);
         t.Play(ENGINE, 0, 90000, 5000000);
         EXPECT_EQ(t.VoiceOf(ENGINE).frequency, 200000);
       }},
      {"master volume scales toward -36 dB",
       [](VoiceTest& t) {
         t.manager_.masterVolume = 0.0f;
         t.Play(CHIME, 0, 90000, 0, 0);
         EXPECT_EQ(t.Commit()[0], "Volume 2 -3600");
         t.manager_.masterVolume = 0.5f;
         t.manager_.Update(CHIME, 0, 0, 2000);
         EXPECT_EQ(t.Commit()[0], "Volume 2 -2800");
         t.manager_.masterVolume = 1.0f;
       }},
      {"unloading frees every voice and forgets its sound",
       [](VoiceTest& t) {
         t.Play(RAIN);
         t.Commit();
         t.manager_.UnloadSounds();
         EXPECT_EQ(t.manager_.VoiceAt(0).sound, -1);
         EXPECT_EQ(t.manager_.VoiceAt(0).flags, 0);
         EXPECT_EQ(t.manager_.VoiceAt(0).priority, 0u);
       }},
      {"nothing happens with the sound option off",
       [](VoiceTest& t) {
         gSoundEnabled = 0;
         t.Play(KNOCK);
         t.manager_.CommitVoices();
         gSoundEnabled = 1;
         EXPECT_EQ(t.VoiceOf(KNOCK).priority, 0u);
         EXPECT_TRUE(t.output_.Take().empty());
       }},
  };
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.run(*this);
    // A fresh set for the next case.
    manager_.UnloadSounds();
    output_.sounds.clear();
    manager_.Init("", SOUND_SET_MENU);
    output_.Take();
  }
}

}  // namespace
