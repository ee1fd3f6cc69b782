// The five textures each build reads under its own name ("gl_<name>" for
// OpenGL, "<name>" for Glide) are one picture: read back with the game's
// reader from the generated data, the Glide copy has the same size and
// colours, and its alpha turned over (255 - a) only where the Glide build
// blends by one minus source alpha (the sun and the moon).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/TexFile.h"

namespace {

struct Twin {
  const char* folder;
  const char* name;
  bool alphaInverted;
};

const Twin kTwins[] = {
    {"skydome\\", "sun.tex", true},         {"skydome\\", "moon.tex", true},
    {"textures\\", "kereknyom.tex", false}, {"effects\\txt\\", "fust.tex", false},
    {"effects\\txt\\", "viz.tex", false},   {"effects\\txt\\", "sar.tex", false},
};

TEST(BuildTwinTextures, GlideCopyIsTheSamePictureWithItsGroupsAlpha) {
  for (const Twin& twin : kTwins) {
    SCOPED_TRACE(twin.name);
    TexImage openGl, glide;
    ASSERT_EQ(ReadTexFile((std::string(twin.folder) + "gl_" + twin.name).c_str(), &openGl), 1);
    ASSERT_EQ(ReadTexFile((std::string(twin.folder) + twin.name).c_str(), &glide), 1);
    ASSERT_EQ(glide.width, openGl.width);
    ASSERT_EQ(glide.height, openGl.height);
    ASSERT_EQ(glide.bits, openGl.bits);
    const int channels = openGl.bits / 8;
    // The picture's alpha must have some shape for the check to mean anything.
    int lowestAlpha = 255, highestAlpha = 0;
    for (int i = 0; i < openGl.width * openGl.height; ++i) {
      const uint8_t* a = &openGl.pixels[size_t(i) * channels];
      const uint8_t* b = &glide.pixels[size_t(i) * channels];
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(b[c], a[c]) << "texel " << i;
      }
      if (channels < 4) continue;
      const int expected = twin.alphaInverted ? 255 - a[3] : a[3];
      ASSERT_EQ(b[3], expected) << "texel " << i;
      lowestAlpha = std::min(lowestAlpha, int(a[3]));
      highestAlpha = std::max(highestAlpha, int(a[3]));
    }
    if (channels == 4) {
      EXPECT_GT(highestAlpha - lowestAlpha, 100) << "the picture's alpha has no shape";
    }
  }
}

}  // namespace
