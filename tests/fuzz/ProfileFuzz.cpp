// Profiles and the restart file, read by the front end over the small
// catalogue of the profile tests: the input's FuzzParts are
// "Saved\Fuzz.sav" and "Cfg\Restart.Cfg" (a missing part is an empty file).
// An input whose first part is the single byte 'w' instead writes both files
// of a fresh front end into the corpus folder named by
// GROLVANE_FUZZ_SEED_FOLDER: the seeds.
#include <cstdlib>
#include <fstream>
#include <memory>

#include "frontend/FrontEnd.h"
#include "fuzz/FuzzCatalogue.h"
#include "fuzz/FuzzSupport.h"

namespace {

void WriteSeeds(FrontEnd& frontEnd) {
  const char* target = std::getenv("GROLVANE_FUZZ_SEED_FOLDER");
  if (target == nullptr) return;
  frontEnd.SaveProfile("Saved\\Fuzz.sav");
  frontEnd.WriteRestartCfg("Cfg\\Restart.Cfg");
  std::ifstream profile(fuzz::Catalogue().Path() + "/Saved/Fuzz.sav", std::ios::binary);
  std::ifstream restart(fuzz::Catalogue().Path() + "/Cfg/Restart.Cfg", std::ios::binary);
  const std::string a((std::istreambuf_iterator<char>(profile)), std::istreambuf_iterator<char>());
  const std::string b((std::istreambuf_iterator<char>(restart)), std::istreambuf_iterator<char>());
  std::ofstream out(std::string(target) + "/seed-defaults", std::ios::binary);
  for (const std::string* part : {&a, &b}) {
    out.put(static_cast<char>(part->size() & 0xFF)).put(static_cast<char>(part->size() >> 8));
    out << *part;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = FuzzParts(data, size, 2);
  const TempFolder& catalogue = fuzz::Catalogue();
  const bool writeSeeds = parts.size() == 1 && parts[0] == "w";
  if (!writeSeeds) {
    catalogue.Write("Saved/Fuzz.sav", parts.size() > 0 ? parts[0] : std::string());
    catalogue.Write("Cfg/Restart.Cfg", parts.size() > 1 ? parts[1] : std::string());
  }
  fuzz::InCatalogue([writeSeeds] {
    auto frontEnd = std::make_unique<FrontEnd>();
    if (writeSeeds) {
      WriteSeeds(*frontEnd);
      return;
    }
    frontEnd->LoadProfile("Saved\\Fuzz.sav", 1);
    frontEnd->ReadRestartCfg("Cfg\\Restart.Cfg", 1);
    frontEnd->ProfileBytes();
  });
  FuzzDone();
  return 0;
}
