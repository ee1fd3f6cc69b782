// The replay engine on a box car under a fake tick: the record and sample
// layouts byte for byte, the recording rules (blocks opened whole or not at
// all, the end of the 90th block, an ended recording staying ended), seeks
// and block steps, the catch-up bound on the replay clock, replay files
// built by hand (taken, and refused by every rule of the format with
// nothing left behind) and the save through the save helper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "CarTestCar.h"
#include "core/Bytes.h"
#include "core/Files.h"
#include "physics/CarPhysicsImage.h"
#include "support/TempFolder.h"

namespace {

using cartest::gFakeTick;

using Bytes = std::vector<uint8_t>;

void Put32(Bytes* bytes, size_t at, uint32_t value) { WriteLe32(bytes->data() + at, value); }
void Append32(Bytes* bytes, uint32_t value) {
  bytes->resize(bytes->size() + 4);
  Put32(bytes, bytes->size() - 4, value);
}
void AppendFloat(Bytes* bytes, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  Append32(bytes, bits);
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ReplaySample Sample(int i) {
  ReplaySample s;
  s.steer = static_cast<int16_t>(i * 7 - 3000);
  s.throttle = i % 32768;
  s.brake = (i * 3) % 32768;
  s.clutch = (i * 5) % 32768;
  s.controlBits = static_cast<uint8_t>(i & 0x7f);
  s.shift = static_cast<int8_t>(i % 3 - 1);
  for (int k = 0; k < 4; ++k) s.lights[k] = static_cast<uint8_t>(i + k);
  return s;
}

bool SameSample(const ReplaySample& a, const ReplaySample& b) {
  return a.steer == b.steer && a.throttle == b.throttle && a.brake == b.brake &&
         a.clutch == b.clutch && a.controlBits == b.controlBits && a.shift == b.shift &&
         std::memcmp(a.lights, b.lights, 4) == 0;
}

class Replay : public cartest::RaceCarTest {
 protected:
  void SetUp() override {
    RaceCarTest::SetUp();
    replay = &car->replay;
    replay->Init(&car->physics);
  }
  void TearDown() override {
    ReplayFailBlockOpenings(0);
    RemoveEventObjects();
    RaceCarTest::TearDown();
  }

  // Recorded steps as the car's step makes them, without the physics: the
  // clock advances one step each.
  void Record(int steps) {
    for (int i = 0; i < steps; ++i) {
      replay->CheckBlock();
      replay->AddSample(Sample(recorded++));
      car->physics.physicsClock += PHYSICS_STEP_MS;
    }
  }
  void StartRecordingAt(int32_t clock) {
    car->physics.physicsClock = clock;
    replay->StartRecording();
    recorded = 0;
  }

  // Movable event objects 0..n-1 (and a spring at n, which never falls).
  void AddEventObjects(int n) {
    for (int j = 0; j <= n; ++j) {
      auto* draw = new TerrainDrawObject;
      draw->axisX.Set(1.0f, 0.0f, 0.0f);
      draw->axisY.Set(0.0f, 1.0f, 0.0f);
      draw->axisZ.Set(0.0f, 0.0f, 1.0f);
      auto* phys = new TerrainPhysObject;
      phys->type = j < n ? OBJECT_PHYS_MOVABLE : OBJECT_PHYS_SPRING;
      phys->head = phys->loadedHead = Vec3{10.0f + j, 4.0f, 10.0f};
      gTerrainObjectManagger.eventDrawObjects[j] = draw;
      gTerrainObjectManagger.eventPhysObjects[j] = phys;
    }
    gTerrainObjectManagger.eventDrawObjectCount = n + 1;
    gTerrainObjectManagger.eventPhysObjectCount = n + 1;
  }
  void RemoveEventObjects() {
    TerrainObjectManagger& objects = gTerrainObjectManagger;
    for (int32_t j = 0; j < objects.eventPhysObjectCount; ++j) {
      delete objects.eventPhysObjects[j];
      delete objects.eventDrawObjects[j];
      objects.eventPhysObjects[j] = nullptr;
      objects.eventDrawObjects[j] = nullptr;
    }
    objects.eventPhysObjectCount = objects.eventDrawObjectCount = 0;
  }

  ReplayEngine* replay = nullptr;
  int recorded = 0;
};

// ---------------------------------------------------------------------------
// Layouts

TEST_F(Replay, ASampleIsItsFieldsAtTheirOffsetsWithZeroPaddings) {
  ReplaySample sample;
  sample.steer = -2;
  sample.throttle = 0x01020304;
  sample.brake = 0x11121314;
  sample.clutch = 0x21222324;
  sample.controlBits = 0x45;
  sample.shift = -1;
  const uint8_t lights[4] = {1, 2, 254, 255};
  std::memcpy(sample.lights, lights, 4);
  uint8_t bytes[REPLAY_SAMPLE_BYTES];
  std::memset(bytes, 0xcc, sizeof bytes);
  EncodeImage(ReplaySampleLayout(), &sample, bytes);
  const uint8_t golden[REPLAY_SAMPLE_BYTES] = {
      0xfe, 0xff, 0, 0,  0x04, 0x03, 0x02, 0x01, 0x14, 0x13, 0x12, 0x11,
      0x24, 0x23, 0x22, 0x21, 0x45, 0xff, 1, 2, 254, 255, 0, 0};
  EXPECT_EQ(Bytes(bytes, bytes + sizeof bytes), Bytes(golden, golden + sizeof golden));
  ReplaySample back;
  DecodeImage(ReplaySampleLayout(), bytes, &back);
  EXPECT_TRUE(SameSample(back, sample));
}

TEST_F(Replay, TheRecordIsItsFieldsAtTheirOffsetsWithZeroSlotsAndPaddings) {
  StartRecordingAt(5000);
  Record(3);
  replay->blockCount = 1;
  replay->state = 0x01020304;
  replay->time = 0x05060708;
  replay->playBase = 0x090a0b0c;
  replay->recordedTime = 0x0d0e0f10;
  replay->lastTick = 0x11121314;
  replay->playOffset = 1.5f;
  replay->sampleIndex = 0x15161718;
  replay->playBlock = 0x191a1b1c;
  replay->reserved = 0x1d1e;
  replay->pauseTick = 0x21222324;
  replay->lastBlockSamples = 0x25262728;
  replay->atEnd = 0x29;
  replay->endClock = 0x2a2b2c2d;
  uint8_t bytes[REPLAY_RECORD_BYTES];
  std::memset(bytes, 0xcc, sizeof bytes);
  EncodeImage(ReplayRecordLayout(), replay, bytes);
  Bytes golden(REPLAY_RECORD_BYTES, 0);
  auto put = [&](size_t at, uint32_t v) { Put32(&golden, at, v); };
  put(0, 1);
  put(724, 700);
  put(1088, 0x01020304);
  put(1092, 0x05060708);
  put(1096, 0x090a0b0c);
  put(1100, 0x0d0e0f10);
  put(1104, 0x11121314);
  put(1108, 0x3fc00000);  // 1.5f
  put(1112, 0x15161718);
  put(1116, 0x191a1b1c);
  golden[1120] = 0x1e;
  golden[1121] = 0x1d;
  put(1124, 0x21222324);
  put(1128, 0x25262728);
  golden[1132] = 0x29;
  put(1140, 0x2a2b2c2d);
  EXPECT_EQ(Bytes(bytes, bytes + sizeof bytes), golden)
      << "pointer slots 4..1087 and 1136, paddings 1122 and 1133..1135 are 0";
  replay->blockCount = 1;
  replay->state = REPLAY_IDLE;
}

// ---------------------------------------------------------------------------
// Recording

TEST_F(Replay, InitClearsEveryField) {
  StartRecordingAt(5000);
  Record(800);
  replay->time = replay->playBase = 7;
  replay->playOffset = 3.0f;
  replay->reserved = 9;
  replay->pauseTick = replay->lastBlockSamples = 11;
  replay->atEnd = 1;
  replay->endClock = 13;
  gFakeTick = 4242;
  replay->Init(&car->physics);
  ReplayEngine fresh;
  EXPECT_EQ(replay->blockCount, 0);
  for (int b = 0; b < REPLAY_BLOCK_LIMIT; ++b) {
    EXPECT_EQ(replay->carSnapshots[b], nullptr);
    EXPECT_EQ(replay->objectSnapshots[b], nullptr);
    EXPECT_EQ(replay->sampleBlocks[b], nullptr);
  }
  EXPECT_EQ(replay->samplesPerBlock, 700);
  EXPECT_EQ(replay->state, REPLAY_IDLE);
  EXPECT_EQ(replay->time, 0);
  EXPECT_EQ(replay->playBase, 0);
  EXPECT_EQ(replay->recordedTime, 0);
  EXPECT_EQ(replay->lastTick, 4242u);
  EXPECT_EQ(replay->playOffset, 0.0f);
  EXPECT_EQ(replay->sampleIndex, 0);
  EXPECT_EQ(replay->playBlock, 0);
  EXPECT_EQ(replay->reserved, 0);
  EXPECT_EQ(replay->pauseTick, 0u);
  EXPECT_EQ(replay->lastBlockSamples, 0);
  EXPECT_EQ(replay->atEnd, 0);
  EXPECT_EQ(replay->endClock, 0);
  EXPECT_EQ(replay->car, &car->physics);
  EXPECT_EQ(replay->ended, 0);
}

TEST_F(Replay, TheFirstRecordedStepOpensBlockZeroBeforeItsSampleIsStored) {
  StartRecordingAt(5000);
  EXPECT_EQ(replay->sampleIndex, 700);
  EXPECT_EQ(replay->IsBlockFull(), 1);
  replay->AddSample(Sample(1));  // nothing allocated yet: nothing written
  EXPECT_EQ(replay->blockCount, 0);
  replay->CheckBlock();
  ASSERT_EQ(replay->blockCount, 1);
  EXPECT_EQ(replay->sampleIndex, 0);
  EXPECT_EQ(replay->BlockStart(0), 5000);
  replay->AddSample(Sample(2));
  EXPECT_EQ(replay->sampleIndex, 1);
  EXPECT_TRUE(SameSample(replay->sampleBlocks[0][0], Sample(2)));
}

TEST_F(Replay, BlocksOpenEvery700StepsAndAStopAtAFullBlockAddsNone) {
  StartRecordingAt(5000);
  Record(700);
  EXPECT_EQ(replay->blockCount, 1);
  EXPECT_EQ(replay->IsBlockFull(), 1);
  replay->StopRecording();
  EXPECT_EQ(replay->blockCount, 1);
  EXPECT_EQ(replay->lastBlockSamples, 700);
  EXPECT_EQ(replay->endClock, 5000 + 700 * PHYSICS_STEP_MS);
  EXPECT_EQ(replay->state, REPLAY_IDLE);

  StartRecordingAt(5000);
  replay->Free();
  Record(701);
  EXPECT_EQ(replay->blockCount, 2);
  EXPECT_EQ(replay->BlockStart(1), 5000 + 700 * PHYSICS_STEP_MS);
  EXPECT_TRUE(SameSample(replay->sampleBlocks[1][0], Sample(700)));
}

TEST_F(Replay, NinetyBlocksEndTheRecordingWith698SamplesInTheLast) {
  StartRecordingAt(5000);
  Record(REPLAY_BLOCK_LIMIT * 700);
  EXPECT_EQ(replay->blockCount, 90);
  EXPECT_EQ(replay->state, REPLAY_RECORDING_FULL);
  EXPECT_EQ(replay->lastBlockSamples, 698);
  const int32_t endClock = 5000 + (89 * 700 + 699) * PHYSICS_STEP_MS;
  EXPECT_EQ(replay->endClock, endClock);
  const ReplaySample last = replay->sampleBlocks[89][698];
  Record(50);  // the race goes on without recording
  EXPECT_TRUE(SameSample(replay->sampleBlocks[89][698], last));
  EXPECT_EQ(replay->blockCount, 90);
  // The finished race pauses it; watching stops and plays it.
  replay->Pause();
  EXPECT_EQ(replay->state, REPLAY_RECORDING_PAUSED);
  replay->Resume();
  EXPECT_EQ(replay->state, REPLAY_RECORDING_FULL);
  replay->Pause();
  replay->PlayFromStart();
  EXPECT_EQ(replay->lastBlockSamples, 698);
  EXPECT_EQ(replay->endClock, endClock);
  EXPECT_EQ(replay->state, REPLAY_PLAYING);
  EXPECT_EQ(gStartCountdown, -1);
}

TEST_F(Replay, AFailedBlockOpeningEndsTheRecordingWithThePreviousBlockWhole) {
  ReplayFailBlockOpenings(3);
  StartRecordingAt(5000);
  Record(2 * 700);
  EXPECT_EQ(replay->state, REPLAY_RECORDING);
  const Bytes before(reinterpret_cast<uint8_t*>(replay->sampleBlocks[1]),
                     reinterpret_cast<uint8_t*>(replay->sampleBlocks[1] + 700));
  Record(1);
  EXPECT_EQ(replay->state, REPLAY_RECORDING_FULL);
  EXPECT_EQ(replay->blockCount, 2);
  EXPECT_EQ(replay->lastBlockSamples, 700);
  const int32_t endClock = 5000 + 1400 * PHYSICS_STEP_MS;
  EXPECT_EQ(replay->endClock, endClock);
  EXPECT_EQ(replay->carSnapshots[2], nullptr);
  // Paused and resumed, it stays ended and overwrites nothing.
  replay->Pause();
  EXPECT_EQ(replay->state, REPLAY_RECORDING_PAUSED);
  replay->Resume();
  EXPECT_EQ(replay->state, REPLAY_RECORDING_FULL);
  replay->Pause();
  replay->Resume();
  Record(900);
  EXPECT_EQ(replay->blockCount, 2);
  EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(replay->sampleBlocks[1]),
                  reinterpret_cast<uint8_t*>(replay->sampleBlocks[1] + 700)),
            before);
  replay->Pause();
  replay->StopRecording();
  EXPECT_EQ(replay->state, REPLAY_IDLE);
  EXPECT_EQ(replay->lastBlockSamples, 700);
  EXPECT_EQ(replay->endClock, endClock);
}

