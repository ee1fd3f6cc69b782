// The replay engine: recording the controls of every physics step in blocks
// of 700, playback through the same steps from a block's snapshots, seeks,
// and the replay file's record and blocks (writer and reader side by side).
// Replay files are untrusted: the reader checks every count, clock and value
// before the playback may use it, and refuses the whole file otherwise.

#include "car/ReplayEngine.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "physics/CarPhysics.h"
#include "physics/CarPhysicsImage.h"
#include "platform/Platform.h"
#include "terrain/TerrainObjectManagger.h"

const char kAutosaveReplayPath[] = "saved\\AUTOSAVE.rpl";

namespace {

constexpr int32_t kPedalMax = 32767;
constexpr size_t kBlockSampleBytes =
    static_cast<size_t>(REPLAY_SAMPLES_PER_BLOCK) * REPLAY_SAMPLE_BYTES;

// Block openings the test seam lets fail: from the nth on (0: none).
int gFailOpeningsFrom = 0;
int gOpenings = 0;

bool OpeningFails() {
  ++gOpenings;
  return gFailOpeningsFrom > 0 && gOpenings >= gFailOpeningsFrom;
}

bool IsRecording(int32_t state) {
  return state == REPLAY_RECORDING || state == REPLAY_RECORDING_PAUSED ||
         state == REPLAY_RECORDING_FULL;
}

// A sample as the recorder can have made it.
bool SampleIsValid(const ReplaySample& sample) {
  auto pedal = [](int32_t value) { return value >= 0 && value <= kPedalMax; };
  return sample.shift >= -1 && sample.shift <= 1 && pedal(sample.throttle) &&
         pedal(sample.brake) && pedal(sample.clutch) &&
         (sample.controlBits & REPLAY_BIT_UNUSED) == 0;
}

bool AllFinite(const Vec3* v, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].z)) return false;
  }
  return true;
}

// Every entry names a distinct movable event object of the loaded event
// and holds finite values.
bool ObjectsFit(const TerrainObjectSnapshot& objects) {
  static bool named[EVENT_OBJECT_LIMIT];
  std::memset(named, 0, sizeof named);
  for (int32_t k = 0; k < objects.count; ++k) {
    const int32_t index = objects.indices[k];
    if (gTerrainObjectManagger.IsEventMovable(index) == 0 || index >= EVENT_OBJECT_LIMIT ||
        named[index] || !AllFinite(objects.positions + k, 1) ||
        !AllFinite(objects.orientations + static_cast<size_t>(k) * 3, 3)) {
      return false;
    }
    named[index] = true;
  }
  return true;
}

bool WriteSamples(DataFile* file, const ReplaySample* samples) {
  static uint8_t bytes[kBlockSampleBytes];
  for (int32_t i = 0; i < REPLAY_SAMPLES_PER_BLOCK; ++i) {
    EncodeImage(ReplaySampleLayout(), samples + i, bytes + i * REPLAY_SAMPLE_BYTES);
  }
  return file->Write(bytes, sizeof bytes) == sizeof bytes;
}

// Reads a block's samples; false when the file is short or a sample holds
// a value the recorder never writes.
bool ReadSamples(DataFile* file, ReplaySample* samples) {
  static uint8_t bytes[kBlockSampleBytes];
  if (file->Read(bytes, sizeof bytes) != sizeof bytes) return false;
  for (int32_t i = 0; i < REPLAY_SAMPLES_PER_BLOCK; ++i) {
    DecodeImage(ReplaySampleLayout(), bytes + i * REPLAY_SAMPLE_BYTES, samples + i);
    if (!SampleIsValid(samples[i])) return false;
  }
  return true;
}

}  // namespace

void ReplayFailBlockOpenings(int nth) {
  gFailOpeningsFrom = nth;
  gOpenings = 0;
}

