// The movie player on hand-built AVI files, with a recording screen and a
// scripted clock: each frame is shown when its time has come, a key ends
// the movie only when allowed, and anything but an uncompressed AVI is
// refused with "Open AVI".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/MoviePlayer.h"
#include "core/Input.h"
#include "core/ScriptedInput.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

void Put32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}
std::string Chunk(const char* id, const std::string& body) {
  std::string out(id, 4);
  Put32(&out, static_cast<uint32_t>(body.size()));
  out += body;
  if (body.size() % 2 != 0) out.push_back('\0');
  return out;
}
std::string List(const char* type, const std::string& body) {
  return Chunk("LIST", std::string(type, 4) + body);
}

// A 2 x 2 movie at 10 frames a second whose frame n is one flat colour:
// blue, green, red (BGR bytes as the file stores them).
std::string Avi(int frames, uint32_t compression = 0, int bits = 24) {
  std::string avih(56, '\0'), strh(56, '\0'), strf(40, '\0');
  avih[0] = static_cast<char>(0xA0);  // 100000 microseconds
  avih[1] = static_cast<char>(0x86);
  avih[2] = 0x01;
  std::memcpy(&strh[0], "vids", 4);
  strh[20] = 1;   // scale
  strh[24] = 10;  // rate
  strf[0] = 40;
  strf[4] = 2;  // width
  strf[8] = 2;  // height, bottom row first
  strf[12] = 1;
  strf[14] = static_cast<char>(bits);
  std::memcpy(&strf[16], &compression, 4);
  const int rowBytes = ((2 * bits / 8) + 3) & ~3;
  std::string movi;
  const unsigned char colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int f = 0; f < frames; ++f) {
    std::string pixels(static_cast<size_t>(rowBytes) * 2, '\0');
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        std::memcpy(&pixels[static_cast<size_t>(y * rowBytes + x * bits / 8)], colours[f % 3], 3);
      }
    }
    movi += Chunk("00db", pixels);
  }
  const std::string body =
      List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf))) +
      List("movi", movi);
  std::string riff = "RIFF";
  Put32(&riff, static_cast<uint32_t>(4 + body.size()));
  return riff + "AVI " + body;
}

uint32_t gNow = 1000;
uint32_t ScriptedTicks() { return gNow += 7; }  // every look at the clock takes 7 ms

struct Shown {
  uint32_t tick;
  uint8_t r, g, b;
};

class RecordingScreen final : public MovieScreen {
 public:
  bool ready = true;
  std::vector<Shown> shown;
  std::function<void()> afterFrame;
  bool Ready() override { return ready; }
  void ShowFrame(const uint8_t* rgb, int width, int height) override {
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    shown.push_back({gNow, rgb[0], rgb[1], rgb[2]});
    if (afterFrame) afterFrame();
  }
};

class MoviePlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000;
    PlatformSetTickSource(ScriptedTicks);
    SetMovieScreen(&screen_);
    gInputManagger = InputManagger();
    gInputManagger.Init();
    folder_.Write("Movies/intro.avi", Avi(3));
    folder_.Write("Movies/mjpeg.avi", Avi(3, 0x47504A4D));  // "MJPG"
    folder_.Write("Movies/sixteen.avi", Avi(3, 0, 16));
    folder_.Write("Movies/empty.avi", Avi(0));
    folder_.Write("Movies/text.avi", "not a movie at all");
  }
  void TearDown() override {
    SetMovieScreen(nullptr);
    PlatformSetTickSource(nullptr);
    gInputManagger.Release();
  }

  scripted::ScriptedSource devices_;
  TempFolder folder_{"movie", TempFolder::ENTER};
  RecordingScreen screen_;
};

TEST_F(MoviePlayerTest, EachFrameIsShownWhenItsTimeHasComeThenTheMovieEnds) {
  const uint32_t start = gNow;
  EXPECT_TRUE(PlayMovie("Movies\\intro.avi", false));
  ASSERT_EQ(screen_.shown.size(), 3u);
  const uint8_t rgb[3][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(screen_.shown[f].r, rgb[f][0]) << f;
    EXPECT_EQ(screen_.shown[f].g, rgb[f][1]) << f;
    EXPECT_EQ(screen_.shown[f].b, rgb[f][2]) << f;
    // Shown within one clock step of its time.
    EXPECT_GE(screen_.shown[f].tick - start, 100u * f);
    EXPECT_LT(screen_.shown[f].tick - start, 100u * f + 15u);
  }
  EXPECT_GE(gNow - start, 300u);
  EXPECT_LT(gNow - start, 315u);
}

TEST_F(MoviePlayerTest, AKeyEndsTheMovieOnlyWhenAllowed) {
  for (bool skippable : {true, false}) {
    screen_.shown.clear();
    devices_.keyboard.Hold({});
    screen_.afterFrame = [&] {
      if (screen_.shown.size() == 2) devices_.keyboard.Hold({57});  // space after frame 1
    };
    EXPECT_TRUE(PlayMovie("Movies\\intro.avi", skippable));
    EXPECT_EQ(screen_.shown.size(), skippable ? 2u : 3u);
  }
}

TEST_F(MoviePlayerTest, AnythingButAnUncompressedAviIsRefused) {
  for (const char* path : {"Movies\\absent.avi", "Movies\\mjpeg.avi", "Movies\\sixteen.avi",
                           "Movies\\empty.avi", "Movies\\text.avi"}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PlayMovie(path, true)) << path;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: Open AVI"), std::string::npos)
        << path;
  }
  EXPECT_TRUE(screen_.shown.empty());
}

TEST_F(MoviePlayerTest, WithoutADisplayTheBoxSaysMovieWindow) {
  screen_.ready = false;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PlayMovie("Movies\\intro.avi", true));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: Movie Window"), std::string::npos);
}

}  // namespace
