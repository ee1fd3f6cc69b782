// Output helpers of the sample data generator: little-endian binary records
// built in memory, and the output folder that remembers what was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A binary record in the game's byte order (little-endian), appended field by
// field.
class ByteWriter {
 public:
  void U8(uint8_t value);
  void U16(uint16_t value);
  void I32(int32_t value);
  void F32(float value);
  void Bytes(const void* data, size_t count);
  // Fixed-width text: truncated to width - 1 characters, NUL-padded.
  void Text(const std::string& text, size_t width);

  const std::vector<uint8_t>& Data() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The generated data tree under one root folder. Paths given to it are
// relative and '/' separated, in the case the game's files use.
class DataTree {
 public:
  explicit DataTree(std::string root) : root_(std::move(root)) {}

  // Creates the folder and its parents; false (reported) on failure.
  bool MakeFolder(const std::string& relative);
  // Writes the file (its folder must exist); false (reported) on failure.
  bool WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes);

  std::string FullPath(const std::string& relative) const;
  // Every file written so far, relative, in the order written.
  const std::vector<std::string>& Files() const { return files_; }

 private:
  std::string root_;
  std::vector<std::string> files_;
};
