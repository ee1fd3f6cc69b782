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
// yes; the program ends with exit code 0. Another case drives the trophy to
// its finish (the copy's courses cut to their first gate, the throttle held
// from the start), watches and saves its replay from the results, plays it
// from the menu's replay chooser and compares the event screen's pixels
// before and after; the race's screens are kept from the X server's own
// picture of its screen (Xvfb -fbdir), where F12 writes nothing.
//
// The program logs (GROLVANE_LOG=1) each screen it builds, each cursor move,
// each dialog it opens and closes and the item lit in it, the race's load,
// phases and screens, the items lit on the race's screens and the replay
// bar, the replays saved, played and ended, and each screenshot; every step
// waits for its line with a generous time-out, never on a sleep. The log is
// echoed for the report.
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
#include <cmath>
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
#include <thread>
#include <vector>

#include "render/Artifacts.h"
#include "support/ProgramUnderTest.h"
#include "support/SampleDataCopy.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The screenshots F12 writes: a TGA header, then 640 x 480 BGR pixels from
// the bottom row up.
constexpr size_t kShotHeader = 18, kShotWidth = 640, kShotHeight = 480;
constexpr size_t kShotPixels = kShotWidth * kShotHeight * 3;
constexpr int kCursorStepLimit = 70;  // Downs to reach an item: one round of any screen
// The menu's display and the loading picture it shows on the race's unload.
constexpr size_t kMenuWidth = 640, kMenuHeight = 480, kMenuPixels = kMenuWidth * kMenuHeight;
constexpr int kLoadingTolerance = 24;  // a colour byte this near the loading picture's is like it
constexpr auto kMenuFrameLimit = std::chrono::seconds(30);
constexpr auto kScreenPoll = std::chrono::milliseconds(250);

enum : int { SCREEN_MAIN = 0, SCREEN_SINGLE_PLAYER = 2, SCREEN_EVENT = 4 };
constexpr int kDriveTarget = 126;
constexpr int kPhaseRunning = 0;     // the race phase in which the pause menu opens
constexpr int kScreenPause = 1;      // the car's pause screen
constexpr int kLeaveQuestion = 3;    // the pause menu's leave question
constexpr int kBoxConfirm = 2;       // its confirm button, which Tab lights
constexpr int kDialogYes = 1;        // the quit question's Yes: its button B, which Tab lights first
constexpr int kPhaseFinished = 3;    // the run is over: the results
constexpr int kScreenResults = 2;
constexpr int kScreenReplay = 3;     // the replay bar
constexpr int kResultsReplay = 2;    // the results' Replay item
constexpr int kBarLeave = 0, kBarSave = 1, kBarPlay = 5;  // replay bar items
constexpr int kScreenWatchReplay = 32;
constexpr int kPhaseStart = 2;       // the countdown's phase, the race's first
constexpr float kReplayDriveUnits = 3.0f;  // world units the replay's car moves at least

// A rectangle of a screenshot: menu pixels from its top left corner.
struct ShotRect {
  size_t left, top, width, height;
};

// The event screen's texts: its title; the labels and values of its six
// fields (below the vehicle preview, which turns); the buttons' captions
// and the footer (below the pointer, which stays where it was).
const ShotRect kEventScreenTexts[] = {{0, 0, 640, 26}, {14, 186, 300, 214}, {0, 414, 640, 66}};

