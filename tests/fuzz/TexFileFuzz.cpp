// Textures: the ".tex" mipmap chain and the big TGA decoder, from bytes and
// through the file layer.
#include "fuzz/FuzzSupport.h"
#include "render/TexFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TexImage tex;
  DecodeTexFile(data, size, &tex);
  TexImage tga;
  DecodeBigTga(data, size, &tga);
  const std::string path = FuzzWrite("texture.tex", data, size);
  TexImage read;
  ReadTexFile(path.c_str(), &read);
  TexImage readTga;
  ReadBigTga(path.c_str(), &readTga);
  FuzzDone();
  return 0;
}
