// The event's best-time file ("saved\data\<event>Best.dat"), read when the
// event's record starts, then a lap booked against it.
#include "fuzz/FuzzSupport.h"
#include "race/CheckpointRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWrite("saved/data/ridgeBest.dat", data, size);
  {
    FuzzInFolder inFolder;
    CheckpointRecord record;
    record.Init("terrain\\alpha\\ridge.cfg");
    record.GetBestTime();
    record.GetFinishPoints();
  }
  FuzzDone();
  return 0;
}
