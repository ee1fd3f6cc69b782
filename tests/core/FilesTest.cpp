// The file layer: disk before archive, archive lookup, the two DataFile kinds,
// directory checks and the fatal path of a missing file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string Le32(int32_t value) {
  const uint32_t bits = uint32_t(value);
  return {char(bits), char(bits >> 8), char(bits >> 16), char(bits >> 24)};
}

// One directory entry exactly as stored: the 128 name bytes as given (padded
// with NULs), then offset and size.
std::string StoredEntry(const std::string& nameBytes, int32_t offset, int32_t size) {
  std::string entry = nameBytes;
  entry.resize(128, '\0');
  return entry + Le32(offset) + Le32(size);
}

// 24 header bytes the game ignores, the directory size, then the rest.
std::string Archive(int32_t directoryBytes, const std::string& rest) {
  return std::string(24, 'h') + Le32(directoryBytes) + rest;
}

// An archive holding the files back to back after the directory, in order.
std::string ArchiveOf(const std::vector<std::pair<std::string, std::string>>& files) {
  const int32_t directoryBytes = int32_t(files.size() * 136);
  int32_t offset = 28 + directoryBytes;
  std::string directory, body;
  for (const auto& [name, contents] : files) {
    directory += StoredEntry(name, offset, int32_t(contents.size()));
    body += contents;
    offset += int32_t(contents.size());
  }
  return Archive(directoryBytes, directory + body);
}

// Everything DataFile::Read gives until it gives nothing.
std::string ReadAll(DataFile* file) {
  std::string text;
  char chunk[3];
  while (size_t got = file->Read(chunk, sizeof chunk)) text.append(chunk, got);
  return text;
}

std::string OpenAndReadAll(const char* path) {
  DataFile* file = OpenFile(path, FILE_READ);
  if (file == nullptr) return "<null>";
  std::string text = ReadAll(file);
  CloseFile(file);
  return text;
}

// The game's messages queued so far, by number, ending with WM_QUIT if due.
std::vector<uint32_t> DrainMessages() {
  std::vector<uint32_t> numbers;
  Message message;
  while (PeekMessage(&message)) numbers.push_back(message.message);
  return numbers;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformResetMessages();
    gPackArchive.Reset();
    gFatalPending = false;
  }

  void TearDown() override {
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    gPackArchive.Reset();
    PlatformResetMessages();
    gFatalPending = false;
  }

  void LoadArchive(const std::string& bytes) {
    folder_.Write("Grolvane.cod", bytes);
    OpenPackArchive("Grolvane.cod");
  }

  TempFolder folder_{"files", TempFolder::ENTER};
};

TEST_F(FilesTest, DiskCopyIsUsedBeforeTheArchive) {
  folder_.Write("cfg/options.cfg", "disk");
  LoadArchive(ArchiveOf({{"cfg/options.cfg", "pack"}}));
  ASSERT_TRUE(gPackArchive.loaded);
  EXPECT_EQ(OpenAndReadAll("cfg/options.cfg"), "disk");
}

TEST_F(FilesTest, ArchiveEntryMatchesBackslashPathOfOtherCase) {
  LoadArchive(ArchiveOf({{"cfg/options.cfg", "Width = 640"}}));
  char path[] = "Cfg\\Options.cfg";
  EXPECT_EQ(OpenAndReadAll(path), "Width = 640");
  EXPECT_STREQ(path, "Cfg\\Options.cfg") << "the caller's string is left alone";
  EXPECT_FALSE(gFatalPending);
}

TEST_F(FilesTest, FirstOfTwoEntriesDifferingInCaseWins) {
  LoadArchive(ArchiveOf({{"Cfg/A.txt", "first"}, {"cfg/a.TXT", "second"}}));
  EXPECT_EQ(OpenAndReadAll("cfg/a.txt"), "first");
}

