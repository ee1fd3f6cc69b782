// Launcher start-up: one instance only, the installation record, the texts of
// the record's language and the clean-up of the first run after installing.
#include <cctype>
#include <cstdio>
#include <vector>

#include "launcher/Launcher.h"
#include "platform/FolderListing.h"
#include "platform/Platform.h"
#include "platform/launcher/LauncherPlatform.h"

LauncherGlobals gLauncher;
const char* const LauncherCaption = "Grolvane";
const char* const LauncherCupCaption = "Tarvos cup";

namespace {

constexpr size_t PathLimit = 255;      // UninstallString, Installpath, Sourcepath
constexpr size_t LanguageLimit = 4;
constexpr size_t FirstRunLimit = 3;
constexpr size_t ProfileLimit = 255;   // characters of one texts.ini value
const char* const RecordSection = "Grolvane";

struct ButtonText {
  const char* key;
  const char* fallback;
};
const ButtonText ButtonTexts[BUTTON_COUNT] = {
    {"install", "Install"},       {"reinstall", "Reinstall"},   {"playd3d", "Play D3D"},
    {"playglide", "Play Glide"},  {"playgl", "Play OpenGl"},    {"readme", "View Readme"},
    {"uninstall", "Uninstall"},   {"exit", "Exit"},
};
struct MessageText {
  const char* key;
  const char* fallback;
  std::string LauncherTexts::*field;
};
const MessageText MessageTexts[] = {
    {"corrupt", "Installation Error. Please Re-install the game.", &LauncherTexts::corrupt},
    {"filenotfound", "Fatal Error. File not found.", &LauncherTexts::filenotfound},
    {"cantrunapp", "Fatal error. Cannot run the selected program.", &LauncherTexts::cantrunapp},
    {"insertcd", "Please insert the Tarvos cup CD-ROM.", &LauncherTexts::insertcd},
    {"internalerror", "There was an internal error. Please restart windows.",
     &LauncherTexts::internalerror},
    {"windowtitle", "Tarvos Cup Launcher ", &LauncherTexts::windowtitle},
};

bool ReadWholeFile(const std::string& path, std::string* text) {
  text->clear();
  if (path.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char block[4096];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text->append(block, got);
  std::fclose(file);
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool SameLetters(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Finds "key=value" in "[section]" of the lines; key and section are matched
// without regard to case and with blanks around them ignored. The value is
// what follows '=' on its line, untouched. -1 when absent.
int FindKeyLine(const std::vector<std::string>& lines, const char* section, const char* key,
                std::string* value, int* sectionEnd) {
  bool inSection = false;
  if (sectionEnd != nullptr) *sectionEnd = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Trim(lines[i]);
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      inSection = close != std::string::npos && SameLetters(Trim(line.substr(1, close - 1)), section);
      if (inSection && sectionEnd != nullptr) *sectionEnd = static_cast<int>(i) + 1;
      continue;
    }
    if (!inSection) continue;
    if (sectionEnd != nullptr && !line.empty()) *sectionEnd = static_cast<int>(i) + 1;
    const size_t equals = lines[i].find('=');
    if (equals == std::string::npos || !SameLetters(Trim(lines[i].substr(0, equals)), key)) continue;
    *value = lines[i].substr(equals + 1);
    return static_cast<int>(i);
  }
  return -1;
}

bool IsLanguage(const std::string& text) {
  if (text.empty() || text.size() > LanguageLimit) return false;
  for (char c : text) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void ShowBox(const std::string& text, const char* caption, uint32_t icon) {
  MessageBox(nullptr, text.c_str(), caption, MB_OK | icon);
}

}  // namespace

std::string InstallRecordPath() {
  std::string base;
  if (!PlatformEnvValue("XDG_CONFIG_HOME", &base)) {
    std::string home;
    if (!PlatformEnvValue("HOME", &home)) home = ".";
    base = JoinPath(home, ".config");
  }
  return JoinPath(JoinPath(base, "grolvane"), "install.ini");
}

std::string InstanceLockPath() {
  std::string folder;
  if (!PlatformEnvValue("XDG_RUNTIME_DIR", &folder)) {
    const std::string record = InstallRecordPath();
    folder = record.substr(0, record.rfind('/'));
    PlatformMakeFolders(folder.c_str());
  }
  return JoinPath(folder, "quillornmutex.lock");
}

bool AcquireSingleInstance(bool* failed) {
  *failed = false;
  switch (PlatformLockSingleInstance(InstanceLockPath())) {
    case INSTANCE_ACQUIRED:
      return false;
    case INSTANCE_RUNNING:
      return true;
    case INSTANCE_FAILED:
      break;
  }
  *failed = true;
  ShowBox(gLauncher.texts.internalerror, LauncherCaption, MB_ICONERROR);
  return true;
}

bool RegReadString(const char* name, std::string* value, size_t maxLength) {
  std::string text, found;
  if (!ReadWholeFile(InstallRecordPath(), &text)) return false;
  if (FindKeyLine(SplitLines(text), RecordSection, name, &found, nullptr) < 0) return false;
  if (found.empty() || found.size() > maxLength) return false;
  *value = found;
  return true;
}

bool RegWriteString(const char* name, const std::string& value) {
  const std::string path = InstallRecordPath();
  std::string text, old;
  if (!ReadWholeFile(path, &text)) return false;  // only an existing record is written
  std::vector<std::string> lines = SplitLines(text);
  int sectionEnd = -1;
  const int at = FindKeyLine(lines, RecordSection, name, &old, &sectionEnd);
  const std::string line = std::string(name) + "=" + value;
  if (at >= 0) {
    lines[at] = line;
  } else if (sectionEnd >= 0) {
    lines.insert(lines.begin() + sectionEnd, line);
  } else {
    lines.push_back(std::string("[") + RecordSection + "]");
    lines.push_back(line);
  }
  std::string out;
  for (const std::string& each : lines) out += each + "\n";
  return PlatformSaveFile(path.c_str(), out.data(), out.size());
}

bool ReadInstallState() {
  LauncherGlobals& g = gLauncher;
  g.damaged = false;
  const bool uninstallMissing = !RegReadString("UninstallString", &g.uninstallString, PathLimit);
  if (uninstallMissing) g.uninstallString.clear();
  g.damaged |= uninstallMissing;
  if (!RegReadString("Language", &g.language, LanguageLimit) || !IsLanguage(g.language)) {
    // The language becomes part of a file name: anything but letters is refused.
    g.language = "eng";
    g.damaged = true;
  }
  const bool installMissing = !RegReadString("Installpath", &g.installPath, PathLimit);
  if (installMissing) g.installPath.clear();
  g.damaged |= installMissing;
  const bool sourceMissing = !RegReadString("Sourcepath", &g.sourcePath, PathLimit);
  if (sourceMissing) {
    g.damaged = true;
    if (!PlatformCurrentFolder(&g.sourcePath)) {
      g.sourcePath.clear();
      ShowBox(g.texts.internalerror, LauncherCupCaption, MB_ICONERROR);
      g.quit = true;
    }
  }
  if (!RegReadString("Firstrun", &g.firstRunValue, FirstRunLimit)) g.firstRunValue.clear();
  g.firstRun = g.firstRunValue.compare(0, 3, "YES") == 0;
  const bool written = RegWriteString("Firstrun", "NO");
  g.installed = !(uninstallMissing && installMissing && sourceMissing);
  return written;
}

std::string ReadProfileString(const std::string& fileText, const char* section, const char* key,
                              const char* fallback) {
  std::string value;
  if (FindKeyLine(SplitLines(fileText), section, key, &value, nullptr) < 0) return fallback;
  value = Trim(value);
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
  if (value.size() > ProfileLimit) value.resize(ProfileLimit);
  return value;
}

void SetDefaultTexts() {
  for (const MessageText& message : MessageTexts) gLauncher.texts.*message.field = message.fallback;
}

void LoadTexts() {
  LauncherGlobals& g = gLauncher;
  std::string here, text;
  PlatformCurrentFolder(&here);
  g.textsPath = JoinPath(here, "texts.ini");
  if (!ReadWholeFile(g.textsPath, &text)) {
    g.textsPath = JoinPath(g.installPath, "texts.ini");
    ReadWholeFile(g.textsPath, &text);
  }
  const char* section = g.language.c_str();
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    LauncherButton& button = g.buttons[i];
    button.caption = ReadProfileString(text, section, ButtonTexts[i].key, ButtonTexts[i].fallback);
    button.visible = 1;
    button.hover = 0;
    button.spare = 0;
  }
  for (const MessageText& message : MessageTexts) {
    g.texts.*message.field = ReadProfileString(text, section, message.key, message.fallback);
  }
  g.texts.readme = "readme-" + g.language + ".txt";
  LauncherButton* b = g.buttons;
  b[BUTTON_INSTALL].enabled = 1;
  b[BUTTON_INSTALL].visible = !g.installed;
  b[BUTTON_REINSTALL].enabled = 1;
  b[BUTTON_REINSTALL].visible = g.installed;
  b[BUTTON_PLAYD3D].enabled = 0;
  b[BUTTON_PLAYGLIDE].enabled = g.installed;
  b[BUTTON_PLAYGL].enabled = g.installed;
  b[BUTTON_README].enabled = 1;
  b[BUTTON_UNINSTALL].enabled = g.installed;
  b[BUTTON_EXIT].enabled = 1;
  if (g.installed && g.damaged) ShowBox(g.texts.corrupt, LauncherCaption, MB_ICONWARNING);
}

bool InstallationHoldsSavedFiles() {
  std::string found;
  const std::string restart = JoinPath(gLauncher.installPath, "cfg/restart.cfg");
  if (!restart.empty() && PlatformResolvePath(restart.c_str(), false, &found)) return true;
  const std::string saved = JoinPath(gLauncher.installPath, "saved");
  std::vector<PlatformFolderEntry> entries;
  if (saved.empty() || !PlatformListFolder(saved.c_str(), "*.sav", &entries)) return false;
  for (const PlatformFolderEntry& entry : entries) {
    if (!entry.isDirectory) return true;
  }
  return false;
}

void DeleteFirstRunFiles() {
  // The game started with ./run.sh plays in the installation folder too, so
  // saved files found there are the player's own, not a former installation's.
  if (InstallationHoldsSavedFiles()) return;
  std::string restart;
  const std::string path = JoinPath(gLauncher.installPath, "cfg/restart.cfg");
  if (!path.empty() && PlatformResolvePath(path.c_str(), false, &restart)) {
    PlatformDeleteRegularFile(restart);
  }
  DeleteSavedProfiles();
}

void DeleteSavedProfiles() {
  const std::string saved = JoinPath(gLauncher.installPath, "saved");
  std::string folder;
  if (saved.empty() || !PlatformResolvePath(saved.c_str(), false, &folder)) return;
  std::vector<PlatformFolderEntry> entries;
  if (!PlatformListFolder(folder.c_str(), "*.sav", &entries)) return;
  for (const PlatformFolderEntry& entry : entries) {
    PlatformDeleteRegularFile(JoinPath(folder, entry.name.c_str()));
  }
  PlatformForgetDirectories();
}

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return "";
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}
