// A test's own folder beside the generated sample data, the current
// directory while it lives: Cfg and Res are copied (the menu and the race
// write there), Saved starts with the generated ghost runs only, and every
// other entry is linked to the shared data folder. What other tests running
// at the same time write into the shared folder stays out: the hand-over
// file, the log, profiles, replays, best times and the save helper's
// temporary files. Made in the shared data folder (a DATA test's working
// directory).
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/TempFolder.h"

class SampleDataCopy {
 public:
  explicit SampleDataCopy(const std::string& name)
      : data_(std::filesystem::current_path()), folder_(name, TempFolder::ENTER) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(data_, error)) {
      const std::string entryName = entry.path().filename().string();
      const std::string lower = Lower(entryName);
      if (lower == "cfg" || lower == "res") {
        CopyFiles(entry.path(), entryName, [](const std::string& file) {
          return file != "restart.cfg" && !EndsWith(file, ".log") && !EndsWith(file, ".bad");
        });
      } else if (lower == "saved") {
        for (const fs::directory_entry& inner : fs::directory_iterator(entry.path(), error)) {
          if (Lower(inner.path().filename().string()) != "data") continue;
          CopyFiles(inner.path(), entryName + "/" + inner.path().filename().string(),
                    [](const std::string& file) { return EndsWith(file, "ghost.dat"); });
        }
      } else {
        fs::create_symlink(entry.path(), entryName, error);
        if (error) ADD_FAILURE() << "cannot link " << entry.path() << ": " << error.message();
      }
    }
    fs::create_directories("Saved/data", error);
    PlatformForgetDirectories();
  }
  SampleDataCopy(const SampleDataCopy&) = delete;
  SampleDataCopy& operator=(const SampleDataCopy&) = delete;

  // The shared data folder and this test's own.
  const std::filesystem::path& Data() const { return data_; }
  std::string Path() const { return folder_.Path(); }

 private:
  static std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  }
  static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
  // The regular files of a folder that `keep` takes (by lower-case name),
  // never a temporary file of a save in progress; a file that vanishes while
  // it is copied is left out.
  template <class Keep>
  static void CopyFiles(const std::filesystem::path& from, const std::string& to, Keep keep) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(to, error);
    for (const fs::directory_entry& file : fs::directory_iterator(from, error)) {
      const std::string name = file.path().filename().string();
      const std::string lower = Lower(name);
      if (!file.is_regular_file(error) || EndsWith(lower, ".tmp") || !keep(lower)) continue;
      fs::copy_file(file.path(), fs::path(to) / name, error);
    }
  }

  std::filesystem::path data_;  // before folder_: taken before it is entered
  TempFolder folder_;
};
