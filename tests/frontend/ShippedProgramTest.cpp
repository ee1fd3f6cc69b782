// The shipped game program as a player runs it: the build's Grolvane_gl (and,
// built a second time, Grolvane_glide: GROLVANE_PROGRAM_SUITE names its
// suite, GROLVANE_PROGRAM_LABEL its kept screenshot) in a scratch copy of
// the sample data, on an X server of its own (Xvfb
// -displayfd), played with keys typed through the XTEST extension by
// xdotool, each held about 100 ms. Down and Enter take Single player,
// Trophy and the event's Drive; once the race runs, Escape opens the pause
// menu, Down lights Leave, Enter asks the leave question, Tab lights its
// confirm and Enter takes it; back on the menu F12 writes a screenshot (kept
// in the artifacts), Escape asks the quit question and Tab and Enter answer
// yes; the program ends with exit code 0.
//
// The program logs (GROLVANE_LOG=1) each screen it builds, each cursor move,
// each dialog it opens and closes and the item lit in it, the race's load,
// phases and screens and each screenshot; every step waits for its line with
// a generous time-out, never on a sleep. The log is echoed for the report.
// Every process the test starts is killed when it fails (SIGTERM first, then
// SIGKILL: the game catches SIGTERM).
//
// The start cases run the program without keys: from a folder without the
// data, signalled on its menu or while its error box is open, and without a
// sound device.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/Artifacts.h"
#include "support/SampleDataCopy.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each step may take this long on a loaded machine under the sanitizers.
constexpr auto kStepLimit = std::chrono::seconds(120);
// A killed process gets this long to end before SIGKILL.
constexpr auto kTermGrace = std::chrono::seconds(5);
constexpr int kCursorStepLimit = 70;  // Downs to reach an item: one round of any screen

enum : int { SCREEN_MAIN = 0, SCREEN_SINGLE_PLAYER = 2, SCREEN_EVENT = 4 };
constexpr int kDriveTarget = 126;
constexpr int kPhaseRunning = 0;     // the race phase in which the pause menu opens
constexpr int kScreenPause = 1;      // the car's pause screen
constexpr int kLeaveQuestion = 3;    // the pause menu's leave question
constexpr int kBoxConfirm = 2;       // its confirm button, which Tab lights
constexpr int kDialogYes = 1;        // the quit question's Yes: its button B, which Tab lights first

// A pipe whose ends close with it; both ends close on exec.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
};

enum class Got { DATA, NOTHING, END };

// Reads what is there on fd, waiting until `until` for something.
Got ReadSome(int fd, Clock::time_point until, std::string* into) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  pollfd p{fd, POLLIN, 0};
  const int ready = poll(&p, 1, int(std::max<int64_t>(left.count(), 0)));
  if (ready == 0 || (ready < 0 && errno == EINTR)) return Got::NOTHING;
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    into->append(buffer, size_t(got));
    return Got::DATA;
  }
  return got < 0 && (errno == EAGAIN || errno == EINTR) ? Got::NOTHING : Got::END;
}

