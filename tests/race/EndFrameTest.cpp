// The local car's end of frame over the race phases, the car's HUD screens
// and the player's choices, in a single-player and a network race: what is
// drawn (the recording Hud's screens and big words), the screen that
// follows, the sounds, the replay's pause state, the restart, watching the
// replay and leaving the race once; the sounds at the replay's end under the
// replay bar, the autosave the watch choice writes (read back as the menu
// reads a replay, or the old one kept when the save fails), and the replays
// the bar's save writes under names of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "../car/SoundDouble.h"
#include "car/CarSteps.h"
#include "car/ReplayEngine.h"
#include "core/Bytes.h"
#include "core/Files.h"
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
    gGameConfig.isHost = 1;  // leaving, the host tells the others the game is over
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
       {"hud.Frame 1", "net.send 26"}, HUD_SCREEN_PAUSE, kPaused, 1},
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

// Under the replay bar the sounds stop on the frame the playback reaches its
// end, once; they start again on the first frame it plays on from elsewhere,
// not while it is paused there. The end of frame never pauses a playing
// replay nor leaves the replay screen, whatever the race phase.
TEST_F(EndFrame, TheReplayBarStopsTheSoundsAtTheReplaysEnd) {
  const int32_t kPlaying = REPLAY_PLAYING, kPaused = REPLAY_PLAYING_PAUSED;
  struct Frame {
    const char* name;
    int32_t state;
    uint8_t atEnd;
    Calls want;
    uint8_t lastAtEnd;
  };
  const Frame frames[] = {
      {"playing", kPlaying, 0, {"hud.Frame 3"}, 0},
      {"reaches the end", kPlaying, 1, {"hud.Frame 3", "sound.stopall"}, 1},
      {"stays at the end", kPlaying, 1, {"hud.Frame 3"}, 1},
      {"rewound while paused", kPaused, 0, {"hud.Frame 3"}, 1},
      {"still paused", kPaused, 0, {"hud.Frame 3"}, 1},
      {"plays on", kPlaying, 0, {"hud.Frame 3", "sound.play"}, 0},
      {"playing again", kPlaying, 0, {"hud.Frame 3"}, 0},
      {"stepped to the end while paused", kPaused, 1, {"hud.Frame 3", "sound.stopall"}, 1},
      {"stepped back and played", kPlaying, 0, {"hud.Frame 3", "sound.play"}, 0},
  };
  for (int32_t phase : {RACE_PHASE_FINISHED, RACE_PHASE_LEAVE, RACE_PHASE_RUNNING}) {
    gGameLogic.racePhase = phase;
    gGameLogic.gameMode = MODE_REPLAY;
    car->screenMode = HUD_SCREEN_REPLAY;
    car->lastReplayAtEnd = 0;
    for (const Frame& f : frames) {
      const std::string name = std::string(f.name) + ", phase " + std::to_string(phase);
      car->replay.state = f.state;
      car->replay.atEnd = f.atEnd;
      hudChoice = kNone;
      EXPECT_EQ(Run(), f.want) << name;
      EXPECT_EQ(car->lastReplayAtEnd, f.lastAtEnd) << name;
      EXPECT_EQ(car->replay.state, f.state) << name;
      EXPECT_EQ(car->screenMode, HUD_SCREEN_REPLAY) << name;
      EXPECT_EQ(Unloads(), 0) << name;
    }
  }
}

// The results keep the recording paused and the sounds stopped on every
// frame they show, and leaving from them starts no sound.
TEST_F(EndFrame, TheResultsKeepTheRaceSilentAndTheRecordingPaused) {
  gGameLogic.racePhase = RACE_PHASE_FINISHED;
  car->screenMode = HUD_SCREEN_RACE;
  car->replay.state = REPLAY_RECORDING;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Run(), (Calls{"sound.stopall", "hud.Frame 2"})) << "frame " << frame;
    EXPECT_EQ(car->replay.state, REPLAY_RECORDING_PAUSED) << "frame " << frame;
    EXPECT_EQ(car->screenMode, HUD_SCREEN_RESULTS) << "frame " << frame;
  }
  hudChoice = 0;
  EXPECT_EQ(Run(), (Calls{"sound.stopall", "hud.Frame 2"}));
  EXPECT_EQ(Unloads(), 1);
}

