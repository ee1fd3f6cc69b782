// Replay files: loaded into a car's replay as the menu's replay screen does,
// then played from the start through every block.
#include "car/ReplayEngine.h"
#include "core/Files.h"
#include "fuzz/FuzzSupport.h"
#include "physics/CarPhysics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWrite("replay.rpl", data, size);
  {
    CarPhysics physics;
    ReplayEngine replay;
    replay.Init(&physics);
    DataFile* file = OpenFile(path.c_str(), FILE_READ);
    const bool taken = replay.Load(file, "replay.rpl");
    CloseFile(file);
    if (taken) {
      replay.PlayFromStart();
      for (int32_t block = 0; block < replay.blockCount; ++block) {
        replay.Seek(replay.BlockStart(block));
        replay.CurrentSample();
      }
    }
    replay.Free();
  }
  FuzzDone();
  return 0;
}