TEST_F(Replay, AFailedFirstBlockLeavesAnEmptyEndedRecording) {
  ReplayFailBlockOpenings(1);
  StartRecordingAt(5000);
  Record(10);
  EXPECT_EQ(replay->state, REPLAY_RECORDING_FULL);
  EXPECT_EQ(replay->blockCount, 0);
  EXPECT_EQ(replay->lastBlockSamples, 0);
  EXPECT_EQ(replay->endClock, 0);
  replay->PlayFromStart();
  EXPECT_EQ(replay->state, REPLAY_IDLE);
  EXPECT_EQ(replay->CurrentSample(), nullptr);
}

TEST_F(Replay, ThePausedRecordingClockStandsAndCountsAcrossTheTickWrap) {
  gFakeTick = 0xfffffff0u;
  StartRecordingAt(5000);
  replay->recordedTime = 5000;
  gFakeTick += 20;  // wraps
  EXPECT_EQ(replay->GetTime(), 5020);
  replay->Pause();
  gFakeTick += 1000;
  EXPECT_EQ(replay->GetTime(), 0) << "a paused recording gives no time";
  replay->Resume();
  gFakeTick += 14;
  EXPECT_EQ(replay->GetTime(), 5034);
}

// ---------------------------------------------------------------------------
// Playback

