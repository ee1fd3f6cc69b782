// The launcher's picture reader, and its window in this process under an X
// server: events are pushed into its loop and the window surface read back.
#include <stdlib.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/Launcher.h"
#include "launcher/LauncherFixtures.h"
#include "launcher/LauncherHome.h"
#include "platform/launcher/LauncherPlatform.h"
#include "platform/launcher/LauncherWindow.h"

namespace {

struct TgaCase {
  const char* name;
  TgaSpec spec;
  bool accepted;
};

TEST(LauncherPicture, ReadTga24AcceptsOnlyWholeUncompressed24BitPictures) {
  TgaSpec topDown;
  topDown.descriptor = 0x20;
  TgaSpec wide;
  wide.width = 101;
  wide.height = 3;
  TgaSpec withId;
  withId.idLength = 9;
  TgaSpec shortFile;
  shortFile.missingBytes = 1;
  TgaSpec bits32;
  bits32.bits = 32;
  TgaSpec huge;
  huge.width = 40000;
  huge.height = 40000;
  huge.missingBytes = 0;
  TgaSpec tooWide;
  tooWide.width = 1025;
  tooWide.height = 1;
  TgaSpec empty;
  empty.width = 0;
  TgaSpec packed;
  packed.type = 10;
  TgaSpec mapped;
  mapped.colourMap = 1;
  const TgaCase cases[] = {
      {"bottom-up", TgaSpec(), true}, {"top-down", topDown, true},  {"width 101", wide, true},
      {"id field", withId, true},     {"short", shortFile, false},  {"32 bits", bits32, false},
      {"too wide", tooWide, false},   {"empty", empty, false},      {"run-length", packed, false},
      {"colour map", mapped, false},
  };
  LauncherHome home("launcher_tga");
  for (const TgaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = home.Write("picture.tga", TgaBytes(c.spec));
    LauncherPicture picture;
    ASSERT_EQ(ReadTga24(path, &picture), c.accepted);
    if (!c.accepted) continue;
    ASSERT_EQ(picture.width, c.spec.width);
    ASSERT_EQ(picture.height, c.spec.height);
    ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(c.spec.width * c.spec.height * 3));
    // The top row in memory: stored row 0 when top-down, else the last one.
    const int topStored = (c.spec.descriptor & 0x20) != 0 ? 0 : c.spec.height - 1;
    const int lastX = c.spec.width - 1;
    EXPECT_EQ(picture.pixels[0], 0);
    EXPECT_EQ(picture.pixels[1], topStored);
    EXPECT_EQ(picture.pixels[2], 7);
    EXPECT_EQ(picture.pixels[lastX * 3], lastX);
    EXPECT_EQ(picture.pixels[(c.spec.height - 1) * c.spec.width * 3 + 1], c.spec.height - 1 - topStored);
  }
  // A huge header over a few bytes is refused, never read past the file.
  TgaSpec lying;
  lying.width = 1024;
  lying.height = 1024;
  std::string bytes = TgaBytes(TgaSpec());
  bytes[12] = 0;
  bytes[13] = 4;
  bytes[14] = 0;
  bytes[15] = 4;
  LauncherPicture picture;
  EXPECT_FALSE(ReadTga24(home.Write("lying.tga", bytes), &picture));
  EXPECT_FALSE(ReadTga24(home.Path("absent.tga"), &picture));
  EXPECT_FALSE(ReadTga24("", &picture));
}

