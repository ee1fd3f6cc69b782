// The menu's image loader: TGA pictures, plain and expanded.
#include "frontend/ImageLoader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzWrite("picture.tga", data, size);
  for (int expand = 0; expand < 2; ++expand) {
    ImageLoader loader;
    loader.ReadTga(path.c_str(), expand);
  }
  FuzzDone();
  return 0;
}
