// The announcer against a recording sound seam, on a fixed RandomFloat
// sequence: which phrase each navigator call and judge event plays, once per
// gate and class, the wreck over the post hit, the finish once, nothing in a
// replay, and nothing past the end of a short speech list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "audio/SoundManager.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "race/RaceSound.h"

namespace {

struct Played {
  int sound, owner, priority;
  float x, y, z;
  int frequency;
  float attenuation;
};
std::vector<Played> gPlayed;

}  // namespace

void RacePlaySound(int sound, int owner, int priority, float x, float y, float z, int frequency,
                   float attenuation) {
  gPlayed.push_back({sound, owner, priority, x, y, z, frequency, attenuation});
}
void RaceStopSounds() {}

namespace {

constexpr int kRaceSounds = 30;
constexpr int kJudgePhrases = 20;
constexpr int kNavigatorPhrases = 17;
constexpr int kNavigatorBase = kRaceSounds + kJudgePhrases;

// Each call type's group as the shipped lists lay it out: offset from the
// navigator's first phrase and group size.
struct Group {
  int callType, offset, size;
};
constexpr Group kNavigatorGroups[] = {{1, 0, 2},  {2, 2, 3},  {3, 5, 4}, {4, 9, 3},
                                      {5, 12, 2}, {7, 14, 1}, {6, 15, 2}};

class SpeechTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPlayed.clear();
    gRandomState = 0;
    gRaceSoundCount = kRaceSounds;
    gJudgeSoundCount = kJudgePhrases;
    gNavigatorSoundCount = kNavigatorPhrases;
    gGameLogic.gameMode = MODE_TROPHY;
    gCheckpointTable.count = 6;
    gCheckpointTable.currentGate = 0;
    Init();
  }
  void TearDown() override {
    gRaceSoundCount = gJudgeSoundCount = gNavigatorSoundCount = 0;
    gCheckpointTable.count = gCheckpointTable.currentGate = 0;
  }
  void Init() {
    speech_.InitNavigator();
    speech_.InitJudge();
  }
  std::vector<int> Sounds() const {
    std::vector<int> sounds;
    for (const Played& p : gPlayed) sounds.push_back(p.sound);
    return sounds;
  }
  // The judge as the race step drives it: one event, then the play.
  void JudgeStep(int event) {
    speech_.QueueJudge(event);
    speech_.PlayJudge();
  }

  SpeechPicker speech_;
};

TEST_F(SpeechTest, EveryCallTypeDrawsFromItsOwnGroupButNeverItsLastPhrase) {
  for (const Group& group : kNavigatorGroups) {
    std::set<int> heard;
    for (int gate = 0; gate < 200; ++gate) {
      gPlayed.clear();
      gCheckpointTable.currentGate = gate;
      speech_.PlayNavigator(group.callType, 0);
      ASSERT_EQ(gPlayed.size(), 1u) << "type " << group.callType;
      heard.insert(gPlayed[0].sound - kNavigatorBase);
    }
    std::set<int> expected;
    for (int k = 0; k < std::max(group.size - 1, 1); ++k) expected.insert(group.offset + k);
    EXPECT_EQ(heard, expected) << "type " << group.callType;
  }
  const Played& p = gPlayed.back();
  EXPECT_EQ(p.owner, 0);
  EXPECT_EQ(p.priority, 179999);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ(p.frequency, 0);
  EXPECT_EQ(p.attenuation, 10.0f);
}

TEST_F(SpeechTest, EachDistanceClassSpeaksOncePerGateAndTypeZeroUsesUpTheCall) {
  struct Case {
    int gate, callType, distanceClass;
    bool heard;
  };
  const Case cases[] = {
      {0, 1, 0, true},   // near call of gate 0
      {0, 1, 0, false},  // again at the same gate
      {0, 4, 1, true},   // the far class is its own
      {0, 4, 1, false},
      {0, 2, 2, false},  // no such class
      {1, 0, 0, false},  // type 0 says nothing...
      {1, 3, 0, false},  // ...and the gate's near call is gone
      {1, 8, 1, false},  // a type above 7 also uses up its call
      {1, 5, 1, false},
      {2, 6, 0, true},
      {2, 7, 1, true},
  };
  for (const Case& c : cases) {
    gPlayed.clear();
    gCheckpointTable.currentGate = c.gate;
    speech_.PlayNavigator(c.callType, c.distanceClass);
    EXPECT_EQ(gPlayed.size(), c.heard ? 1u : 0u)
        << "gate " << c.gate << " type " << c.callType << " class " << c.distanceClass;
  }
  EXPECT_EQ(speech_.navigator.lastNearGate, 2);
  EXPECT_EQ(speech_.navigator.lastFarGate, 2);
}

