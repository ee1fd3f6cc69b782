// The pack archive: its directory, then every entry it names read whole.
#include "core/Files.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWrite("Grolvane.cod", data, size);
  OpenPackArchive(path.c_str());
  for (int32_t i = 0; gPackArchive.loaded && i < gPackArchive.entryCount && i < 16; ++i) {
    DataFile* file = TryOpenFile(gPackArchive.entries[i].name, FILE_READ);
    int32_t bytes = 0;
    delete[] ReadWholeFile(file, &bytes);
    CloseFile(file);
  }
  gPackArchive.Reset();
  FuzzDone();
  return 0;
}
