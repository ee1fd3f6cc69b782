// The car's replay: it records the controls of every physics step in blocks
// that each open with a snapshot of the car and of the knocked-over event
// objects, or plays them back through the same physics steps; in a
// single-player race its clock is the race clock.
//
// A replay file ("*.rpl", little-endian, no header of its own):
//   0      2312 bytes  the GameConfig of the race (written by the caller)
//   2312   1144 bytes  the ReplayEngine record (ReplayRecordLayout)
//   then, per block: CarPhysicsSnapshot image, TerrainObjectSnapshot image,
//          samplesPerBlock x 24 bytes of samples (ReplaySampleLayout)
// Nothing follows the last block. Ticks are GetTickCount milliseconds,
// compared wrap-safe.
#pragma once

#include <cstdint>

class CarPhysics;
class DataFile;
class TerrainObjectSnapshot;
struct GameConfig;
struct CarPhysicsSnapshot;
struct ImageLayout;

// The controls of one physics step as recorded (24 bytes in a replay file).
struct ReplaySample {
  int16_t steer = 0;          // -32768..32767
  int32_t throttle = 0;       // 0..32767
  int32_t brake = 32767;      // 0..32767
  int32_t clutch = 0;         // 0..32767
  uint8_t controlBits = 0;    // REPLAY_BIT_ fields; bit 7 always 0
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
  REPLAY_BIT_UNUSED = 0x80,       // never set; a file that sets it is refused
};

// ReplayEngine::state.
enum : int32_t {
  REPLAY_IDLE = 0,
  REPLAY_RECORDING = 1,
  REPLAY_PLAYING = 2,
  REPLAY_PLAYING_PAUSED = 16,
  REPLAY_RECORDING_PAUSED = 17,
  REPLAY_RECORDING_FULL = 32,     // recording ended (90 blocks, or no memory for a block)
};

enum : int32_t {
  REPLAY_BLOCK_LIMIT = 90,
  REPLAY_SAMPLES_PER_BLOCK = 700,      // 9.8 s of race time
  REPLAY_SAMPLE_BYTES = 24,
  REPLAY_RECORD_BYTES = 1144,
  // Consecutive blocks start at least this far apart on the physics clock.
  REPLAY_BLOCK_MS = REPLAY_SAMPLES_PER_BLOCK * 14,
};

// The layouts of a sample and of the record in a replay file (paddings and
// pointer slots written as 0; pointer slots never read).
const ImageLayout& ReplaySampleLayout();
const ImageLayout& ReplayRecordLayout();

struct ReplayEngine {
  // Every field cleared; samplesPerBlock 700, car = physics, lastTick = the tick.
  void Init(CarPhysics* physics);
  // Frees every block; blockCount 0.
  void Free();
  void StartRecording();
  // Ends a recording (1, or 17 not yet ended): lastBlockSamples and endClock
  // taken now; an ended recording keeps those of its end. State 0.
  void StopRecording();
  // Before each recorded step: opens a new block (car clone, object snapshot
  // and samples together) when the current one is full, or ends the
  // recording at the end of the 90th block or when the block cannot be made.
  void CheckBlock();
  // Stores the sample at sampleIndex of the current block while recording.
  void AddSample(const ReplaySample& sample);
  // 1 while recording and the current block has no room left.
  int IsBlockFull() const;
  // The time the car's physics must reach, in ms; kept in `time`.
  int32_t GetTime();
  // Bounds a live single-player race's catch-up: a lag of now behind the
  // physics clock beyond CarPhysics::CATCH_UP_LIMIT_MS comes off this
  // clock and off now, never onto the physics clock. A playing replay keeps
  // every lag, so a seek lands on the play-through state.
  void BoundLag(CarPhysics* physics);
  // A recording replay goes to its paused-recording state, a playing one to
  // its paused-playback state.
  void Pause();
  // Undoes Pause; playback time is shifted by the pause length. An ended
  // recording stays ended.
  void Resume();
  // Restores the block holding start(block 0) + offset ms (offset clamped to
  // 0 and to 1 ms before the end); the physics then replays the block's
  // samples up to that time. Nothing without blocks.
  void Seek(int32_t offset);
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
  // race set-up, and leaves the playback paused at its start. A file that
  // breaks any rule of the format is refused whole: the replay is then
  // empty, and a log line names `name` and the reason. True when taken.
  bool Load(DataFile* file, const char* name);
  // Writes the record and the blocks after the race set-up the caller wrote;
  // false when the file did not take them.
  bool Save(DataFile* file);

  // Start clock of block `block` (its snapshot's physics clock).
  int32_t BlockStart(int32_t block) const;

  int32_t blockCount = 0;
  CarPhysicsSnapshot* carSnapshots[REPLAY_BLOCK_LIMIT] = {};         // owned, one per block
  TerrainObjectSnapshot* objectSnapshots[REPLAY_BLOCK_LIMIT] = {};   // owned, one per block
  int32_t samplesPerBlock = REPLAY_SAMPLES_PER_BLOCK;
  ReplaySample* sampleBlocks[REPLAY_BLOCK_LIMIT] = {};  // owned, samplesPerBlock each
  int32_t state = REPLAY_IDLE;
  int32_t time = 0;            // the last result of GetTime
  int32_t playBase = 0;        // tick from which playback time is counted
  int32_t recordedTime = 0;    // recording clock, pauses excluded
  uint32_t lastTick = 0;       // tick of the last recording-clock update
  float playOffset = 0.0f;     // offset of the last StartPlayback (kept, not read)
  int32_t sampleIndex = 0;     // next sample in the current block
  int32_t playBlock = 0;       // block being played
  int16_t reserved = 0;        // always 0
  uint32_t pauseTick = 0;      // tick when playback was paused
  int32_t lastBlockSamples = 0;  // samples in the last block when recording stopped
  uint8_t atEnd = 0;           // playback reached the last sample
  int32_t endClock = 0;        // physics clock when recording stopped (0 while none)
  CarPhysics* car = nullptr;   // not owned; never taken from a file
  uint8_t ended = 0;           // the recording has ended (not in the file)
};

// The checks of a replay file's record that need no car: the record
// decoded into *image (its pointer slots empty), then nullptr when the block
// count, samples per block and last block's samples are in range, else the
// reason.
const char* ReplayRecordProblem(const uint8_t record[REPLAY_RECORD_BYTES], ReplayEngine* image);

// Writes a replay file through the save helper: gSavedGameConfig, then the
// stopped replay. The old file stays whole when anything fails (logged).
bool WriteReplayFile(const char* path, ReplayEngine* replay);
// The same with the race set-up given. A replay being played is written as
// the stopped recording it was made from (its state in the file idle), and
// it plays on untouched.
bool WriteReplayFile(const char* path, ReplayEngine* replay, const GameConfig& config);
// The file every single-player race writes at its end and before watching.
extern const char kAutosaveReplayPath[];

// Tests: from the nth block opening on (1 = the next), every opening fails
// as if memory ran out; 0 lets them succeed again.
void ReplayFailBlockOpenings(int nth);
