// Placeholders for the replay engine (ReplayEngine). The replay records and plays nothing but
// keeps its state word and its clock, so that the race clock runs: the
// recording clock counts while recording (or full) and stands while paused;
// there are never blocks, samples or a file to write.

#include "car/CarManagger.h"
#include "core/Engine.h"
#include "platform/Platform.h"
#include "render/Rasteriser.h"

void ReplayEngine::Init(CarPhysics* physics) {
  blockCount = 0;
  samplesPerBlock = REPLAY_SAMPLES_PER_BLOCK;
  state = REPLAY_IDLE;
  sampleIndex = 0;
  playBlock = 0;
  car = physics;
  endClock = 0;
  recordedTime = 0;
  lastTick = GetTickCount();
}

void ReplayEngine::Free() { blockCount = 0; }

void ReplayEngine::StartRecording() {
  state = REPLAY_RECORDING;
  sampleIndex = samplesPerBlock;
  recordedTime = 0;
  lastTick = GetTickCount();
}

void ReplayEngine::StopRecording() {
  if (state != REPLAY_RECORDING && state != REPLAY_RECORDING_PAUSED) return;
  lastBlockSamples = sampleIndex;
  state = REPLAY_IDLE;
  endClock = car != nullptr ? car->physicsClock : 0;
}

void ReplayEngine::CheckBlock() {}
void ReplayEngine::AddSample(const ReplaySample&) {}
int ReplayEngine::IsBlockFull() const { return 0; }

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
    default:
      time = gMultiCar != 0 ? static_cast<int32_t>(tick) : 0;
      break;
  }
  return time;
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
    playBase += TickDiff(tick, pauseTick);
  } else if (state == REPLAY_RECORDING_PAUSED) {
    state = blockCount == REPLAY_BLOCK_LIMIT ? REPLAY_RECORDING_FULL : REPLAY_RECORDING;
    lastTick = tick;
  }
}

void ReplayEngine::StartPlayback(int32_t) {}
void ReplayEngine::NextBlock() {}
void ReplayEngine::PreviousBlock() {}
void ReplayEngine::PlaybackStep() {}
const ReplaySample* ReplayEngine::CurrentSample() const { return nullptr; }
int ReplayEngine::IsAtEnd() const { return 0; }

void ReplayEngine::PlayFromStart() {
  StopRecording();
  gStartCountdown = -1;
  Pause();
  Resume();
}

void ReplayEngine::Load(DataFile*) {}

bool ReplayEngine::Save(PlatformSave*) {
  StopRecording();
  return false;
}
