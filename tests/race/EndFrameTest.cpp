// The local car's end of frame over the race phases, the car's HUD screens
// and the player's choices, in a single-player and a network race: what is
// drawn (the recording Hud's screens and big words), the screen that
// follows, the sounds, the replay's pause state, the restart, watching the
// replay and leaving the race once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "../car/SoundDouble.h"
#include "car/CarSteps.h"
#include "hud/Hud.h"

using rulestest::calls;


namespace rulestest {
namespace {

constexpr int32_t kNone = 255;

class EndFrame : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    sounddouble::sink = [](const std::string& call) { calls.push_back("sound." + call); };
    Start(MODE_TROPHY);
    ASSERT_NE(car->hud, nullptr);
    hudChoice = kNone;
  }
  void TearDown() override {
    gMultiCar = 0;
    hudChoice = kNone;
    gReplayCommand = 0;
    RulesTest::TearDown();
    sounddouble::sink = nullptr;
  }

  // The HUD, sound and network calls of one end of frame, a run of sounds
  // started counted as one "sound.play".
  std::vector<std::string> Run() {
    calls.clear();
    CarEndFrame(car);
    std::vector<std::string> seen;
    for (const std::string& call : calls) {
      const bool wanted = call.rfind("hud.", 0) == 0 || call.rfind("sound.", 0) == 0 ||
                          call.rfind("net.", 0) == 0;
      const std::string shown = call.rfind("sound.play", 0) == 0 ? "sound.play" : call;
      if (wanted && (seen.empty() || seen.back() != shown)) seen.push_back(shown);
    }
    return seen;
  }
  static int Unloads() { return PlatformDiscardMessages(WM_UNLOAD); }
};

using Calls = std::vector<std::string>;

TEST_F(EndFrame, DrawsTheScreenOrTheBigWordOfEachPhase) {
  const std::string time = std::to_string(gGameLogic.record.GetTime());
  struct Case {
    int32_t phase;
    uint8_t screen;
    Calls want;
    uint8_t screenAfter;
  };
  const Case cases[] = {
      {RACE_PHASE_RUNNING, HUD_SCREEN_RACE, {"hud.Frame 0"}, HUD_SCREEN_RACE},
      {RACE_PHASE_RUNNING, HUD_SCREEN_MAP, {"hud.Frame 4"}, HUD_SCREEN_MAP},
      {RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, {"hud.Frame 1"}, HUD_SCREEN_PAUSE},
      {RACE_PHASE_START, HUD_SCREEN_RACE, {"hud.word 1 0.00 0.00 1.00 0 255"}, HUD_SCREEN_RACE},
      {RACE_PHASE_FINISHED, HUD_SCREEN_RACE, {"sound.stopall", "hud.Frame 2"}, HUD_SCREEN_RESULTS},
      {RACE_PHASE_FINISHED, HUD_SCREEN_PAUSE, {"sound.stopall", "hud.Frame 2"},
       HUD_SCREEN_RESULTS},
      {RACE_PHASE_FINISH_FADE, HUD_SCREEN_RACE, {"hud.word 2 0.00 0.00 0.85 0 255"},
       HUD_SCREEN_RACE},
      {RACE_PHASE_FINISH, HUD_SCREEN_RACE, {}, HUD_SCREEN_RACE},
      {RACE_PHASE_NET_LEAVE, HUD_SCREEN_RACE, {"hud.word 3 0.00 0.00 0.70 " + time + " 255"},
       HUD_SCREEN_RACE},
      {RACE_PHASE_NET_END, HUD_SCREEN_RACE, {"hud.word 3 0.00 0.00 1.35 " + time + " 255"},
       HUD_SCREEN_RACE},
      {RACE_PHASE_LEAVE, HUD_SCREEN_MAP, {"sound.stopall", "hud.Frame 2"}, HUD_SCREEN_RESULTS},
      {RACE_PHASE_WRECKED, HUD_SCREEN_RACE, {}, HUD_SCREEN_RACE},
      {RACE_PHASE_OUT_FADE, HUD_SCREEN_RACE, {"hud.word 0 0.00 0.00 1.35 0 255"}, HUD_SCREEN_RACE},
      {RACE_PHASE_WRECK_FADE, HUD_SCREEN_RACE, {"hud.Frame 0"}, HUD_SCREEN_RACE},
      {RACE_PHASE_OUT, HUD_SCREEN_RACE, {}, HUD_SCREEN_RACE},
      // The replay screen draws only the replay bar, whatever the phase.
      {RACE_PHASE_RUNNING, HUD_SCREEN_REPLAY, {"hud.Frame 3"}, HUD_SCREEN_REPLAY},
      {RACE_PHASE_FINISHED, HUD_SCREEN_REPLAY, {"hud.Frame 3"}, HUD_SCREEN_REPLAY},
      {RACE_PHASE_START, HUD_SCREEN_REPLAY, {"hud.Frame 3"}, HUD_SCREEN_REPLAY},
  };
  for (int multi : {0, 1}) {
    for (const Case& c : cases) {
      // A network race shows no replay bar.
      if (multi != 0 && c.screen == HUD_SCREEN_REPLAY) continue;
      gMultiCar = multi;
      gGameLogic.racePhase = c.phase;
      gGameLogic.fade = 0.5f;
      car->screenMode = c.screen;
      car->replay.state = REPLAY_RECORDING;
      const std::string name = (multi != 0 ? "network, phase " : "single, phase ") +
                               std::to_string(c.phase) + ", screen " + std::to_string(c.screen);
      EXPECT_EQ(Run(), c.want) << name;
      EXPECT_EQ(car->screenMode, c.screenAfter) << name;
      const bool over = c.screenAfter == HUD_SCREEN_RESULTS && c.screen != HUD_SCREEN_RESULTS;
      EXPECT_EQ(car->replay.state, over ? REPLAY_RECORDING_PAUSED : REPLAY_RECORDING) << name;
      EXPECT_EQ(Unloads(), 0) << name;
    }
  }
}

