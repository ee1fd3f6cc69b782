// What the pixel tests of the OpenGL back end share: colours, frames read
// back from the buffer being drawn, camera-space rectangles, and a fixture
// with the game window open and the Rasteriser started.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "render/RasterVertex.h"
#include "render/Rasteriser.h"

namespace gl_test {

// A colour read back, each channel 0..255.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& other) const {
    return r == other.r && g == other.g && b == other.b;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// A frame read back with its size; pixels addressed from the top left.
struct Frame {
  int width;
  int height;
  std::vector<uint8_t> rgb;  // bottom row first

  Rgb At(int x, int yFromTop) const {
    const size_t pixel =
        (static_cast<size_t>(height - 1 - yFromTop) * static_cast<size_t>(width) + x) * 3;
    return {rgb[pixel], rgb[pixel + 1], rgb[pixel + 2]};
  }
  bool Contains(const Rgb& colour) const {
    for (size_t pixel = 0; pixel < rgb.size(); pixel += 3) {
      if (Rgb{rgb[pixel], rgb[pixel + 1], rgb[pixel + 2]} == colour) return true;
    }
    return false;
  }
};

// Sum of the three channels.
inline int Brightness(const Rgb& c) { return c.r + c.g + c.b; }

// Sum of the channels' differences.
inline int Difference(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Mean colour of the block of pixels at (left, top) from the top left, cut
// to the frame; black when nothing of it lies inside.
inline Rgb Mean(const Frame& frame, int left, int top, int width, int height) {
  long sum[3] = {0, 0, 0};
  long n = 0;
  for (int y = std::max(top, 0); y < std::min(top + height, frame.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + width, frame.width); ++x) {
      const Rgb c = frame.At(x, y);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
      ++n;
    }
  }
  if (n == 0) return {0, 0, 0};
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

// Share of the pixels of rows first..last (from the top) that differ from
// the other frame by more than `steps` (a Difference).
inline float ShareDiffering(const Frame& a, const Frame& b, int first, int last, int steps) {
  int differing = 0;
  for (int y = first; y <= last; ++y) {
    for (int x = 0; x < a.width; ++x) differing += Difference(a.At(x, y), b.At(x, y)) > steps;
  }
  return float(differing) / float((last - first + 1) * a.width);
}

// The frame being drawn at that size, kept under the name when frames are kept.
inline Frame KeepFrame(const std::string& name, int width, int height) {
  return {width, height, artifacts::KeepFrame(name, width, height)};
}

// A pixel a frame must show, addressed from the top left.
struct Pixel {
  int x;
  int yFromTop;
  Rgb colour;
};

inline void ExpectPixels(const Frame& frame, std::initializer_list<Pixel> pixels) {
  for (const Pixel& pixel : pixels) {
    EXPECT_EQ(frame.At(pixel.x, pixel.yFromTop), pixel.colour)
        << "at (" << pixel.x << ", " << pixel.yFromTop << ")";
  }
}

// A camera-space rectangle at depth z, corners drawn top left, top right,
// bottom right, bottom left; texture coordinates span the whole texture with
// v = 1 at the top.
inline void DrawRect(float left, float right, float top, float bottom, float z, Rgb colour,
                     int texture = 0, bool translucent = false) {
  RasterVertex corners[4];
  const float red = static_cast<float>(colour.r);
  const float green = static_cast<float>(colour.g);
  const float blue = static_cast<float>(colour.b);
  corners[0].Set(left, top, z, 0.0f, 1.0f, red, green, blue, 255.0f);
  corners[1].Set(right, top, z, 1.0f, 1.0f, red, green, blue, 255.0f);
  corners[2].Set(right, bottom, z, 1.0f, 0.0f, red, green, blue, 255.0f);
  corners[3].Set(left, bottom, z, 0.0f, 0.0f, red, green, blue, 255.0f);
  gRasteriser.DrawQuad(4, corners, texture, 0, translucent ? 1 : 0);
}

// The game window of 640 x 480 for the whole suite, made before the back end
// asks for its pixel format, as at program start; the Rasteriser started on
// it for each test, on a cleared GameConfig, and killed after.
// Camera at `eye` looking at `target` (draw units), up kept upward.
inline void Aim(Camera* camera, Vec3 eye, Vec3 target) {
  Vec3 forward = target;
  forward.Sub(eye);
  forward.Normalize();
  Vec3 right;
  forward.CrossTo(&right, Vec3{0, 1, 0});
  right.Normalize();
  Vec3 up;
  right.CrossTo(&up, forward);
  Matrix4 rows;
  const Vec3 axes[3] = {right, {-up.x, -up.y, -up.z}, forward};
  for (int r = 0; r < 3; ++r) {
    rows.m[4 * r] = axes[r].x, rows.m[4 * r + 1] = axes[r].y, rows.m[4 * r + 2] = axes[r].z;
  }
  camera->position = eye;
  camera->SetMatrices(Matrix4{}, rows);
}

class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PlatformSetWindowProc(WindowProc);
    ASSERT_TRUE(PlatformInitVideo()) << "needs an X display";
    ASSERT_EQ(CreateGameWindow(640, 480), 1);
  }
  // Video stays up until the process ends: closing the display unloads the
  // GL driver, and the leak check could then no longer tell the driver's own
  // allocations (made while drawing) from ours.
  static void TearDownTestSuite() {
    if (gHwnd != nullptr) DestroyGameWindow();
  }
  void SetUp() override {
    std::memset(&gGameConfig, 0, sizeof gGameConfig);
    ASSERT_EQ(gRasteriser.Start(), 1);
  }
  void TearDown() override {
    gRasteriser.Kill(1);
    gFatalPending = false;
    PlatformResetMessages();
  }
};

}  // namespace gl_test
