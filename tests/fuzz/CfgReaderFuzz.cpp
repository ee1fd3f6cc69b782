// The section reader: the first input byte picks the section and key asked
// for, the rest is the text searched.
#include <cstdio>

#include "core/CfgReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kSections[] = {"Options", "Car0", "Terrain", ""};
  static const char* const kKeys[] = {"Resolution", "Name", "Trophies", "Key1"};
  CfgReader reader;
  const int pick = size > 0 ? data[0] : 0;
  std::snprintf(reader.section, sizeof reader.section, "%s", kSections[pick & 3]);
  std::snprintf(reader.key, sizeof reader.key, "%s", kKeys[(pick >> 2) & 3]);
  std::snprintf(reader.defaultValue, sizeof reader.defaultValue, "none");
  const uint8_t* text = size > 0 ? data + 1 : data;
  const size_t length = size > 0 ? size - 1 : 0;
  reader.FindInSection(reinterpret_cast<const char*>(text), static_cast<int32_t>(length));
  const std::string path = FuzzWrite("reader.cfg", text, length);
  std::snprintf(reader.fileName, sizeof reader.fileName, "%s", path.c_str());
  reader.GetValue();
  FuzzDone();
  return 0;
}