// The pixels of the rectangle that differ between two screenshots, and
// their bounding rectangle in *bounds (when any differ).
[[maybe_unused]] size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                        const ShotRect& rect, ShotRect* bounds) {
  size_t differing = 0, left = kShotWidth, right = 0, top = kShotHeight, bottom = 0;
  for (size_t y = rect.top; y < rect.top + rect.height; ++y) {
    for (size_t x = rect.left; x < rect.left + rect.width; ++x) {
      const size_t at = kShotHeader + ((kShotHeight - 1 - y) * kShotWidth + x) * 3;
      if (std::memcmp(&a[at], &b[at], 3) == 0) continue;
      ++differing;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (differing > 0) *bounds = {left, top, right - left + 1, bottom - top + 1};
  return differing;
}

// An event's collision file read as far as its objects: the plane tree,
// the index lists, then each object's type byte, its fields (their size
// by type) and the event file's three words. PostTypes gives the offsets of
// the gate posts' type bytes in file order (empty when the file does not
// read so, or holds a type-4 object, which the game counts as a post too).
class CourseFile {
 public:
  explicit CourseFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  std::vector<size_t> PostTypes() {
    std::vector<size_t> posts;
    int32_t lists = 0, objects = 0;
    if (!PlaneTree() || !I32(&lists) || lists < 0) return {};
    for (int32_t i = 0; i < lists; ++i) {
      int32_t count = 0;
      if (!I32(&count) || count < 0 || !Skip(size_t(count) * 4)) return {};
    }
    if (!I32(&objects) || objects < 0) return {};
    for (int32_t i = 0; i < objects; ++i) {
      const size_t typeAt = at_;
      uint8_t type = 0;
      if (!U8(&type) || type == kGateMark || !Fields(type) || !Skip(3 * 4)) return {};
      if (type == kGatePost || type == kGatePostB) posts.push_back(typeAt);
    }
    return posts;
  }

 private:
  enum : uint8_t { kGateMark = 4, kGatePost = 50, kGatePostB = 51 };
  static constexpr int32_t kPlaneTag = 0x40000000;
  static constexpr size_t kPlaneNodeBytes = 28, kShapeNodeBytes = 68, kPoint = 12;
  static constexpr int kDepthLimit = 1000;

  bool Skip(size_t n) {
    if (n > bytes_.size() - at_) return false;
    at_ += n;
    return true;
  }
  bool I32(int32_t* out) {
    if (bytes_.size() - at_ < 4) return false;
    std::memcpy(out, &bytes_[at_], 4);
    at_ += 4;
    return true;
  }
  bool U8(uint8_t* out) {
    if (at_ >= bytes_.size()) return false;
    *out = bytes_[at_++];
    return true;
  }
  // A node and its subtrees, the second (front) subtree followed in a loop
  // as the game reads it.
  bool Tree(int depth, size_t nodeBytes, size_t tagAt, size_t childrenAt, bool plane) {
    for (;; ++depth) {
      const size_t node = at_;
      if (depth >= kDepthLimit || !Skip(nodeBytes)) return false;
      int32_t tag = 0, first = 0, second = 0;
      std::memcpy(&tag, &bytes_[node + tagAt], 4);
      std::memcpy(&first, &bytes_[node + childrenAt], 4);
      std::memcpy(&second, &bytes_[node + childrenAt + 4], 4);
      if (plane && tag != kPlaneTag) return true;
      if (first != 0 && !Tree(depth + 1, nodeBytes, tagAt, childrenAt, plane)) return false;
      if (second == 0) return true;
    }
  }
  bool PlaneTree() { return Tree(0, kPlaneNodeBytes, 0, 20, true); }
  bool ShapeTree() { return Tree(0, kShapeNodeBytes, 0, 60, false); }
  // Its byte count, pivot and radius, then its face tree.
  bool Shape() { return Skip(2 + kPoint + 4) && ShapeTree(); }
  bool Fields(uint8_t type) {
    switch (type) {
      case 0: return Skip(kPoint);                       // marker
      case 1: case 2: return Skip(1 + 2 * kPoint + 5 * 4);  // spring, swing
      case 3: case kGatePost: case kGatePostB: return Skip(1 + 2 * kPoint + 4 * 4);
      case 5: return Skip(1 + 2 * kPoint + 2 * 4);       // pole
      case 6: return Shape();                            // solid
      case 7: return Skip(2 * 4) && Shape();             // water volume
      case 8: return Skip(kPoint + 4 * 4);               // tyre stack
      case 16: return Skip(kPoint + 4 * kPoint + 2 * 4); // fence
      default: return true;
    }
  }

  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

// Makes `file` (below the current directory, reached through links into the
// shared data) a file of the copy's own: each linked folder on its way
// becomes a folder of links to what it held, the file a copy of its bytes.
std::optional<std::vector<uint8_t>> OwnFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return std::nullopt;
  std::error_code error;
  fs::path folder;
  for (const fs::path& part : file.parent_path()) {
    folder /= part;
    if (!fs::is_symlink(folder, error)) continue;
    const fs::path target = fs::canonical(folder, error);
    if (error || !fs::remove(folder, error) || !fs::create_directory(folder, error)) return std::nullopt;
    for (const fs::directory_entry& entry : fs::directory_iterator(target, error)) {
      fs::create_symlink(entry.path(), folder / entry.path().filename(), error);
      if (error) return std::nullopt;
    }
  }
  if (fs::is_symlink(file, error) && !fs::remove(file, error)) return std::nullopt;
  return bytes;
}

// Every single-player course of the copy keeps its first gate only: the
// posts of the others become plain posts that fall over (type 3, the same
// fields). A car that starts before the first gate and drives straight on
// finishes the run within a few metres. The number of courses changed.
[[maybe_unused]] int StraightenCourses() {
  int changed = 0;
  std::error_code error;
  for (const fs::directory_entry& terrain : fs::directory_iterator("terrain/single", error)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(terrain.path(), error)) {
      const std::string name = entry.path().filename().string();
      if (name != "phycoll2.tre" && !(name.size() > 8 && name.compare(name.size() - 8, 8, "_phy.tre") == 0)) {
        continue;
      }
      std::optional<std::vector<uint8_t>> bytes = OwnFile(entry.path());
      if (!bytes) {
        ADD_FAILURE() << "cannot copy " << entry.path();
        return changed;
      }
      const std::vector<size_t> posts = CourseFile(*bytes).PostTypes();
      if (posts.size() < 4) {
        ADD_FAILURE() << entry.path() << " does not read as a course of two gates or more";
        return changed;
      }
      for (size_t k = 2; k < posts.size(); ++k) (*bytes)[posts[k]] = 3;
      std::ofstream out(entry.path(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
      if (!out) {
        ADD_FAILURE() << "cannot write " << entry.path();
        return changed;
      }
      ++changed;
    }
  }
  return changed;
}

// The game and the player at its keyboard.
#ifndef GROLVANE_PROGRAM_SUITE
#define GROLVANE_PROGRAM_SUITE ShippedProgram
#define GROLVANE_PROGRAM_LABEL "program"
#endif

class ShippedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = server_.Start(screens_.Path());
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
    return Type(key) && WaitForLineStarting(start) && SeenReleased();
  }
  std::optional<std::string> WaitForLineStarting(const std::string& start) {
    return log_->WaitForStart(start);
  }
  // Types `key` until the line it causes (the next one starting with
  // `start`) is `wanted`, or one that `done` takes.
  bool TypeUntil(const std::string& key, const std::string& start, const std::string& wanted,
                 const std::function<bool(const std::string&)>& done = nullptr) {
    for (int presses = 0; presses < kCursorStepLimit; ++presses) {
      if (!Type(key)) return false;
      const std::optional<std::string> line = WaitForLineStarting(start);
      if (!line || !SeenReleased()) return false;
      if (done ? done(*line) : *line == wanted) return true;
    }
    ADD_FAILURE() << key << " never led to \"" << wanted << "\"";
    return false;
  }
  // A key held down until ReleaseKey, for as many frames as it takes.
  bool HoldKey(const std::string& key) { return Tool({"keydown", key}).has_value(); }
  bool ReleaseKey(const std::string& key) {
    typed_ = log_->Mark();
    return Tool({"keyup", key}).has_value() && SeenReleased();
  }

  // Downs until the cursor of the screen is on the item with that caption
  // (or, for a null caption, that target).
  bool PointAt(int screen, const char* caption, int target) {
    const std::string prefix = "FrontEnd: screen " + std::to_string(screen) + " cursor on item ";
    for (int downs = 0; downs < kCursorStepLimit; ++downs) {
      if (!Type("Down")) return false;
      const std::optional<std::string> line = WaitForLineStarting(prefix);
      if (!line || !SeenReleased()) return false;
      int item = 0, itemTarget = 0;
      char text[64] = {};
      const int read = std::sscanf(line->c_str() + prefix.size(), "%d (target %d) \"%63[^\"]", &item,
                                   &itemTarget, text);
      if (read < 2) continue;
      if (caption != nullptr ? std::strcmp(text, caption) == 0 : itemTarget == target) return true;
    }
    ADD_FAILURE() << "no item " << (caption != nullptr ? caption : std::to_string(target))
                  << " on screen " << screen;
    return false;
  }
  // PointAt, then Enter; true once the log shows `then` (or a line starting
  // with it), and the game's own end of the key when `released`.
  enum class Then { LINE, LINE_STARTING };
  bool Take(int screen, const char* caption, int target, const std::string& then, bool released = true,
            Then thenIs = Then::LINE) {
    if (!PointAt(screen, caption, target) || !Type("Return")) return false;
    const bool followed =
        thenIs == Then::LINE ? log_->WaitForLine(then) : WaitForLineStarting(then).has_value();
    return followed && (!released || SeenReleased());
  }

  // The newest screenshot the log names, kept as "<folder>/<name>.tga" when
  // frames are kept; its pixels are checked not to be one colour.
  // Its bytes: an 18-byte header, then 640 x 480 pixels of 3 bytes.
  std::vector<uint8_t> KeepScreenshot(const std::string& logLine, const std::string& name) {
    const std::string file = logLine.substr(std::strlen("Screenshot: "),
                                            logLine.find(" written") - std::strlen("Screenshot: "));
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != kShotHeader + kShotPixels) {
      ADD_FAILURE() << file << " holds " << bytes.size() << " bytes";
      return {};
    }
    size_t differing = 0;
    for (size_t i = kShotHeader; i + 3 <= bytes.size(); i += 3) {
      differing += std::memcmp(&bytes[i], &bytes[kShotHeader], 3) != 0;
    }
    EXPECT_GT(differing, kShotPixels / 3 / 4) << file << " is flat";
    const std::string folder = artifacts::Folder();
    if (folder.empty()) return bytes;
    std::error_code error;
    fs::copy_file(file, fs::path(folder) / (name + ".tga"), fs::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << error.message();
    return bytes;
  }
  // F12 on the menu: the screenshot's bytes (see KeepScreenshot), empty
  // when none was written.
  std::vector<uint8_t> TakeScreenshot(const std::string& name) {
    if (!Type("F12")) return {};
    const std::optional<std::string> shot = WaitForLineStarting("Screenshot: ");
    if (!shot || shot->find(" written") == std::string::npos) {
      ADD_FAILURE() << "no screenshot written";
      return {};
    }
    std::vector<uint8_t> bytes = KeepScreenshot(*shot, name);
    return SeenReleased() ? bytes : std::vector<uint8_t>{};
  }

  // The window's picture as the X server shows it now, kept as
  // "<folder>/<name>.tga" when frames are kept: the race's screens, where
  // F12 writes no screenshot.
  void KeepScreen(const std::string& name) {
    if (artifacts::Folder().empty()) return;
    unsigned width = 0, height = 0;
    const std::vector<uint8_t> rgb = WindowPicture(&width, &height);
    ASSERT_FALSE(rgb.empty()) << "the window's picture was not read";
    artifacts::WriteTga(name, int(width), int(height), rgb);
  }

  // The window's picture as the X server shows it now (RGB, bottom row
  // first), its size in *width and *height; empty when the window, its
  // geometry or the server's screen was not found.
  std::vector<uint8_t> WindowPicture(unsigned* width, unsigned* height) {
    // The race's display makes a window of its own.
    const std::optional<std::string> found = Tool({"search", "--name", "^Grolvane$"});
    if (!found || found->empty()) return {};
    const std::optional<std::string> geometry =
        Tool({"getwindowgeometry", found->substr(0, found->find('\n'))});
    unsigned left = 0, top = 0;
    const size_t at = geometry ? geometry->find("Position: ") : std::string::npos;
    const bool read = at != std::string::npos &&
                      std::sscanf(geometry->c_str() + at, "Position: %u,%u (screen: %*d) Geometry: %ux%u",
                                  &left, &top, width, height) == 4;
    return read ? server_.Screen(left, top, *width, *height) : std::vector<uint8_t>{};
  }

  // Back on the menu after a race, without a key: the X server shows the
  // menu, not the engine's loading picture, and shows it again after the
  // window was unmapped and mapped (as a window manager maps the menu's
  // new window, after the menu's first frame, and as a window uncovered).
  void ExpectTheMenuShownWithoutInput() {
    // The loading picture as the menu display shows it: 640 x 480, unzoomed.
    std::ifstream in("Res/Start2_16.raw", std::ios::binary);
    const std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(raw.size(), kMenuPixels * 3);
    // A picture is the menu once most of its pixels are far from the
    // loading picture's and it is the same on two reads in a row.
    auto unlikeLoading = [&raw](const std::vector<uint8_t>& rgb) {
      size_t far = 0;
      for (size_t y = 0; y < kMenuHeight; ++y) {
        for (size_t i = 0; i < kMenuWidth * 3; ++i) {
          const int shown = rgb[((kMenuHeight - 1 - y) * kMenuWidth) * 3 + i];
          far += std::abs(shown - int(raw[y * kMenuWidth * 3 + i])) > kLoadingTolerance;
        }
      }
      return far > kMenuPixels * 3 / 2;
    };
    unsigned width = 0, height = 0;
    std::vector<uint8_t> menu;
    std::vector<uint8_t> shown;
    const Clock::time_point until = Clock::now() + kMenuFrameLimit;
    while (Clock::now() < until) {
      shown = WindowPicture(&width, &height);
      if (shown.size() == kMenuPixels * 3 && unlikeLoading(shown) && shown == menu) break;
      menu = shown;
      std::this_thread::sleep_for(kScreenPoll);
    }
    ASSERT_TRUE(shown.size() == kMenuPixels * 3 && shown == menu && unlikeLoading(menu))
        << "the menu did not appear without input";
    artifacts::WriteTga("shipped-" GROLVANE_PROGRAM_LABEL "-menu-after-the-race", int(width), int(height),
                        menu);

    // The race's display made a window of its own: the menu's is found again.
    const std::optional<std::string> found = Tool({"search", "--name", "^Grolvane$"});
    ASSERT_TRUE(found && !found->empty());
    const std::string window = found->substr(0, found->find('\n'));
    ASSERT_TRUE(Tool({"windowunmap", "--sync", window}).has_value());
    ASSERT_TRUE(Tool({"windowmap", "--sync", window}).has_value());
    const Clock::time_point again = Clock::now() + kMenuFrameLimit;
    while (Clock::now() < again && (shown = WindowPicture(&width, &height)) != menu) {
      std::this_thread::sleep_for(kScreenPoll);
    }
    artifacts::WriteTga("shipped-" GROLVANE_PROGRAM_LABEL "-menu-mapped-again", int(width), int(height),
                        shown);
    EXPECT_TRUE(shown == menu) << "the menu's window, mapped again, was not drawn again without input";
    // Mapped again, the window takes the keyboard's focus again.
    ASSERT_TRUE(FocusWindow());
  }

  // From bar item `lit`: Up to the bar's leave, then its question confirmed.
  void LeaveThroughTheBar(int lit) {
    if (lit != kBarLeave) {
      ASSERT_TRUE(TypeUntil("Up", "Hud: bar item ", "Hud: bar item " + std::to_string(kBarLeave) + " lit"));
    }
    ConfirmLeave();
  }
  // With a leave item lit: Enter asks the leave question, Tab lights its
  // confirm and Enter takes it; the race unloads.
  void ConfirmLeave() {
    ASSERT_TRUE(TypeThen("Return", "Hud: question " + std::to_string(kLeaveQuestion) + " open"));
    ASSERT_TRUE(TypeThen("Tab", "Hud: question item " + std::to_string(kBoxConfirm) + " lit"));
    // The race ends on this key: the menu starts with a fresh keyboard.
    ASSERT_TRUE(Type("Return"));
    ASSERT_TRUE(log_->WaitForLine("Hud: question closed (confirmed)"));
    ASSERT_TRUE(log_->WaitForLine("Engine: Unload"));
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
  TempFolder screens_{"shipped_screen"};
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
  ASSERT_NO_FATAL_FAILURE(ConfirmLeave());
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(SCREEN_SINGLE_PLAYER)));
  ASSERT_NO_FATAL_FAILURE(ExpectTheMenuShownWithoutInput());

  // The menu again: a screenshot, then the quit question answered yes.
  ASSERT_FALSE(TakeScreenshot("shipped-" GROLVANE_PROGRAM_LABEL "-menu").empty());
  QuitFromTheMenu();
}