class Playback : public Replay {
 protected:
  // 2.5 blocks recorded from clock 5000, stopped.
  void SetUp() override {
    Replay::SetUp();
    StartRecordingAt(5000);
    Record(1750);
    replay->StopRecording();
  }
  int32_t Start(int b) const { return 5000 + b * 700 * PHYSICS_STEP_MS; }
};

TEST_F(Playback, SeeksLandOnTheBlockHoldingTheOffset) {
  struct SeekCase {
    const char* name;
    int32_t offset;
    int32_t block;
    int32_t now;  // physics now after the seek
  };
  const int32_t end = 5000 + 1750 * PHYSICS_STEP_MS;
  const SeekCase cases[] = {
      {"start", 0, 0, 5000},
      {"negative", -500, 0, 5000},
      {"inside block 0", 9799, 0, 14799},
      {"start of block 1", 9800, 1, 14800},
      {"inside block 2", 20000, 2, 25000},
      {"past the end", 1000000, 2, end - 1},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.name);
    replay->StartPlayback(0);
    replay->atEnd = 1;
    replay->Seek(c.offset);
    EXPECT_EQ(replay->atEnd, 0);
    EXPECT_EQ(replay->playBlock, c.block);
    EXPECT_EQ(replay->sampleIndex, 0);
    EXPECT_EQ(car->physics.physicsClock, Start(c.block));
    EXPECT_EQ(car->physics.now, c.now);
    EXPECT_TRUE(SameSample(*replay->CurrentSample(), Sample(c.block * 700)));
  }
}

