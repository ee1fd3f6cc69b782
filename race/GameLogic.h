// The rules of the race that is loaded.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/CfgList.h"
#include "core/Vec3.h"
#include "race/AiDriver.h"
#include "race/CheckpointRecord.h"
#include "race/CheckpointTracker.h"
#include "terrain/TerrainObjectManagger.h"

class CarManagger;
class DataFile;
class GameCommandLink;
class RainEmitter;

enum GameMode : int {
  MODE_TROPHY = 0,
  MODE_REPLAY = 1,
  MODE_CHAMPIONSHIP = 2,
  MODE_TUTORIAL = 3,
  MODE_PRACTICE = 4,
  MODE_TRAILSCOUT = 5,
  MODE_KING_OF_THE_HILL = 6,
  MODE_OFF_ROAD_RALLY = 7,
  MODE_FIRST_TO_POINT = 8,
  MODE_DESTRUCTION = 9,
  MODE_CATCHUP = 10,
  MODE_COUNT = 11,
};

enum : int32_t {
  NAVIGATOR_GROUPS = 7,  // call types 1 to 7, type 7's group before type 6's
  JUDGE_GROUPS = 7,
  SPEECH_NO_GATE = -9,   // a last-gate value after set-up
};

// Where the navigator's phrases lie in the race sound set: group k holds the
// phrases of one call type from first[k] to first[k] + spread[k] (spread =
// group size - 1); first[NAVIGATOR_GROUPS] is one past the last group.
struct NavigatorTable {
  int32_t base = 0;   // first navigator sound: gRaceSoundCount + gJudgeSoundCount
  int32_t first[NAVIGATOR_GROUPS + 1] = {};
  int32_t spread[NAVIGATOR_GROUPS] = {};
  int32_t lastNearGate = SPEECH_NO_GATE;  // the gate of the last near call
  int32_t lastFarGate = SPEECH_NO_GATE;   // the gate of the last far call
  int32_t loaded = 0;  // navigator phrases the sound list holds
};

// Where the judge's phrases lie: group k from first[k] to first[k] + spread[k].
struct JudgeTable {
  int32_t queued = 0;  // the sound to play next; 0 = none
  int32_t base = 0;    // first judge sound: gRaceSoundCount
  int32_t first[JUDGE_GROUPS] = {};
  int32_t spread[JUDGE_GROUPS] = {};
  int32_t lastGate = SPEECH_NO_GATE;  // the current gate at the last event
  int32_t loaded = 0;  // judge phrases the sound list holds
};

// The navigator's and the judge's speech: each call type or judge event owns
// a group of consecutive phrases of the race sound set, and a phrase is drawn
// from it with RandomFloat. Silent in a replay.
class SpeechPicker {
 public:
  // Builds the table from the sound counts of the loaded race set.
  void InitNavigator();
  // Builds the table; nothing queued.
  void InitJudge();
  // distanceClass: 0 = the gate is near, 1 = the previous gate is passed and
  // this one still far. Each class speaks at most once per gate, also when
  // the call type (1 to 7) has no phrase.
  void PlayNavigator(int callType, int distanceClass);
  // Events JUDGE_POST_HIT, JUDGE_FINISH and JUDGE_RUN_OVER queue a comment;
  // a queued wreck comment is never replaced.
  void QueueJudge(int event);
  // Plays the queued judge comment, if any.
  void PlayJudge();

  NavigatorTable navigator;
  JudgeTable judge;
};

// Modes 0, 2 and 5 share every single-player rule.
inline bool IsRaceMode(int mode) {
  return mode == MODE_TROPHY || mode == MODE_CHAMPIONSHIP || mode == MODE_TRAILSCOUT;
}
inline bool IsMultiplayerMode(int mode) {
  return mode >= MODE_KING_OF_THE_HILL && mode < MODE_COUNT;
}

// Empties the game-command rings and counters of the command channel.
void ResetCommandChannel();

// Judge events the single-player rules queue.
enum : int {
  JUDGE_GATE = 16,        // a gate passed (or nothing new)
  JUDGE_POST_HIT = 17,
  JUDGE_FIRST_GATE = 20,
  JUDGE_FINISH = 21,
  JUDGE_RUN_OVER = 22,    // wrecked or out of bounds
};

