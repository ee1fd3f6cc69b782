// The computer drivers' files: the input's FuzzParts are the terrain's
// "AI/Ai_config.cfg" and the navigation file the event names (a missing
// part is an empty file). The drivers' settings are put back to the
// defaults afterwards.
#include "fuzz/FuzzSupport.h"
#include "race/AiDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = FuzzParts(data, size, 2);
  FuzzWrite("event.cfg", "[Event]\r\nDIRNAME=demo1\r\nAI=navy.dat\r\n");
  FuzzWrite("terrain/demo1/AI/Ai_config.cfg", parts.size() > 0 ? parts[0] : std::string());
  FuzzWrite("terrain/demo1/navy.dat", parts.size() > 1 ? parts[1] : std::string());
  {
    FuzzInFolder inFolder;
    AiDriver::LoadConfig("event.cfg");
  }
  AiDriver::navigation.count = 0;
  AiDriver::Configure(AiConfig());
  FuzzDone();
  return 0;
}
