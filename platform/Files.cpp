// Game paths on a case-sensitive file system: the game names files in any
// case with either separator; each component is matched on disk.
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Platform.h"

namespace {

using NameList = std::vector<std::string>;  // sorted byte-wise

// Listings of the folders read so far, by DirectoryKey. Built on first use:
// the pack archive is opened by a static constructor.
std::map<std::string, NameList>& Listings() {
  static std::map<std::string, NameList> listings;
  return listings;
}

// A folder's cache key: absolute, lexically normal, no trailing separator.
// "" is the current folder.
std::string DirectoryKey(const std::string& folder) {
  std::filesystem::path path(folder);
  if (!path.is_absolute()) {
    std::error_code error;
    path = std::filesystem::current_path(error) / path;
  }
  std::string key = path.lexically_normal().string();
  if (key.size() > 1 && key.back() == '/') {
    key.pop_back();
  }
  return key;
}

// The names in a folder, read once; nullptr when it cannot be read.
const NameList* Listing(const std::string& folder) {
  const std::string key = DirectoryKey(folder);
  const auto cached = Listings().find(key);
  if (cached != Listings().end()) {
    return &cached->second;
  }
  DIR* dir = opendir(key.c_str());
  if (dir == nullptr) {
    return nullptr;
  }
  NameList names;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return &(Listings()[key] = std::move(names));
}

void ForgetFolderOf(const std::string& diskPath) {
  Listings().erase(DirectoryKey(std::filesystem::path(diskPath).parent_path().string()));
}

// The name on disk for a wanted name: the same name when it exists, else the
// first name that differs only in case, in sorted order so that the choice
// never depends on the order the folder lists its entries in.
bool MatchName(const NameList& names, const std::string& wanted, std::string* diskName) {
  if (std::binary_search(names.begin(), names.end(), wanted)) {
    *diskName = wanted;
    return true;
  }
  for (const std::string& name : names) {
    if (strcasecmp(name.c_str(), wanted.c_str()) == 0) {
      *diskName = name;
      return true;
    }
  }
  return false;
}

// '\' and '/' both separate; empty components (repeated separators) vanish.
std::vector<std::string> SplitGamePath(const std::string& gamePath) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : gamePath) {
    if (c != '/' && c != '\\') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  if (!part.empty()) {
    parts.push_back(part);
  }
  return parts;
}

// One component inside an already resolved folder. A missing name is kept as
// given only when the caller allows it (the leaf of a file to be created).
bool ResolveComponent(const std::string& folder, const std::string& wanted, bool mayBeMissing,
                      std::string* diskName) {
  if (wanted == "." || wanted == "..") {
    *diskName = wanted;
    return true;
  }
  const NameList* names = Listing(folder);
  if (names != nullptr && MatchName(*names, wanted, diskName)) {
    return true;
  }
  *diskName = wanted;
  return mayBeMissing;
}

void AppendComponent(std::string* path, const std::string& name) {
  if (!path->empty() && path->back() != '/') {
    *path += '/';
  }
  *path += name;
}

void SetError(int* errorCode, int value) {
  if (errorCode != nullptr) {
    *errorCode = value;
  }
}

}  // namespace

bool PlatformResolvePath(const char* gamePath, bool forWrite, std::string* diskPath) {
  if (gamePath == nullptr || gamePath[0] == '\0') {
    return false;
  }
  const std::vector<std::string> parts = SplitGamePath(gamePath);
  const bool absolute = gamePath[0] == '/' || gamePath[0] == '\\';
  std::string resolved = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool isLeaf = i + 1 == parts.size();
    std::string name;
    if (!ResolveComponent(resolved, parts[i], forWrite && isLeaf, &name)) {
      return false;
    }
    AppendComponent(&resolved, name);
  }
  *diskPath = resolved;
  return true;
}

FILE* PlatformOpenFile(const char* gamePath, const char* mode) {
  const bool forWrite = std::strpbrk(mode, "wa") != nullptr;
  std::string diskPath;
  if (!PlatformResolvePath(gamePath, forWrite, &diskPath)) {
    errno = ENOENT;
    return nullptr;
  }
  FILE* file = std::fopen(diskPath.c_str(), mode);
  if (file != nullptr && forWrite) {
    // The file may be new: the folder's cached listing would not show it.
    ForgetFolderOf(diskPath);
  }
  return file;
}

bool PlatformDeleteFile(const char* gamePath, int* errorCode) {
  std::string diskPath;
  if (!PlatformResolvePath(gamePath, false, &diskPath)) {
    SetError(errorCode, ENOENT);
    return false;
  }
  if (unlink(diskPath.c_str()) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  ForgetFolderOf(diskPath);
  return true;
}

void PlatformForgetDirectories() { Listings().clear(); }