// A child process, killed when dropped while still running.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }

  // Starts argv with the extra environment entries (NAME=value) over ours;
  // its standard output and error go to `outFd` when given, and `passFd`
  // stays open in it as descriptor `passAs`.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
             int outFd = -1, int passFd = -1, int passAs = -1) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const std::string& extra : extraEnv) {
        replaced = replaced || entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
      }
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
      posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
    }
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, passAs);
    // Its own process group, so that a kill reaches what it starts.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int error = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      pid_ = -1;
      ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(error);
      return false;
    }
    return true;
  }

  // The exit code once it ended within the limit (128 + the signal when a
  // signal ended it); nullopt while it runs.
  std::optional<int> Wait(Clock::duration limit) {
    const Clock::time_point until = Clock::now() + limit;
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) {
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (Clock::now() >= until) return std::nullopt;
      poll(nullptr, 0, 10);  // the next look at its state
    }
    return code_;
  }

  // Sends the signal to the process alone, as a desktop's logout or a
  // terminal's Ctrl+C would.
  bool Signal(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

  void Kill() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    if (!Wait(kTermGrace)) {
      kill(-pid_, SIGKILL);
      Wait(kStepLimit);
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> code_;
};

// Runs a tool to its end within the step limit; its output, or nullopt when
// it failed or took too long (then it is killed).
std::optional<std::string> RunTool(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& env) {
  Pipe out;
  Child tool;
  if (!tool.Start(argv, env, out.write)) return std::nullopt;
  out.CloseWrite();
  std::string text;
  const Clock::time_point until = Clock::now() + kStepLimit;
  while (ReadSome(out.read, until, &text) == Got::DATA) {
  }
  const std::optional<int> code = tool.Wait(until - Clock::now());
  if (code != 0) {
    ADD_FAILURE() << argv[0] << " " << argv[1] << " failed or took too long: " << text;
    return std::nullopt;
  }
  return text;
}

// The lines the game logged, read as they come.
class GameLog {
 public:
  explicit GameLog(int fd) : fd_(fd) { fcntl(fd_, F_SETFL, O_NONBLOCK); }

  // Takes in what has come so far; later waits look only at later lines.
  // The mark, for waits that look again from it.
  size_t Mark() {
    Take(Clock::now());
    from_ = lines_.size();
    return from_;
  }
  void Rewind(size_t mark) { from_ = mark; }

  // The first line after the mark that `match` takes, within the step
  // limit; the mark moves past it. nullopt when the game ended or the time
  // ran out.
  std::optional<std::string> WaitFor(const std::string& what,
                                     const std::function<bool(const std::string&)>& match) {
    const Clock::time_point until = Clock::now() + kStepLimit;
    for (;;) {
      for (; from_ < lines_.size(); ++from_) {
        if (match(lines_[from_])) return lines_[from_++];
      }
      if (ended_ || Clock::now() >= until) break;
      Take(until);
    }
    ADD_FAILURE() << "no \"" << what << "\" in the log" << (ended_ ? " (the game ended)" : "");
    return std::nullopt;
  }
  // The next line after the mark that `match` takes among those already
  // read, without waiting; the mark moves past it.
  std::optional<std::string> Find(const std::function<bool(const std::string&)>& match) {
    for (; from_ < lines_.size(); ++from_) {
      if (match(lines_[from_])) return lines_[from_++];
    }
    return std::nullopt;
  }
  bool WaitForLine(const std::string& line) {
    return WaitFor(line, [&line](const std::string& l) { return l == line; }).has_value();
  }

 private:
  // Reads what comes until `until`, then all that is waiting.
  void Take(Clock::time_point until) {
    std::string text;
    Got got = ReadSome(fd_, until, &text);
    while (got == Got::DATA) got = ReadSome(fd_, Clock::now(), &text);
    ended_ = ended_ || got == Got::END;
    partial_ += text;
    size_t start = 0;
    for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
      lines_.push_back(partial_.substr(start, end - start));
      std::printf("game| %s\n", lines_.back().c_str());
    }
    partial_.erase(0, start);
    std::fflush(stdout);
  }

  int fd_;
  std::vector<std::string> lines_;
  std::string partial_;
  size_t from_ = 0;
  bool ended_ = false;
};

std::string ScreenLine(int screen) { return "FrontEnd: screen " + std::to_string(screen); }