// A trophy driven to its finish: the copy's courses keep their first gate
// only, and the throttle held from the start carries the car through it.
// From the results the replay is watched and saved from the replay bar; back
// on the menu it is found in the replay chooser and played with the bar's
// play until its end, the car moving; the event screen's small texts
// (before the race and after the race and the replay) match pixel for
// pixel; the quit.
TEST_F(GROLVANE_PROGRAM_SUITE, FinishesATrophySavesAndWatchesItsReplayKeepsTheMenuTextAndQuits) {
  ASSERT_GT(StraightenCourses(), 0);
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(SCREEN_MAIN)));
  ASSERT_TRUE(FocusWindow());
  ASSERT_TRUE(Take(SCREEN_MAIN, "Single player", 0, ScreenLine(SCREEN_SINGLE_PLAYER)));
  ASSERT_TRUE(Take(SCREEN_SINGLE_PLAYER, "Trophy", 0, ScreenLine(SCREEN_EVENT)));
  // The screenshots show the cursor on Drive.
  ASSERT_TRUE(PointAt(SCREEN_EVENT, nullptr, kDriveTarget));
  const std::vector<uint8_t> before = TakeScreenshot("shipped-" GROLVANE_PROGRAM_LABEL "-event-before");
  ASSERT_FALSE(before.empty());

  // The run: the throttle from the start to the finish.
  ASSERT_TRUE(Type("Return"));
  ASSERT_TRUE(log_->WaitForLine("Engine: start the game"));
  ASSERT_TRUE(log_->WaitForLine("Race: phase " + std::to_string(kPhaseStart)));
  ASSERT_TRUE(HoldKey("Up"));
  ASSERT_TRUE(log_->WaitForLine("Race: phase " + std::to_string(kPhaseFinished)));
  ASSERT_TRUE(log_->WaitForLine("Race: screen " + std::to_string(kScreenResults)));
  ASSERT_TRUE(ReleaseKey("Up"));

  // The results' Replay, then the bar's save and its leave.
  ASSERT_TRUE(TypeUntil("Down", "Hud: item ", "Hud: item " + std::to_string(kResultsReplay) + " lit"));
  KeepScreen("shipped-" GROLVANE_PROGRAM_LABEL "-results");
  ASSERT_TRUE(TypeThen("Return", "Race: screen " + std::to_string(kScreenReplay)));
  ASSERT_TRUE(TypeUntil("Down", "Hud: bar item ", "Hud: bar item " + std::to_string(kBarSave) + " lit"));
  KeepScreen("shipped-" GROLVANE_PROGRAM_LABEL "-replay-after-the-race");
  const std::string savedLine = "CarManagger: replay saved as ";
  ASSERT_TRUE(Type("Return"));
  const std::optional<std::string> saved = WaitForLineStarting(savedLine);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(SeenReleased());
  // saved\REPLAYnn.rpl: the chooser lists it as REPLAYnn.
  const std::string replayName = saved->substr(saved->rfind('\\') + 1, std::strlen("REPLAYnn"));
  EXPECT_EQ(*saved, savedLine + "saved\\" + replayName + ".rpl");
  ASSERT_NO_FATAL_FAILURE(LeaveThroughTheBar(kBarSave));
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(SCREEN_SINGLE_PLAYER)));

  // The saved replay from the chooser, started with the bar's play.
  ASSERT_TRUE(Take(SCREEN_SINGLE_PLAYER, "Watch a replay", 0, "FrontEnd: file chooser open: ", true,
                   Then::LINE_STARTING));
  const std::string listed = " lit \"" + replayName + "\"";
  ASSERT_TRUE(TypeUntil("Down", "FrontEnd: file chooser entry ", "..." + listed,
                        [&listed](const std::string& l) {
                          return l.size() > listed.size() &&
                                 l.compare(l.size() - listed.size(), listed.size(), listed) == 0;
                        }));
  ASSERT_TRUE(Type("Return"));
  ASSERT_TRUE(log_->WaitForLine("FrontEnd: file chooser closed (B): " + replayName));
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(kScreenWatchReplay)));
  ASSERT_TRUE(SeenReleased());
  ASSERT_TRUE(Take(kScreenWatchReplay, nullptr, kDriveTarget, "Engine: start the game", false));
  ASSERT_TRUE(log_->WaitForLine("Race: screen " + std::to_string(kScreenReplay)));
  ASSERT_TRUE(TypeUntil("Down", "Hud: bar item ", "Hud: bar item " + std::to_string(kBarPlay) + " lit"));
  ASSERT_TRUE(Type("Return"));
  const std::optional<std::string> plays = WaitForLineStarting("CarManagger: replay plays from ");
  const std::optional<std::string> end = WaitForLineStarting("CarManagger: replay at its end at ");
  ASSERT_TRUE(plays && end);
  ASSERT_TRUE(SeenReleased());
  KeepScreen("shipped-" GROLVANE_PROGRAM_LABEL "-replay-at-its-end");
  float fromX = 0, fromZ = 0, toX = 0, toZ = 0;
  int fromMs = 0, toMs = 0;
  ASSERT_EQ(std::sscanf(plays->c_str(), "CarManagger: replay plays from %d ms, the car at (%f, %f)", &fromMs,
                        &fromX, &fromZ), 3);
  ASSERT_EQ(std::sscanf(end->c_str(), "CarManagger: replay at its end at %d ms, the car at (%f, %f)", &toMs,
                        &toX, &toZ), 3);
  EXPECT_GT(toMs, fromMs);
  EXPECT_GT(std::hypot(toX - fromX, toZ - fromZ), kReplayDriveUnits);
  ASSERT_NO_FATAL_FAILURE(LeaveThroughTheBar(kBarPlay));

  // The event screen again: its texts as before the race.
  ASSERT_TRUE(log_->WaitForLine(ScreenLine(SCREEN_SINGLE_PLAYER)));
  ASSERT_TRUE(Take(SCREEN_SINGLE_PLAYER, "Trophy", 0, ScreenLine(SCREEN_EVENT)));
  ASSERT_TRUE(PointAt(SCREEN_EVENT, nullptr, kDriveTarget));
  const std::vector<uint8_t> after = TakeScreenshot("shipped-" GROLVANE_PROGRAM_LABEL "-event-after");
  ASSERT_FALSE(after.empty());
  for (const ShotRect& texts : kEventScreenTexts) {
    ShotRect bounds{};
    EXPECT_EQ(DifferingPixels(before, after, texts, &bounds), 0u)
        << "in x " << texts.left << " +" << texts.width << ", y " << texts.top << " +" << texts.height
        << " the pixels differ in x " << bounds.left << " +" << bounds.width << ", y " << bounds.top << " +"
        << bounds.height;
  }
  QuitFromTheMenu();
}

}  // namespace
