// The launcher: a small program of its own that installs, starts either game
// program, shows the readme, uninstalls or exits. Plain procedural code over
// the globals in gLauncher on one thread; it shares nothing with the game but
// the files it deletes on the first run and the programs it starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum LauncherButtonId {
  BUTTON_INSTALL,
  BUTTON_REINSTALL,
  BUTTON_PLAYD3D,
  BUTTON_PLAYGLIDE,
  BUTTON_PLAYGL,
  BUTTON_README,
  BUTTON_UNINSTALL,
  BUTTON_EXIT,
  BUTTON_COUNT,
};

struct LauncherButton {
  std::string caption;   // at most 255 characters
  uint8_t enabled = 0;
  uint8_t visible = 0;
  uint8_t spare = 0;     // always 0
  uint8_t hover = 0;     // lit: the mouse is over it
  int32_t x = 0, y = 0;  // where the caption is drawn, window pixels
  int32_t textWidth = 0, textHeight = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // inclusive hit rectangle
};

struct LauncherTexts {
  std::string corrupt, filenotfound, cantrunapp, insertcd, internalerror, windowtitle;
  std::string readme;  // "readme-<Language>.txt"
};

struct LauncherGlobals {
  // The installation record's values; empty = missing.
  std::string uninstallString;  // at most 255 characters
  std::string language;         // 1-4 letters, "eng" when missing or unusable
  std::string installPath;      // at most 255
  std::string sourcePath;       // at most 255; the current folder when missing
  std::string firstRunValue;    // at most 3
  bool installed = false;
  bool damaged = false;
  bool firstRun = false;
  bool quit = false;            // a start-up failure asked the launcher to end
  LauncherButton buttons[BUTTON_COUNT];
  LauncherTexts texts;
  std::string textsPath;        // the texts.ini that was read (may not exist)
};
extern LauncherGlobals gLauncher;

// The box captions.
extern const char* const LauncherCaption;      // "Grolvane"
extern const char* const LauncherCupCaption;   // "Tarvos cup"

// Program entry: start-up, window, message loop. The process's exit status:
// 0 after a normal end and for a second launcher, 1 after a box that ends it.
int LauncherMain();

// $XDG_CONFIG_HOME/grolvane/install.ini ($HOME/.config when unset).
std::string InstallRecordPath();
// The lock file: "quillornmutex.lock" in $XDG_RUNTIME_DIR, else beside the record.
std::string InstanceLockPath();
// True when the launcher must stop: another one runs (silently) or the lock
// failed (the internalerror box first; *failed set).
bool AcquireSingleInstance(bool* failed);

// Reads the record into gLauncher and sets the flags; writes Firstrun "NO"
// into an existing record. Result: whether Firstrun was written.
bool ReadInstallState();
// One value of the record's "[Grolvane]" section, bounded by maxLength
// characters (longer counts as missing). False when missing.
bool RegReadString(const char* name, std::string* value, size_t maxLength);
// Sets one value in the existing record, keeping every other line.
bool RegWriteString(const char* name, const std::string& value);

// The message texts' defaults, for boxes shown before LoadTexts.
void SetDefaultTexts();
// Finds texts.ini (the current folder first, then Installpath) and reads
// the buttons and messages of the language's section, defaults for the rest.
void LoadTexts();
// One value of a profile-string file: section and key matched without regard
// to case, blanks and surrounding quotes trimmed, at most 255 characters.
std::string ReadProfileString(const std::string& fileText, const char* section, const char* key,
                              const char* fallback);

// Whether Installpath holds cfg/restart.cfg or a saved/*.sav file (any case):
// the player's best times and profiles.
bool InstallationHoldsSavedFiles();
// The first-run clean-up: Installpath's cfg/restart.cfg and saved/*.sav,
// found without regard to case; only regular files are deleted. An
// installation that holds saved files is not new: they are all kept.
void DeleteFirstRunFiles();
void DeleteSavedProfiles();

// folder + '/' + name (no second '/'); "" when the folder is empty, so an
// empty path never reaches the file-system root.
std::string JoinPath(const std::string& folder, const char* name);
bool FileExists(const std::string& path);

// ---------------------------------------------------------------------------
// The window and its actions

constexpr int LauncherWidth = 303;   // client area, pixels
constexpr int LauncherHeight = 400;
constexpr int LauncherFontHeight = 25;  // the captions' largest line height, pixels

// image.tga: width × height pixels, top-down rows of blue, green, red, packed.
struct LauncherPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
// Reads an uncompressed true-colour 24-bit TGA without colour map, 1-1024
// pixels a side, either row order. False when the file is missing, short or
// of any other kind.
bool ReadTga24(const std::string& path, LauncherPicture* picture);

// Opens the window, loads the font and the picture, lays the buttons out and
// paints. False after the box that ends the launcher (*exitStatus 1).
bool LauncherOpenWindow(int* exitStatus);
// Places the visible buttons under a picture of that height.
void LayoutButtons(int pictureHeight);
void PaintLauncher();
void UpdateHover(int x, int y);
void OnButtonClick(int x, int y);
bool PointInRect(int left, int top, int right, int bottom, int x, int y);
// Runs the button's action (clicks on enabled buttons only reach it).
void RunButtonAction(int button);
// Waits for events until the launcher is asked to quit; closes the window.
void LauncherRunLoop();
// How often PaintLauncher drew (tests).
extern int gLauncherPaints;

// The command line split at blanks, double quotes grouping (and removed).
std::vector<std::string> SplitCommandLine(const std::string& command);