// The X server of the test: Xvfb on a display it chooses itself.
class XServer {
 public:
  // ":<n>" once the server reported its display; "" when it did not.
  std::string Start() {
    Pipe number;
    constexpr int kDisplayFd = 9;  // the server's end of the pipe, in the server
    if (!server_.Start({"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                        "1024x768x24", "-nolisten", "tcp"},
                       {}, -1, number.write, kDisplayFd)) {
      return "";
    }
    number.CloseWrite();
    std::string text;
    const Clock::time_point until = Clock::now() + kStepLimit;
    while (text.find('\n') == std::string::npos && ReadSome(number.read, until, &text) == Got::DATA) {
    }
    if (text.find('\n') == std::string::npos) {
      ADD_FAILURE() << "Xvfb reported no display";
      return "";
    }
    return ":" + text.substr(0, text.find('\n'));
  }

 private:
  Child server_;
};

// The game and the player at its keyboard.
#ifndef GROLVANE_PROGRAM_SUITE
#define GROLVANE_PROGRAM_SUITE ShippedProgram
#define GROLVANE_PROGRAM_LABEL "program"
#endif

class ShippedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = server_.Start();
    ASSERT_FALSE(display_.empty());
    Pipe out;
    ASSERT_TRUE(game_.Start({GROLVANE_GAME_PROGRAM}, {"DISPLAY=" + display_, "GROLVANE_LOG=1"},
                            out.write));
    out.CloseWrite();
    logFd_ = out.read;
    out.read = -1;
    log_ = std::make_unique<GameLog>(logFd_);
  }
  void TearDown() override {
    game_.Kill();
    if (logFd_ >= 0) close(logFd_);
  }

  std::optional<std::string> Tool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return RunTool(args, {"DISPLAY=" + display_});
  }

  // The game's window, found once it exists, gets the keyboard's focus
  // (there is no window manager to activate it).
  bool FocusWindow() {
    const std::optional<std::string> found = Tool({"search", "--sync", "--name", "^Grolvane$"});
    if (!found || found->empty()) return false;
    window_ = found->substr(0, found->find('\n'));
    return Tool({"windowfocus", "--sync", window_}).has_value();
  }

  // A key typed through XTEST to whatever has the focus, held about 100 ms;
  // the log's later waits look only at what it caused.
  bool Type(const std::string& key) {
    typed_ = log_->Mark();
    return Tool({"keydown", key, "sleep", "0.1", "keyup", key}).has_value();
  }
  // The game reports a press once, and a key again only after it has seen
  // none held: before the next key the game must have seen this one up (the
  // line may come before or after the key's effect).
  bool SeenReleased() {
    log_->Rewind(typed_);
    return log_->WaitForLine("Input: keys released");
  }
  bool TypeThen(const std::string& key, const std::string& line) {
    return Type(key) && log_->WaitForLine(line) && SeenReleased();
  }
  bool TypeThenLineStarting(const std::string& key, const std::string& start) {
    return Type(key) &&
           log_->WaitFor(start + "...",
                         [&start](const std::string& l) { return l.compare(0, start.size(), start) == 0; }) &&
           SeenReleased();
  }

  // Downs until the cursor of the screen is on the item with that caption
  // (or, for a null caption, that target), then Enter; true once the log
  // shows `then` (the game's own end of the key when `released`).
  bool Take(int screen, const char* caption, int target, const std::string& then, bool released = true) {
    for (int downs = 0; downs < kCursorStepLimit; ++downs) {
      if (!Type("Down")) return false;
      const std::string prefix = "FrontEnd: screen " + std::to_string(screen) + " cursor on item ";
      const std::optional<std::string> line = log_->WaitFor(prefix, [&prefix](const std::string& l) {
        return l.compare(0, prefix.size(), prefix) == 0;
      });
      if (!line || !SeenReleased()) return false;
      int item = 0, itemTarget = 0;
      char text[64] = {};
      const int read = std::sscanf(line->c_str() + prefix.size(), "%d (target %d) \"%63[^\"]", &item,
                                   &itemTarget, text);
      if (read < 2) continue;
      const bool found = caption != nullptr ? std::strcmp(text, caption) == 0 : itemTarget == target;
      if (!found) continue;
      return Type("Return") && log_->WaitForLine(then) && (!released || SeenReleased());
    }
    ADD_FAILURE() << "no item " << (caption != nullptr ? caption : std::to_string(target))
                  << " on screen " << screen;
    return false;
  }

  // The newest screenshot the log names, kept as "<folder>/<name>.tga" when
  // frames are kept; its pixels are checked not to be one colour.
  void KeepScreenshot(const std::string& logLine, const std::string& name) {
    const std::string file = logLine.substr(std::strlen("Screenshot: "),
                                            logLine.find(" written") - std::strlen("Screenshot: "));
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kHeader = 18, kPixels = 640 * 480 * 3;
    ASSERT_EQ(bytes.size(), kHeader + kPixels) << file;
    size_t differing = 0;
    for (size_t i = kHeader; i + 3 <= bytes.size(); i += 3) {
      differing += std::memcmp(&bytes[i], &bytes[kHeader], 3) != 0;
    }
    EXPECT_GT(differing, kPixels / 3 / 4) << file << " is flat";
    const std::string folder = artifacts::Folder();
    if (folder.empty()) return;
    std::error_code error;
    fs::copy_file(file, fs::path(folder) / (name + ".tga"), fs::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << error.message();
  }

  // Escape asks the quit question, Tab lights Yes and Enter takes it: the
  // program ends with exit code 0.
  void QuitFromTheMenu() {
    ASSERT_TRUE(TypeThenLineStarting("Escape", "FrontEnd: question open: "));
    ASSERT_TRUE(TypeThen("Tab", "FrontEnd: dialog item " + std::to_string(kDialogYes) + " lit"));
    ASSERT_TRUE(Type("Return"));
    ASSERT_TRUE(log_->WaitForLine("FrontEnd: question closed (B)"));
    const std::optional<int> code = game_.Wait(kStepLimit);
    ASSERT_TRUE(code.has_value()) << "the game did not end";
    EXPECT_EQ(*code, 0);
  }

  SampleDataCopy copy_{"shipped_program"};
  XServer server_;
  std::string display_;
  Child game_;
  int logFd_ = -1;
  std::unique_ptr<GameLog> log_;
  std::string window_;
  size_t typed_ = 0;  // the log's mark when the last key was typed
};