// A recorded race for the watch choice: 900 steps from the physics clock
// 20000 (a full block and 200 samples of the next), each sample its own.
ReplaySample WatchSample(int i) {
  ReplaySample s;
  s.steer = static_cast<int16_t>(i * 9 - 4000);
  s.throttle = (i * 31) % 32768;
  s.brake = (i * 7) % 32768;
  s.clutch = (i * 3) % 32768;
  s.controlBits = static_cast<uint8_t>(i & 0x7f);
  s.shift = static_cast<int8_t>(i % 3 - 1);
  for (int k = 0; k < 4; ++k) s.lights[k] = static_cast<uint8_t>(i * 5 + k);
  return s;
}

bool SameSample(const ReplaySample& a, const ReplaySample& b) {
  return a.steer == b.steer && a.throttle == b.throttle && a.brake == b.brake &&
         a.clutch == b.clutch && a.controlBits == b.controlBits && a.shift == b.shift &&
         std::memcmp(a.lights, b.lights, sizeof a.lights) == 0;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WatchChoice : public EndFrame {
 protected:
  static constexpr int kSteps = 900;
  static constexpr int32_t kFirstClock = 20000;

  void SetUp() override {
    EndFrame::SetUp();
    std::filesystem::create_directories(folder_->Path() + "/saved");
    PlatformForgetDirectories();
  }
  void TearDown() override {
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    car->replay.Free();  // the quiet car's Unload keeps the blocks
    EndFrame::TearDown();
  }

  // The race recorded and finished, the results on screen.
  void FinishRecordedRace() {
    ReplayEngine& replay = car->replay;
    replay.Free();
    replay.Init(&car->physics);
    car->physics.physicsClock = kFirstClock;
    replay.StartRecording();
    for (int i = 0; i < kSteps; ++i) {
      replay.CheckBlock();
      replay.AddSample(WatchSample(i));
      car->physics.physicsClock += PHYSICS_STEP_MS;
    }
    gGameLogic.racePhase = RACE_PHASE_FINISHED;
    gGameLogic.gameMode = MODE_TROPHY;
    car->screenMode = HUD_SCREEN_RESULTS;
    car->leftRace = 0;
  }

  // The watch choice's frame, and the race replaying in place after it.
  void Watch() {
    hudChoice = 2;
    EXPECT_EQ(Run(), (Calls{"sound.stopall", "hud.Frame 2"}));
    EXPECT_EQ(gGameLogic.gameMode, MODE_REPLAY);
    EXPECT_EQ(car->screenMode, HUD_SCREEN_REPLAY);
    EXPECT_EQ(car->replay.state, REPLAY_PLAYING);
    EXPECT_EQ(car->replay.blockCount, 2) << "the recorded blocks stay to be watched";
    EXPECT_EQ(car->replay.BlockStart(0), kFirstClock);
    EXPECT_EQ(Unloads(), 0);
    hudChoice = kNone;
  }

  std::string Autosave() const { return ReadAll(folder_->Path() + "/saved/AUTOSAVE.rpl"); }
};

TEST_F(WatchChoice, WritesTheAutosaveThatReadsBackAsTheRecordedRace) {
  FinishRecordedRace();
  ASSERT_NO_FATAL_FAILURE(Watch());
  const std::string saved = Autosave();
  ASSERT_GE(saved.size(), size_t{GAMECONFIG_BYTES + REPLAY_RECORD_BYTES});
  // Written from the stopped recording, before the playback started.
  const auto* record = reinterpret_cast<const uint8_t*>(saved.data()) + GAMECONFIG_BYTES;
  EXPECT_EQ(ReadLeI32(record + 1088), REPLAY_IDLE) << "the record's state";

  // Read back as the menu's replay path reads it: the race's set-up, then
  // the replay with every recorded sample.
  DataFile* file = OpenFile(kAutosaveReplayPath, FILE_READ);
  ASSERT_NE(file, nullptr);
  uint8_t head[GAMECONFIG_BYTES];
  ASSERT_EQ(file->Read(head, sizeof head), sizeof head);
  GameConfig config;
  ReadGameConfig(head, &config);
  EXPECT_EQ(config.gameModeType, MODE_TROPHY);
  EXPECT_STREQ(config.carName, "Trailblazer");
  EXPECT_STREQ(config.trackConfigPath, kEventPath);
  ReplayEngine loaded;
  loaded.Init(&car->physics);
  const bool taken = loaded.Load(file, kAutosaveReplayPath);
  CloseFile(file);
  EXPECT_TRUE(taken);
  ASSERT_EQ(loaded.blockCount, 2);
  EXPECT_EQ(loaded.lastBlockSamples, kSteps - REPLAY_SAMPLES_PER_BLOCK);
  EXPECT_EQ(loaded.BlockStart(0), kFirstClock);
  EXPECT_EQ(loaded.BlockStart(1), kFirstClock + REPLAY_BLOCK_MS);
  EXPECT_EQ(loaded.endClock, kFirstClock + kSteps * PHYSICS_STEP_MS);
  for (int i = 0; i < kSteps; ++i) {
    const ReplaySample& got =
        loaded.sampleBlocks[i / REPLAY_SAMPLES_PER_BLOCK][i % REPLAY_SAMPLES_PER_BLOCK];
    ASSERT_TRUE(SameSample(got, WatchSample(i))) << "sample " << i;
  }
  loaded.Free();
}

// A save that fails at any step keeps the previous autosave byte for byte,
// leaves no temporary file, and the race is watched in place all the same.
TEST_F(WatchChoice, AFailedAutosaveKeepsTheOldFileAndStillWatches) {
  const std::string old = "the previous race's replay";
  folder_->Write("saved/AUTOSAVE.rpl", old);
  struct Fault {
    PlatformSaveFault fault;
    int nthWrite;
  };
  const Fault faults[] = {
      {SAVE_FAULT_WRITE, 1}, {SAVE_FAULT_WRITE, 4}, {SAVE_FAULT_SYNC, 1}, {SAVE_FAULT_RENAME, 1}};
  for (const Fault& f : faults) {
    SCOPED_TRACE("fault " + std::to_string(f.fault) + " at write " + std::to_string(f.nthWrite));
    FinishRecordedRace();
    PlatformSetSaveFault(f.fault, f.nthWrite);
    ASSERT_NO_FATAL_FAILURE(Watch());
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    EXPECT_EQ(Autosave(), old);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_->Path() + "/saved")) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left";
    // The replay bar plays the race: only the bar is drawn.
    EXPECT_EQ(Run(), (Calls{"hud.Frame 3"}));
  }
}

