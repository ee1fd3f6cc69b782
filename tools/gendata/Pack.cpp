// The pack archive: 24 header bytes, the directory size D, D / 136 entries
// (name char[128], int32 offset, int32 size), then the files' bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gendata/Modules.h"

namespace {

constexpr size_t kHeaderBytes = 24;
constexpr size_t kNameBytes = 128;
constexpr size_t kEntryBytes = 136;

bool ReadBack(const DataTree& tree, const std::string& relative, std::vector<uint8_t>* bytes) {
  std::ifstream in(tree.FullPath(relative), std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "grolvane_gendata: cannot read back %s\n", relative.c_str());
    return false;
  }
  return true;
}

// Names relative to the tree in byte order, without the archive itself.
std::vector<std::string> PackedNames(const DataTree& tree) {
  std::vector<std::string> names;
  for (const std::string& name : tree.Files()) {
    if (name != kPackName) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

bool WritePack(const DataTree& tree) {
  const std::vector<std::string> names = PackedNames(tree);
  std::vector<std::vector<uint8_t>> contents(names.size());
  ByteWriter head;
  head.Text("GROLVANE PACK", kHeaderBytes);
  head.I32(int32_t(names.size() * kEntryBytes));
  uint64_t offset = kHeaderBytes + 4 + names.size() * kEntryBytes;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!ReadBack(tree, names[i], &contents[i])) return false;
    if (names[i].size() >= kNameBytes || offset + contents[i].size() > INT32_MAX) {
      std::fprintf(stderr, "grolvane_gendata: %s does not fit the archive\n", names[i].c_str());
      return false;
    }
    head.Text(names[i], kNameBytes);
    head.I32(int32_t(offset));
    head.I32(int32_t(contents[i].size()));
    offset += contents[i].size();
  }
  std::ofstream out(tree.FullPath(kPackName), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(head.Data().data()), std::streamsize(head.Size()));
  for (const std::vector<uint8_t>& bytes : contents) {
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "grolvane_gendata: cannot write %s\n", tree.FullPath(kPackName).c_str());
    return false;
  }
  return true;
}
