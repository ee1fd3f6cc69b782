// The car's eight model files, read in the model's order into a fresh car:
// the input's FuzzParts are "jeep.vaz", "cvz", "tng", "box", "ker", "blb",
// "tor" and "utk" (a missing part is an empty file).
#include "fuzz/FuzzSupport.h"
#include "physics/CarModelFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kExtensions[] = {"vaz", "cvz", "tng", "box", "ker", "blb", "tor", "utk"};
  const std::vector<std::string> parts = FuzzParts(data, size, 8);
  for (size_t i = 0; i < 8; ++i) {
    FuzzWrite(std::string("car/jeep.") + kExtensions[i], i < parts.size() ? parts[i] : std::string());
  }
  const std::string folder = FuzzFolder() + "/car";
  const std::string tor = CarModelPath(folder.c_str(), "tor");
  {
    CarPhysics car;
    CarBindings bindings;
    ReadCarModelFiles(folder.c_str(), tor.c_str(), &car, &bindings);
  }
  FuzzDone();
  return 0;
}