TEST_F(FilesTest, AFolderExistsOnDiskOrWithAFileUnderItInTheArchive) {
  folder_.Write("car/Fox/single/carsetup.cfg", "disk");
  LoadArchive(ArchiveOf({{"car/Wolf/Engines/V8/Sounds/idle.wav", "pack"}}));
  const struct {
    const char* path;
    bool exists;
  } cases[] = {{"car\\fox\\SINGLE", true},
               {"car/Fox/single/", true},
               {"Car\\Wolf\\engines\\V8\\Sounds\\", true},
               {"car/wolf", true},
               {"car/Fox/single/carsetup.cfg", false},
               {"car/Wolf/Engines/V8/Sounds/idle.wav", false},
               {"car/Wolf/Eng", false},
               {"car/Bear", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(FolderExists(c.path), c.exists) << c.path;
}

TEST_F(FilesTest, PackedFileEndsRightAfterItsLastByte) {
  LoadArchive(ArchiveOf({{"a.bin", "abc"}, {"b.bin", "defgh"}}));
  DataFile* file = OpenFile("a.bin", FILE_READ);
  ASSERT_NE(file, nullptr);
  char bytes[4] = {};
  EXPECT_EQ(file->Read(bytes, 2), 2u);
  EXPECT_FALSE(file->Eof());
  EXPECT_EQ(file->Read(bytes + 2, 1), 1u);
  EXPECT_TRUE(file->Eof());
  EXPECT_STREQ(bytes, "abc");
  CloseFile(file);
}

TEST_F(FilesTest, DiskFileEndsOnlyAfterAReadFails) {
  folder_.Write("a.bin", "abc");
  DataFile* file = OpenFile("a.bin", FILE_READ);
  ASSERT_NE(file, nullptr);
  char bytes[4] = {};
  EXPECT_EQ(file->Read(bytes, 3), 3u);
  EXPECT_FALSE(file->Eof());
  EXPECT_EQ(file->Read(bytes, 1), 0u);
  EXPECT_TRUE(file->Eof());
  CloseFile(file);
}

// Both kinds answer Size, Tell and Seek about the file alone, whatever part
// of it has been read.
TEST_F(FilesTest, SizeTellAndSeekDescribeTheFileItself) {
  folder_.Write("disk.bin", "abcdef");
  LoadArchive(ArchiveOf({{"before.bin", "0123"}, {"packed.bin", "abcdef"}, {"after.bin", "XY"}}));
  for (const char* path : {"disk.bin", "packed.bin"}) {
    SCOPED_TRACE(path);
    DataFile* file = OpenFile(path, FILE_READ);
    ASSERT_NE(file, nullptr);
    char bytes[2];
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_EQ(file->Read(bytes, 2), 2u);
    EXPECT_EQ(file->Size(), 6);
    EXPECT_EQ(file->Tell(), 2) << "Size leaves the position where it was";
    file->Seek(4);
    EXPECT_EQ(file->Read(bytes, 1), 1u);
    EXPECT_EQ(bytes[0], 'e');
    EXPECT_EQ(file->Tell(), 5);
    CloseFile(file);
  }
}

TEST_F(FilesTest, ReadStopsAtThePackedEntrysEnd) {
  LoadArchive(ArchiveOf({{"a.bin", "abc"}, {"b.bin", "XYZ"}}));
  DataFile* file = OpenFile("a.bin", FILE_READ);
  ASSERT_NE(file, nullptr);
  char bytes[8] = {};
  EXPECT_EQ(file->Read(bytes, sizeof bytes), 3u);
  EXPECT_EQ(std::string(bytes), "abc");
  EXPECT_EQ(file->Read(bytes, sizeof bytes), 0u);
  int32_t size = -1;
  char* whole = ReadWholeFile(file, &size);
  EXPECT_EQ(size, 3);
  EXPECT_STREQ(whole, "abc");
  delete[] whole;
  CloseFile(file);
}

TEST_F(FilesTest, PackedFilesOpenAtOnceKeepTheirOwnPositions) {
  LoadArchive(ArchiveOf({{"a.bin", "abcd"}, {"b.bin", "wxyz"}}));
  DataFile* a = OpenFile("a.bin", FILE_READ);
  DataFile* b = OpenFile("b.bin", FILE_READ);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::string mixed;
  for (int i = 0; i < 4; ++i) {
    char c = '?';
    a->Read(&c, 1);
    mixed += c;
    b->Read(&c, 1);
    mixed += c;
  }
  EXPECT_EQ(mixed, "awbxcydz");
  CloseFile(a);
  CloseFile(b);
}

TEST_F(FilesTest, ReadWholeFileTerminatesTheBytes) {
  folder_.Write("t.txt", std::string("ab\0c", 4));
  DataFile* file = OpenFile("t.txt", FILE_READ);
  ASSERT_NE(file, nullptr);
  file->Seek(3);
  int32_t size = -1;
  char* whole = ReadWholeFile(file, &size);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(std::string(whole, 5), std::string("ab\0c\0", 5)) << "read from the start";
  delete[] whole;
  CloseFile(file);
  EXPECT_EQ(ReadWholeFile(nullptr, &size), nullptr);
}

struct BrokenArchive {
  const char* what;
  std::string bytes;
  bool loaded;   // the directory is used at all
  int32_t kept;  // entries left after the bad ones were dropped
};

// Two entries, the one under test and "good.txt", whose 4 bytes follow the
// directory at offset 28 + 272 = 300; the archive is 304 bytes long.
std::string WithGoodEntry(const std::string& entryUnderTest) {
  return Archive(272, entryUnderTest + StoredEntry("good.txt", 300, 4) + "good");
}

std::vector<BrokenArchive> BrokenArchives() {
  const std::string good = StoredEntry("good.txt", 164, 4);
  return {
      {"directory larger than the file", Archive(136 * 5, good + "good"), false, 0},
      {"negative directory size", Archive(-136, good + "good"), false, 0},
      {"file shorter than the header", std::string(20, 'h'), false, 0},
      {"directory size not a multiple of 136", Archive(136 + 10, good + "good" + "123456"), true,
       1},
      {"empty directory", Archive(0, ""), true, 0},
      {"name without terminator", WithGoodEntry(StoredEntry(std::string(128, 'n'), 296, 4)), true,
       1},
      {"offset past the end", WithGoodEntry(StoredEntry("bad", 304, 1)), true, 1},
      {"size past the end", WithGoodEntry(StoredEntry("bad", 296, 9)), true, 1},
      {"negative offset", WithGoodEntry(StoredEntry("bad", -4, 4)), true, 1},
      {"negative size", WithGoodEntry(StoredEntry("bad", 296, -1)), true, 1},
      {"offset plus size beyond int32", WithGoodEntry(StoredEntry("bad", 0x7ffffff0, 0x7ffffff0)),
       true, 1},
      {"entry reaching the last byte", WithGoodEntry(StoredEntry("fine", 296, 8)), true, 2},
  };
}

TEST_F(FilesTest, BrokenDirectoryIsIgnoredAndBadEntriesDropped) {
  for (const BrokenArchive& archive : BrokenArchives()) {
    SCOPED_TRACE(archive.what);
    LoadArchive(archive.bytes);
    EXPECT_EQ(gPackArchive.loaded, archive.loaded);
    EXPECT_EQ(gPackArchive.entryCount, archive.kept);
    EXPECT_EQ(TryOpenFile("bad", FILE_READ), nullptr);
    if (archive.kept > 0) {
      EXPECT_EQ(OpenAndReadAll("good.txt"), "good");
    }
    EXPECT_FALSE(gFatalPending);
  }
}

TEST_F(FilesTest, MissingArchiveLeavesOnlyTheDisk) {
  OpenPackArchive("Grolvane.cod");
  EXPECT_FALSE(gPackArchive.loaded);
  OpenPackArchive(nullptr);
  OpenPackArchive("");
  EXPECT_FALSE(gPackArchive.loaded);
}

struct MissingCase {
  const char* what;
  bool withArchive;
  int mode;
};

const MissingCase kMissingCases[] = {
    {"no archive loaded", false, FILE_READ},
    {"no entry matched", true, FILE_READ},
    {"neither read nor write", true, 0},
};

TEST_F(FilesTest, MissingFileTakesTheFatalPathOnce) {
  for (const MissingCase& missing : kMissingCases) {
    SCOPED_TRACE(missing.what);
    gPackArchive.Reset();
    if (missing.withArchive) LoadArchive(ArchiveOf({{"other.txt", "x"}}));
    gFatalPending = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenFile("Nothing\\Here.txt", missing.mode), nullptr);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Tarvos Cup: File not found: Nothing\\Here.txt"), std::string::npos)
        << shown;
    EXPECT_TRUE(gFatalPending);
    EXPECT_EQ(DrainMessages(), (std::vector<uint32_t>{WM_FATALQUIT, WM_QUIT}));
  }
}

TEST_F(FilesTest, TryOpenFileFailsSilently) {
  for (const MissingCase& missing : kMissingCases) {
    SCOPED_TRACE(missing.what);
    gPackArchive.Reset();
    if (missing.withArchive) LoadArchive(ArchiveOf({{"other.txt", "x"}}));
    EXPECT_EQ(TryOpenFile("Nothing\\Here.txt", missing.mode), nullptr);
    EXPECT_FALSE(gFatalPending);
    EXPECT_TRUE(DrainMessages().empty());
  }
}

// Only regular files open for reading: a folder once reported a size of
// 2 GiB, and the end-of-file probe of a read waited for ever on a device.
TEST_F(FilesTest, FoldersDevicesAndPipesDoNotOpenAsFiles) {
  fs::create_directories("Terrain/Single");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  PlatformForgetDirectories();
  for (const char* path : {"Terrain\\Single", "terrain/single/", "/dev/null", "/dev/zero", "pipe"}) {
    SCOPED_TRACE(path);
    DataFile* file = TryOpenFile(path, FILE_READ);
    EXPECT_EQ(file, nullptr);
    CloseFile(file);
    EXPECT_FALSE(FileExists(path));
  }
  EXPECT_FALSE(gFatalPending);
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenFile("Terrain\\Single", FILE_READ), nullptr);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_NE(shown.find("File not found: Terrain\\Single"), std::string::npos) << shown;
  EXPECT_TRUE(gFatalPending);
  EXPECT_EQ(DrainMessages(), (std::vector<uint32_t>{WM_FATALQUIT, WM_QUIT}));
  // A regular file beside them still opens.
  folder_.Write("Terrain/Single/a.txt", "abc");
  PlatformForgetDirectories();
  EXPECT_EQ(OpenAndReadAll("terrain\\single\\A.TXT"), "abc");
}

