// A temporary folder made the current directory for a test's lifetime, so
// that the game's relative paths ("Cfg\...") find the files the test writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/Platform.h"

class TempFolder {
 public:
  TempFolder()
      : root_(std::filesystem::temp_directory_path() /
              ("grolvane_input_" + std::to_string(std::random_device{}()))),
        previous_(std::filesystem::current_path()) {
    std::filesystem::create_directories(root_ / "Cfg");
    std::filesystem::current_path(root_);
    PlatformForgetDirectories();
  }
  ~TempFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
    PlatformForgetDirectories();
  }

  // Writes the bytes to the '/'-separated path under the folder.
  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
    PlatformForgetDirectories();
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};