TEST_F(EndFrame, ActsOnTheChoiceOfEachScreen) {
  struct Case {
    const char* name;
    int multi;
    int32_t phase;
    uint8_t screen;
    int32_t choice;
    Calls want;
    uint8_t screenAfter;
    int32_t replayAfter;  // from REPLAY_RECORDING_PAUSED; a restart makes a new replay
    int unloads;
  };
  const int32_t kPaused = REPLAY_RECORDING_PAUSED, kRunning = REPLAY_RECORDING;
  const Calls restart = {"hud.Frame 1", "sound.stopall", "hud.delete", "hud.new", "sound.play"};
  const Calls resultsRestart = {"sound.stopall", "hud.Frame 2", "sound.stopall", "hud.delete",
                                "hud.new", "sound.play"};
  const Case cases[] = {
      {"pause, nothing", 0, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, kNone, {"hud.Frame 1"},
       HUD_SCREEN_PAUSE, kPaused, 0},
      {"pause, resume", 0, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, 1, {"hud.Frame 1", "sound.play"},
       HUD_SCREEN_RACE, kRunning, 0},
      {"pause, restart", 0, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, 2, restart, HUD_SCREEN_RACE,
       REPLAY_IDLE, 0},
      {"pause, leave", 0, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, 0, {"hud.Frame 1"},
       HUD_SCREEN_PAUSE, kRunning, 1},
      {"pause, unknown item", 0, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, 7, {"hud.Frame 1"},
       HUD_SCREEN_PAUSE, kPaused, 0},
      {"results, restart", 0, RACE_PHASE_FINISHED, HUD_SCREEN_RESULTS, 1, resultsRestart,
       HUD_SCREEN_RACE, REPLAY_IDLE, 0},
      {"results, leave", 0, RACE_PHASE_LEAVE, HUD_SCREEN_RESULTS, 0,
       {"sound.stopall", "hud.Frame 2"}, HUD_SCREEN_RESULTS, kRunning, 1},
      {"race display, leave", 0, RACE_PHASE_RUNNING, HUD_SCREEN_RACE, 0, {"hud.Frame 0"},
       HUD_SCREEN_RACE, kRunning, 1},
      {"race display, item 1", 0, RACE_PHASE_RUNNING, HUD_SCREEN_RACE, 1, {"hud.Frame 0"},
       HUD_SCREEN_RACE, kPaused, 0},
      {"replay bar, leave", 0, RACE_PHASE_FINISHED, HUD_SCREEN_REPLAY, 0, {"hud.Frame 3"},
       HUD_SCREEN_REPLAY, kRunning, 1},
      {"network pause, resume without sounds", 1, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, 1,
       {"hud.Frame 1"}, HUD_SCREEN_RACE, kRunning, 0},
      {"network pause, no restart", 1, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, 2, {"hud.Frame 1"},
       HUD_SCREEN_PAUSE, kPaused, 0},
      {"network pause, leave", 1, RACE_PHASE_RUNNING, HUD_SCREEN_PAUSE, 0,
       {"hud.Frame 1", "net.SendEndOfGame"}, HUD_SCREEN_PAUSE, kPaused, 1},
      {"network results, no replay", 1, RACE_PHASE_FINISHED, HUD_SCREEN_RESULTS, 2,
       {"sound.stopall", "hud.Frame 2"}, HUD_SCREEN_RESULTS, kPaused, 0},
      {"network results, no restart", 1, RACE_PHASE_FINISHED, HUD_SCREEN_RESULTS, 1,
       {"sound.stopall", "hud.Frame 2"}, HUD_SCREEN_RESULTS, kPaused, 0},
  };
  for (const Case& c : cases) {
    gMultiCar = c.multi;
    gGameLogic.racePhase = c.phase;
    gGameLogic.gameMode = MODE_TROPHY;
    car->screenMode = c.screen;
    car->leftRace = 0;
    car->replay.state = REPLAY_RECORDING_PAUSED;
    hudChoice = c.choice;
    EXPECT_EQ(Run(), c.want) << c.name;
    EXPECT_EQ(car->screenMode, c.screenAfter) << c.name;
    EXPECT_EQ(car->replay.state, c.replayAfter) << c.name;
    EXPECT_EQ(Unloads(), c.unloads) << c.name;
    EXPECT_EQ(gGameLogic.gameMode, MODE_TROPHY) << c.name;
  }
}