TEST_F(FilesTest, NoPathGivesNoFileAndNoMessage) {
  for (const char* path : {static_cast<const char*>(nullptr), ""}) {
    for (const int mode : {FILE_READ, FILE_WRITE}) {
      EXPECT_EQ(OpenFile(path, mode), nullptr);
      EXPECT_EQ(TryOpenFile(path, mode), nullptr);
    }
  }
  EXPECT_FALSE(gFatalPending);
  EXPECT_TRUE(DrainMessages().empty());
  CloseFile(nullptr);
}

TEST_F(FilesTest, WritingCreatesTheFileInAFolderOfOtherCase) {
  fs::create_directories("Saved/data");
  PlatformForgetDirectories();
  for (const char* path : {"saved/DATA/ghost.dat", "SAVED\\Data\\best.dat"}) {
    SCOPED_TRACE(path);
    DataFile* file = OpenFile(path, FILE_WRITE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("xyz", 3), 3u);
    CloseFile(file);
  }
  std::ifstream ghost("Saved/data/ghost.dat"), best("Saved/data/best.dat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ghost), {}), "xyz");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(best), {}), "xyz");
}

// Writing replaces the file only when CloseFile saves it: a save that fails
// at a write or at any later step keeps the old file byte for byte.
TEST_F(FilesTest, WriterWhoseSaveFailsKeepsTheOldFile) {
  struct Case {
    const char* what;
    PlatformSaveFault fault;
    int nthWrite;
  };
  const Case cases[] = {
      {"second write", SAVE_FAULT_WRITE, 2},
      {"sync", SAVE_FAULT_SYNC, 1},
      {"rename", SAVE_FAULT_RENAME, 1},
  };
  const std::string old("old\0bytes", 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.Write("Saved/ghost.dat", old);
    DataFile* file = OpenFile("SAVED\\Ghost.dat", FILE_WRITE);
    ASSERT_NE(file, nullptr);
    PlatformSetSaveFault(c.fault, c.nthWrite);
    EXPECT_EQ(file->Write("new", 3), 3u);
    file->Write("er", 2);
    EXPECT_FALSE(CloseFile(file));
    PlatformSetSaveFault(SAVE_FAULT_NONE);
    EXPECT_EQ(fs::file_size("Saved/ghost.dat"), old.size());
    EXPECT_EQ(OpenAndReadAll("Saved/ghost.dat"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator("Saved"), fs::directory_iterator()), 1);
  }
  EXPECT_FALSE(gFatalPending);
}

TEST_F(FilesTest, WriterSeesItsBytesAndTheSaveOnClose) {
  folder_.Write("Saved/best.dat", "a much longer old file");
  DataFile* file = OpenFile("saved/BEST.dat", FILE_WRITE);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(OpenAndReadAll("Saved/best.dat"), "a much longer old file") << "until the save";
  EXPECT_EQ(file->Write("abcdef", 6), 6u);
  EXPECT_EQ(file->Size(), 6);
  EXPECT_EQ(file->Tell(), 6);
  file->Seek(1);
  EXPECT_EQ(file->Write("XY", 2), 2u);
  EXPECT_EQ(file->Tell(), 3);
  EXPECT_EQ(file->Size(), 6);
  EXPECT_TRUE(CloseFile(file));
  EXPECT_EQ(OpenAndReadAll("Saved/best.dat"), "aXYdef");
  EXPECT_EQ(std::distance(fs::directory_iterator("Saved"), fs::directory_iterator()), 1);
  DataFile* reading = OpenFile("Saved/best.dat", FILE_READ);
  EXPECT_TRUE(CloseFile(reading));
  EXPECT_FALSE(CloseFile(nullptr));
}

// "Terrain" and "terrain" side by side: each file is found in the twin that
// holds it, the exact spelling first; the archive is not needed.
TEST_F(FilesTest, ReadingFindsTheFileInEitherCaseTwinFolder) {
  for (const char* file : {"Terrain/first.dat", "Terrain/both.dat", "terrain/second.dat",
                           "terrain/both.dat"}) {
    folder_.Write(file, file);
  }
  EXPECT_EQ(OpenAndReadAll("terrain\\first.dat"), "Terrain/first.dat");
  EXPECT_EQ(OpenAndReadAll("Terrain\\second.dat"), "terrain/second.dat");
  EXPECT_EQ(OpenAndReadAll("terrain\\both.dat"), "terrain/both.dat");
  EXPECT_EQ(OpenAndReadAll("TERRAIN/BOTH.DAT"), "Terrain/both.dat");
  DataFile* file = TryOpenFile("TERRAIN/Second.dat", FILE_READ);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), "terrain/second.dat");
  CloseFile(file);
  EXPECT_EQ(TryOpenFile("terrain/none.dat", FILE_READ), nullptr);
  EXPECT_FALSE(gFatalPending);
}

TEST_F(FilesTest, WritingIntoAMissingFolderFailsSilently) {
  LoadArchive(ArchiveOf({{"nowhere/x.dat", "packed"}}));
  EXPECT_EQ(OpenFile("nowhere/x.dat", FILE_WRITE), nullptr);
  EXPECT_FALSE(gFatalPending);
  EXPECT_TRUE(DrainMessages().empty());
}

TEST_F(FilesTest, DeletingRemovesTheDiskFileOnly) {
  folder_.Write("Cfg/Restart.cfg", "disk");
  LoadArchive(ArchiveOf({{"cfg/restart.cfg", "pack"}}));
  DELETE_FILE("cfg/RESTART.cfg");
  EXPECT_FALSE(fs::exists("Cfg/Restart.cfg"));
  EXPECT_EQ(OpenAndReadAll("cfg/restart.cfg"), "pack");
  DELETE_FILE("cfg/restart.cfg");  // only in the archive: logged, nothing else
  EXPECT_EQ(gPackArchive.entryCount, 1);
  EXPECT_FALSE(gFatalPending);
}

}  // namespace