// GameLogic::racePhase.
enum RacePhase : int32_t {
  RACE_PHASE_RUNNING = 0,
  RACE_PHASE_START = 2,
  RACE_PHASE_FINISHED = 3,
  RACE_PHASE_FINISH_FADE = 4,
  RACE_PHASE_FINISH = 5,
  RACE_PHASE_NET_LEAVE = 6,
  RACE_PHASE_NET_END = 7,
  RACE_PHASE_LEAVE = 8,
  RACE_PHASE_WRECKED = 9,
  RACE_PHASE_OUT_FADE = 10,
  RACE_PHASE_WRECK_FADE = 11,
  RACE_PHASE_OUT = 12,
};

enum : int32_t {
  CATCHUP_OWNER_COUNT = 1024,  // one per event object
  CATCHUP_NO_OWNER = 127,
  CATCHUP_POINT_LIMIT = 1023,  // event objects whose positions Catchup keeps
  NET_PLAYERS = 4,             // player slots of a network race; 0 is the host
  RALLY_LAP_LIMIT = 255,       // entries of the lap tables; laps past it are not timed
  RALLY_LAP_VALUE_LIMIT = 32,  // the most laps the lobby offers
  // Scores lie in 0 .. NET_SCORE_LIMIT. Catchup scores fastest: one point
  // per 5000 ms shared by the points owned (at most 1023, so 4 ms), which
  // reaches the limit only after 49 days; the room above it keeps a score's
  // increments from overflowing.
  NET_SCORE_LIMIT = 1 << 30,
};

// Who took each point of a Catchup race: 127 = nobody, else the player 0..3.
struct CatchupOwners {
  CatchupOwners() { std::memset(owner, CATCHUP_NO_OWNER, sizeof owner); }
  int8_t owner[CATCHUP_OWNER_COUNT];
};

class GameLogic {
 public:
  GameLogic();
  ~GameLogic();
  GameLogic(const GameLogic&) = delete;
  GameLogic& operator=(const GameLogic&) = delete;

  // Per-race set-up from gGameConfig, after Engine::Load has set gameMode
  // and replayFileName and before the terrain and the cars load.
  void Init();
  // Fog, rain, wipers, dirt thresholds and light levels for
  // GameConfig.weather and timeOfDay; may lower gFarPlane.
  void SetupWeather();
  // End-of-race clean-up; the first of the frees of the engine's unload.
  void Done();
  // Draws the tutorial overlay; does nothing outside MODE_TUTORIAL.
  void DrawTutorial(CarManagger* car);
  // Multiplayer respawn of the own car.
  void Respawn();
  // The end of a car's Init: ghost, replay, HUD and the car's start place.
  void StartGameLogic(CarManagger* car);
  // The rules of one physics step of the car.
  void Frame(CarManagger* car);
  // The network pump after the car's steps.
  void NetFrame(CarManagger* car);
  // Puts the race back to its start.
  void Restart(CarManagger* car);
  // A network race left through the HUD: the host tells the other players
  // that the game is over.
  void SendEndOfGame();

