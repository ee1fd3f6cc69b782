// The car's replay: it records the controls of every physics step in blocks
// that each open with a snapshot of the car, or plays them back; in a
// single-player race its clock is the race clock.
#pragma once

#include <cstdint>

class CarPhysics;
class DataFile;
struct PlatformSave;

// The controls of one physics step as recorded (24 bytes in a replay file).
struct ReplaySample {
  int16_t steer = 0;          // -32768..32767
  int32_t throttle = 0;       // 0..32767
  int32_t brake = 32767;      // 0..32767
  int32_t clutch = 0;         // 0..32767
  uint8_t controlBits = 0;    // REPLAY_BIT_ fields
  int8_t shift = 0;           // +1, -1 or 0
  uint8_t lights[4] = {};     // the four light levels x 255
};

// Fields of ReplaySample::controlBits.
enum : uint8_t {
  REPLAY_BITS_HANDBRAKE = 0x03,   // handbrake (2) plus the one-frame drive pulse (1)
  REPLAY_BIT_LOW_RANGE = 0x04,
  REPLAY_BITS_DRIVE_SHIFT = 3,    // the three drive switches in bits 3-5
  REPLAY_BITS_DRIVE = 0x38,
  REPLAY_BIT_STARTER = 0x40,
};

// ReplayEngine::state.
enum : int32_t {
  REPLAY_IDLE = 0,
  REPLAY_RECORDING = 1,
  REPLAY_PLAYING = 2,
  REPLAY_PLAYING_PAUSED = 16,
  REPLAY_RECORDING_PAUSED = 17,
  REPLAY_RECORDING_FULL = 32,
};

enum : int32_t {
  REPLAY_BLOCK_LIMIT = 90,
  REPLAY_SAMPLES_PER_BLOCK = 700,
};

struct ReplayEngine {
  void Init(CarPhysics* physics);
  void Free();
  void StartRecording();
  void StopRecording();
  // Before each recorded step: opens a new block when the current one is full.
  void CheckBlock();
  void AddSample(const ReplaySample& sample);
  // 1 while recording and the current block has no room left.
  int IsBlockFull() const;
  // The time the car's physics must reach, in ms; kept in `time`.
  int32_t GetTime();
  // A recording replay goes to its paused-recording state, a playing one to
  // its paused-playback state.
  void Pause();
  // Undoes Pause; playback time is shifted by the pause length.
  void Resume();
  void StartPlayback(int32_t offset);
  void NextBlock();
  void PreviousBlock();
  // After each played step.
  void PlaybackStep();
  // The sample of the step being played, or nullptr when not playing.
  const ReplaySample* CurrentSample() const;
  int IsAtEnd() const;
  void PlayFromStart();
  // Reads the record and the blocks of a replay file positioned after its
  // race set-up, and starts the playback.
  void Load(DataFile* file);
  // Writes the record and the blocks after the race set-up the caller wrote;
  // false when the save did not take them.
  bool Save(PlatformSave* save);

  int32_t blockCount = 0;
  int32_t samplesPerBlock = REPLAY_SAMPLES_PER_BLOCK;
  int32_t state = REPLAY_IDLE;
  int32_t time = 0;            // the last result of GetTime
  int32_t playBase = 0;        // tick from which playback time is counted
  int32_t recordedTime = 0;    // recording clock, pauses excluded
  uint32_t lastTick = 0;       // tick of the last recording-clock update
  int32_t sampleIndex = 0;
  int32_t playBlock = 0;
  uint32_t pauseTick = 0;
  int32_t lastBlockSamples = 0;
  uint8_t atEnd = 0;
  int32_t endClock = 0;        // physics clock when recording stopped
  CarPhysics* car = nullptr;   // not owned
};

// Writes a replay file through the save helper: gSavedGameConfig, then the
// stopped replay. The old file stays whole when anything fails (logged).
bool WriteReplayFile(const char* path, ReplayEngine* replay);
// The file every single-player race writes at its end and before watching.
extern const char kAutosaveReplayPath[];
