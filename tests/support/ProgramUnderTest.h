// A program under test as a player runs it, shared by the tests that start
// the shipped game: child processes killed with the test (SIGTERM first, then
// SIGKILL), the game's log read line by line as it comes, each wait within a
// generous step limit, and an Xvfb of its own. Every case that uses it runs
// in the test's one process, so nothing here keeps global state.
#pragma once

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
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Each step may take this long on a loaded machine under the sanitizers.
constexpr auto kStepLimit = std::chrono::seconds(120);
// A killed process gets this long to end before SIGKILL.
constexpr auto kTermGrace = std::chrono::seconds(5);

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

bool StartsWith(const std::string& line, const std::string& start) {
  return line.compare(0, start.size(), start) == 0;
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
  std::optional<std::string> WaitForStart(const std::string& start) {
    return WaitFor(start + "...", [&start](const std::string& l) { return StartsWith(l, start); });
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
  // ":<n>" once the server reported its display; "" when it did not. With
  // a frame folder the server keeps its screen there as an XWD file
  // (Screen reads it).
  std::string Start(const std::string& frameFolder = "") {
    Pipe number;
    constexpr int kDisplayFd = 9;  // the server's end of the pipe, in the server
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"};
    if (!frameFolder.empty()) {
      argv.insert(argv.end(), {"-fbdir", frameFolder});
      screenFile_ = frameFolder + "/Xvfb_screen0";
    }
    if (!server_.Start(argv, {}, -1, number.write, kDisplayFd)) {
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

  // The screen's width x height pixels from (left, top) as RGB, bottom row
  // first (as artifacts::WriteTga takes them); empty without a frame folder
  // or when the file is not a 32-bit true-colour XWD holding them.
  std::vector<uint8_t> Screen(size_t left, size_t top, size_t width, size_t height) const {
    if (screenFile_.empty()) return {};
    std::ifstream in(screenFile_, std::ios::binary);
    const std::vector<uint8_t> xwd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header: 25 big-endian words.
    enum {
      XWD_HEADER_SIZE = 0,
      XWD_PIXMAP_WIDTH = 4,
      XWD_PIXMAP_HEIGHT = 5,
      XWD_BYTE_ORDER = 7,  // of the pixels: 0 least significant byte first
      XWD_BITS_PER_PIXEL = 11,
      XWD_BYTES_PER_LINE = 12,
      XWD_RED_MASK = 14,
      XWD_GREEN_MASK = 15,
      XWD_BLUE_MASK = 16,
      XWD_COLOURS = 19,  // 12-byte colour entries between the header and the pixels
      XWD_WORDS = 25
    };
    if (xwd.size() < XWD_WORDS * 4) return {};
    auto word = [&xwd](size_t at, bool bigEndian) {
      uint32_t value = 0;
      for (int k = 0; k < 4; ++k) value |= uint32_t(xwd[at + (bigEndian ? k : 3 - k)]) << (24 - 8 * k);
      return value;
    };
    auto field = [&word](int index) { return word(size_t(index) * 4, true); };
    const size_t stride = field(XWD_BYTES_PER_LINE);
    const size_t pixels = size_t(field(XWD_HEADER_SIZE)) + size_t(field(XWD_COLOURS)) * 12;
    if (field(XWD_BITS_PER_PIXEL) != 32 || field(XWD_PIXMAP_WIDTH) < left + width ||
        field(XWD_PIXMAP_HEIGHT) < top + height || pixels + stride * (top + height) > xwd.size()) {
      return {};
    }
    const uint32_t masks[3] = {field(XWD_RED_MASK), field(XWD_GREEN_MASK), field(XWD_BLUE_MASK)};
    std::vector<uint8_t> rgb;
    rgb.reserve(width * height * 3);
    for (size_t y = height; y-- > 0;) {
      for (size_t x = 0; x < width; ++x) {
        const uint32_t pixel = word(pixels + (top + y) * stride + (left + x) * 4, field(XWD_BYTE_ORDER) != 0);
        for (const uint32_t mask : masks) {
          rgb.push_back(mask == 0 ? 0 : uint8_t((pixel & mask) / (mask & (~mask + 1))));
        }
      }
    }
    return rgb;
  }

 private:
  Child server_;
  std::string screenFile_;  // the XWD file of a server with a frame folder
};

}  // namespace