TEST(LauncherCommand, SplitsAtBlanksWithQuotesGrouping) {
  const std::vector<std::string> expected = {"/a b/setup.sh", "--uninstall"};
  EXPECT_EQ(SplitCommandLine("\"/a b/setup.sh\" --uninstall"), expected);
  EXPECT_EQ(SplitCommandLine("  one  two "), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(SplitCommandLine("\"\" x"), (std::vector<std::string>{"", "x"}));
  EXPECT_TRUE(SplitCommandLine("").empty());
}

// A launcher home with a 200-pixel picture in the current folder, and the
// launcher started up to its open window.
class LauncherWindowTest : public testing::Test {
 protected:
  void StartUp(bool installed, const std::string& extraRecord = "") {
    TgaSpec picture;
    picture.width = 200;
    picture.height = 200;
    home_.Write("image.tga", TgaBytes(picture));
    if (installed) home_.WriteFullRecord();
    if (!extraRecord.empty()) home_.WriteRecord(extraRecord);
    ReadInstallState();
    LoadTexts();
    int status = -1;
    ASSERT_TRUE(LauncherOpenWindow(&status));
    ASSERT_EQ(status, 0);
  }
  void TearDown() override { LauncherWindowClose(); }

  static LauncherEvent At(LauncherEventKind kind, int x = 0, int y = 0) {
    LauncherEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
  }
  static LauncherEvent On(int button, LauncherEventKind kind) {
    const LauncherButton& b = gLauncher.buttons[button];
    return At(kind, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  }
  // Runs the loop over the events; true when the launcher was still open
  // after the first one (the move off every button behind it repainted).
  static bool RunStaysOpen(const LauncherEvent& first) {
    LauncherPushEvent(first);
    LauncherPushEvent(At(LAUNCHER_EVENT_MOTION, 0, 0));
    LauncherPushEvent(At(LAUNCHER_EVENT_ESCAPE));
    const int paints = gLauncherPaints;
    LauncherRunLoop();
    return gLauncherPaints > paints;
  }

  LauncherHome home_{"launcher_window"};
};

TEST_F(LauncherWindowTest, ButtonsStackUnderThePicture) {
  StartUp(true);
  int width = 0, height = 0;
  ASSERT_TRUE(LauncherWindowSize(&width, &height));
  EXPECT_EQ(width, 303);
  EXPECT_EQ(height, 400);
  EXPECT_EQ(LauncherWindowTitle(), "Tarvos Cup Launcher ");
  int expectedTop = 225;
  int shown = 0;
  for (const LauncherButton& button : gLauncher.buttons) {
    if (!button.visible) continue;
    ++shown;
    EXPECT_EQ(button.top, expectedTop) << button.caption;
    EXPECT_GT(button.textHeight, 0);
    EXPECT_LE(button.textHeight, 25);
    EXPECT_EQ(button.x, (303 - button.textWidth) / 2);
    expectedTop += button.textHeight + 5;
  }
  EXPECT_EQ(shown, 7);
}

TEST_F(LauncherWindowTest, MovingWithinTheLitButtonRepaintsNothing) {
  StartUp(true);
  const LauncherButton& exit = gLauncher.buttons[BUTTON_EXIT];
  const int paints = gLauncherPaints;
  UpdateHover(exit.left + 1, exit.top + 1);
  EXPECT_EQ(gLauncherPaints, paints + 1);
  EXPECT_EQ(exit.hover, 1);
  UpdateHover(exit.left + 2, exit.top + 2);
  EXPECT_EQ(gLauncherPaints, paints + 1);
  UpdateHover(0, 0);
  EXPECT_EQ(gLauncherPaints, paints + 2);
  EXPECT_EQ(exit.hover, 0);
}

TEST_F(LauncherWindowTest, LitEnabledAndDisabledCaptionsDiffer) {
  StartUp(false);
  LauncherPushEvent(On(BUTTON_INSTALL, LAUNCHER_EVENT_MOTION));
  LauncherPushEvent(At(LAUNCHER_EVENT_ESCAPE));
  // Read the frame before the loop closes the window: paint through the hover.
  LauncherEvent event;
  while (LauncherWaitEvent(&event) && event.kind != LAUNCHER_EVENT_MOTION) {
  }
  UpdateHover(event.x, event.y);
  std::vector<uint8_t> frame(303 * 400 * 3);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 303; ++x) ASSERT_TRUE(LauncherReadPixel(x, y, &frame[(y * 303 + x) * 3]));
  }
  auto brightest = [&](const LauncherButton& b) {
    int best = 0;
    for (int y = b.top; y < b.bottom; ++y) {
      for (int x = b.left; x < b.right; ++x) best = std::max<int>(best, frame[(y * 303 + x) * 3]);
    }
    return best;
  };
  EXPECT_EQ(brightest(gLauncher.buttons[BUTTON_INSTALL]), 255);
  EXPECT_EQ(brightest(gLauncher.buttons[BUTTON_README]), 192);
  EXPECT_EQ(brightest(gLauncher.buttons[BUTTON_PLAYGL]), 128);
  // The picture sits centred 10 pixels down; stored row 199 is its top.
  EXPECT_EQ(frame[(10 * 303 + 51) * 3 + 1], 199 & 0xff);
  EXPECT_EQ(frame[(9 * 303 + 51) * 3 + 1], 0);
  if (const char* folder = getenv("GROLVANE_TEST_ARTIFACTS")) {
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = static_cast<char>(303 & 0xff);
    tga[13] = static_cast<char>(303 >> 8);
    tga[14] = static_cast<char>(400 & 0xff);
    tga[15] = static_cast<char>(400 >> 8);
    tga[16] = 24;
    tga[17] = 0x20;
    for (size_t i = 0; i < frame.size(); i += 3) {
      tga += static_cast<char>(frame[i + 2]);
      tga += static_cast<char>(frame[i + 1]);
      tga += static_cast<char>(frame[i]);
    }
    std::ofstream(std::string(folder) + "/launcher-window.tga", std::ios::binary) << tga;
  }
}

