#include "core/Files.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/Bytes.h"
#include "core/CfgList.h"
#include "core/Log.h"
#include "platform/FolderListing.h"
#include "platform/Platform.h"

namespace {

enum : int {
  ARCHIVE_HEADER_BYTES = 28,  // 24 unread bytes, then the directory size
  ARCHIVE_DIRECTORY_SIZE_AT = 24,
  PACK_ENTRY_BYTES = 136,  // char[128] name, int32 offset, int32 size
  PACK_ENTRY_OFFSET_AT = 128,
  PACK_ENTRY_SIZE_AT = 132,
};

// Why the lookup gave no file; the number is the one the log shows.
enum LookupFailure : int {
  LOOKUP_NOT_IN_ARCHIVE = 1,
  LOOKUP_NO_ARCHIVE = 2,
  LOOKUP_BAD_MODE = 3,
  LOOKUP_SILENT = 4,  // no message: no path, or a file to write not created
};

// Length of an open stream in bytes, 0 when unknown, at most INT32_MAX; the
// position is kept.
int32_t StreamSize(FILE* stream) {
  const long here = std::ftell(stream);
  std::fseek(stream, 0, SEEK_END);
  const long length = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  return length < 0 ? 0 : length > INT32_MAX ? INT32_MAX : int32_t(length);
}

// One directory entry as stored; false (logged) when it cannot be used: a
// name without its terminator, or bytes outside the archive.
bool DecodePackEntry(const unsigned char* stored, long archiveBytes, PackEntry* entry) {
  std::memcpy(entry->name, stored, sizeof entry->name);
  entry->offset = ReadLeI32(stored + PACK_ENTRY_OFFSET_AT);
  entry->size = ReadLeI32(stored + PACK_ENTRY_SIZE_AT);
  if (std::memchr(entry->name, '\0', sizeof entry->name) == nullptr) {
    LogPrint("PackArchive: entry without a terminated name dropped\n");
    return false;
  }
  // int64 so that offset + size cannot overflow.
  const int64_t end = int64_t(entry->offset) + int64_t(entry->size);
  if (entry->offset < 0 || entry->size < 0 || end > archiveBytes) {
    LogPrint("PackArchive: entry %s outside the archive dropped\n", entry->name);
    return false;
  }
  return true;
}

// Reads and checks the directory of an open archive into gPackArchive.
// False when the directory itself is unusable; bad entries are only dropped.
bool ReadDirectory(FILE* stream) {
  const long archiveBytes = StreamSize(stream);
  unsigned char header[ARCHIVE_HEADER_BYTES];
  if (std::fread(header, 1, sizeof header, stream) != sizeof header) {
    LogPrint("PackArchive: header cannot be read\n");
    return false;
  }
  const int32_t directoryBytes = ReadLeI32(header + ARCHIVE_DIRECTORY_SIZE_AT);
  if (directoryBytes < 0 || ARCHIVE_HEADER_BYTES + int64_t(directoryBytes) > archiveBytes) {
    LogPrint("PackArchive: directory size %d does not fit the archive\n", directoryBytes);
    return false;
  }
  const int32_t storedCount = directoryBytes / PACK_ENTRY_BYTES;
  unsigned char* stored = new (std::nothrow) unsigned char[size_t(storedCount) * PACK_ENTRY_BYTES];
  PackEntry* entries = new (std::nothrow) PackEntry[storedCount];
  const size_t storedBytes = size_t(storedCount) * PACK_ENTRY_BYTES;
  if (stored == nullptr || entries == nullptr ||
      std::fread(stored, 1, storedBytes, stream) != storedBytes) {
    LogPrint("PackArchive: directory cannot be read\n");
    delete[] stored;
    delete[] entries;
    return false;
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < storedCount; ++i) {
    if (DecodePackEntry(stored + size_t(i) * PACK_ENTRY_BYTES, archiveBytes, &entries[kept])) {
      ++kept;
    }
  }
  delete[] stored;
  gPackArchive.entries = entries;
  gPackArchive.entryCount = kept;
  return true;
}

// The first directory entry whose name equals the path regardless of case,
// with either separator in the path; nullptr when none does.
const PackEntry* FindPackEntry(const char* path) {
  char name[sizeof PackEntry::name];
  const size_t length = std::strlen(path);
  // Stored names have at most 127 characters: a longer path cannot match.
  if (length >= sizeof name) return nullptr;
  for (size_t i = 0; i <= length; ++i) {
    name[i] = path[i] == '\\' ? '/' : path[i];
  }
  for (int32_t i = 0; i < gPackArchive.entryCount; ++i) {
    if (StrEqualNoCase(gPackArchive.entries[i].name, name)) return &gPackArchive.entries[i];
  }
  return nullptr;
}

// A stream of its own on the archive, at the entry's first byte.
DataFile* OpenPackedFile(const PackEntry& entry) {
  FILE* stream = PlatformOpenFile(gPackArchive.path, "rb");
  if (stream == nullptr) return nullptr;
  if (std::fseek(stream, entry.offset, SEEK_SET) != 0) {
    std::fclose(stream);
    return nullptr;
  }
  return new PackedFile(stream, entry.offset, entry.size);
}

// The lookup shared by OpenFile and TryOpenFile: disk first, then the archive
// (reading only). When it returns nullptr, *failure says why.
DataFile* LookUp(const char* path, int mode, LookupFailure* failure) {
  *failure = LOOKUP_SILENT;
  if (path == nullptr || path[0] == '\0') return nullptr;
  if (mode & FILE_WRITE) {
    PlatformSave* save = PlatformBeginSave(path);
    return save != nullptr ? new SavingFile(save) : nullptr;
  }
  *failure = LOOKUP_BAD_MODE;
  if (!(mode & FILE_READ)) return nullptr;
  if (FILE* stream = PlatformOpenFile(path, "rb")) return new DiskFile(stream);
  *failure = LOOKUP_NO_ARCHIVE;
  if (!gPackArchive.loaded) return nullptr;
  *failure = LOOKUP_NOT_IN_ARCHIVE;
  const PackEntry* entry = FindPackEntry(path);
  return entry != nullptr ? OpenPackedFile(*entry) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// DataFile

size_t DataFile::Read(void* buffer, size_t bytes) {
  const int64_t remaining = int64_t(Size()) - int64_t(Tell());
  size_t wanted = remaining > 0 ? size_t(remaining) : 0;
  if (bytes < wanted) wanted = bytes;
  const size_t got = std::fread(buffer, 1, wanted, stream);
  if (bytes > wanted && !Eof()) {
    // Asked to run past the end: let the stream find its end, so that a disk
    // file's end-of-file indicator is set as a plain fread would set it.
    const int c = std::fgetc(stream);
    if (c != EOF) std::ungetc(c, stream);
  }
  return got;
}

size_t DataFile::Write(const void* buffer, size_t bytes) {
  return std::fwrite(buffer, 1, bytes, stream);
}

bool DataFile::Close() {
  if (stream != nullptr) std::fclose(stream);
  stream = nullptr;
  return true;
}

int32_t DiskFile::Size() {
  if (cachedSize < 0) cachedSize = StreamSize(stream);
  return cachedSize;
}

int32_t DiskFile::Tell() { return int32_t(std::ftell(stream)); }

void DiskFile::Seek(int32_t position) { std::fseek(stream, position, SEEK_SET); }

bool DiskFile::Eof() { return std::feof(stream) != 0; }

int32_t PackedFile::Size() { return entrySize; }

int32_t PackedFile::Tell() { return int32_t(std::ftell(stream) - entryOffset); }

void PackedFile::Seek(int32_t position) {
  std::fseek(stream, long(entryOffset) + position, SEEK_SET);
}

bool PackedFile::Eof() { return std::ftell(stream) >= long(entryOffset) + entrySize; }

SavingFile::SavingFile(PlatformSave* s) : DiskFile(PlatformSaveStream(s)), save(s) {}

// Not cached: it grows with every write.
int32_t SavingFile::Size() { return StreamSize(stream); }

size_t SavingFile::Write(const void* buffer, size_t bytes) {
  return PlatformSaveWrite(save, buffer, bytes) ? bytes : 0;
}

bool SavingFile::Close() {
  // The commit closes the stream whether or not it succeeds.
  const bool saved = PlatformCommitSave(save);
  save = nullptr;
  stream = nullptr;
  return saved;
}

// ---------------------------------------------------------------------------
// Pack archive

PackArchive::~PackArchive() { Reset(); }

void PackArchive::Reset() {
  delete[] entries;
  entries = nullptr;
  entryCount = 0;
  loaded = false;
  path[0] = '\0';
}

void OpenPackArchive(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  gPackArchive.Reset();
  if (std::strlen(path) >= sizeof gPackArchive.path) {
    LogPrint("PackArchive: path too long\n");
    return;
  }
  FILE* stream = PlatformOpenFile(path, "rb");
  if (stream == nullptr) return;
  const bool read = ReadDirectory(stream);
  std::fclose(stream);
  if (!read) return;
  std::strcpy(gPackArchive.path, path);
  gPackArchive.loaded = true;
}

// ---------------------------------------------------------------------------
// Opening and closing

DataFile* OpenFile(const char* path, int mode) {
  LookupFailure failure;
  DataFile* file = LookUp(path, mode, &failure);
  if (file != nullptr || failure == LOOKUP_SILENT) return file;
  LogPrint("FILE ERROR\t%d!\n", int(failure));
  char text[1100];
  // Every data path is relative: a game started from another folder finds
  // none of them, so the box says where to start it.
  std::snprintf(text, sizeof text,
                "File not found: %s\n\nStart the game from its data folder, or with ./run.sh.", path);
  FatalError(text);
  return nullptr;
}

DataFile* TryOpenFile(const char* path, int mode) {
  if (path != nullptr) LogPrint("------> %s\n", path);
  LookupFailure failure;
  return LookUp(path, mode, &failure);
}

bool CloseFile(DataFile* file) {
  if (file == nullptr) return false;
  const bool closed = file->Close();
  const int error = errno;  // for the caller of a failed save
  delete file;
  errno = error;
  return closed;
}

void DELETE_FILE(const char* path) {
  if (path == nullptr) return;
  int errorCode = 0;
  if (PlatformDeleteFile(path, &errorCode)) {
    LogPrint("DELETE_FILE: %s ok.\n", path);
  } else {
    LogPrint("DELETE_FILE: %s error code: %d\n", path, errorCode);
  }
}

bool FileExists(const char* path) {
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  CloseFile(file);
  return true;
}

bool FolderExists(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  std::vector<PlatformFolderEntry> entries;
  if (PlatformListFolder(path, "*", &entries)) return true;
  std::string prefix(path);
  for (char& c : prefix) {
    if (c == '\\') c = '/';
  }
  if (prefix.back() != '/') prefix += '/';
  for (int32_t i = 0; i < gPackArchive.entryCount; ++i) {
    const char* name = gPackArchive.entries[i].name;
    if (std::strlen(name) <= prefix.size()) continue;
    size_t same = 0;
    while (same < prefix.size() && std::tolower(static_cast<unsigned char>(name[same])) ==
                                       std::tolower(static_cast<unsigned char>(prefix[same]))) {
      ++same;
    }
    if (same == prefix.size()) return true;
  }
  return false;
}

const char* DataNameProblem(const char* name) {
  if (name == nullptr || name[0] == '\0') return "empty";
  if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':') != nullptr) return "not relative";
  if (std::strstr(name, "..") != nullptr) return "with \"..\"";
  return nullptr;
}

char* ReadWholeFile(DataFile* file, int32_t* size) {
  if (file == nullptr) return nullptr;
  const int32_t bytes = file->Size();
  file->Seek(0);
  char* buffer = new (std::nothrow) char[size_t(bytes) + 1];
  if (buffer == nullptr) return nullptr;
  const size_t got = file->Read(buffer, size_t(bytes));
  buffer[got] = '\0';
  if (size != nullptr) *size = int32_t(got);
  return buffer;
}
