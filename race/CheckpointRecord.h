// The times and penalty points of the current run at every gate and those
// of the best run so far, and the event's best-time file.
//
// Entry g holds the values reached at gate g; the entry at the gate count
// (one past the last gate) holds the finish, so the tables serve events of
// at most 254 gates. Every index into `best` and `current` is kept in 0 ..
// BEST_TIME_LAST_INDEX. The points of an entry are time / 1000 (whole
// seconds, unsigned division) + penalty, both taken as unsigned 32-bit
// values; fewer points are better.
//
// The best-time file "saved\data\<base>Best.dat" (base: the last component
// of the event's configuration path, after the last '\' or '/', up to its
// first '.') is exactly the `best` table: 255 entries of 12 bytes
// (little-endian int32 time, penalty, meter), 3060 bytes, no header.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int32_t {
  BEST_TIME_ENTRIES = 255,
  BEST_TIME_LAST_INDEX = BEST_TIME_ENTRIES - 1,
  BEST_TIME_ENTRY_BYTES = 12,
  BEST_TIME_FILE_BYTES = BEST_TIME_ENTRIES * BEST_TIME_ENTRY_BYTES,  // 3060
  BEST_TIME_NO_RESULT = 99999,  // penalty of an entry without a result
  EVENT_FILE_NAME_BYTES = 256,
};

struct BestTimeEntry {
  int32_t time = 0;                      // ms since the first gate
  int32_t penalty = BEST_TIME_NO_RESULT; // penalty points; 99999 = no result
  int32_t meter = 0;                     // distance driven since the start, whole units
};

// The points of an entry: time / 1000 + penalty, unsigned.
uint32_t BestTimePoints(const BestTimeEntry& entry);

// A distance as the whole number of an entry's meter: truncated toward zero,
// clamped to the int32 range; NaN gives 0.
int32_t MeterFromDistance(float distance);

// out = folder + base name of eventConfigPath + suffix, e.g. ("saved\\data\\",
// "terrain\\quarry\\quarry.cfg", "Best.dat") -> "saved\data\quarryBest.dat".
// The base name is cut so that the whole name fits in capacity bytes with its
// terminator (folder and suffix are kept whole when they fit). Used for the
// best-time and the ghost file names.
void BuildEventFileName(char* out, size_t capacity, const char* folder,
                        const char* eventConfigPath, const char* suffix);

class CheckpointRecord {
 public:
  // Builds fileName from the event's configuration path, sets every entry of
  // both tables to (0, 99999, 0) and reads the best-time file when it exists:
  // at most 3060 bytes into `best`; a shorter file fills the whole entries it
  // holds, the others keep the default. A file holding an entry no run can
  // leave (a time, penalty or distance below 0, a penalty above 99999, a
  // time earlier than an earlier gate's) is damaged: `best` stays all
  // defaults and the reset is logged on stderr.
  void Init(const char* eventConfigPath);
  // At the finish of a run, with n = the gate count of gCheckpointTable
  // (taken at most BEST_TIME_LAST_INDEX): 0 when n <= 0; lastPoints = points
  // of current[n]; 0 when they exceed those of best[n]; otherwise (equal
  // counts as a record) current is copied into best, best is saved to
  // fileName ("saved\data" made when missing) and the result is 1. A save
  // that fails keeps the old file, says so on stderr and still returns 1.
  int EndOfLap();
  // The finish entry of current gets the penalty 99999 (a run that may not
  // be compared).
  void MarkNoRecord();
  // lastPoints = points of the finish entry of current; they are the result
  // when its penalty is at most 99998, else -1.
  int GetFinishPoints();
  // Time, penalty and distance of current, and the time of best, at the
  // current gate index of gCheckpointTable, clamped to 0 .. gate count and to
  // 0 .. BEST_TIME_LAST_INDEX.
  int GetTime() const;
  int GetPenalty() const;
  int GetMeter() const;
  int GetBestTime() const;

  // current[gate] with gate clamped to 0 .. BEST_TIME_LAST_INDEX: the entry
  // the game logic fills while the car drives.
  BestTimeEntry& CurrentEntry(int32_t gate);

  BestTimeEntry best[BEST_TIME_ENTRIES];
  BestTimeEntry current[BEST_TIME_ENTRIES];
  int32_t lastPoints = 0;  // points of the last evaluated run
  char fileName[EVENT_FILE_NAME_BYTES] = {};  // the event's best-time file

 private:
  bool SaveBest() const;
};