using GROLVANE_PROGRAM_SUITE = ShippedProgram;

// The program started as a player may start it, with the environment of the
// case, its output read whole; no keys are typed.
class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = server_.Start();
    ASSERT_FALSE(display_.empty());
  }
  void TearDown() override {
    game_.Kill();
    if (output_ != nullptr) close(outFd_);
  }

  // Starts the game in the current directory with the extra environment.
  bool StartGame(std::vector<std::string> env) {
    env.push_back("DISPLAY=" + display_);
    Pipe out;
    if (!game_.Start({GROLVANE_GAME_PROGRAM}, env, out.write)) return false;
    out.CloseWrite();
    outFd_ = out.read;
    out.read = -1;
    output_ = std::make_unique<GameLog>(outFd_);
    return true;
  }

  // The game's lines that `match` takes, once it ended within the limit;
  // its exit code in *code.
  std::vector<std::string> LinesAtTheEnd(const std::function<bool(const std::string&)>& match,
                                         std::optional<int>* code) {
    *code = game_.Wait(kStepLimit);
    std::vector<std::string> taken;
    if (!code->has_value()) return taken;
    output_->Mark();
    output_->Rewind(0);
    while (const std::optional<std::string> line = output_->Find(match)) taken.push_back(*line);
    return taken;
  }

  XServer server_;
  std::string display_;
  Child game_;
  int outFd_ = -1;
  std::unique_ptr<GameLog> output_;
};

bool StartsWith(const std::string& line, const std::string& start) {
  return line.compare(0, start.size(), start) == 0;
}

#define GROLVANE_START_SUITE_OF(suite) GROLVANE_START_SUITE_PASTE(suite)
#define GROLVANE_START_SUITE_PASTE(suite) suite##Start
#define GROLVANE_START_SUITE GROLVANE_START_SUITE_OF(GROLVANE_PROGRAM_SUITE)
using GROLVANE_START_SUITE = ProgramStart;

// Started from a folder without the data, the first missing file is the
// only box: it names the file and says where to start the game, and the
// program ends.
TEST_F(GROLVANE_START_SUITE, FromAnotherFolderShowsOneBoxAndEnds) {
  TempFolder elsewhere("wrong_folder", TempFolder::ENTER);
  ASSERT_TRUE(StartGame({"GROLVANE_NONINTERACTIVE=1"}));
  std::optional<int> code;
  const std::vector<std::string> boxes =
      LinesAtTheEnd([](const std::string& l) { return StartsWith(l, "Tarvos Cup: "); }, &code);
  ASSERT_TRUE(code.has_value()) << "the game did not end";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(StartsWith(boxes[0], "Tarvos Cup: File not found: Cfg")) << boxes[0];
  output_->Rewind(0);
  EXPECT_TRUE(output_->Find([](const std::string& l) {
    return l == "Start the game from its data folder, or with ./run.sh.";
  }));
}

// SIGTERM while that box is open (nobody there to close it) ends the game.
TEST_F(GROLVANE_START_SUITE, SignalWhileTheBoxIsOpenEndsTheGame) {
  TempFolder elsewhere("wrong_folder", TempFolder::ENTER);
  ASSERT_TRUE(StartGame({"GROLVANE_NONINTERACTIVE=0"}));
  ASSERT_TRUE(output_->WaitFor("Tarvos Cup: File not found: ...", [](const std::string& l) {
    return StartsWith(l, "Tarvos Cup: File not found: ");
  }));
  ASSERT_TRUE(game_.Signal(SIGTERM));
  const std::optional<int> code = game_.Wait(kStepLimit);
  ASSERT_TRUE(code.has_value()) << "the game did not end";
  EXPECT_EQ(*code, 0);
}

// SIGTERM and SIGINT on the menu end the game as its quit does: exit code 0
// and the restart file written (the data copy starts without one).
TEST_F(GROLVANE_START_SUITE, SignalOnTheMenuQuitsAsTheMenuDoes) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    SampleDataCopy copy("signal_on_menu");
    ASSERT_FALSE(fs::exists("Cfg/Restart.Cfg"));
    ASSERT_TRUE(StartGame({"GROLVANE_LOG=1"}));
    ASSERT_TRUE(output_->WaitForLine(ScreenLine(SCREEN_MAIN)));
    ASSERT_TRUE(game_.Signal(signal));
    const std::optional<int> code = game_.Wait(kStepLimit);
    ASSERT_TRUE(code.has_value()) << "the game did not end";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(fs::exists("Cfg/Restart.Cfg"));
    close(outFd_);
    output_.reset();
  }
}

