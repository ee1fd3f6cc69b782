// The announcer of a single-player run: the navigator calls the coming gate
// by its call type, the judge comments on post hits, the finish and wrecks.
// Runs inside the race step; the phrases are sounds of the race set, the
// judge's from gRaceSoundCount on and the navigator's after them.

#include "audio/SoundManager.h"
#include "core/Random.h"
#include "race/GameLogic.h"
#include "race/RaceSound.h"

namespace {

// Phrases per group. Navigator: call types 1 to 5, then 7, then 6.
// Judge: remarks, post hit, a spare remark, an empty group, encouragement,
// finish, wrecked or out. The lists keep these places even where no event
// speaks.
constexpr int32_t kNavigatorGroupSizes[NAVIGATOR_GROUPS] = {2, 3, 4, 3, 2, 1, 2};
constexpr int32_t kJudgeGroupSizes[JUDGE_GROUPS] = {7, 5, 1, 0, 2, 3, 2};

enum : int32_t {
  JUDGE_GROUP_POST_HIT = 1,
  JUDGE_GROUP_FINISH = 5,
  JUDGE_GROUP_RUN_OVER = 6,
  SPEECH_PRIORITY = 179999,
};
constexpr float kSpeechAttenuation = 10.0f;

// Group of a navigator call type 1 to 7; -1 for any other type.
int32_t NavigatorGroup(int callType) {
  if (callType >= 1 && callType <= 5) return callType - 1;
  if (callType == 7) return 5;
  if (callType == 6) return 6;
  return -1;
}

// A phrase of the group: its last phrase is never drawn (trunc of a value
// below the spread).
int32_t Pick(int32_t first, int32_t spread) {
  return first + static_cast<int32_t>(RandomFloat() * static_cast<float>(spread));
}

// A list shorter than the groups (a voice with fewer phrases) leaves the
// later indices without a sound of this speaker: they are not played.
void Say(int32_t sound, int32_t base, int32_t loaded) {
  if (sound == 0 || sound < base || sound - base >= loaded) return;
  RacePlaySound(sound, 0, SPEECH_PRIORITY, 0.0f, 0.0f, 0.0f, 0, kSpeechAttenuation);
}

// The groups' first phrases are the running sums of their sizes from the
// base; the result is one past the last group.
template <int N>
int32_t LayOutGroups(int32_t base, const int32_t (&sizes)[N], int32_t* first, int32_t* spread) {
  for (int k = 0; k < N; ++k) {
    first[k] = base;
    spread[k] = sizes[k] - 1;
    base += sizes[k];
  }
  return base;
}

bool InReplay() { return gGameLogic.gameMode == MODE_REPLAY; }

}  // namespace

void SpeechPicker::InitNavigator() {
  navigator.base = gRaceSoundCount + gJudgeSoundCount;
  navigator.loaded = gNavigatorSoundCount;
  navigator.first[NAVIGATOR_GROUPS] =
      LayOutGroups(navigator.base, kNavigatorGroupSizes, navigator.first, navigator.spread);
  navigator.lastNearGate = SPEECH_NO_GATE;
  navigator.lastFarGate = SPEECH_NO_GATE;
}

void SpeechPicker::InitJudge() {
  judge.queued = 0;
  judge.base = gRaceSoundCount;
  judge.loaded = gJudgeSoundCount;
  LayOutGroups(judge.base, kJudgeGroupSizes, judge.first, judge.spread);
  judge.lastGate = SPEECH_NO_GATE;
}

void SpeechPicker::PlayNavigator(int callType, int distanceClass) {
  if (InReplay()) return;
  int32_t* lastGate;
  if (distanceClass == 0) {
    lastGate = &navigator.lastNearGate;
  } else if (distanceClass == 1) {
    lastGate = &navigator.lastFarGate;
  } else {
    return;
  }
  const int32_t gate = gCheckpointTable.currentGate;
  if (*lastGate == gate) return;
  *lastGate = gate;  // the gate's call of this class is used up, spoken or not
  const int32_t group = NavigatorGroup(callType);
  if (group < 0) return;
  Say(Pick(navigator.first[group], navigator.spread[group]), navigator.base, navigator.loaded);
}

void SpeechPicker::QueueJudge(int event) {
  if (event == JUDGE_GATE || event == JUDGE_FIRST_GATE) return;
  const int32_t gate = gCheckpointTable.currentGate;
  if (judge.lastGate == SPEECH_NO_GATE) judge.lastGate = gate;
  const int32_t wreckFirst = judge.first[JUDGE_GROUP_RUN_OVER];
  if (event == JUDGE_RUN_OVER) {
    judge.queued = Pick(wreckFirst, judge.spread[JUDGE_GROUP_RUN_OVER]);
  }
  if (judge.queued >= wreckFirst &&
      judge.queued <= wreckFirst + judge.spread[JUDGE_GROUP_RUN_OVER]) {
    return;  // a wreck comment is never replaced
  }
  if (event == JUDGE_POST_HIT) {
    judge.queued = Pick(judge.first[JUDGE_GROUP_POST_HIT], judge.spread[JUDGE_GROUP_POST_HIT]);
  }
  // The finish is said in the step the current gate reaches the gate count.
  // The step before it (the last gate booked) also sends the event with the
  // last gate's index, which differs from the gate seen at an earlier post
  // hit: the count test keeps that step from a second comment.
  if (judge.queued == 0 && gate != judge.lastGate && event == JUDGE_FINISH &&
      gate >= gCheckpointTable.count) {
    judge.queued = Pick(judge.first[JUDGE_GROUP_FINISH], judge.spread[JUDGE_GROUP_FINISH]);
  }
  judge.lastGate = gate;
}

void SpeechPicker::PlayJudge() {
  if (InReplay()) return;
  Say(judge.queued, judge.base, judge.loaded);
  judge.queued = 0;
}
