#include "gendata/TexWriter.h"

#include "gendata/Writer.h"

namespace {

bool PowerOfTwo(int n) { return n >= 1 && n <= 256 && (n & (n - 1)) == 0; }

// The Glide 2 level-of-detail code of a longer side: 256 -> 0 .. 1 -> 8.
int LodOf(int longerSide) {
  int lod = 0;
  while ((256 >> lod) > longerSide) ++lod;
  return lod;
}

// The Glide 2 aspect code: 0 = 8:1 (wide) .. 3 = 1:1 .. 6 = 1:8 (tall);
// -1 when the sides differ by more than 8 times.
int AspectOf(int width, int height) {
  for (int code = 0; code <= 6; ++code) {
    const int shift = 3 - code;
    const bool match = shift >= 0 ? width == height << shift : height == width << -shift;
    if (match) return code;
  }
  return -1;
}

// The next smaller level: each texel the average of the (up to) 2 x 2 above it.
TexPixels HalfSize(const TexPixels& image) {
  TexPixels half;
  half.width = image.width > 1 ? image.width / 2 : 1;
  half.height = image.height > 1 ? image.height / 2 : 1;
  half.rgba.resize(size_t(half.width) * half.height * 4);
  const int stepX = image.width > 1 ? 2 : 1;
  const int stepY = image.height > 1 ? 2 : 1;
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < stepY; ++dy) {
          for (int dx = 0; dx < stepX; ++dx) {
            sum += image.rgba[(size_t(y * stepY + dy) * image.width + x * stepX + dx) * 4 + c];
          }
        }
        const int count = stepX * stepY;
        half.rgba[(size_t(y) * half.width + x) * 4 + c] = uint8_t((sum + count / 2) / count);
      }
    }
  }
  return half;
}

void WriteTexel(ByteWriter& out, const uint8_t* p, int32_t format) {
  const unsigned r = p[0], g = p[1], b = p[2], a = p[3];
  switch (format) {
    case TEXW_ALPHA_8:
      out.U8(uint8_t(a));
      break;
    case TEXW_RGB_565:
      out.U16(uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
      break;
    case TEXW_ARGB_8332:
      out.U16(uint16_t(a << 8 | (r >> 5) << 5 | (g >> 5) << 2 | b >> 6));
      break;
    case TEXW_ARGB_4444:
      out.U16(uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4));
      break;
    default:  // TEXW_ARGB_1555
      out.U16(uint16_t((a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3));
      break;
  }
}

void WriteLevel(ByteWriter& out, const TexPixels& level, int32_t format) {
  for (size_t i = 0; i < level.rgba.size(); i += 4) WriteTexel(out, &level.rgba[i], format);
}

}  // namespace

std::vector<uint8_t> EncodeTex(const TexPixels& image, int32_t format) {
  const int aspect = AspectOf(image.width, image.height);
  const bool knownFormat = format == TEXW_ALPHA_8 || format == TEXW_ARGB_8332 || format == TEXW_RGB_565 ||
                          format == TEXW_ARGB_1555 || format == TEXW_ARGB_4444;
  if (!PowerOfTwo(image.width) || !PowerOfTwo(image.height) || aspect < 0 || !knownFormat ||
      image.rgba.size() != size_t(image.width) * image.height * 4) {
    return {};
  }
  const int largeLod = LodOf(image.width > image.height ? image.width : image.height);
  ByteWriter chain;
  TexPixels level = image;
  for (int lod = largeLod; lod <= 8; ++lod) {
    WriteLevel(chain, level, format);
    level = HalfSize(level);
  }
  ByteWriter file;
  file.I32(8);
  file.I32(largeLod);
  file.I32(aspect);
  file.I32(format);
  file.I32(int32_t(chain.Size()));
  file.Bytes(chain.Data().data(), chain.Size());
  return file.Data();
}
