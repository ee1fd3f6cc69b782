// The race set-up at the head of a replay file, checked as the menu checks a
// replay before it offers it: the texts terminated, then every name it
// carries a plain name of the catalogue (the profile tests' small one). The
// front end is made once and kept to the end: the check only reads it.
#include "car/ReplayEngine.h"
#include "core/GameConfig.h"
#include "frontend/FrontEnd.h"
#include "fuzz/FuzzCatalogue.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FrontEnd* menu = nullptr;
  if (menu == nullptr) fuzz::InCatalogue([] { menu = new FrontEnd(); });
  if (menu != nullptr && size >= GAMECONFIG_BYTES) {
    if (size >= GAMECONFIG_BYTES + REPLAY_RECORD_BYTES) {
      ReplayEngine image;
      ReplayRecordProblem(data + GAMECONFIG_BYTES, &image);
    }
    if (GameConfigTextsTerminated(data)) {
      GameConfig config;
      ReadGameConfig(data, &config);
      fuzz::InCatalogue([&config] { menu->ReplayChoicesProblem(config); });
    }
  }
  FuzzDone();
  return 0;
}