TEST_F(Playback, BlockStepsStopAtTheEndsAndKeepAPause) {
  replay->StartPlayback(0);
  replay->PreviousBlock();
  EXPECT_EQ(replay->playBlock, 0);
  replay->NextBlock();
  replay->NextBlock();
  EXPECT_EQ(replay->playBlock, 2);
  replay->NextBlock();
  EXPECT_EQ(replay->playBlock, 2);
  EXPECT_EQ(replay->GetTime(), Start(2)) << "the time shows the block start";
  replay->Pause();
  gFakeTick += 300;
  replay->PreviousBlock();
  EXPECT_EQ(replay->state, REPLAY_PLAYING_PAUSED);
  EXPECT_EQ(replay->playBlock, 1);
  gFakeTick += 700;
  replay->Resume();
  EXPECT_EQ(replay->GetTime(), Start(1)) << "still at the block start after the pause";
}

TEST_F(Playback, PlayingStepsWalkTheSamplesAcrossBlocksToTheEnd) {
  replay->StartPlayback(0);
  std::vector<int> seen;
  for (int i = 0; i < 2000 && replay->state == REPLAY_PLAYING; ++i) {
    const ReplaySample* sample = replay->CurrentSample();
    ASSERT_NE(sample, nullptr);
    if (!SameSample(*sample, Sample(i))) seen.push_back(i);
    replay->PlaybackStep();
  }
  EXPECT_TRUE(seen.empty()) << "first wrong sample at step " << seen.front();
  EXPECT_EQ(replay->state, REPLAY_PLAYING_PAUSED);
  EXPECT_EQ(replay->IsAtEnd(), 1);
  EXPECT_EQ(replay->playBlock, 2);
  EXPECT_EQ(replay->sampleIndex, 349);
  EXPECT_EQ(replay->CurrentSample(), nullptr);
  // At the end: pausing keeps it, resuming does not restart it.
  replay->Pause();
  replay->Resume();
  EXPECT_EQ(replay->state, REPLAY_PLAYING_PAUSED);
  EXPECT_EQ(replay->IsAtEnd(), 1);
  replay->StartPlayback(0);
  EXPECT_EQ(replay->IsAtEnd(), 0);
  EXPECT_EQ(replay->state, REPLAY_PLAYING);
}