TEST_F(SpeechTest, JudgeCommentsOnPostHitsFinishAndWrecks) {
  const int postHit[] = {kRaceSounds + 7, kRaceSounds + 10};  // group 1, last phrase excluded
  const int finish[] = {kRaceSounds + 15, kRaceSounds + 16};
  const int wreck = kRaceSounds + 18;  // group 6 of two: only its first is drawn

  JudgeStep(JUDGE_FIRST_GATE);
  JudgeStep(JUDGE_GATE);
  EXPECT_TRUE(gPlayed.empty()) << "nothing to say";

  gCheckpointTable.currentGate = 2;
  JudgeStep(JUDGE_POST_HIT);
  ASSERT_EQ(gPlayed.size(), 1u);
  EXPECT_GE(gPlayed[0].sound, postHit[0]);
  EXPECT_LE(gPlayed[0].sound, postHit[1]);

  // The finish: the step that books the last gate still sees gate 5 (not
  // the gate of the post hit), the next one gate 6, the gate count; the
  // comment comes once, in that step.
  gPlayed.clear();
  gCheckpointTable.currentGate = 5;
  JudgeStep(JUDGE_FINISH);
  EXPECT_TRUE(gPlayed.empty());
  gCheckpointTable.currentGate = 6;
  for (int step = 0; step < 5; ++step) JudgeStep(JUDGE_FINISH);
  ASSERT_EQ(gPlayed.size(), 1u) << "the finish plays once";
  EXPECT_GE(gPlayed[0].sound, finish[0]);
  EXPECT_LE(gPlayed[0].sound, finish[1]);

  // A wreck in the same step as a post hit wins, in either order.
  for (bool wreckFirst : {false, true}) {
    Init();
    gPlayed.clear();
    speech_.QueueJudge(wreckFirst ? JUDGE_RUN_OVER : JUDGE_POST_HIT);
    speech_.QueueJudge(wreckFirst ? JUDGE_POST_HIT : JUDGE_RUN_OVER);
    speech_.PlayJudge();
    EXPECT_EQ(Sounds(), std::vector<int>{wreck}) << "wreck first " << wreckFirst;
  }
}

TEST_F(SpeechTest, AReplayIsSilent) {
  gGameLogic.gameMode = MODE_REPLAY;
  speech_.PlayNavigator(1, 0);
  speech_.PlayNavigator(2, 1);
  JudgeStep(JUDGE_POST_HIT);
  JudgeStep(JUDGE_RUN_OVER);
  EXPECT_TRUE(gPlayed.empty());
  gGameLogic.gameMode = MODE_TROPHY;
}

TEST_F(SpeechTest, TheGroupsFollowTheLoadedCountsOfEitherVoice) {
  // The navigator's phrases follow the judge's, whatever the lists hold.
  for (int judgeCount : {20, 24}) {
    gJudgeSoundCount = judgeCount;
    Init();
    gPlayed.clear();
    gCheckpointTable.currentGate = 40 + judgeCount;
    speech_.PlayNavigator(7, 0);  // a group of one: always its first phrase
    EXPECT_EQ(Sounds(), std::vector<int>{kRaceSounds + judgeCount + 14});
    EXPECT_EQ(speech_.judge.first[6], kRaceSounds + 18);
  }
}

TEST_F(SpeechTest, AShortListPlaysNothingPastItsEnd) {
  gNavigatorSoundCount = 10;  // a voice section with ten phrases
  gJudgeSoundCount = 16;
  Init();
  const int navigatorBase = kRaceSounds + 16;
  for (const Group& group : kNavigatorGroups) {
    for (int gate = 0; gate < 50; ++gate) {
      gCheckpointTable.currentGate = 100 * group.callType + gate;
      speech_.PlayNavigator(group.callType, 0);
    }
  }
  for (int gate = 0; gate < 50; ++gate) {
    gCheckpointTable.currentGate = 1000 + gate;
    JudgeStep(JUDGE_FINISH);
    JudgeStep(JUDGE_POST_HIT);
  }
  JudgeStep(JUDGE_RUN_OVER);  // the wreck phrase lies beyond the judge's 16
  ASSERT_FALSE(gPlayed.empty());
  for (const Played& p : gPlayed) {
    const bool judge = p.sound < navigatorBase;
    if (judge) {
      EXPECT_LT(p.sound, kRaceSounds + 16);
    } else {
      EXPECT_LT(p.sound, navigatorBase + 10);
    }
  }
}

}  // namespace