void ReplayEngine::Init(CarPhysics* physics) {
  Free();
  *this = ReplayEngine();
  car = physics;
  lastTick = GetTickCount();
}

void ReplayEngine::Free() {
  for (int32_t b = 0; b < REPLAY_BLOCK_LIMIT; ++b) {
    if (carSnapshots[b] != nullptr) carSnapshots[b]->Free();
    delete carSnapshots[b];
    delete objectSnapshots[b];
    delete[] sampleBlocks[b];
    carSnapshots[b] = nullptr;
    objectSnapshots[b] = nullptr;
    sampleBlocks[b] = nullptr;
  }
  blockCount = 0;
}

int32_t ReplayEngine::BlockStart(int32_t block) const {
  if (block < 0 || block >= blockCount || carSnapshots[block] == nullptr) return 0;
  return carSnapshots[block]->clock;
}

void ReplayEngine::StartRecording() {
  state = REPLAY_RECORDING;
  ended = 0;
  sampleIndex = samplesPerBlock;  // the first step opens block 0
  recordedTime = 0;
  lastTick = GetTickCount();
}

void ReplayEngine::StopRecording() {
  if (!IsRecording(state)) return;
  if (ended == 0) {
    lastBlockSamples = sampleIndex;
    endClock = car != nullptr ? car->physicsClock : 0;
  }
  state = REPLAY_IDLE;
}

void ReplayEngine::CheckBlock() {
  if (state != REPLAY_RECORDING) return;
  if (sampleIndex >= samplesPerBlock - 1 && blockCount == REPLAY_BLOCK_LIMIT) {
    sampleIndex -= 1;  // the 90th block keeps 698 playable samples
    lastBlockSamples = sampleIndex;
  } else if (sampleIndex < samplesPerBlock) {
    return;
  } else {
    // The car's state before this step, the knocked-over event objects and
    // the room for the block's samples: all of them, or no block.
    const int32_t b = blockCount;
    CarPhysicsSnapshot* clone = OpeningFails() || car == nullptr ? nullptr : car->Clone();
    TerrainObjectSnapshot* objects =
        clone != nullptr ? new (std::nothrow) TerrainObjectSnapshot : nullptr;
    ReplaySample* samples =
        objects != nullptr ? new (std::nothrow) ReplaySample[REPLAY_SAMPLES_PER_BLOCK] : nullptr;
    if (samples != nullptr) {
      objects->Capture();
      carSnapshots[b] = clone;
      objectSnapshots[b] = objects;
      sampleBlocks[b] = samples;
      blockCount = b + 1;
      sampleIndex = 0;
      return;
    }
    delete objects;
    if (clone != nullptr) clone->Free();
    delete clone;
    LogPrint("ReplayEngine: no memory for block %d, recording ends\n", b);
    lastBlockSamples = b > 0 ? samplesPerBlock : 0;  // the previous block stays complete
  }
  state = REPLAY_RECORDING_FULL;
  ended = 1;
  endClock = blockCount > 0 && car != nullptr ? car->physicsClock : 0;
}

void ReplayEngine::AddSample(const ReplaySample& sample) {
  if (state != REPLAY_RECORDING || blockCount <= 0) return;
  ReplaySample* samples = sampleBlocks[blockCount - 1];
  if (samples == nullptr || sampleIndex < 0 || sampleIndex >= samplesPerBlock) return;
  samples[sampleIndex++] = sample;
}

int ReplayEngine::IsBlockFull() const {
  return state == REPLAY_RECORDING && sampleIndex >= samplesPerBlock ? 1 : 0;
}

