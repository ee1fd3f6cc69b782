#include "gendata/Writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

void ByteWriter::U8(uint8_t value) { bytes_.push_back(value); }

void ByteWriter::U16(uint16_t value) {
  U8(uint8_t(value));
  U8(uint8_t(value >> 8));
}

void ByteWriter::I32(int32_t value) {
  const uint32_t bits = uint32_t(value);
  for (int shift = 0; shift < 32; shift += 8) U8(uint8_t(bits >> shift));
}

void ByteWriter::F32(float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  I32(bits);
}

void ByteWriter::Bytes(const void* data, size_t count) {
  const uint8_t* first = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), first, first + count);
}

void ByteWriter::Text(const std::string& text, size_t width) {
  if (width == 0) return;
  const size_t length = text.size() < width ? text.size() : width - 1;
  Bytes(text.data(), length);
  bytes_.insert(bytes_.end(), width - length, 0);
}

std::string DataTree::FullPath(const std::string& relative) const { return root_ + "/" + relative; }

bool DataTree::MakeFolder(const std::string& relative) {
  std::error_code error;
  std::filesystem::create_directories(FullPath(relative), error);
  if (error) {
    std::fprintf(stderr, "grolvane_gendata: cannot create %s: %s\n", FullPath(relative).c_str(),
                 error.message().c_str());
    return false;
  }
  return true;
}

bool DataTree::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
  std::ofstream out(FullPath(relative), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "grolvane_gendata: cannot write %s\n", FullPath(relative).c_str());
    return false;
  }
  files_.push_back(relative);
  return true;
}
