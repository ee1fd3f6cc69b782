// A launcher test's own home: HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR point
// into a new temporary folder for the test's life, which also holds the
// installation and source folders and is the current folder, and the launcher's globals start afresh.
#pragma once

#include <stdlib.h>

#include <string>

#include "launcher/Launcher.h"
#include "support/TempFolder.h"

class LauncherHome {
 public:
  explicit LauncherHome(const std::string& name) : folder_(name, TempFolder::ENTER) {
    Set("HOME", Path("home"));
    Set("XDG_CONFIG_HOME", Path("home/config"));
    Set("XDG_RUNTIME_DIR", Path("run"));
    folder_.Write("run/.keep", "");
    folder_.Write("install/.keep", "");
    folder_.Write("source/.keep", "");
    gLauncher = LauncherGlobals();
    SetDefaultTexts();
  }

  std::string Path(const std::string& relative) const { return folder_.Path() + "/" + relative; }
  std::string Write(const std::string& relative, const std::string& bytes) const {
    return folder_.Write(relative, bytes);
  }
  std::string RecordPath() const { return Path("home/config/grolvane/install.ini"); }
  // A record with the given "Key=value" lines under "[Grolvane]".
  void WriteRecord(const std::string& lines) const {
    Write("home/config/grolvane/install.ini", "[Grolvane]\n" + lines);
  }
  // A complete record of this home's folders.
  void WriteFullRecord(const std::string& firstRun = "NO") const {
    WriteRecord("UninstallString=\"" + Path("source") + "/setup.sh\" --uninstall\nLanguage=eng\n" +
                "Installpath=" + Path("install") + "\nSourcepath=" + Path("source") +
                "\nFirstrun=" + firstRun + "\n");
  }

 private:
  static void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
  TempFolder folder_;
};
