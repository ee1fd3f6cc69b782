// Our Glide's texture unit: texture memory is an address range in which each
// download is one OpenGL texture keyed by its start address. A download
// replaces every texture overlapping its range, as new texels over old ones
// would on the board; grTexSource picks a texture by its start address.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/glide/GlideTables.h"
#include "platform/glide/GlideTmu.h"

#ifndef GL_TEXTURE_MAX_LEVEL
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace {

struct TmuTexture {
  FxU32 start = 0;
  FxU32 end = 0;  // one past the last byte
  GLuint name = 0;
  GlideSampling applied;  // what the texture's parameters hold
  int levels = 1;
};

FxU32 gTmuSize = 24u << 20;
std::vector<TmuTexture> gTextures;  // by start address, not overlapping
bool gSourced = false;
FxU32 gSourceAddress = 0;
int gSourceAspect = 3;
GLuint gWhite = 0;  // for drawing with nothing sourced
// One level's texels as red, green, blue, alpha, kept between downloads so a
// texture replaced every frame (the car's shadow) needs no new buffer.
std::vector<uint8_t> gDecoded;

bool DecodedFormat(int format) {
  return format == GR_TEXFMT_ALPHA_8 || format == GR_TEXFMT_ARGB_8332 ||
         format == GR_TEXFMT_RGB_565 || format == GR_TEXFMT_ARGB_1555 ||
         format == GR_TEXFMT_ARGB_4444;
}

uint8_t Widen(unsigned value, unsigned bits) { return uint8_t(value * 255u / ((1u << bits) - 1u)); }

// One texel as red, green, blue, alpha.
void DecodeTexel(int format, const uint8_t* source, uint8_t* out) {
  unsigned texel = source[0];
  if (GlideBytesPerTexel(format) == 2) texel |= unsigned(source[1]) << 8;
  switch (format) {
    case GR_TEXFMT_ALPHA_8:
      out[0] = out[1] = out[2] = 255;
      out[3] = uint8_t(texel);
      return;
    case GR_TEXFMT_ARGB_8332:
      out[0] = Widen((texel >> 5) & 7, 3);
      out[1] = Widen((texel >> 2) & 7, 3);
      out[2] = Widen(texel & 3, 2);
      out[3] = uint8_t(texel >> 8);
      return;
    case GR_TEXFMT_RGB_565:
      out[0] = Widen(texel >> 11, 5);
      out[1] = Widen((texel >> 5) & 63, 6);
      out[2] = Widen(texel & 31, 5);
      out[3] = 255;
      return;
    case GR_TEXFMT_ARGB_1555:
      out[0] = Widen((texel >> 10) & 31, 5);
      out[1] = Widen((texel >> 5) & 31, 5);
      out[2] = Widen(texel & 31, 5);
      out[3] = (texel & 0x8000) != 0 ? 255 : 0;
      return;
    default:  // GR_TEXFMT_ARGB_4444
      out[0] = Widen((texel >> 8) & 15, 4);
      out[1] = Widen((texel >> 4) & 15, 4);
      out[2] = Widen(texel & 15, 4);
      out[3] = Widen(texel >> 12, 4);
      return;
  }
}

void DeleteOverlapping(FxU32 start, FxU32 end) {
  const auto gone = std::remove_if(gTextures.begin(), gTextures.end(), [&](const TmuTexture& texture) {
    if (texture.start >= end || texture.end <= start) return false;
    glDeleteTextures(1, &texture.name);
    return true;
  });
  gTextures.erase(gone, gTextures.end());
}

// Uploads every level of the chain, largest first, from the packed host texels.
void UploadLevels(const GrTexInfo& info) {
  const auto* source = static_cast<const uint8_t*>(info.data);
  std::vector<uint8_t>& rgba = gDecoded;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int lod = info.largeLod; lod <= info.smallLod; ++lod) {
    int width = 0, height = 0;
    GlideLevelSize(lod, info.aspectRatio, &width, &height);
    const size_t texels = size_t(width) * height;
    rgba.assign(texels * 4, 255);
    if (source != nullptr && DecodedFormat(info.format)) {
      for (size_t i = 0; i < texels; ++i) {
        DecodeTexel(info.format, source + i * GlideBytesPerTexel(info.format), &rgba[i * 4]);
      }
    }
    if (source != nullptr) source += texels * GlideBytesPerTexel(info.format);
    glTexImage2D(GL_TEXTURE_2D, lod - info.largeLod, GL_RGBA8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
  }
}

GLint WrapMode(int clamp) { return clamp != 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

void ApplySampling(TmuTexture* texture, const GlideSampling& sampling, bool force) {
  if (!force && sampling == texture->applied) return;
  const bool mip = sampling.mipmap != 0 && texture->levels > 1;
  GLint minFilter = sampling.minFilter != 0 ? GL_LINEAR : GL_NEAREST;
  if (mip) minFilter = sampling.minFilter != 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.magFilter != 0 ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(sampling.clampS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(sampling.clampT));
  texture->applied = sampling;
}

void BindWhite() {
  if (gWhite == 0) {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gWhite);
    glBindTexture(GL_TEXTURE_2D, gWhite);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  }
  glBindTexture(GL_TEXTURE_2D, gWhite);
}

}  // namespace

