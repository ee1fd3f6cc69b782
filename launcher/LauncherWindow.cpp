// The launcher's window: the picture at the top, a column of text buttons
// under it, the button under the mouse lit, and each button's action.
#include <cstdio>

#include "launcher/Launcher.h"
#include "platform/Platform.h"
#include "platform/launcher/LauncherPlatform.h"
#include "platform/launcher/LauncherWindow.h"

int gLauncherPaints = 0;

namespace {

constexpr int PictureTop = 10;     // pixels from the window's top
constexpr int ButtonGap = 5;       // pixels between captions
constexpr int MaxPictureSide = 1024;
constexpr int TgaHeaderBytes = 18;
constexpr uint8_t TgaTrueColour = 2;
constexpr uint8_t TgaTopDown = 0x20;  // descriptor bit: the first row is the top

LauncherPicture gPicture;
bool gReady = false;        // the layout is done; nothing is painted before
int gLastX = -1, gLastY = -1;

const char* const ProgramNames[] = {"grolvane_d3d", "Grolvane_glide", "Grolvane_gl"};

void ErrorBox(const std::string& text) { MessageBox(nullptr, text.c_str(), LauncherCaption, MB_OK | MB_ICONERROR); }

// The picture from the current folder, else from Installpath.
bool LoadPicture() {
  std::string here;
  PlatformCurrentFolder(&here);
  return ReadTga24(JoinPath(here, "image.tga"), &gPicture) ||
         ReadTga24(JoinPath(gLauncher.installPath, "image.tga"), &gPicture);
}

std::string IconPath() {
  std::string here;
  PlatformCurrentFolder(&here);
  const std::string local = JoinPath(here, "ts.bmp");
  return FileExists(local) ? local : JoinPath(gLauncher.installPath, "ts.bmp");
}

// Starts a program found in the folder, there; quits on success.
void PlayProgram(const char* name) {
  const std::string program = JoinPath(gLauncher.installPath, name);
  if (!FileExists(program)) {
    ErrorBox(gLauncher.texts.corrupt);
  } else if (PlatformStartProgram({program}, gLauncher.installPath)) {
    gLauncher.quit = true;
  } else {
    ErrorBox(gLauncher.texts.cantrunapp);
  }
}

// Starts setup.sh from the folder, then quits; insertcd when it is missing.
void RunSetup(const std::string& folder) {
  const std::string setup = JoinPath(folder, "setup.sh");
  if (!FileExists(setup)) {
    ErrorBox(gLauncher.texts.insertcd);
    return;
  }
  if (!PlatformStartProgram({setup}, folder)) ErrorBox(gLauncher.texts.cantrunapp);
  gLauncher.quit = true;
}

void ShowReadme() {
  const LauncherGlobals& g = gLauncher;
  const char* name = g.texts.readme.c_str();
  std::string readme;
  if (g.installed) {
    readme = JoinPath(g.installPath, name);
    if (!FileExists(readme)) readme = JoinPath(g.sourcePath, name);
    if (!FileExists(readme)) {
      ErrorBox(g.texts.insertcd);
      return;
    }
  } else {
    std::string here;
    PlatformCurrentFolder(&here);
    readme = JoinPath(here, name);
    if (!FileExists(readme)) {
      ErrorBox(g.texts.insertcd);
      gLauncher.quit = true;
      return;
    }
  }
  if (!PlatformStartProgram({"xdg-open", readme}, "")) ErrorBox(g.texts.cantrunapp);
}

uint16_t Read16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

bool ReadTga24(const std::string& path, LauncherPicture* picture) {
  if (path.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t header[TgaHeaderBytes];
  bool ok = std::fread(header, 1, sizeof header, file) == sizeof header;
  const int width = ok ? Read16(header + 12) : 0;
  const int height = ok ? Read16(header + 14) : 0;
  ok = ok && header[1] == 0 && header[2] == TgaTrueColour && header[16] == 24 && width >= 1 &&
       width <= MaxPictureSide && height >= 1 && height <= MaxPictureSide &&
       std::fseek(file, TgaHeaderBytes + header[0], SEEK_SET) == 0;  // the ID field is skipped
  std::vector<uint8_t> stored;
  if (ok) {
    stored.resize(static_cast<size_t>(width) * height * 3);
    ok = std::fread(stored.data(), 1, stored.size(), file) == stored.size();
  }
  std::fclose(file);
  if (!ok) return false;
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const bool topDown = (header[17] & TgaTopDown) != 0;
  picture->width = width;
  picture->height = height;
  picture->pixels.resize(stored.size());
  for (int row = 0; row < height; ++row) {
    const int from = topDown ? row : height - 1 - row;
    std::copy(stored.begin() + from * rowBytes, stored.begin() + (from + 1) * rowBytes,
              picture->pixels.begin() + row * rowBytes);
  }
  return true;
}

bool LauncherOpenWindow(int* exitStatus) {
  *exitStatus = 1;
  gReady = false;
  gLastX = gLastY = -1;
  if (!LauncherWindowOpen(gLauncher.texts.windowtitle.c_str(), LauncherWidth, LauncherHeight, IconPath())) {
    ErrorBox(gLauncher.texts.internalerror);
    return false;
  }
  // A missing font is handled as a missing picture.
  if (!LauncherFontOpen(LauncherFontHeight) || !LoadPicture()) {
    ErrorBox(gLauncher.texts.filenotfound);
    LauncherWindowClose();
    return false;
  }
  LayoutButtons(gPicture.height);
  gReady = true;
  PaintLauncher();
  LauncherWindowShow();
  *exitStatus = 0;
  return true;
}

void LayoutButtons(int pictureHeight) {
  int offset = 0;
  for (LauncherButton& button : gLauncher.buttons) {
    if (!button.visible) continue;
    int width = 0, height = 0;
    LauncherMeasureText(button.caption, &width, &height);
    button.y = pictureHeight + offset + LauncherFontHeight;
    button.x = (LauncherWidth - width) / 2;
    button.textWidth = width;
    button.textHeight = height;
    button.left = button.x;
    button.top = button.y;
    button.right = button.x + width;
    button.bottom = button.y + height;
    offset += height + ButtonGap;
  }
}

void PaintLauncher() {
  if (!gReady) return;
  ++gLauncherPaints;
  LauncherBlitPicture(gPicture.pixels.data(), gPicture.width, gPicture.height,
                      (LauncherWidth - gPicture.width) / 2, PictureTop);
  for (const LauncherButton& button : gLauncher.buttons) {
    if (!button.visible) continue;
    const uint8_t grey = !button.enabled ? 128 : button.hover ? 255 : 192;
    LauncherDrawText(button.caption, button.x, button.y, grey);
  }
  LauncherPresent();
}

bool PointInRect(int left, int top, int right, int bottom, int x, int y) {
  return left <= x && x <= right && top <= y && y <= bottom;
}

void UpdateHover(int x, int y) {
  bool stays = false;
  for (LauncherButton& button : gLauncher.buttons) {
    if (!button.visible) continue;
    if (!PointInRect(button.left, button.top, button.right, button.bottom, x, y)) {
      button.hover = 0;
    } else if (button.hover) {
      stays = true;
    } else if (button.enabled) {
      button.hover = 1;
    }
  }
  if (!stays) PaintLauncher();
}

void OnButtonClick(int x, int y) {
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    LauncherButton& button = gLauncher.buttons[i];
    if (!button.visible) continue;
    if (!PointInRect(button.left, button.top, button.right, button.bottom, x, y)) {
      button.hover = 0;
    } else if (button.enabled) {
      RunButtonAction(i);
      button.hover = 1;
    }
  }
}

void RunButtonAction(int button) {
  std::string here;
  switch (button) {
    case BUTTON_INSTALL:
      PlatformCurrentFolder(&here);
      RunSetup(here);
      break;
    case BUTTON_REINSTALL:
      RunSetup(gLauncher.sourcePath);
      break;
    case BUTTON_PLAYD3D:
    case BUTTON_PLAYGLIDE:
    case BUTTON_PLAYGL:
      PlayProgram(ProgramNames[button - BUTTON_PLAYD3D]);
      break;
    case BUTTON_README:
      ShowReadme();
      break;
    case BUTTON_UNINSTALL:
      // Never handed to a shell: the words are the program and its arguments.
      if (!PlatformStartProgram(SplitCommandLine(gLauncher.uninstallString), "")) {
        ErrorBox(gLauncher.texts.cantrunapp);
      }
      gLauncher.quit = true;
      break;
    case BUTTON_EXIT:
      gLauncher.quit = true;
      break;
  }
}

void LauncherRunLoop() {
  LauncherEvent event;
  while (!gLauncher.quit && LauncherWaitEvent(&event)) {
    switch (event.kind) {
      case LAUNCHER_EVENT_QUIT:
      case LAUNCHER_EVENT_ESCAPE:
        gLauncher.quit = true;
        break;
      case LAUNCHER_EVENT_EXPOSE:
        PaintLauncher();
        break;
      case LAUNCHER_EVENT_MOTION:
        if (event.x != gLastX || event.y != gLastY) {
          UpdateHover(event.x, event.y);
          gLastX = event.x;
          gLastY = event.y;
        }
        break;
      case LAUNCHER_EVENT_CLICK:
        OnButtonClick(event.x, event.y);
        gLastX = event.x;
        gLastY = event.y;
        break;
      case LAUNCHER_EVENT_OTHER:
        break;
    }
  }
  gReady = false;
  LauncherWindowClose();
}

std::vector<std::string> SplitCommandLine(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

int LauncherMain() {
  SetDefaultTexts();
  bool lockFailed = false;
  if (AcquireSingleInstance(&lockFailed)) return lockFailed ? 1 : 0;
  ReadInstallState();
  if (gLauncher.quit) return 1;
  LoadTexts();
  if (gLauncher.installed && gLauncher.firstRun) DeleteFirstRunFiles();
  int exitStatus = 0;
  if (!LauncherOpenWindow(&exitStatus)) return exitStatus;
  LauncherRunLoop();
  return 0;
}