TEST_F(Replay, WithoutBlocksSeeksBlockStepsAndSamplesDoNothing) {
  car->physics.physicsClock = 777;
  car->physics.now = 888;
  replay->Seek(100);
  replay->NextBlock();
  replay->PreviousBlock();
  replay->StartPlayback(0);
  EXPECT_EQ(replay->state, REPLAY_IDLE);
  replay->state = REPLAY_PLAYING;
  EXPECT_EQ(replay->CurrentSample(), nullptr);
  replay->state = REPLAY_IDLE;
  EXPECT_EQ(car->physics.physicsClock, 777);
  EXPECT_EQ(car->physics.now, 888);
}

// ---------------------------------------------------------------------------
// The catch-up bound: live single-player races drop a stall's excess from the
// replay clock; a playing replay catches every step up.

TEST_F(Replay, ALiveStallComesOffTheReplayClockNeverOntoThePhysicsClock) {
  StartRecordingAt(10000);
  replay->recordedTime = 10000;
  car->physics.now = 10000;
  car->physics.physicsClock = 10000;
  gFakeTick += 60000;  // a minute without a frame
  car->physics.now = replay->GetTime();
  int steps = 0;
  while (car->StepDue() != 0 && steps < 100000) {
    car->physics.physicsClock += PHYSICS_STEP_MS;
    ++steps;
  }
  EXPECT_EQ(steps, CarPhysics::CATCH_UP_LIMIT_MS / PHYSICS_STEP_MS + 1);
  EXPECT_EQ(car->physics.physicsClock, 10000 + steps * PHYSICS_STEP_MS);
  EXPECT_EQ(replay->recordedTime, 10000 + CarPhysics::CATCH_UP_LIMIT_MS);
  EXPECT_EQ(car->physics.now, replay->recordedTime);
  gFakeTick += PHYSICS_STEP_MS;
  EXPECT_EQ(replay->GetTime(), 10000 + CarPhysics::CATCH_UP_LIMIT_MS + PHYSICS_STEP_MS);
}

TEST_F(Playback, APlayingReplayCatchesEveryStepUp) {
  replay->StartPlayback(0);
  gFakeTick += 20000;
  car->physics.now = replay->GetTime();
  EXPECT_EQ(car->physics.now, 25000);
  int steps = 0;
  while (car->StepDue() != 0 && steps < 100000) {
    car->physics.physicsClock += PHYSICS_STEP_MS;
    ++steps;
  }
  EXPECT_EQ(steps, 20000 / PHYSICS_STEP_MS + 1);
  EXPECT_EQ(car->physics.now, 25000);
}

