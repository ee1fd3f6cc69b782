// Game paths on a case-sensitive file system: the game names files in any
// case with either separator; each component is matched on disk. Saving
// writes a temporary file beside the target and renames it over the target.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// The names on disk a wanted name may stand for, in the order they are
// tried: the same name first, then every name that differs only in case, in
// sorted order so that the choice never depends on the order the folder
// lists its entries in.
NameList Spellings(const NameList& names, const std::string& wanted) {
  NameList found;
  if (std::binary_search(names.begin(), names.end(), wanted)) {
    found.push_back(wanted);
  }
  for (const std::string& name : names) {
    if (name != wanted && strcasecmp(name.c_str(), wanted.c_str()) == 0) {
      found.push_back(name);
    }
  }
  return found;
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

void AppendComponent(std::string* path, const std::string& name) {
  if (!path->empty() && path->back() != '/') {
    *path += '/';
  }
  *path += name;
}

std::string Joined(std::string path, const std::string& name) {
  AppendComponent(&path, name);
  return path;
}

// Resolves parts[index...] below `folder`, itself already on disk, trying
// each spelling of a component in turn until the rest of the path resolves
// below it. A missing leaf is kept as given only when the caller allows it
// (a file to be created), and only after every existing spelling failed.
bool ResolveFrom(const std::string& folder, const std::vector<std::string>& parts, size_t index,
                 bool leafMayBeMissing, std::string* diskPath) {
  if (index == parts.size()) {
    *diskPath = folder;
    return true;
  }
  const std::string& wanted = parts[index];
  if (wanted == "." || wanted == "..") {
    return ResolveFrom(Joined(folder, wanted), parts, index + 1, leafMayBeMissing, diskPath);
  }
  if (const NameList* names = Listing(folder)) {
    for (const std::string& name : Spellings(*names, wanted)) {
      if (ResolveFrom(Joined(folder, name), parts, index + 1, leafMayBeMissing, diskPath)) {
        return true;
      }
    }
  }
  if (leafMayBeMissing && index + 1 == parts.size()) {
    *diskPath = Joined(folder, wanted);
    return true;
  }
  return false;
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
  const std::string root = gamePath[0] == '/' || gamePath[0] == '\\' ? "/" : "";
  // An existing file is replaced where it lies, even in a later twin folder,
  // before a new one is placed in the first folder chain that exists.
  return ResolveFrom(root, parts, 0, false, diskPath) ||
         (forWrite && ResolveFrom(root, parts, 0, true, diskPath));
}

namespace {

// Opens a regular file for reading. Folders and devices are refused: a
// folder reports a size of gigabytes on some file systems, and a read from
// a device or a pipe may never return. O_NONBLOCK keeps the open itself
// from waiting (on a pipe with no writer); it is cleared again for reading.
FILE* OpenRegularForReading(const std::string& diskPath, const char* mode) {
  const int fd = open(diskPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    errno = EISDIR;
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  FILE* file = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, mode) : nullptr;
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

}  // namespace

FILE* PlatformOpenFile(const char* gamePath, const char* mode) {
  const bool forWrite = std::strpbrk(mode, "wa+") != nullptr;
  std::string diskPath;
  if (!PlatformResolvePath(gamePath, forWrite, &diskPath)) {
    errno = ENOENT;
    return nullptr;
  }
  if (!forWrite) return OpenRegularForReading(diskPath, mode);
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

bool PlatformMakeFolders(const char* gamePath) {
  if (gamePath == nullptr || gamePath[0] == '\0') return false;
  std::string folder = gamePath[0] == '/' || gamePath[0] == '\\' ? "/" : "";
  for (const std::string& wanted : SplitGamePath(gamePath)) {
    std::string next;
    if (const NameList* names = Listing(folder)) {
      for (const std::string& name : Spellings(*names, wanted)) {
        std::error_code error;
        if (std::filesystem::is_directory(Joined(folder, name), error)) {
          next = Joined(folder, name);
          break;
        }
      }
    }
    if (next.empty()) {
      next = Joined(folder, wanted);
      if (mkdir(next.c_str(), 0777) != 0 && errno != EEXIST) return false;
      ForgetFolderOf(next);
    }
    folder = next;
  }
  std::error_code error;
  return std::filesystem::is_directory(folder.empty() ? "." : folder, error);
}

// ---------------------------------------------------------------------------
// Saving

struct PlatformSave {
  std::string targetPath;  // on disk, resolved for writing
  std::string tempPath;    // beside the target
  FILE* stream = nullptr;
  int writes = 0;          // PlatformSaveWrite calls so far
  int error = 0;           // errno of the first failed write; 0 = none failed
};

namespace {

PlatformSaveFault gSaveFault = SAVE_FAULT_NONE;
int gSaveFaultWrite = 1;

// True when the test seam makes this step fail; errno is then set as a full
// disk would set it (EIO for the rename, which a full disk does not fail).
bool Faulted(PlatformSaveFault step) {
  if (gSaveFault != step) {
    return false;
  }
  errno = step == SAVE_FAULT_RENAME ? EIO : ENOSPC;
  return true;
}

// Long enough to keep the temporary name under the 255-byte limit of a name.
constexpr size_t kTempStemBytes = 200;

// Temporary names tried before a save gives up: a name is taken only by a
// file left behind by a crashed run whose process id was ours.
constexpr int kTempNameTries = 100;

// "<target>.<pid>-<n>.tmp": unique among the processes and saves running at
// once, so two saves never share (or remove) one temporary file.
std::string TempPathFor(const std::string& targetPath) {
  static std::atomic<unsigned> made{0};
  const std::filesystem::path target(targetPath);
  std::string stem = target.filename().string().substr(0, kTempStemBytes);
  stem += "." + std::to_string(getpid()) + "-" + std::to_string(made++) + ".tmp";
  return (target.parent_path() / stem).string();
}

// Creates a temporary file beside the target under a name nothing else uses
// (O_EXCL: never write into a file that something else made), with the
// target's permission bits when it exists, so that a save does not widen or
// narrow who may read the file. The descriptor, or -1 with errno set.
int CreateTempFile(const std::string& targetPath, std::string* tempPath) {
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kTempNameTries; ++tries) {
    *tempPath = TempPathFor(targetPath);
    fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return -1;
    }
  }
  struct stat target;
  if (fd >= 0 && stat(targetPath.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
    fchmod(fd, target.st_mode & 07777);
  }
  return fd;
}

// The rename is durable only once the folder itself is synced. Its failure
// is not reported: the target is already replaced, and a false result would
// tell the caller the old file was kept.
void SyncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) {
    folder = ".";
  }
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Puts every byte of the stream on the disk; false with errno set.
bool FlushedAndSynced(FILE* stream) {
  if (Faulted(SAVE_FAULT_FLUSH) || std::fflush(stream) != 0) {
    return false;
  }
  // The caller may have moved the stream (PlatformSaveStream): a failed seek
  // there leaves its mark only in the error indicator.
  if (std::ferror(stream) != 0) {
    errno = EIO;
    return false;
  }
  return !Faulted(SAVE_FAULT_SYNC) && fsync(fileno(stream)) == 0;
}

// Closes the stream if still open, removes the temporary file, frees the save.
void DiscardSave(PlatformSave* save) {
  const int error = errno;
  if (save->stream != nullptr) {
    std::fclose(save->stream);
  }
  unlink(save->tempPath.c_str());
  ForgetFolderOf(save->tempPath);
  delete save;
  errno = error;
}

}  // namespace

PlatformSave* PlatformBeginSave(const char* gamePath) {
  std::string targetPath;
  if (!PlatformResolvePath(gamePath, true, &targetPath)) {
    errno = ENOENT;
    return nullptr;
  }
  auto* save = new PlatformSave;
  save->targetPath = targetPath;
  const int fd = CreateTempFile(targetPath, &save->tempPath);
  if (fd < 0) {
    const int error = errno;
    delete save;
    errno = error;
    return nullptr;
  }
  ForgetFolderOf(save->tempPath);
  save->stream = fdopen(fd, "wb");
  if (save->stream == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
    DiscardSave(save);
    return nullptr;
  }
  return save;
}

bool PlatformSaveWrite(PlatformSave* save, const void* bytes, size_t count) {
  if (save == nullptr) {
    return false;
  }
  ++save->writes;
  if (save->error != 0) {
    errno = save->error;
    return false;
  }
  errno = 0;
  const bool faulted = gSaveFault == SAVE_FAULT_WRITE && save->writes == gSaveFaultWrite &&
                       Faulted(SAVE_FAULT_WRITE);
  if (faulted || std::fwrite(bytes, 1, count, save->stream) != count) {
    // A short write need not set errno; the disk being full is the likely cause.
    save->error = errno != 0 ? errno : ENOSPC;
    errno = save->error;
    return false;
  }
  return true;
}

FILE* PlatformSaveStream(PlatformSave* save) { return save != nullptr ? save->stream : nullptr; }

bool PlatformCommitSave(PlatformSave* save) {
  if (save == nullptr) {
    return false;
  }
  if (save->error != 0) {
    errno = save->error;
  }
  if (save->error != 0 || !FlushedAndSynced(save->stream)) {
    DiscardSave(save);
    return false;
  }
  // fclose frees the stream even when it fails.
  const bool closed = std::fclose(save->stream) == 0;
  save->stream = nullptr;
  if (!closed || Faulted(SAVE_FAULT_CLOSE) || Faulted(SAVE_FAULT_RENAME) ||
      std::rename(save->tempPath.c_str(), save->targetPath.c_str()) != 0) {
    DiscardSave(save);
    return false;
  }
  SyncFolderOf(save->targetPath);
  ForgetFolderOf(save->targetPath);
  delete save;
  return true;
}

void PlatformAbandonSave(PlatformSave* save) {
  if (save != nullptr) {
    DiscardSave(save);
  }
}

bool PlatformSaveFile(const char* gamePath, const void* bytes, size_t count) {
  PlatformSave* save = PlatformBeginSave(gamePath);
  if (save == nullptr) {
    return false;
  }
  if (!PlatformSaveWrite(save, bytes, count)) {
    PlatformAbandonSave(save);
    return false;
  }
  return PlatformCommitSave(save);
}

void PlatformSetSaveFault(PlatformSaveFault fault, int nthWrite) {
  gSaveFault = fault;
  gSaveFaultWrite = nthWrite;
}