// The replay bar's save (item 1): the replay under a name of its own in
// saved\, which the menu's chooser lists and no later autosave overwrites;
// the playback goes on as it was.
class SaveChoice : public WatchChoice {
 protected:
  // One frame of the bar with the save chosen.
  void Save() {
    hudChoice = 1;
    EXPECT_EQ(Run(), (Calls{"hud.Frame 3"}));
    hudChoice = kNone;
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::is_regular_file(folder_->Path() + "/saved/" + name);
  }
  // The file read back as the menu's replay path reads it: its set-up, and
  // the replay, which must hold every recorded sample.
  GameConfig ReadBack(const char* path) {
    GameConfig config{};
    DataFile* file = OpenFile(path, FILE_READ);
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return config;
    uint8_t head[GAMECONFIG_BYTES];
    EXPECT_EQ(file->Read(head, sizeof head), sizeof head);
    ReadGameConfig(head, &config);
    ReplayEngine loaded;
    loaded.Init(&car->physics);
    EXPECT_TRUE(loaded.Load(file, path));
    CloseFile(file);
    EXPECT_EQ(loaded.blockCount, 2);
    EXPECT_EQ(loaded.lastBlockSamples, kSteps - REPLAY_SAMPLES_PER_BLOCK);
    EXPECT_EQ(loaded.endClock, kFirstClock + kSteps * PHYSICS_STEP_MS);
    for (int i = 0; i < kSteps && loaded.blockCount == 2; ++i) {
      const ReplaySample& got =
          loaded.sampleBlocks[i / REPLAY_SAMPLES_PER_BLOCK][i % REPLAY_SAMPLES_PER_BLOCK];
      EXPECT_TRUE(SameSample(got, WatchSample(i))) << "sample " << i;
      if (!SameSample(got, WatchSample(i))) break;
    }
    loaded.Free();
    return config;
  }
};