// ---------------------------------------------------------------------------
// Replay files

// A replay file after its GameConfig, built by hand: the record, then per
// block the car snapshot image (the physics' own writer), the object
// snapshot image and 700 samples.
struct FileSpec {
  int32_t blockCount = 2;
  int32_t samplesPerBlock = 700;
  int32_t lastBlockSamples = 300;
  std::vector<int32_t> starts = {20000, 29800};
  int32_t endClock = 29800 + 300 * 14;
  // Per block: (object index, head x) entries of its object snapshot.
  std::vector<std::vector<std::pair<int32_t, float>>> objects = {{}, {{1, 11.5f}, {0, 12.0f}}};
};

struct BuiltFile {
  Bytes bytes;
  std::vector<size_t> sections;  // every section boundary, the end included
  std::vector<size_t> objectsAt;  // per block: its object snapshot image
  std::vector<size_t> samplesAt;  // per block: its first sample
};

class ReplayFile : public Replay {
 protected:
  void SetUp() override {
    Replay::SetUp();
    AddEventObjects(2);
  }

  Bytes CarImage(int32_t clock) {
    car->physics.physicsClock = clock;
    CarPhysicsSnapshot* snapshot = car->physics.Clone();
    EXPECT_NE(snapshot, nullptr);
    DataFile* file = OpenFile("car.img", FILE_WRITE);
    EXPECT_NE(snapshot->Write(file), 0);
    EXPECT_TRUE(CloseFile(file));
    snapshot->Free();
    delete snapshot;
    return ReadAll(folder.Path() + "/car.img");
  }

  BuiltFile Build(const FileSpec& spec) {
    BuiltFile built;
    Bytes& b = built.bytes;
    b.assign(REPLAY_RECORD_BYTES, 0);
    for (size_t at = 4; at < 1088; at += 4) Put32(&b, at, 0xdeadbeef);  // stale addresses
    Put32(&b, 1136, 0x12345678);
    Put32(&b, 0, static_cast<uint32_t>(spec.blockCount));
    Put32(&b, 724, static_cast<uint32_t>(spec.samplesPerBlock));
    Put32(&b, 1088, REPLAY_RECORDING);
    Put32(&b, 1128, static_cast<uint32_t>(spec.lastBlockSamples));
    Put32(&b, 1140, static_cast<uint32_t>(spec.endClock));
    built.sections.push_back(b.size());
    for (size_t k = 0; k < spec.starts.size(); ++k) {
      const Bytes image = CarImage(spec.starts[k]);
      b.insert(b.end(), image.begin(), image.begin() + 8);
      built.sections.push_back(b.size());  // after the holder
      b.insert(b.end(), image.begin() + 8, image.end());
      built.sections.push_back(b.size());
      built.objectsAt.push_back(b.size());
      const auto& entries = spec.objects[k];
      Append32(&b, static_cast<uint32_t>(entries.size()));
      for (const auto& e : entries) {
        AppendFloat(&b, e.second);
        AppendFloat(&b, 4.0f);
        AppendFloat(&b, 10.0f);
      }
      for (size_t e = 0; e < entries.size(); ++e) {
        const float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (float v : rows) AppendFloat(&b, v);
      }
      for (const auto& e : entries) Append32(&b, static_cast<uint32_t>(e.first));
      built.sections.push_back(b.size());
      built.samplesAt.push_back(b.size());
      for (int i = 0; i < 700; ++i) {
        const size_t at = b.size();
        b.resize(at + 24, 0);
        const ReplaySample s = Sample(static_cast<int>(k) * 700 + i);
        b[at] = static_cast<uint8_t>(s.steer);
        b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s.steer) >> 8);
        Put32(&b, at + 4, static_cast<uint32_t>(s.throttle));
        Put32(&b, at + 8, static_cast<uint32_t>(s.brake));
        Put32(&b, at + 12, static_cast<uint32_t>(s.clutch));
        b[at + 16] = s.controlBits;
        b[at + 17] = static_cast<uint8_t>(s.shift);
        std::memcpy(&b[at + 18], s.lights, 4);
      }
      built.sections.push_back(b.size());
    }
    return built;
  }

  // Loads the bytes as a replay file after its GameConfig.
  bool Load(const Bytes& bytes) {
    folder.Write("replay.bin", bytes);
    DataFile* file = OpenFile("replay.bin", FILE_READ);
    EXPECT_NE(file, nullptr);
    const bool taken = replay->Load(file, "replay.bin");
    CloseFile(file);
    return taken;
  }

  void ExpectEmpty() {
    EXPECT_EQ(replay->blockCount, 0);
    EXPECT_EQ(replay->state, REPLAY_IDLE);
    for (int b = 0; b < REPLAY_BLOCK_LIMIT; ++b) {
      EXPECT_EQ(replay->carSnapshots[b], nullptr);
      EXPECT_EQ(replay->objectSnapshots[b], nullptr);
      EXPECT_EQ(replay->sampleBlocks[b], nullptr);
    }
    EXPECT_EQ(replay->car, &car->physics);
    replay->StartPlayback(0);
    EXPECT_EQ(replay->CurrentSample(), nullptr);
  }

  TempFolder folder{"replayfile", TempFolder::ENTER};
};