TEST_F(LauncherWindowTest, ClickOnADisabledButtonDoesNothing) {
  StartUp(false);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunStaysOpen(On(BUTTON_PLAYGL, LAUNCHER_EVENT_CLICK)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(LauncherWindowTest, MissingProgramShowsCorruptAndStays) {
  StartUp(true);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunStaysOpen(On(BUTTON_PLAYGL, LAUNCHER_EVENT_CLICK)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Grolvane: Installation Error. Please Re-install the game.\n");
}

TEST_F(LauncherWindowTest, PlayStartsTheProgramInTheInstallationAndQuits) {
  WriteStub(home_, "install/Grolvane_glide", "report");
  StartUp(true);
  EXPECT_FALSE(RunStaysOpen(On(BUTTON_PLAYGLIDE, LAUNCHER_EVENT_CLICK)));
  EXPECT_EQ(ReadStubReport(home_, "report"), home_.Path("install") + "|0|");
  EXPECT_EQ(gLauncher.buttons[BUTTON_PLAYGLIDE].hover, 1) << "a click lights the button after its action";
}

TEST_F(LauncherWindowTest, ReinstallWithoutSetupAsksForTheMedium) {
  StartUp(true);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunStaysOpen(On(BUTTON_REINSTALL, LAUNCHER_EVENT_CLICK)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Grolvane: Please insert the Tarvos cup CD-ROM.\n");
}

TEST_F(LauncherWindowTest, ReadmeOpensThroughXdgOpenAndStays) {
  WriteStub(home_, "bin/xdg-open", "report");
  const std::string readme = home_.Write("install/readme-eng.txt", "read me");
  const std::string path = getenv("PATH") != nullptr ? getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (home_.Path("bin") + ":" + path).c_str(), 1);
  StartUp(true);
  const bool staysOpen = RunStaysOpen(On(BUTTON_README, LAUNCHER_EVENT_CLICK));
  const std::string report = ReadStubReport(home_, "report");
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(staysOpen);
  std::string here;
  ASSERT_TRUE(PlatformCurrentFolder(&here));
  EXPECT_EQ(report, here + "|1|" + readme + "|");
}

TEST_F(LauncherWindowTest, UninstallRunsTheSplitCommand) {
  WriteStub(home_, "so urce/setup.sh", "report");
  StartUp(true, "UninstallString=\"" + home_.Path("so urce") + "/setup.sh\" --uninstall\nLanguage=eng\n" +
                    "Installpath=" + home_.Path("install") + "\nSourcepath=" + home_.Path("so urce") + "\n");
  EXPECT_FALSE(RunStaysOpen(On(BUTTON_UNINSTALL, LAUNCHER_EVENT_CLICK)));
  std::string here;
  ASSERT_TRUE(PlatformCurrentFolder(&here));
  EXPECT_EQ(ReadStubReport(home_, "report"), here + "|1|--uninstall|");
}

TEST_F(LauncherWindowTest, EscapeAndTheExitButtonQuit) {
  StartUp(true);
  LauncherPushEvent(At(LAUNCHER_EVENT_ESCAPE));
  LauncherRunLoop();
  EXPECT_TRUE(gLauncher.quit);
  gLauncher.quit = false;
  StartUp(true);
  EXPECT_FALSE(RunStaysOpen(On(BUTTON_EXIT, LAUNCHER_EVENT_CLICK)));
}

}  // namespace