TEST_F(SaveChoice, TheBarSavesTheWatchedRaceUnderANameOfItsOwn) {
  FinishRecordedRace();
  ASSERT_NO_FATAL_FAILURE(Watch());
  car->replay.Pause();  // the bar's pause
  const int32_t playBase = car->replay.playBase;
  const uint32_t pauseTick = car->replay.pauseTick;
  Save();
  ASSERT_TRUE(Exists("REPLAY01.rpl"));
  EXPECT_EQ(Unloads(), 0);
  const GameConfig config = ReadBack("saved\\REPLAY01.rpl");
  EXPECT_EQ(config.gameModeType, MODE_TROPHY);
  EXPECT_STREQ(config.carName, "Trailblazer");
  EXPECT_STREQ(config.trackConfigPath, kEventPath);
  const std::string saved = ReadAll(folder_->Path() + "/saved/REPLAY01.rpl");
  const auto* record = reinterpret_cast<const uint8_t*>(saved.data()) + GAMECONFIG_BYTES;
  EXPECT_EQ(ReadLeI32(record + 1088), REPLAY_IDLE) << "written as the stopped recording";
  EXPECT_EQ(car->replay.state, REPLAY_PLAYING_PAUSED) << "the playback stays as it was";
  EXPECT_EQ(car->replay.playBase, playBase);
  EXPECT_EQ(car->replay.pauseTick, pauseTick);
  EXPECT_EQ(car->replay.blockCount, 2);

  // Saving again rewrites the same file; the autosave is left alone.
  const std::string autosave = Autosave();
  Save();
  EXPECT_FALSE(Exists("REPLAY02.rpl"));
  EXPECT_TRUE(Exists("REPLAY01.rpl"));
  EXPECT_EQ(Autosave(), autosave);
}

TEST_F(SaveChoice, TheNextFreeNameIsTaken) {
  folder_->Write("saved/REPLAY01.rpl", "a replay saved before");
  folder_->Write("saved/REPLAY02.rpl", "another");
  FinishRecordedRace();
  ASSERT_NO_FATAL_FAILURE(Watch());
  Save();
  EXPECT_EQ(ReadAll(folder_->Path() + "/saved/REPLAY01.rpl"), "a replay saved before");
  EXPECT_EQ(ReadAll(folder_->Path() + "/saved/REPLAY02.rpl"), "another");
  ASSERT_TRUE(Exists("REPLAY03.rpl"));
  ReadBack("saved\\REPLAY03.rpl");
}

// A replay chosen in the menu is saved with the set-up of its file (in
// gGameConfig since the load) and the mode it was recorded in, not the
// menu's hand-over.
TEST_F(SaveChoice, AReplayFromTheMenuKeepsItsOwnSetUp) {
  FinishRecordedRace();
  ASSERT_NO_FATAL_FAILURE(Watch());
  gSavedGameConfig.gameModeType = MODE_REPLAY;
  CopyName(gSavedGameConfig.carName, "MenuCar");
  CopyName(gGameConfig.carName, "RecordedCar");
  gGameConfig.gameModeType = MODE_REPLAY;
  const int32_t recordedMode = gGameLogic.recordedMode;
  gGameLogic.recordedMode = MODE_PRACTICE;
  Save();
  gGameLogic.recordedMode = recordedMode;
  const GameConfig config = ReadBack("saved\\REPLAY01.rpl");
  EXPECT_EQ(config.gameModeType, MODE_PRACTICE);
  EXPECT_STREQ(config.carName, "RecordedCar");
}

TEST_F(SaveChoice, OtherScreensSaveNothing) {
  FinishRecordedRace();
  car->screenMode = HUD_SCREEN_PAUSE;
  gGameLogic.racePhase = RACE_PHASE_RUNNING;
  hudChoice = 1;  // resume on the pause menu
  Run();
  hudChoice = kNone;
  EXPECT_FALSE(Exists("REPLAY01.rpl"));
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
    const int sent = (first.back() == "net.send 26") + (second.back() == "net.send 26");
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
