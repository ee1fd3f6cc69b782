// A scratch folder of one test, removed with everything in it at the end.
// Optionally the current directory while it lives, so that the game's
// relative paths ("Cfg\...") find the files the test writes. The file layer
// caches folder listings, so every change made here is followed by
// PlatformForgetDirectories().
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Platform.h"

class TempFolder {
 public:
  enum Entry { STAY, ENTER };  // ENTER: the current directory until destroyed

  explicit TempFolder(const std::string& name, Entry entry = STAY)
      : root_(std::filesystem::temp_directory_path() / UniqueName(name)) {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
    if (!std::filesystem::create_directories(root_, error)) ADD_FAILURE() << "cannot make " << root_;
    if (entry == ENTER) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(root_, error);
      if (error) ADD_FAILURE() << "cannot enter " << root_;
    }
    PlatformForgetDirectories();
  }
  ~TempFolder() {
    std::error_code error;
    if (!previous_.empty()) std::filesystem::current_path(previous_, error);
    std::filesystem::remove_all(root_, error);
    PlatformForgetDirectories();
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes the bytes to the '/'-separated path under the folder, making the
  // folders on the way; returns the file's full path.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = root_ / relative;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out.flush()) ADD_FAILURE() << "cannot write " << file;
    PlatformForgetDirectories();
    return file.string();
  }
  std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    return Write(relative, std::string(bytes.begin(), bytes.end()));
  }

  std::string Path() const { return root_.string(); }

 private:
  // Tests run in parallel, one process each: the process id keeps their
  // folders apart, the counter those of one process.
  static std::string UniqueName(const std::string& name) {
    static int made = 0;
    return "grolvane_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(made++);
  }

  std::filesystem::path root_;
  std::filesystem::path previous_;  // empty unless entered
};