  char trackConfigPath[512] = {};  // copy of GameConfig.trackConfigPath
  // The car's gate-post hit count and last post hit as the judge last saw them.
  int32_t lastPostHits = 0;
  int32_t lastPostHit = -1;
  int32_t startTime = 0;   // the car's race clock at the first gate; ms
  int32_t finishTime = 0;  // race clock at the finish; 0 = not yet
  // The two posts of the target gate (map units), written every step.
  Vec3 gatePostA;
  Vec3 gatePostB;
  // The gate table; the terrain-object loader fills it (gCheckpointTable).
  CheckpointTable checkpointTable = {};
  CheckpointRecord record;
  int32_t recordedGate = 0;  // the gate index of the entry filled last
  // Run counters since the start and the car's values at the start.
  int32_t postHits = 0;
  int32_t rollovers = 0;
  float distance = 0.0f;
  int32_t startPostHits = 0;
  int32_t startRollovers = 0;
  float startDistance = 0.0f;
  CheckpointTracker tracker;  // the local car's
  SpeechPicker speech;
  int32_t phaseStart = 0;    // frame clock (ms) when the timed phase began
  int32_t phaseRestart = 1;  // 1 = take phaseStart afresh
  float fade = 0.0f;         // 1..0, the screen fade the car's end of frame draws
  RainEmitter* rainEmitter = nullptr;  // owned; only in a rainy race
  int32_t commandCounter = 0;
  int32_t scores[4] = {};
  // Network races: the players taking part, each player's race position
  // (1 = leading), and in Off Road Rally each player's stage at the last
  // pass of the start gate with the time of every stage (ms).
  int32_t playerCount = 1;
  int32_t racePositions[4] = {};
  int32_t lapIndex[4] = {};
  int32_t lapTimes[4][255] = {};
  int32_t raceResult = 0;  // 0 running, 1 wrecked or out, 2 finished
  char replayFileName[256] = {};   // the replay file of this race
  int32_t fragLimit = 20;
  // The game mode stored in the replay being played.
  int32_t replaySourceMode = MODE_TROPHY;
  int32_t botTimer = -1;  // -1 = not started
  int32_t tutorialClock = 0;  // ms of the tutorial's opening texts, 6000 = over
  uint32_t tutorialStartTick = 0;  // tick of the first tutorial frame; 0 = not yet
  int32_t readyState = 0;
  int32_t gameMode = MODE_TROPHY;      // GameMode of the race
  int32_t requestedMode = MODE_TROPHY; // the game-mode byte as given, even when out of range
  int32_t racePhase = RACE_PHASE_RUNNING;  // RacePhase; the pause menu opens only while running
  // The game mode the race was started with; in a replay the replayed race's.
  int32_t recordedMode = MODE_TROPHY;
  // First To Point: the event-object number of the post that is the target.
  int32_t targetPoint = 0;
  CatchupOwners catchupOwners;

  // ---- Network races (race/MultiplayerRules.cpp)
  // The commands of this machine; null = the program's command channel.
  GameCommandLink* commandLink = nullptr;
  // First To Point: the gate-post number (8 or more) of the target point.
  int32_t pointIndex = FIRST_TO_POINT_FIRST_POST;
  // Catchup: each player's scoring clock (the local car's now, ms) and the
  // positions of the event objects (world units).
  int32_t catchupTicks[NET_PLAYERS] = {};
  int32_t catchupPointCount = 0;
  Vec3 catchupPoints[CATCHUP_POINT_LIMIT];
  // Off Road Rally: every player's own tracker, its near post, its lap (from
  // 1), the start tick of each lap (the local car's now; 0 = not started)
  // and the current lap's time in whole seconds.
  CheckpointTracker playerTrackers[NET_PLAYERS];
  int32_t rallyNearPost[NET_PLAYERS] = {};
  int32_t rallyLaps = 4;  // laps to drive; the lobby's rally value
  int32_t laps[NET_PLAYERS] = {};
  int32_t lapStartTicks[NET_PLAYERS][RALLY_LAP_LIMIT] = {};
  int32_t lapSeconds[NET_PLAYERS] = {};
  // A client has the host's time of the player's current lap (the race
  // ended on it): the lap's clock stops there.
  uint8_t lapTimeFinal[NET_PLAYERS] = {};
  // A client's watch on its host: the program tick from which its silence
  // counts, the last time it heard the host (0 = not watching yet).
  uint32_t hostWatchFrom = 0;
  uint8_t hostLost = 0;   // the race ended because the host went silent
  uint8_t hostEnded = 0;  // a client read the host's CMD_END_OF_GAME
  // A fragged car waits to be put back at start gate startChoice; a wreck
  // frag needs respawnDelay steps to pass since the last respawn.
  uint8_t resetWaiting[NET_PLAYERS] = {};
  uint8_t startChoice[NET_PLAYERS] = {};
  int32_t respawnDelay[NET_PLAYERS] = {};
  // The four start gates' centres (world units), for the respawn choice.
  Vec3 startPoints[NET_PLAYERS];
  uint8_t livesReported[NET_PLAYERS] = {};  // a client told the host its car is out
  uint8_t botStarted[NET_PLAYERS] = {};     // the host started that computer car