void GlideLogOnce(const char* what) {
  static std::set<std::string> logged;
  if (logged.insert(what).second) std::fprintf(stderr, "Glide: %s\n", what);
}

void GlideTmuSetSize(FxU32 bytes) { gTmuSize = bytes; }

void GlideTmuReset() {
  for (const TmuTexture& texture : gTextures) glDeleteTextures(1, &texture.name);
  gTextures.clear();
  if (gWhite != 0) glDeleteTextures(1, &gWhite);
  gWhite = 0;
  gSourced = false;
}

void GlideTmuBindSource(const GlideSampling& sampling, float* sRange, float* tRange) {
  const int aspect = gSourced ? gSourceAspect : 3;
  *sRange = aspect <= 3 ? 256.0f : float(256 >> (aspect - 3));
  *tRange = aspect >= 3 ? 256.0f : float(256 >> (3 - aspect));
  for (TmuTexture& texture : gTextures) {
    if (gSourced && texture.start == gSourceAddress) {
      glBindTexture(GL_TEXTURE_2D, texture.name);
      ApplySampling(&texture, sampling, false);
      return;
    }
  }
  BindWhite();
}

FxU32 grTexMinAddress(GrChipID_t) { return 0; }

FxU32 grTexMaxAddress(GrChipID_t) { return gTmuSize; }

void grTexDownloadMipMap(GrChipID_t, FxU32 startAddress, FxU32 evenOdd, const GrTexInfo* info) {
  if (!GlideValidInfo(info)) {
    GlideLogOnce("texture download with bad codes");
    return;
  }
  if (!DecodedFormat(info->format)) GlideLogOnce("texture format not decoded: drawn white");
  const FxU32 bytes = grTexTextureMemRequired(evenOdd, info);
  if (startAddress > gTmuSize || bytes > gTmuSize - startAddress) {
    GlideLogOnce("texture download beyond texture memory");
    return;
  }
  GlideDrawWaiting();
  DeleteOverlapping(startAddress, startAddress + bytes);
  TmuTexture texture;
  texture.start = startAddress;
  texture.end = startAddress + bytes;
  texture.levels = info->smallLod - info->largeLod + 1;
  glGenTextures(1, &texture.name);
  glBindTexture(GL_TEXTURE_2D, texture.name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture.levels - 1);
  UploadLevels(*info);
  ApplySampling(&texture, GlideSampling{}, true);
  const auto at = std::lower_bound(gTextures.begin(), gTextures.end(), startAddress,
                                   [](const TmuTexture& t, FxU32 start) { return t.start < start; });
  gTextures.insert(at, texture);
}

void grTexSource(GrChipID_t, FxU32 startAddress, FxU32, const GrTexInfo* info) {
  const int aspect = GlideValidInfo(info) ? info->aspectRatio : 3;
  if (gSourced && startAddress == gSourceAddress && aspect == gSourceAspect) return;
  GlideDrawWaiting();
  gSourced = true;
  gSourceAddress = startAddress;
  gSourceAspect = aspect;
}
