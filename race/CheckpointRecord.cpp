// Best checkpoint times: the current and the best run gate by gate, and the
// event's best-time file, read and written side by side below.
#include "race/CheckpointRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Bytes.h"
#include "core/Files.h"
#include "platform/Platform.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

const char* const kBestTimeFolder = "saved\\data";
const char* const kBestTimePrefix = "saved\\data\\";
const char* const kBestTimeSuffix = "Best.dat";

// Field offsets of a BestTimeEntry in the file.
enum : int32_t { ENTRY_TIME = 0, ENTRY_PENALTY = 4, ENTRY_METER = 8 };

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return std::min(std::max(value, low), high);
}

// The finish entry: the gate count, kept inside the tables.
int32_t FinishIndex() { return Clamp(gCheckpointTable.count, 0, BEST_TIME_LAST_INDEX); }

// The current gate of gCheckpointTable, at most the gate count, inside the
// tables.
int32_t CurrentGateIndex() {
  const int32_t gate = std::min(gCheckpointTable.currentGate, gCheckpointTable.count);
  return Clamp(gate, 0, BEST_TIME_LAST_INDEX);
}

void EncodeTable(const BestTimeEntry* table, uint8_t* bytes) {
  for (int32_t i = 0; i < BEST_TIME_ENTRIES; ++i) {
    uint8_t* entry = bytes + i * BEST_TIME_ENTRY_BYTES;
    WriteLe32(entry + ENTRY_TIME, static_cast<uint32_t>(table[i].time));
    WriteLe32(entry + ENTRY_PENALTY, static_cast<uint32_t>(table[i].penalty));
    WriteLe32(entry + ENTRY_METER, static_cast<uint32_t>(table[i].meter));
  }
}

// Fills the first `entries` entries of the table.
void DecodeTable(const uint8_t* bytes, int32_t entries, BestTimeEntry* table) {
  for (int32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = bytes + i * BEST_TIME_ENTRY_BYTES;
    table[i].time = ReadLeI32(entry + ENTRY_TIME);
    table[i].penalty = ReadLeI32(entry + ENTRY_PENALTY);
    table[i].meter = ReadLeI32(entry + ENTRY_METER);
  }
}

// The first entry of the table's first `entries` that no run can have left:
// a time, penalty or distance below 0, a penalty above "no result", or a
// time earlier than that of a gate before it (a run's times only grow gate
// by gate; entries without a result, such as skipped gates, are passed
// over). -1 when there is none.
int32_t FirstDamagedEntry(const BestTimeEntry* table, int32_t entries) {
  int32_t lastTime = 0;
  for (int32_t i = 0; i < entries; ++i) {
    const BestTimeEntry& e = table[i];
    if (e.time < 0 || e.meter < 0 || e.penalty < 0 || e.penalty > BEST_TIME_NO_RESULT) return i;
    if (e.penalty == BEST_TIME_NO_RESULT) continue;
    if (e.time < lastTime) return i;
    lastTime = e.time;
  }
  return -1;
}

}  // namespace

uint32_t BestTimePoints(const BestTimeEntry& entry) {
  return static_cast<uint32_t>(entry.time) / 1000u + static_cast<uint32_t>(entry.penalty);
}

int32_t MeterFromDistance(float distance) {
  if (std::isnan(distance)) return 0;
  // 2^31 and beyond do not fit; -2^31 itself does.
  if (distance >= 2147483648.0f) return INT32_MAX;
  if (distance < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(distance);
}

void BuildEventFileName(char* out, size_t capacity, const char* folder,
                        const char* eventConfigPath, const char* suffix) {
  if (out == nullptr || capacity == 0) return;
  const char* base = eventConfigPath != nullptr ? eventConfigPath : "";
  for (const char* c = base; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') base = c + 1;
  }
  const size_t baseLength = std::strcspn(base, ".");
  const size_t fixed = std::strlen(folder) + std::strlen(suffix);
  const size_t room = capacity - 1 > fixed ? capacity - 1 - fixed : 0;
  std::snprintf(out, capacity, "%s%.*s%s", folder, static_cast<int>(std::min(baseLength, room)),
                base, suffix);
}

void CheckpointRecord::Init(const char* eventConfigPath) {
  BuildEventFileName(fileName, sizeof fileName, kBestTimePrefix, eventConfigPath,
                     kBestTimeSuffix);
  std::fill(best, best + BEST_TIME_ENTRIES, BestTimeEntry());
  std::fill(current, current + BEST_TIME_ENTRIES, BestTimeEntry());
  DataFile* file = TryOpenFile(fileName, FILE_READ);
  if (file == nullptr) return;
  uint8_t bytes[BEST_TIME_FILE_BYTES];
  const size_t read = file->Read(bytes, sizeof bytes);
  CloseFile(file);
  const int32_t entries = static_cast<int32_t>(read / BEST_TIME_ENTRY_BYTES);
  DecodeTable(bytes, entries, best);
  const int32_t damaged = FirstDamagedEntry(best, entries);
  if (damaged < 0) return;
  // The whole table goes: the race display and the record test must not
  // work from a run nobody drove.
  std::fill(best, best + BEST_TIME_ENTRIES, BestTimeEntry());
  std::fprintf(stderr, "CheckpointRecord: %s is damaged (entry %d), the best times are reset\n", fileName,
               static_cast<int>(damaged));
}

int CheckpointRecord::EndOfLap() {
  if (gCheckpointTable.count <= 0) return 0;
  const int32_t n = FinishIndex();
  const uint32_t points = BestTimePoints(current[n]);
  lastPoints = static_cast<int32_t>(points);
  if (points > BestTimePoints(best[n])) return 0;
  std::copy(current, current + BEST_TIME_ENTRIES, best);
  if (!SaveBest()) {
    std::fprintf(stderr, "CheckpointRecord: best times not saved to %s, the old file is kept\n",
                 fileName);
  }
  return 1;
}

bool CheckpointRecord::SaveBest() const {
  uint8_t bytes[BEST_TIME_FILE_BYTES];
  EncodeTable(best, bytes);
  PlatformMakeFolders(kBestTimeFolder);
  return PlatformSaveFile(fileName, bytes, sizeof bytes);
}

void CheckpointRecord::MarkNoRecord() { current[FinishIndex()].penalty = BEST_TIME_NO_RESULT; }

int CheckpointRecord::GetFinishPoints() {
  const BestTimeEntry& finish = current[FinishIndex()];
  lastPoints = static_cast<int32_t>(BestTimePoints(finish));
  return finish.penalty <= BEST_TIME_NO_RESULT - 1 ? lastPoints : -1;
}

int CheckpointRecord::GetTime() const { return current[CurrentGateIndex()].time; }
int CheckpointRecord::GetPenalty() const { return current[CurrentGateIndex()].penalty; }
int CheckpointRecord::GetMeter() const { return current[CurrentGateIndex()].meter; }
int CheckpointRecord::GetBestTime() const { return best[CurrentGateIndex()].time; }

BestTimeEntry& CheckpointRecord::CurrentEntry(int32_t gate) {
  return current[Clamp(gate, 0, BEST_TIME_LAST_INDEX)];
}
