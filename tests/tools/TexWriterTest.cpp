// The generator's .tex writer in ARGB 4444 and ARGB 8332: the file's bytes
// against bytes worked out by hand (the top bits of each channel, the
// box-averaged mip level, little-endian fields and texels), then the same
// file through the game's reader against texels worked out by hand from its
// own rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gendata/TexWriter.h"
#include "render/TexFile.h"

namespace {

// 2 x 2 texels, red, green, blue, alpha each.
TexPixels FourTexels() {
  TexPixels image;
  image.width = 2;
  image.height = 2;
  image.rgba = {0x12, 0x34, 0x56, 0x78,   // 0x7135
                0xFF, 0x0F, 0xF0, 0x10,   // 0x1F0F: low nibbles dropped
                0x80, 0x7F, 0x01, 0xFF,   // 0xF870: 0x7F and 0x01 truncated, not rounded
                0x00, 0x00, 0x00, 0x0F};  // 0x0000
  return image;
}

TEST(TexWriter, Argb4444KeepsTheTopFourBitsOfEachChannelLittleEndian) {
  const std::vector<uint8_t> expected = {
      8, 0, 0, 0,     // smallLod: one texel
      7, 0, 0, 0,     // largeLod: two texels on the longer side
      3, 0, 0, 0,     // aspect 1:1
      12, 0, 0, 0,    // ARGB 4444
      10, 0, 0, 0,    // five texels of two bytes
      0x35, 0x71, 0x0F, 0x1F, 0x70, 0xF8, 0x00, 0x00,
      // The 1 x 1 level: (sum + 2) / 4 per channel is red 100 (0x64), green
      // 49 (0x31), blue 82 (0x52), alpha 102 (0x66), so 0x6635.
      0x35, 0x66};
  EXPECT_EQ(EncodeTex(FourTexels(), TEXW_ARGB_4444), expected);
}

TEST(TexWriter, Argb4444FileReadsBackThroughTheGamesReader) {
  const std::vector<uint8_t> file = EncodeTex(FourTexels(), TEXW_ARGB_4444);
  ASSERT_FALSE(file.empty());
  TexImage image;
  ASSERT_TRUE(DecodeTexFile(file.data(), file.size(), &image));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  ASSERT_EQ(image.bits, 32);
  // The reader's rule for this format: red twice the first byte's low
  // nibble, green that byte over 8, blue twice the second byte's low nibble,
  // alpha that byte over 8.
  const uint8_t expected[16] = {10, 6,  2,  14,   // 0x35, 0x71
                                30, 1,  30, 3,    // 0x0F, 0x1F
                                0,  14, 16, 31,   // 0x70, 0xF8
                                0,  0,  0,  0};   // 0x00, 0x00
  for (int i = 0; i < 16; ++i) EXPECT_EQ(image.pixels[i], expected[i]) << "byte " << i;
}

TEST(TexWriter, Argb8332KeepsTheTopBitsOfColourAndTheWholeAlpha) {
  const std::vector<uint8_t> expected = {
      8, 0, 0, 0,     // smallLod: one texel
      7, 0, 0, 0,     // largeLod: two texels on the longer side
      3, 0, 0, 0,     // aspect 1:1
      8, 0, 0, 0,     // ARGB 8332
      10, 0, 0, 0,    // five texels of two bytes
      // Low byte red's top three bits, green's top three, blue's top two;
      // high byte the alpha as it is.
      0x05, 0x78,     // red 0, green 1, blue 1
      0xE3, 0x10,     // red 7, green 0, blue 3
      0x8C, 0xFF,     // red 4, green 3 (0x7F truncated), blue 0 (0x01)
      0x00, 0x0F,
      // The 1 x 1 level: red 100 (top three bits 3), green 49 (1), blue 82
      // (1), alpha 102 (0x66).
      0x65, 0x66};
  EXPECT_EQ(EncodeTex(FourTexels(), TEXW_ARGB_8332), expected);
}

TEST(TexWriter, Argb8332FileReadsBackThroughTheGamesReader) {
  const std::vector<uint8_t> file = EncodeTex(FourTexels(), TEXW_ARGB_8332);
  ASSERT_FALSE(file.empty());
  TexImage image;
  ASSERT_TRUE(DecodeTexFile(file.data(), file.size(), &image));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  ASSERT_EQ(image.bits, 32);
  // The reader's rule for this format: each colour's bits back at the top
  // of its byte, alpha half the high byte.
  const uint8_t expected[16] = {0,   32, 64,  60,    // 0x05, 0x78
                                224, 0,  192, 8,     // 0xE3, 0x10
                                128, 96, 0,   127,   // 0x8C, 0xFF
                                0,   0,  0,   7};    // 0x00, 0x0F
  for (int i = 0; i < 16; ++i) EXPECT_EQ(image.pixels[i], expected[i]) << "byte " << i;
}

TEST(TexWriter, SizesAndFormatsItCannotWriteGiveNoBytes) {
  TexPixels odd = FourTexels();
  odd.width = 3;
  EXPECT_TRUE(EncodeTex(odd, TEXW_ARGB_4444).empty());
  EXPECT_TRUE(EncodeTex(odd, TEXW_ARGB_8332).empty());
  EXPECT_TRUE(EncodeTex(FourTexels(), 0).empty());   // RGB 332
  EXPECT_TRUE(EncodeTex(FourTexels(), 13).empty());  // alpha and intensity 88
}

}  // namespace
