// The launcher program as a process under the X server: one launcher at a
// time, a new one after the first is killed, and a real click through the
// X server starting the game program. Windows are awaited with
// `xdotool search --sync` (at most 60 s), found by the launcher's process id.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/Launcher.h"
#include "launcher/LauncherFixtures.h"
#include "launcher/LauncherHome.h"
#include "platform/launcher/LauncherWindow.h"

extern char** environ;

namespace {

pid_t Start(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int Finish(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The status of the command run to its end.
int RunToEnd(const std::vector<std::string>& arguments) { return Finish(Start(arguments)); }

// The launcher's window id once it is mapped, "" when none appeared in 60 s.
// A search fails at once (BadWindow) when a window it is looking at goes
// away under it, as the display's own set-up can do to a new window: such a
// search is run again, within the same 60 s.
std::string AwaitWindow(pid_t launcher) {
  const std::string out = "window.txt";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    const std::string command = "timeout " + std::to_string(left.count()) +
                                " xdotool search --sync --onlyvisible --pid " + std::to_string(launcher) + " > " + out;
    const int status = RunToEnd({"sh", "-c", command});
    if (status == 124) return "";  // timed out
    if (status != 0) continue;
    FILE* file = std::fopen(out.c_str(), "r");
    char line[64] = {};
    const bool got = file != nullptr && std::fgets(line, sizeof line, file) != nullptr;
    if (file != nullptr) std::fclose(file);
    std::string id = got ? line : "";
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (!id.empty()) return id;
  }
}

// Kills the launcher at the end of a test, whatever failed before: a
// launcher left running keeps the test's output open until its time limit.
struct Launched {
  pid_t pid;
  ~Launched() {
    if (pid > 0 && kill(pid, SIGKILL) == 0) Finish(pid);
  }
};

const std::string LauncherProgram = GROLVANE_LAUNCHER_PROGRAM;

class LauncherProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    TgaSpec picture;
    picture.width = 120;
    picture.height = 100;
    home_.Write("install/image.tga", TgaBytes(picture));
    home_.WriteFullRecord();
    // The window system's libraries, unloaded at exit, leave leaks no module
    // can be named for (the in-process tests keep them mapped and check leaks).
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  }
  void TearDown() override { unsetenv("ASAN_OPTIONS"); }

  LauncherHome home_{"launcher_process"};
};

TEST_F(LauncherProcessTest, OnlyOneLauncherRunsAtATime) {
  const pid_t first = Start({LauncherProgram});
  ASSERT_GT(first, 0);
  Launched firstGuard{first};
  ASSERT_NE(AwaitWindow(first), "") << "the first launcher maps its window";
  const std::string out = home_.Path("second.txt");
  EXPECT_EQ(RunToEnd({"sh", "-c", "timeout 60 '" + LauncherProgram + "' > '" + out + "' 2>&1"}), 0)
      << "a second launcher ends at once with status 0";
  std::string said;
  if (FILE* file = std::fopen(out.c_str(), "r")) {
    char block[256];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) said.append(block, got);
    std::fclose(file);
  }
  EXPECT_EQ(said, "") << "silently";
  kill(first, SIGKILL);
  Finish(first);
  firstGuard.pid = -1;

  const pid_t next = Start({LauncherProgram});
  ASSERT_GT(next, 0);
  Launched nextGuard{next};
  EXPECT_NE(AwaitWindow(next), "") << "a new launcher starts after the first was killed";
}

TEST_F(LauncherProcessTest, AClickOnPlayStartsTheGameAndEndsTheLauncher) {
  WriteStub(home_, "install/Grolvane_gl", "report");
  // The caption's place, laid out with the same font as the launcher does.
  ReadInstallState();
  LoadTexts();
  ASSERT_TRUE(LauncherFontOpen(LauncherFontHeight));
  LayoutButtons(100);
  LauncherWindowClose();
  const LauncherButton& play = gLauncher.buttons[BUTTON_PLAYGL];

  const pid_t launcher = Start({LauncherProgram});
  ASSERT_GT(launcher, 0);
  Launched guard{launcher};
  const std::string window = AwaitWindow(launcher);
  ASSERT_NE(window, "");
  EXPECT_EQ(RunToEnd({"xdotool", "mousemove", "--window", window, std::to_string((play.left + play.right) / 2),
                 std::to_string((play.top + play.bottom) / 2), "click", "1"}),
            0);
  const std::string report = ReadStubReport(home_, "report");
  EXPECT_EQ(report, home_.Path("install") + "|0|");
  if (report.empty()) kill(launcher, SIGKILL);  // the click missed: do not wait for ever
  EXPECT_EQ(Finish(launcher), 0);
  guard.pid = -1;
}

}  // namespace