TEST_F(ReplayFile, AHandBuiltFileLoadsPausedAtItsStart) {
  ASSERT_TRUE(Load(Build(FileSpec()).bytes));
  EXPECT_EQ(replay->blockCount, 2);
  EXPECT_EQ(replay->state, REPLAY_PLAYING_PAUSED);
  EXPECT_EQ(replay->car, &car->physics) << "the car slot of the file is never read";
  EXPECT_EQ(replay->lastBlockSamples, 300);
  EXPECT_EQ(replay->endClock, 29800 + 300 * 14);
  EXPECT_EQ(replay->BlockStart(1), 29800);
  EXPECT_EQ(car->physics.physicsClock, 20000);
  EXPECT_EQ(car->physics.now, 20000);
  EXPECT_EQ(replay->objectSnapshots[1]->count, 2);
  EXPECT_EQ(replay->objectSnapshots[1]->positions[0].x, 11.5f);
  for (int i : {0, 699, 700, 999}) {
    EXPECT_TRUE(SameSample(replay->sampleBlocks[i / 700][i % 700], Sample(i))) << i;
  }
  replay->Resume();
  ASSERT_NE(replay->CurrentSample(), nullptr);
  EXPECT_TRUE(SameSample(*replay->CurrentSample(), Sample(0)));

  FileSpec noEnd;
  noEnd.endClock = 0;
  EXPECT_TRUE(Load(Build(noEnd).bytes)) << "an end clock of 0 is none";
  FileSpec none;
  none.blockCount = 0;
  none.starts.clear();
  const Bytes empty = Build(none).bytes;
  EXPECT_EQ(empty.size(), static_cast<size_t>(REPLAY_RECORD_BYTES));
  EXPECT_TRUE(Load(empty));
  ExpectEmpty();
}

