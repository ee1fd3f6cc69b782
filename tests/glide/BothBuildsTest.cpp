// The two programs draw the same race alike: the both-builds harness
// (BothBuildsHarness.cpp) runs once linked with the OpenGL back end and once
// with the Glide one, as child processes in a folder of this test's own, and
// each pair of frames is compared as the means of 16 x 16-pixel blocks. The
// same comparison must reject a Glide frame whose textures are upside down
// and one without the ground. Both frames, their difference and the pair side
// by side are kept under GROLVANE_TEST_ARTIFACTS as both-<frame>-*.tga.
// Runs in the generated data folder under a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScreenPictures.h"

namespace {

namespace fs = std::filesystem;
using screen_pictures::Picture;

constexpr int kBlock = 16;  // pixels along each side of a compared block
constexpr int kBlocksX = screen_pictures::WIDTH / kBlock;
constexpr int kBlocksY = screen_pictures::HEIGHT / kBlock;
const char* const kFrames[] = {"noon_start", "chase_mid", "night", "rain_fog"};

// The tolerance, in steps of 0..255 of the channel that differs most in a
// block's mean colour. The builds differ by design: Glide's mesh colours are
// 1.25 times the OpenGL ones (the chase view's car fills a third of the
// frame: a block of mid-grey paint gains 25 steps, a bright one up to 50
// before the limit of 255), its car textures are not mipmapped, its ground is
// not paled with distance, its texels and frame buffer have 16 bits (up to 8
// steps), its fog is per vertex from a 64-entry table where OpenGL's is per
// pixel, and its car shadow reaches black where OpenGL's stops at half (the
// Glide shadow texel takes the whole coverage, OpenGL's alpha half of it).
// The sky is fogged alike: the dome's faces are opaque and the Glide build
// draws them at once with the fog on; only its translucent sun goes unfogged.
// The pairs measured 4.4 to 7.8 for the mean and 15 to 41 for the worst
// block (the shadow in the chase view's corner); the upside-down
// textures gave worst blocks of 110 to 135 and the missing ground means of
// 13 to 35 and worst blocks of 140 to 185.
struct Tolerance {
  float mean;   // over all blocks
  float worst;  // of any one block
};
constexpr Tolerance kTolerance = {10.0f, 64.0f};

struct Comparison {
  float mean = 0.0f;
  float worst = 0.0f;
  int worstX = 0, worstY = 0;  // the worst block's top-left pixel
  bool Within(const Tolerance& t) const { return mean <= t.mean && worst <= t.worst; }
};

std::ostream& operator<<(std::ostream& out, const Comparison& c) {
  return out << "mean " << c.mean << ", worst " << c.worst << " at (" << c.worstX << ", "
             << c.worstY << ")";
}

// Mean of each channel over each block, blocks row by row from the top.
std::vector<float> BlockMeans(const Picture& p) {
  std::vector<float> means(size_t(kBlocksX) * kBlocksY * 3, 0.0f);
  for (int y = 0; y < screen_pictures::HEIGHT; ++y) {
    for (int x = 0; x < screen_pictures::WIDTH; ++x) {
      float* block = &means[(size_t(y / kBlock) * kBlocksX + x / kBlock) * 3];
      for (int c = 0; c < 3; ++c) block[c] += p.At(x, y)[c];
    }
  }
  for (float& m : means) m /= float(kBlock * kBlock);
  return means;
}

Comparison Compare(const Picture& a, const Picture& b) {
  const std::vector<float> ma = BlockMeans(a), mb = BlockMeans(b);
  Comparison result;
  double sum = 0.0;
  for (int block = 0; block < kBlocksX * kBlocksY; ++block) {
    float difference = 0.0f;
    for (int c = 0; c < 3; ++c) {
      difference = std::max(difference, std::fabs(ma[size_t(block) * 3 + c] - mb[size_t(block) * 3 + c]));
    }
    sum += difference;
    if (difference > result.worst) {
      result.worst = difference;
      result.worstX = block % kBlocksX * kBlock;
      result.worstY = block / kBlocksX * kBlock;
    }
  }
  result.mean = float(sum / (kBlocksX * kBlocksY));
  return result;
}

// Each pixel's difference per channel, four times over (clamped).
Picture DifferenceOf(const Picture& a, const Picture& b) {
  Picture d{std::vector<uint8_t>(a.rgb.size())};
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    d.rgb[i] = uint8_t(std::min(255, 4 * std::abs(int(a.rgb[i]) - int(b.rgb[i]))));
  }
  return d;
}

// The two frames side by side, OpenGL on the left, bottom row first.
void KeepSideBySide(const std::string& name, const Picture& left, const Picture& right) {
  const int w = screen_pictures::WIDTH, h = screen_pictures::HEIGHT;
  std::vector<uint8_t> rgb(size_t(2 * w) * h * 3);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = &rgb[size_t(h - 1 - y) * 2 * w * 3];
    std::copy_n(left.At(0, y), w * 3, row);
    std::copy_n(right.At(0, y), w * 3, row + w * 3);
  }
  artifacts::WriteTga(name, 2 * w, h, rgb);
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The harness runs of the suite, each in its own folder under one of this
// test's own (so parallel test runs never share a file).
struct HarnessRun {
  const char* folder;
  const char* program;
  const char* option;  // nullptr: none
};
const HarnessRun kRuns[] = {
    {"gl", GROLVANE_BOTH_BUILDS_GL, nullptr},
    {"glide", GROLVANE_BOTH_BUILDS_GLIDE, nullptr},
    {"mirror_t", GROLVANE_BOTH_BUILDS_GLIDE, "--mirror-t"},
    {"no_terrain", GROLVANE_BOTH_BUILDS_GLIDE, "--no-terrain"},
};

