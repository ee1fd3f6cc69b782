// File layer: every data file is looked up on disk first, then in the pack
// archive "Grolvane.cod".
#pragma once

#include <cstdint>
#include <cstdio>

enum : int {
  FILE_READ = 1,   // "rb"
  FILE_WRITE = 2,  // replaces the file (or makes it) when CloseFile saves it
};

struct PlatformSave;  // platform/Platform.h: one save in progress

// An open data file. Callers read through Read (which never runs past the end
// of a packed entry) or the stream itself, and write through Write.
class DataFile {
 public:
  virtual int32_t Size() = 0;
  virtual int32_t Tell() = 0;
  virtual void Seek(int32_t position) = 0;
  virtual bool Eof() = 0;

  // Reads up to `bytes` bytes, never past the end of the file; returns the
  // number read.
  size_t Read(void* buffer, size_t bytes);
  // Writes the bytes; returns the number written.
  virtual size_t Write(const void* buffer, size_t bytes);

  FILE* stream = nullptr;

 protected:
  explicit DataFile(FILE* s) : stream(s) {}
  // Virtual because CloseFile frees every kind of file through this type.
  virtual ~DataFile() = default;
  // Closes the stream; false when what was written is not in the file.
  virtual bool Close();
  friend bool CloseFile(DataFile* file);
};

class DiskFile : public DataFile {
 public:
  explicit DiskFile(FILE* s) : DataFile(s) {}
  int32_t Size() override;
  int32_t Tell() override;
  void Seek(int32_t position) override;
  bool Eof() override;

  int32_t cachedSize = -1;  // -1 until first asked
};

class PackedFile final : public DataFile {
 public:
  PackedFile(FILE* s, int32_t offset, int32_t size)
      : DataFile(s), entryOffset(offset), entrySize(size) {}
  int32_t Size() override;
  int32_t Tell() override;
  void Seek(int32_t position) override;
  bool Eof() override;

  int32_t entryOffset;  // first byte of the file inside the archive
  int32_t entrySize;    // bytes
};

// A file opened with FILE_WRITE. The bytes go to the save helper's temporary
// file; CloseFile puts them in place of the target only when every one was
// written, and otherwise leaves the old file as it was.
class SavingFile final : public DiskFile {
 public:
  explicit SavingFile(PlatformSave* s);
  int32_t Size() override;  // bytes written so far (the furthest position)
  size_t Write(const void* buffer, size_t bytes) override;

  PlatformSave* save;  // owned until CloseFile commits it

 protected:
  bool Close() override;
};

// One directory entry of the archive, 136 bytes in the file.
struct PackEntry {
  char name[128];   // NUL-terminated, '/' separated
  int32_t offset;   // from the start of the archive
  int32_t size;     // bytes
};
static_assert(sizeof(PackEntry) == 136, "PackEntry mirrors the 136-byte directory entry");

struct PackArchive {
  char path[1024] = {};
  PackEntry* entries = nullptr;  // owned
  int32_t entryCount = 0;
  bool loaded = false;

  ~PackArchive();
  // Back to the empty state (tests).
  void Reset();
};

extern PackArchive gPackArchive;

// Reads the archive's directory; a missing or broken archive leaves it
// unloaded (logged), and only the disk is searched.
void OpenPackArchive(const char* path);
// A missing file to read is fatal ("File not found: %s"); returns nullptr then.
DataFile* OpenFile(const char* path, int mode);
// The same lookup; every failure returns nullptr without a message.
DataFile* TryOpenFile(const char* path, int mode);
// Closes the stream and frees the object; nullptr is allowed (false). For a
// file opened with FILE_WRITE this is the save: true only when the file on
// disk now holds exactly the bytes written; false (errno set) when a write or
// the save failed, and the old file is then kept byte for byte (or none
// made). A file opened for reading gives true.
bool CloseFile(DataFile* file);
// True when a file of that name can be opened for reading (disk or archive).
bool FileExists(const char* path);
// Deletes a file on disk (never in the archive).
void DELETE_FILE(const char* path);
// True when the folder exists on disk or the archive holds a file under it
// (any case, either separator, a trailing separator allowed).
bool FolderExists(const char* path);

// Why a name read from a file (a replay's car, paint or event, a ghost's car)
// cannot be used as a path inside the data folder: empty, absolute, with a
// drive letter or holding ".."; nullptr for a plain relative name. The file
// layer itself takes any path: the game's own paths are trusted.
const char* DataNameProblem(const char* name);

// Reads the whole file into a NUL-terminated buffer (delete[] by the caller);
// nullptr when `file` is null. *size receives the byte count.
char* ReadWholeFile(DataFile* file, int32_t* size);
