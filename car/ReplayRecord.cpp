// The replay file's fixed layouts (a recorded sample, the replay's record)
// and the checks of the record that need no car, apart from the replay
// engine so that a reader of file heads (the menu's replay chooser) does not
// take the whole engine with it.

#include <cstddef>

#include "car/ReplayEngine.h"
#include "physics/CarPhysicsImage.h"

namespace {

constexpr ImageField kSampleFields[] = {
    {0, IMAGE_I16, 1, offsetof(ReplaySample, steer)},
    {4, IMAGE_I32, 1, offsetof(ReplaySample, throttle)},
    {8, IMAGE_I32, 1, offsetof(ReplaySample, brake)},
    {12, IMAGE_I32, 1, offsetof(ReplaySample, clutch)},
    {16, IMAGE_U8, 1, offsetof(ReplaySample, controlBits)},
    {17, IMAGE_U8, 1, offsetof(ReplaySample, shift)},
    {18, IMAGE_U8, 4, offsetof(ReplaySample, lights)},
};

constexpr ImageField kRecordFields[] = {
    {0, IMAGE_I32, 1, offsetof(ReplayEngine, blockCount)},
    {4, IMAGE_POINTER, REPLAY_BLOCK_LIMIT, 0},    // carSnapshots
    {364, IMAGE_POINTER, REPLAY_BLOCK_LIMIT, 0},  // objectSnapshots
    {724, IMAGE_I32, 1, offsetof(ReplayEngine, samplesPerBlock)},
    {728, IMAGE_POINTER, REPLAY_BLOCK_LIMIT, 0},  // sampleBlocks
    {1088, IMAGE_I32, 1, offsetof(ReplayEngine, state)},
    {1092, IMAGE_I32, 1, offsetof(ReplayEngine, time)},
    {1096, IMAGE_I32, 1, offsetof(ReplayEngine, playBase)},
    {1100, IMAGE_I32, 1, offsetof(ReplayEngine, recordedTime)},
    {1104, IMAGE_I32, 1, offsetof(ReplayEngine, lastTick)},
    {1108, IMAGE_F32, 1, offsetof(ReplayEngine, playOffset)},
    {1112, IMAGE_I32, 1, offsetof(ReplayEngine, sampleIndex)},
    {1116, IMAGE_I32, 1, offsetof(ReplayEngine, playBlock)},
    {1120, IMAGE_I16, 1, offsetof(ReplayEngine, reserved)},
    {1124, IMAGE_I32, 1, offsetof(ReplayEngine, pauseTick)},
    {1128, IMAGE_I32, 1, offsetof(ReplayEngine, lastBlockSamples)},
    {1132, IMAGE_U8, 1, offsetof(ReplayEngine, atEnd)},
    {1136, IMAGE_POINTER, 1, 0},  // car
    {1140, IMAGE_I32, 1, offsetof(ReplayEngine, endClock)},
};

}  // namespace

const ImageLayout& ReplaySampleLayout() {
  static const ImageLayout layout = {kSampleFields, sizeof kSampleFields / sizeof kSampleFields[0],
                                     REPLAY_SAMPLE_BYTES};
  return layout;
}

const ImageLayout& ReplayRecordLayout() {
  static const ImageLayout layout = {kRecordFields, sizeof kRecordFields / sizeof kRecordFields[0],
                                     REPLAY_RECORD_BYTES};
  return layout;
}

const char* ReplayRecordProblem(const uint8_t record[REPLAY_RECORD_BYTES], ReplayEngine* image) {
  DecodeImage(ReplayRecordLayout(), record, image);
  if (image->blockCount < 0 || image->blockCount > REPLAY_BLOCK_LIMIT) return "bad block count";
  if (image->samplesPerBlock != REPLAY_SAMPLES_PER_BLOCK) return "bad samples per block";
  if (image->blockCount > 0 &&
      (image->lastBlockSamples < 1 || image->lastBlockSamples > REPLAY_SAMPLES_PER_BLOCK)) {
    return "bad samples in the last block";
  }
  return nullptr;
}
