// The configuration list ("Key=value" lines under "[Section]" headers),
// read from a file and queried as the game queries it.
#include <string>

#include "core/CfgList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWrite("list.cfg", data, size);
  CfgList list;
  if (list.Load(path.c_str()) != 0) {
    list.GetString("DIRNAME", "x");
    list.GetInt("Count", 1);
    list.GetFloat("Scale", 1.0f);
    list.GetBool("Check", 0);
  }
  list.Free();
  FuzzDone();
  return 0;
}