TEST_F(ReplayFile, EveryBrokenRuleRefusesTheWholeReplay) {
  const BuiltFile good = Build(FileSpec());
  const size_t object1 = good.objectsAt[1];
  const size_t sample1 = good.samplesAt[1] + 24 * 5;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Refusal {
    const char* name;
    std::function<void(FileSpec*)> spec;   // applied before building
    std::function<void(Bytes*)> bytes;     // applied after
  };
  auto none = [](FileSpec*) {};
  auto keep = [](Bytes*) {};
  auto at32 = [](size_t at, uint32_t v) { return [=](Bytes* b) { Put32(b, at, v); }; };
  auto sampleByte = [&](size_t field, uint8_t v) {
    return [=](Bytes* b) { (*b)[sample1 + field] = v; };
  };
  const Refusal refusals[] = {
      {"block count -1", none, at32(0, 0xffffffffu)},
      {"block count 91", none, at32(0, 91)},
      {"699 samples per block", [](FileSpec* s) { s->samplesPerBlock = 699; }, keep},
      {"no samples in the last block", [](FileSpec* s) { s->lastBlockSamples = 0; }, keep},
      {"701 samples in the last block", [](FileSpec* s) { s->lastBlockSamples = 701; }, keep},
      {"holder clock not the image's", none, at32(REPLAY_RECORD_BYTES + 4, 20001)},
      {"blocks 9799 ms apart", [](FileSpec* s) { s->starts[1] = 29799; }, keep},
      {"blocks in reverse", [](FileSpec* s) { s->starts[1] = 10000; s->endClock = 12000; }, keep},
      {"end at the last block's start", [](FileSpec* s) { s->endClock = 29800; }, keep},
      {"end before the last block", [](FileSpec* s) { s->endClock = 25000; }, keep},
      {"object count -1", none, at32(object1, 0xffffffffu)},
      {"object count past the limit", none, at32(object1, EVENT_OBJECT_LIMIT + 1)},
      {"a spring named", [](FileSpec* s) { s->objects[1][0].first = 2; }, keep},
      {"an object past the event", [](FileSpec* s) { s->objects[1][0].first = 3; }, keep},
      {"a negative object", [](FileSpec* s) { s->objects[1][0].first = -1; }, keep},
      {"an object named twice", [](FileSpec* s) { s->objects[1][1].first = 1; }, keep},
      {"a head not finite", [&](FileSpec* s) { s->objects[1][0].second = nan; }, keep},
      {"an axis not finite", none,
       [&](Bytes* b) {
         const float inf = std::numeric_limits<float>::infinity();
         uint32_t bits;
         std::memcpy(&bits, &inf, 4);
         Put32(b, object1 + 4 + 2 * 12 + 36 + 8, bits);
       }},
      {"shift 2", none, sampleByte(17, 2)},
      {"shift -2", none, sampleByte(17, 0xfe)},
      {"control bit 7", none, sampleByte(16, 0x80)},
      {"throttle -1", none, at32(sample1 + 4, 0xffffffffu)},
      {"brake 32768", none, at32(sample1 + 8, 32768)},
      {"clutch 65535", none, at32(sample1 + 12, 65535)},
      {"a byte after the last block", none, [](Bytes* b) { b->push_back(0); }},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    FileSpec spec;
    r.spec(&spec);
    BuiltFile built = Build(spec);
    r.bytes(&built.bytes);
    EXPECT_FALSE(Load(built.bytes));
    ExpectEmpty();
  }
  // Cut at every section boundary and inside every section.
  size_t from = 0;
  for (size_t boundary : good.sections) {
    for (size_t cut : {from, (from + boundary) / 2, boundary - 1}) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      EXPECT_FALSE(Load(Bytes(good.bytes.begin(), good.bytes.begin() + cut)));
      ExpectEmpty();
    }
    from = boundary;
  }
  EXPECT_EQ(from, good.bytes.size());
  EXPECT_TRUE(Load(good.bytes));
}

TEST_F(ReplayFile, ASavedReplayReadsBackAndAFailedSaveKeepsTheOldFile) {
  StartRecordingAt(20000);
  Record(900);
  gSavedGameConfig.gameModeType = MODE_TROPHY;
  ASSERT_TRUE(WriteReplayFile("saved.rpl", replay));
  EXPECT_EQ(replay->state, REPLAY_IDLE) << "the save stopped the recording";
  const Bytes saved = ReadAll(folder.Path() + "/saved.rpl");
  // Record and blocks after the 2312-byte set-up: the sizes add up.
  const Bytes car0 = CarImage(20000);
  EXPECT_EQ(saved.size(), GAMECONFIG_BYTES + REPLAY_RECORD_BYTES + 2 * (car0.size() + 4 + 700 * 24));
  EXPECT_EQ(ReadLeI32(&saved[GAMECONFIG_BYTES + 1128]), 200);
  for (size_t at = 4; at < 1088; ++at) {
    if (at == 724) at += 4;  // samplesPerBlock between the slot tables
    ASSERT_EQ(saved[GAMECONFIG_BYTES + at], 0) << "pointer slot byte " << at;
  }
  EXPECT_TRUE(Load(Bytes(saved.begin() + GAMECONFIG_BYTES, saved.end())));
  EXPECT_EQ(replay->blockCount, 2);
  EXPECT_TRUE(SameSample(replay->sampleBlocks[1][199], Sample(899)));

  for (PlatformSaveFault fault : {SAVE_FAULT_WRITE, SAVE_FAULT_SYNC, SAVE_FAULT_RENAME}) {
    for (int nth : {1, 3, 5}) {
      SCOPED_TRACE(std::to_string(fault) + " at write " + std::to_string(nth));
      PlatformSetSaveFault(fault, nth);
      EXPECT_FALSE(WriteReplayFile("saved.rpl", replay));
      PlatformSetSaveFault(SAVE_FAULT_NONE);
      EXPECT_EQ(ReadAll(folder.Path() + "/saved.rpl"), saved);
    }
  }
}

}  // namespace