// Without a sound device (here ALSA's default device leads to one that does
// not exist), ALSA's and OpenAL Soft's complaints stay out of the output and
// the game says once that it runs without sound.
TEST_F(GROLVANE_START_SUITE, WithoutASoundDeviceSaysSoInOneLine) {
  SampleDataCopy copy("no_sound_device");
  TempFolder config("alsa_config");
  const std::string alsaConfig =
      config.Write("asound.conf", "pcm.!default {\n  type plug\n  slave.pcm \"nothing_here\"\n}\n");
  ASSERT_TRUE(StartGame({"GROLVANE_LOG=1", "ALSOFT_DRIVERS=alsa", "ALSOFT_CONF=/dev/null",
                         "ALSA_CONFIG_PATH=" + alsaConfig}));
  ASSERT_TRUE(output_->WaitForLine(ScreenLine(SCREEN_MAIN)));
  ASSERT_TRUE(game_.Signal(SIGTERM));
  std::optional<int> code;
  const std::vector<std::string> sound = LinesAtTheEnd(
      [](const std::string& l) {
        return StartsWith(l, "ALSA lib ") || StartsWith(l, "AL lib: ") || StartsWith(l, "Sound: ");
      },
      &code);
  ASSERT_TRUE(code.has_value()) << "the game did not end";
  EXPECT_EQ(sound,
            std::vector<std::string>{"Sound: no sound device could be opened; the game runs without sound"});
}

TEST_F(GROLVANE_PROGRAM_SUITE, ShowsTheMenuAndQuits) {
  // The main menu first: the window found before it may still be replaced
  // by the display's set-up, and focusing a window gone fails.
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(SCREEN_MAIN)));
  ASSERT_TRUE(FocusWindow());
  QuitFromTheMenu();
}

TEST_F(GROLVANE_PROGRAM_SUITE, DrivesATrophyLeavesItThroughThePauseMenuAndQuits) {
  // The main menu first: the window found before it may still be replaced
  // by the display's set-up, and focusing a window gone fails.
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(SCREEN_MAIN)));
  ASSERT_TRUE(FocusWindow());

  ASSERT_TRUE(Take(SCREEN_MAIN, "Single player", 0, ScreenLine(SCREEN_SINGLE_PLAYER)));
  ASSERT_TRUE(Take(SCREEN_SINGLE_PLAYER, "Trophy", 0, ScreenLine(SCREEN_EVENT)));
  // Drive ends the menu: the race loads, counts down and runs.
  ASSERT_TRUE(Take(SCREEN_EVENT, nullptr, kDriveTarget, "Engine: start the game", false));
  ASSERT_TRUE(log_->WaitForLine("Race: phase " + std::to_string(kPhaseRunning)));

  // The pause menu: Leave, its question, confirmed.
  ASSERT_TRUE(TypeThen("Escape", "Race: screen " + std::to_string(kScreenPause)));
  ASSERT_TRUE(TypeThen("Down", "Hud: item 0 lit"));
  ASSERT_TRUE(TypeThen("Return", "Hud: question " + std::to_string(kLeaveQuestion) + " open"));
  ASSERT_TRUE(TypeThen("Tab", "Hud: question item " + std::to_string(kBoxConfirm) + " lit"));
  // The race ends on this key: the menu starts with a fresh keyboard.
  ASSERT_TRUE(Type("Return"));
  ASSERT_TRUE(log_->WaitForLine("Hud: question closed (confirmed)"));
  ASSERT_TRUE(log_->WaitForLine("Engine: Unload"));
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(SCREEN_SINGLE_PLAYER)));

  // The menu again: a screenshot, then the quit question answered yes.
  ASSERT_TRUE(Type("F12"));
  const std::optional<std::string> shot = log_->WaitFor("Screenshot: ... written", [](const std::string& l) {
    return l.compare(0, 12, "Screenshot: ") == 0 && l.find(" written") != std::string::npos;
  });
  ASSERT_TRUE(shot);
  KeepScreenshot(*shot, "shipped-" GROLVANE_PROGRAM_LABEL "-menu");
  ASSERT_TRUE(SeenReleased());
  QuitFromTheMenu();
}

}  // namespace