int32_t ReplayEngine::GetTime() {
  const uint32_t tick = GetTickCount();
  switch (state) {
    case REPLAY_RECORDING:
      if (recordedTime == 0) lastTick = tick - 1;
      recordedTime += TickDiff(tick, lastTick);
      lastTick = tick;
      time = recordedTime;
      break;
    case REPLAY_RECORDING_FULL:
      recordedTime += TickDiff(tick, lastTick);
      lastTick = tick;
      time = recordedTime;
      break;
    case REPLAY_PLAYING:
      time = static_cast<int32_t>(tick + static_cast<uint32_t>(BlockStart(0)) -
                                  static_cast<uint32_t>(playBase));
      break;
    default:
      time = gMultiCar != 0 ? static_cast<int32_t>(tick) : 0;
      break;
  }
  return time;
}

void ReplayEngine::BoundLag(CarPhysics* physics) {
  if (state == REPLAY_PLAYING || state == REPLAY_PLAYING_PAUSED) return;
  const int32_t lag =
      TickDiff(static_cast<uint32_t>(physics->now), static_cast<uint32_t>(physics->physicsClock));
  if (lag <= CarPhysics::CATCH_UP_LIMIT_MS) return;
  const uint32_t excess = static_cast<uint32_t>(lag - CarPhysics::CATCH_UP_LIMIT_MS);
  physics->now = static_cast<int32_t>(static_cast<uint32_t>(physics->now) - excess);
  if (state == REPLAY_RECORDING || state == REPLAY_RECORDING_FULL) {
    recordedTime = static_cast<int32_t>(static_cast<uint32_t>(recordedTime) - excess);
    time = recordedTime;
  }
}

void ReplayEngine::Pause() {
  if (state == REPLAY_PLAYING) {
    state = REPLAY_PLAYING_PAUSED;
    pauseTick = GetTickCount();
  } else if (state == REPLAY_RECORDING || state == REPLAY_RECORDING_FULL) {
    state = REPLAY_RECORDING_PAUSED;
  }
}

void ReplayEngine::Resume() {
  const uint32_t tick = GetTickCount();
  if (state == REPLAY_PLAYING_PAUSED) {
    if (atEnd != 0) return;
    state = REPLAY_PLAYING;
    playBase = static_cast<int32_t>(static_cast<uint32_t>(playBase) + (tick - pauseTick));
  } else if (state == REPLAY_RECORDING_PAUSED) {
    state = ended != 0 ? REPLAY_RECORDING_FULL : REPLAY_RECORDING;
    lastTick = tick;
  }
}

void ReplayEngine::Seek(int32_t offset) {
  if (blockCount <= 0 || car == nullptr) return;
  atEnd = 0;
  const uint32_t start = static_cast<uint32_t>(BlockStart(0));
  if (offset < 0) offset = 0;
  if (endClock != 0 && TickDiff(start + static_cast<uint32_t>(offset),
                                static_cast<uint32_t>(endClock) - 1u) > 0) {
    offset = TickDiff(static_cast<uint32_t>(endClock) - 1u, start);
  }
  const uint32_t target = start + static_cast<uint32_t>(offset);
  playBlock = 0;
  for (int32_t b = 1; b < blockCount; ++b) {
    if (TickDiff(static_cast<uint32_t>(BlockStart(b)), target) <= 0) playBlock = b;
  }
  sampleIndex = 0;
  car->RestoreSnapshot(*carSnapshots[playBlock]);
  const TerrainObjectSnapshot& objects = *objectSnapshots[playBlock];
  gTerrainObjectManagger.RestoreSnapshot(objects.count, objects.positions, objects.orientations,
                                         objects.indices);
  car->physicsClock = BlockStart(playBlock);
  car->now = static_cast<int32_t>(target);
  playBase = static_cast<int32_t>(GetTickCount() - static_cast<uint32_t>(offset));
}

void ReplayEngine::StartPlayback(int32_t offset) {
  if (blockCount <= 0) return;
  Seek(offset);
  playBase = static_cast<int32_t>(GetTickCount());
  state = REPLAY_PLAYING;
  atEnd = 0;
  playOffset = static_cast<float>(offset);
}