TEST_F(EndFrame, TheRestartPutsTheRaceBackToItsStart) {
  gGameLogic.racePhase = RACE_PHASE_RUNNING;
  car->screenMode = HUD_SCREEN_PAUSE;
  hudChoice = 2;
  Run();
  EXPECT_EQ(gGameLogic.racePhase, RACE_PHASE_START);
  EXPECT_EQ(gStartCountdown, -10);
  EXPECT_EQ(liveHuds, 1) << "the restarted race has one Hud";
}

TEST_F(EndFrame, WatchingTheReplaySwitchesTheRaceIntoReplayMode) {
  gGameLogic.racePhase = RACE_PHASE_FINISHED;
  car->screenMode = HUD_SCREEN_RESULTS;
  car->replay.state = REPLAY_RECORDING;
  hudChoice = 2;
  EXPECT_EQ(Run(), (Calls{"sound.stopall", "hud.Frame 2"}));
  EXPECT_EQ(gGameLogic.gameMode, MODE_REPLAY);
  EXPECT_EQ(car->screenMode, HUD_SCREEN_REPLAY);
  EXPECT_NE(car->replay.state, REPLAY_RECORDING) << "the recording stopped";
  EXPECT_EQ(Unloads(), 0);
  // From now on only the replay bar is drawn, and its choice is the next
  // frame's replay command.
  hudChoice = REPLAY_COMMAND_NEXT_BLOCK;
  EXPECT_EQ(Run(), (Calls{"hud.Frame 3"}));
  EXPECT_EQ(gReplayCommand, REPLAY_COMMAND_NEXT_BLOCK);
  EXPECT_EQ(car->screenMode, HUD_SCREEN_REPLAY);
}

TEST_F(EndFrame, TheCarLeavesOnce) {
  for (int multi : {0, 1}) {
    gMultiCar = multi;
    car->leftRace = 0;
    gGameLogic.racePhase = RACE_PHASE_RUNNING;
    car->screenMode = HUD_SCREEN_PAUSE;
    hudChoice = 0;
    const Calls first = Run();
    const Calls second = Run();
    EXPECT_EQ(Unloads(), 1) << "network " << multi;
    const int sent = (first.back() == "net.SendEndOfGame") + (second.back() == "net.SendEndOfGame");
    EXPECT_EQ(sent, multi) << "the end of game is sent once";
  }
}

TEST_F(EndFrame, NothingWithoutAHud) {
  delete car->hud;
  car->hud = nullptr;
  gGameLogic.racePhase = RACE_PHASE_FINISHED;
  car->screenMode = HUD_SCREEN_RACE;
  car->replay.state = REPLAY_RECORDING;
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(car->screenMode, HUD_SCREEN_RACE);
  EXPECT_EQ(car->replay.state, REPLAY_RECORDING);
}

}  // namespace
}  // namespace rulestest