class BothBuilds : public ::testing::Test {
 protected:
  // Starts every run at once, each child writing its output to a log in its
  // folder, and waits for them all.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/grolvane_both_builds_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::vector<pid_t> children;
    for (const HarnessRun& run : kRuns) {
      const fs::path folder = root_ / run.folder;
      fs::create_directories(folder);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        if (!std::freopen((folder / "log.txt").c_str(), "w", stdout) ||
            !std::freopen((folder / "log.txt").c_str(), "a", stderr)) {
          _exit(127);
        }
        const std::string out = folder.string();
        if (run.option != nullptr) {
          execl(run.program, run.program, out.c_str(), run.option, static_cast<char*>(nullptr));
        } else {
          execl(run.program, run.program, out.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
      }
      children.push_back(pid);
    }
    for (size_t i = 0; i < children.size(); ++i) {
      int status = 0;
      waitpid(children[i], &status, 0);
      exitCodes_.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }


 public:
  static const fs::path& Root() { return root_; }
  // The run's frame; a failure when it is missing.
  static Picture FrameOf(size_t run, const std::string& frame) {
    Picture p = screen_pictures::ReadScreenshot(root_ / kRuns[run].folder / (frame + ".tga"));
    EXPECT_TRUE(p.Valid()) << kRuns[run].folder << "/" << frame;
    return p;
  }

 protected:
  static inline fs::path root_;
  static inline std::vector<int> exitCodes_;
};

enum : size_t { RUN_GL, RUN_GLIDE, RUN_MIRROR_T, RUN_NO_TERRAIN };

// The physics never depends on the back end: both races put the car at the
// same poses, bit for bit.
void ExpectTheSamePath() {
  const std::string gl = ReadText(BothBuilds::Root() / "gl" / "poses.txt");
  EXPECT_NE(gl, "");
  EXPECT_EQ(ReadText(BothBuilds::Root() / "glide" / "poses.txt"), gl);
  std::printf("%s", gl.c_str());
}

void ExpectFramesWithinTheTolerance() {
  for (const char* frame : kFrames) {
    const Picture gl = BothBuilds::FrameOf(RUN_GL, frame);
    const Picture glide = BothBuilds::FrameOf(RUN_GLIDE, frame);
    if (!gl.Valid() || !glide.Valid()) continue;
    const std::string name = std::string("both-") + frame;
    screen_pictures::KeepPicture(name + "-gl", gl);
    screen_pictures::KeepPicture(name + "-glide", glide);
    screen_pictures::KeepPicture(name + "-difference", DifferenceOf(gl, glide));
    KeepSideBySide(name + "-side-by-side", gl, glide);
    const Comparison c = Compare(gl, glide);
    std::printf("%s: %s\n", frame, ::testing::PrintToString(c).c_str());
    EXPECT_TRUE(c.Within(kTolerance)) << frame << ": " << c;
  }
}

// The comparison is only worth its tolerance if it tells these faults apart.
void ExpectTheFaultsRejected() {
  for (size_t run : {RUN_MIRROR_T, RUN_NO_TERRAIN}) {
    for (const char* frame : kFrames) {
      const Picture gl = BothBuilds::FrameOf(RUN_GL, frame);
      const Picture faulty = BothBuilds::FrameOf(run, frame);
      if (!gl.Valid() || !faulty.Valid()) continue;
      const std::string name = std::string("both-") + frame + "-" + kRuns[run].folder;
      screen_pictures::KeepPicture(name, faulty);
      const Comparison c = Compare(gl, faulty);
      std::printf("%s %s: %s\n", kRuns[run].folder, frame, ::testing::PrintToString(c).c_str());
      EXPECT_FALSE(c.Within(kTolerance)) << kRuns[run].folder << " " << frame << ": " << c;
    }
  }
}

// One test, so that ctest starts the four harness runs once.
TEST_F(BothBuilds, OneRaceDrawnAlikeByBothProgramsAndTheComparisonRejectsFaults) {
  for (size_t run = 0; run < std::size(kRuns); ++run) {
    ASSERT_EQ(exitCodes_.at(run), 0) << kRuns[run].folder << ":\n"
                                     << ReadText(root_ / kRuns[run].folder / "log.txt");
  }
  {
    SCOPED_TRACE("the same path");
    ExpectTheSamePath();
  }
  {
    SCOPED_TRACE("the frames alike");
    ExpectFramesWithinTheTolerance();
  }
  {
    SCOPED_TRACE("the faults rejected");
    ExpectTheFaultsRejected();
  }
}

}  // namespace