 private:
  // Multiplayer set-up, start and step rules (modes 6-10).
  void InitMultiplayer();
  void StartMultiplayer(CarManagger* car);
  void FrameMultiplayer(CarManagger* car);
  // A computer-driven car's step: its target by the mode, then the driver.
  void DriveBot(CarManagger* car);
  // Reads the GameConfig block at the head of a replay file into
  // gGameConfig, keeping its game mode; the result is the mode the replay was
  // recorded in, or -1 (after the fatal message) for a missing or short
  // file. The file stays open in *keepOpen when given.
  static int ReadReplayConfig(const char* path, DataFile** keepOpen);
  // Frees the rain emitter and takes `emitter` (or none) for the drawing.
  void ReplaceRain(RainEmitter* emitter);
  void StartSinglePlayer(CarManagger* car, bool withGhost);
  void FrameRace(CarManagger* car);
  void FrameTutorial(CarManagger* car);
  void FramePractice(CarManagger* car);
  void TakeGate(CarManagger* car, bool tutorial);
  void CountRun(CarManagger* car);
  void Navigator(const CarManagger* car);
  void JudgeGates(CarManagger* car);
  void PhaseMachine(const CarManagger* car, bool tutorial);
  int64_t PhaseElapsed(const CarManagger* car);
  void LeaveWhenDue(const CarManagger* car);
  // The tracker's target gate as the current gate, its posts and the marker;
  // returns the gate index.
  int32_t AimAtCurrentGate();

  // Network races (race/MultiplayerRules.cpp).
  GameCommandLink& Commands();
  void SendCommand(int id, int32_t player, int32_t value);
  bool StartAtGates(CarManagger* car);
  bool StartRally(CarManagger* car);
  void ShowDamage(CarManagger* car);
  void StartHandshake(CarManagger* car);
  void StartBot(CarManagger* car);
  void HostCommands(CarManagger* car);
  void ClientCommands(CarManagger* car);
  void ClientCommand(CarManagger* car, int id, int32_t player, int32_t value);
  void NetPhaseFrame(const CarManagger* car);
  int ChooseStartGate(int player, float clearance) const;
  void ReportFrag(int player, float clearance);
  void ResetWaitingCars();
  void CheckGroundFrag(CarManagger* car);
  void CheckWreck(CarManagger* car);
  void CheckLives(CarManagger* car);
  void LocalEnd();
  void GameOver();
  void InactivateCar(int player);
  void KingOfTheHillFrame(CarManagger* car);
  void FirstToPointFrame(CarManagger* car);
  int32_t PointModulus() const;  // First To Point draws its points from 8 + 0 .. this - 1
  void AimAtPoint();
  void DrawNextPoint(const CarManagger* scorer);
  void CatchupFrame(CarManagger* car);
  void TakeCatchupPoints();
  void ScoreCatchupPoints(int32_t now);
  void RallyFrame(CarManagger* car);
  // The host books a gate its tracker for the player has just passed: laps,
  // lap starts and times, and the finish; every client hears of each lap.
  void BookRallyGate(int player, bool bot, int32_t now);
  // The host takes a client's word that its car passed `gate`.
  void AdoptGatePass(int player, int32_t gate);
  void ParkFinishedBot(CarManagger* car);
  void WatchHost();
  void RallyPositions();
  void SendRacePositions();
  void FinishRally();
  bool LimitReached(int player) const;
};

extern GameLogic gGameLogic;

// Weather set-up (GameLogic::SetupWeather); gFogDensity lives with the engine.
extern int gRaining;       // 1 while it rains in this race
extern int gRainAmount;    // 0, 50, 150 or 400: the rain's density
extern int gWiperState;    // 2 = the wipers run; 100 = their reset value
extern float gDirtLevelA;  // the two thresholds of the car's dirt stamps
extern float gDirtLevelB;
// Intensities of the car's four lights (0 = off; 0 and 1 are the headlights)
// and of the dashboard illumination: 0.9 at night from the weather set-up,
// toggled by the lights key.
extern float gCarLightLevels[4];
extern float gDashLightLevel;

// The centre of the target gate (x, z; map units), written every step.
extern float gTargetMarker[2];
// "Saved\data\<event>Ghost.dat" (race modes) or "saved\data\..." (practice).
extern char gGhostFileName[256];
// "cfg\tutorial.cfg" in a tutorial race: sections "s<n>" hold their line
// count, lines "s<n>_<i>".
extern CfgList gTutorialTexts;
// The tutorial section shown last; -1 = none yet.
extern int gTutorialSection;

enum : int32_t {
  TUTORIAL_OPENING_MS = 6000,  // the opening sections 0..2
  TUTORIAL_LINE_LIMIT = 34,    // lines that fit from y = -230 to the bottom
  GATE_COUNT_LIMIT = BEST_TIME_LAST_INDEX,  // 254: the best-time tables' last entry
};
