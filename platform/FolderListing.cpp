// Folder listings through opendir/readdir, behind the file layer's path
// resolution.
#include "platform/FolderListing.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/Platform.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// True for "", "." and any run of separators and dots meaning this folder.
bool NamesCurrentFolder(const char* gamePath) {
  if (gamePath == nullptr) return true;
  for (const char* c = gamePath; *c != '\0'; ++c) {
    if (!IsSeparator(*c) && *c != '.') return false;
    if (*c == '.' && c[1] == '.') return false;  // ".." is the folder above
  }
  return gamePath[0] != '/' && gamePath[0] != '\\';
}

// Glob match without regard to case; '*' backtracks to its last place only,
// which is enough for a pattern without character classes.
bool Matches(const char* pattern, const char* name) {
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern != '\0' &&
               (*pattern == '?' ||
                std::tolower(static_cast<unsigned char>(*pattern)) ==
                    std::tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

bool CaseFreeLess(const PlatformFolderEntry& a, const PlatformFolderEntry& b) {
  const int order = strcasecmp(a.name.c_str(), b.name.c_str());
  return order != 0 ? order < 0 : a.name < b.name;
}

}  // namespace

bool PlatformNameMatches(const char* pattern, const char* name) {
  if (pattern == nullptr || pattern[0] == '\0' || std::strcmp(pattern, "*.*") == 0) return true;
  return Matches(pattern, name);
}

bool PlatformListFolder(const char* gamePath, const char* pattern,
                        std::vector<PlatformFolderEntry>* entries) {
  entries->clear();
  std::string folder = ".";
  if (!NamesCurrentFolder(gamePath) && !PlatformResolvePath(gamePath, false, &folder)) {
    return false;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!PlatformNameMatches(pattern, entry->d_name)) continue;
    struct stat info;
    const std::string path = folder + "/" + entry->d_name;
    const bool isDirectory = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries->push_back({entry->d_name, isDirectory});
  }
  closedir(dir);
  std::sort(entries->begin(), entries->end(), CaseFreeLess);
  return true;
}