namespace {

// Seeks to the start of `block` with the time shown there, keeping a pause.
void SeekToBlock(ReplayEngine* replay, int32_t block) {
  const uint32_t start = static_cast<uint32_t>(replay->BlockStart(0));
  const uint32_t blockStart = static_cast<uint32_t>(replay->BlockStart(block));
  replay->Seek(TickDiff(blockStart, start));
  replay->sampleIndex = 0;
  const uint32_t tick = GetTickCount();
  uint32_t base = tick + start - blockStart;
  if (replay->state == REPLAY_PLAYING_PAUSED) base += replay->pauseTick - tick;
  replay->playBase = static_cast<int32_t>(base);
}

}  // namespace

void ReplayEngine::NextBlock() {
  if (playBlock + 1 < blockCount) SeekToBlock(this, playBlock + 1);
}

void ReplayEngine::PreviousBlock() {
  if (playBlock > 0 && playBlock < blockCount) SeekToBlock(this, playBlock - 1);
}

void ReplayEngine::PlaybackStep() {
  if (state != REPLAY_PLAYING) return;
  sampleIndex += 1;
  if (sampleIndex >= lastBlockSamples && playBlock >= blockCount - 1) {
    state = REPLAY_PLAYING_PAUSED;
    sampleIndex -= 1;
    pauseTick = GetTickCount();
    atEnd = 1;
  } else if (sampleIndex >= samplesPerBlock) {
    Seek(TickDiff(static_cast<uint32_t>(BlockStart(playBlock + 1)),
                  static_cast<uint32_t>(BlockStart(0))));
    sampleIndex = 0;
  }
}

const ReplaySample* ReplayEngine::CurrentSample() const {
  if (state != REPLAY_PLAYING || playBlock < 0 || playBlock >= blockCount) return nullptr;
  if (sampleIndex < 0 || sampleIndex >= samplesPerBlock || sampleBlocks[playBlock] == nullptr) {
    return nullptr;
  }
  return &sampleBlocks[playBlock][sampleIndex];
}

int ReplayEngine::IsAtEnd() const { return atEnd; }

void ReplayEngine::PlayFromStart() {
  StopRecording();
  if (state != REPLAY_IDLE) return;
  if (blockCount > 0) StartPlayback(0);
  gStartCountdown = -1;  // the next frame prepares the replay screen
  Pause();
  Resume();
}

bool ReplayEngine::Save(DataFile* file) {
  StopRecording();
  uint8_t record[REPLAY_RECORD_BYTES];
  EncodeImage(ReplayRecordLayout(), this, record);
  if (file == nullptr || file->Write(record, sizeof record) != sizeof record) return false;
  for (int32_t b = 0; b < blockCount; ++b) {
    if (carSnapshots[b] == nullptr || objectSnapshots[b] == nullptr || sampleBlocks[b] == nullptr ||
        carSnapshots[b]->Write(file) == 0 || objectSnapshots[b]->Write(file) == 0 ||
        !WriteSamples(file, sampleBlocks[b])) {
      return false;
    }
  }
  return true;
}

