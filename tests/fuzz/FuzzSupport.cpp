#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/Log.h"
#include "platform/Platform.h"

namespace {

struct ScratchFolder {
  std::filesystem::path root;
  ScratchFolder()
      : root(std::filesystem::temp_directory_path() /
             ("grolvane_fuzz_" + std::to_string(getpid()))) {
    std::error_code error;
    std::filesystem::remove_all(root, error);
    std::filesystem::create_directories(root, error);
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
};

const std::filesystem::path& Root() {
  static ScratchFolder folder;
  return folder.root;
}

}  // namespace

std::string FuzzFolder() { return Root().string(); }

std::string FuzzWrite(const std::string& relative, const uint8_t* data, size_t size) {
  const std::filesystem::path file = Root() / relative;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // The file layer caches folder listings.
  PlatformForgetDirectories();
  return file.string();
}

std::string FuzzWrite(const std::string& relative, const std::string& text) {
  return FuzzWrite(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

FuzzInFolder::FuzzInFolder() {
  std::error_code error;
  previous_ = std::filesystem::current_path(error).string();
  std::filesystem::current_path(Root(), error);
  PlatformForgetDirectories();
}

FuzzInFolder::~FuzzInFolder() {
  std::error_code error;
  std::filesystem::current_path(previous_, error);
  PlatformForgetDirectories();
}

std::vector<std::string> FuzzParts(const uint8_t* data, size_t size, size_t limit) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at + 2 <= size && parts.size() < limit) {
    const size_t length = std::min<size_t>(data[at] | size_t(data[at + 1]) << 8, size - at - 2);
    at += 2;
    parts.emplace_back(reinterpret_cast<const char*>(data + at), length);
    at += length;
  }
  return parts;
}

void FuzzDone() {
  gFatalPending = false;
  PlatformResetMessages();
}
