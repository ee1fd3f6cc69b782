// What every fuzz target shares: the libFuzzer entry point it defines, a
// scratch folder for readers that take a path, and the reset after each
// input. A fatal report is one of the outcomes a hostile file may cause: the
// fatal path only sets gFatalPending and posts a quit, which FuzzDone clears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Defined once by each target (tests/fuzz/<Name>Fuzz.cpp).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Writes the bytes to the '/'-separated path under the process's scratch
// folder (made on first use, removed at exit), making the folders on the
// way; returns the file's full path.
std::string FuzzWrite(const std::string& relative, const uint8_t* data, size_t size);
std::string FuzzWrite(const std::string& relative, const std::string& text);
// The scratch folder's full path.
std::string FuzzFolder();

// The scratch folder is the current directory while it lives, for readers
// that look up game-relative paths ("saved\data\...", "terrain\...").
class FuzzInFolder {
 public:
  FuzzInFolder();
  ~FuzzInFolder();
  FuzzInFolder(const FuzzInFolder&) = delete;
  FuzzInFolder& operator=(const FuzzInFolder&) = delete;

 private:
  std::string previous_;
};

// Inputs that carry several files or datagrams: parts of a 2-byte
// little-endian length, then that many bytes (cut at the input's end). At
// most `limit` parts.
std::vector<std::string> FuzzParts(const uint8_t* data, size_t size, size_t limit);

// After each input: no fatal error pending, no quit posted.
void FuzzDone();