namespace {

// Reads one block into the replay's next slot; nullptr when taken, else
// the reason it was refused.
const char* ReadBlock(ReplayEngine* replay, DataFile* file) {
  const int32_t b = replay->blockCount;
  CarPhysicsSnapshot* snapshot = new (std::nothrow) CarPhysicsSnapshot;
  if (snapshot == nullptr) return "no memory";
  replay->carSnapshots[b] = snapshot;  // freed with the replay from here on
  if (snapshot->Read(file, *replay->car) == 0) return "a car snapshot does not fit the car";
  if (snapshot->clock != snapshot->body->physicsClock) return "a block's clocks differ";
  if (b > 0 && TickDiff(static_cast<uint32_t>(snapshot->clock),
                        static_cast<uint32_t>(replay->BlockStart(b - 1))) < REPLAY_BLOCK_MS) {
    return "a block starts too soon after the one before";
  }
  TerrainObjectSnapshot* objects = new (std::nothrow) TerrainObjectSnapshot;
  if (objects == nullptr) return "no memory";
  replay->objectSnapshots[b] = objects;
  if (objects->Read(file) == 0) return "an object snapshot is broken";
  if (!ObjectsFit(*objects)) return "an object snapshot names objects the event lacks";
  ReplaySample* samples = new (std::nothrow) ReplaySample[REPLAY_SAMPLES_PER_BLOCK];
  if (samples == nullptr) return "no memory";
  replay->sampleBlocks[b] = samples;
  if (!ReadSamples(file, samples)) return "a block's samples are short or out of range";
  replay->blockCount = b + 1;
  return nullptr;
}

// Reads the record and every block; nullptr when the file is whole.
const char* ReadReplay(ReplayEngine* replay, DataFile* file) {
  uint8_t record[REPLAY_RECORD_BYTES];
  if (file == nullptr || file->Read(record, sizeof record) != sizeof record) {
    return "the record is short";
  }
  ReplayEngine image;
  if (const char* reason = ReplayRecordProblem(record, &image)) return reason;
  if (replay->car == nullptr) return "no car";
  replay->recordedTime = image.recordedTime;
  replay->lastBlockSamples = image.lastBlockSamples;
  replay->endClock = image.endClock;
  while (replay->blockCount < image.blockCount) {
    if (const char* reason = ReadBlock(replay, file)) return reason;
  }
  if (image.blockCount > 0 && image.endClock != 0 &&
      TickDiff(static_cast<uint32_t>(image.endClock),
               static_cast<uint32_t>(replay->BlockStart(image.blockCount - 1))) <= 0) {
    return "the end lies before the last block";
  }
  uint8_t extra;
  if (file->Read(&extra, 1) != 0) return "bytes after the last block";
  return nullptr;
}

}  // namespace

bool ReplayEngine::Load(DataFile* file, const char* name) {
  CarPhysics* const physics = car;
  Init(physics);
  if (const char* reason = ReadReplay(this, file)) {
    LogPrint("ReplayEngine: %s refused: %s\n", name != nullptr ? name : "replay", reason);
    Init(physics);
    return false;
  }
  if (blockCount > 0) {
    Seek(0);
    playBase = static_cast<int32_t>(GetTickCount());
    state = REPLAY_PLAYING;
    playOffset = 0.0f;
    atEnd = 0;
    Pause();
  }
  return true;
}

bool WriteReplayFile(const char* path, ReplayEngine* replay) {
  return WriteReplayFile(path, replay, gSavedGameConfig);
}

bool WriteReplayFile(const char* path, ReplayEngine* replay, const GameConfig& setUp) {
  replay->StopRecording();
  // A playback's own fields (state, position, pause) are no part of the
  // recording: the file gets the record as the recording left it. The copy
  // only borrows the blocks.
  ReplayEngine stopped = *replay;
  if (stopped.state == REPLAY_PLAYING || stopped.state == REPLAY_PLAYING_PAUSED) {
    stopped.state = REPLAY_IDLE;
    stopped.atEnd = 0;
    stopped.sampleIndex = stopped.lastBlockSamples;
    stopped.playBlock = 0;
  }
  PlatformSave* save = PlatformBeginSave(path);
  if (save == nullptr) {
    LogPrint("ReplayEngine: cannot create %s\n", path);
    return false;
  }
  uint8_t config[GAMECONFIG_BYTES];
  WriteGameConfig(setUp, config);
  SavingFile file(save);  // the snapshots write through the file layer
  const bool written = file.Write(config, sizeof config) == sizeof config && stopped.Save(&file);
  if (!written) {
    PlatformAbandonSave(save);
  } else if (PlatformCommitSave(save)) {
    return true;
  }
  LogPrint("ReplayEngine: %s not written\n", path);
  return false;
}
