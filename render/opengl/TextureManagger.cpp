#include "render/opengl/TextureManagger.h"

#include <GL/glu.h>

#include <cstring>
#include <new>

#include "core/Bytes.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "render/opengl/Opengl.h"

TextureManagger* gTextureManagger = nullptr;
int gHalveNextTexture = 0;  // only the Glide build halves textures

namespace {

const char kLoadFailed[] = "loadtexture - Could not load texture.";
const char kJustLoadFailed[] = "justload - Could not load texture.";
const char kLoadToIdFailed[] = " loadtoid - Could not load texture.";

bool ValidIndex(int index) { return index >= 0 && index < MAX_TEXTURES; }

bool ValidSize(int width, int height) {
  return width > 0 && width <= BIG_TGA_MAX_SIDE && height > 0 && height <= BIG_TGA_MAX_SIDE;
}

// The word number of a 16-bit texel offset, when it lies inside the image.
bool TexelWord(const TexImage& image, int offset, int* word) {
  if (offset < 0) return false;
  *word = offset >> 1;
  return *word < image.width * image.height;
}

}  // namespace

// ---------------------------------------------------------------------------
// ImageCache

TexImage* ImageCache::Find(int id) {
  return id >= 0 && id < used ? &slots[id] : nullptr;
}

TexImage* ImageCache::FirstFree() {
  for (int i = 0; i < MAX_IMAGES; ++i) {
    if (slots[i].pixels == nullptr) {
      slots[i].id = i;
      return &slots[i];
    }
  }
  return nullptr;
}

bool ImageCache::Store(TexImage* slot, TexImage* image) {
  if (image->bits == 24) {
    const int count = image->width * image->height;
    uint8_t* wide = new (std::nothrow) uint8_t[static_cast<size_t>(count) * 4];
    if (wide == nullptr) return false;
    const uint8_t* in = image->pixels.get();
    for (int i = 0; i < count; ++i) {
      std::memcpy(wide + i * 4, in + i * 3, 3);
      wide[i * 4 + 3] = 255;
    }
    image->pixels.reset(wide);
    image->bits = 32;
  }
  slot->width = image->width;
  slot->height = image->height;
  slot->bits = 32;
  slot->pixels = std::move(image->pixels);
  CopyName(slot->name, image->name);
  if (slot->id >= used) used = slot->id + 1;
  return true;
}

void ImageCache::FreeAll() {
  for (TexImage& slot : slots) slot = TexImage();
  used = 0;
}

// ---------------------------------------------------------------------------
// TextureManagger

TextureManagger::TextureManagger()
    : mipMagFilter(GL_LINEAR),
      mipMinFilter(GL_LINEAR_MIPMAP_NEAREST),
      plainFilter(GL_LINEAR),
      wrap(GL_CLAMP_TO_EDGE) {}

TextureManagger::~TextureManagger() = default;

bool TextureManagger::Bind(int index) const {
  if (!ValidIndex(index) || names[index] == 0) return false;
  glBindTexture(GL_TEXTURE_2D, names[index]);
  return true;
}

void TextureManagger::SetDisplay(uint8_t menu, GLint wrapMode, GLint magFilter,
                                 GLint minFilter) {
  menuMode = menu;
  wrap = wrapMode;
  mipMagFilter = magFilter;
  mipMinFilter = minFilter;
}

bool TextureManagger::NewName(int index) {
  if (names[index] != 0) glDeleteTextures(1, &names[index]);
  names[index] = 0;
  glGenTextures(1, &names[index]);
  return names[index] != 0;
}

void TextureManagger::SetParameters(GLint magFilter, GLint minFilter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  // Anisotropy only for textures with mipmaps: a texture without them is
  // filtered from its one level, and the software renderer's anisotropic
  // path takes seconds a frame on such textures (the car's, the HUD's).
  const bool mipmapped = minFilter != GL_LINEAR && minFilter != GL_NEAREST;
  if (gHasAnisotropic && mipmapped) {
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, TEXTURE_ANISOTROPY);
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Rows of RGB images are not padded to 4 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

void TextureManagger::UploadPlain(int index, int width, int height, GLenum format,
                                  GLint internalFormat, GLint magFilter, GLint minFilter,
                                  const void* pixels) {
  glBindTexture(GL_TEXTURE_2D, names[index]);
  SetParameters(magFilter, minFilter);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
               pixels);
}

void TextureManagger::UploadMipmapped(int index, int width, int height, GLenum format,
                                      GLint internalFormat, const void* pixels) {
  glBindTexture(GL_TEXTURE_2D, names[index]);
  SetParameters(mipMagFilter, mipMinFilter);
  gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, width, height, format, GL_UNSIGNED_BYTE,
                    pixels);
}

void TextureManagger::UploadImageOf(int index, const TexImage& image, bool mipmapped) {
  const bool alpha = image.bits == 32;
  const GLenum format = alpha ? GL_RGBA : GL_RGB;
  const GLint internalFormat = alpha ? GL_RGBA8 : GL_RGB;
  if (mipmapped) {
    UploadMipmapped(index, image.width, image.height, format, internalFormat,
                    image.pixels.get());
  } else {
    UploadPlain(index, image.width, image.height, format, internalFormat, plainFilter,
                plainFilter, image.pixels.get());
  }
}

int TextureManagger::LoadTexture(const char* path) {
  TexImage image;
  if (textureCount >= MAX_TEXTURES || !ReadImage(path, &image) || !NewName(textureCount)) {
    FatalError(kLoadFailed);
    return 0;
  }
  // Every file under the car folders is drawn without mipmaps.
  UploadImageOf(textureCount, image, std::strstr(path, "car") == nullptr);
  ++textureCount;
  return 1;
}

uint8_t TextureManagger::ReloadTexture(const char* path, int index) {
  if (!ValidIndex(index)) {
    LogPrint("ReloadTexture: index %d refused\n", index);
    return 0;
  }
  TexImage image;
  if (!ReadImage(path, &image) || !NewName(index)) {
    FatalError(kLoadFailed);
    return 0;
  }
  UploadImageOf(index, image, false);
  return 1;
}

uint8_t TextureManagger::LoadImage(const char* path) {
  TexImage* slot = images.FirstFree();
  TexImage image;
  if (slot == nullptr || !ReadImage(path, &image) || !images.Store(slot, &image)) {
    FatalError(kLoadFailed);
    FatalError(kJustLoadFailed);
    return 0;
  }
  ++imageCount;
  return 1;
}

uint8_t TextureManagger::LoadImageToId(const char* path, int id) {
  TexImage* slot = images.Find(id);
  TexImage image;
  if (slot != nullptr) slot->pixels.reset();
  if (slot == nullptr || !ReadTexFile(path, &image) || !images.Store(slot, &image)) {
    FatalError(kLoadToIdFailed);
    return 0;
  }
  return 1;
}

void TextureManagger::UploadImage(int id, int texture) {
  const TexImage* image = images.Find(id);
  if (image == nullptr || image->pixels == nullptr) return;
  if (!ValidIndex(texture) || names[texture] == 0) return;
  // The contents go into new storage under a new name. The driver may still
  // hold the old contents for drawing it has queued (the car's shadow,
  // uploaded every frame, was drawn in the previous frame), and writing over
  // them makes it finish all drawing queued so far before the upload returns.
  if (!NewName(texture)) return;
  UploadImageOf(texture, *image, false);
}

void* TextureManagger::GetImagePixels(int id) {
  const TexImage* image = images.Find(id);
  return image != nullptr ? image->pixels.get() : nullptr;
}

void TextureManagger::SetImagePixel(int id, int offset, uint32_t texel) {
  TexImage* image = images.Find(id);
  int word = 0;
  if (image == nullptr || image->pixels == nullptr || !TexelWord(*image, offset, &word)) return;
  uint8_t* p = image->pixels.get() + word * 4;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(texel >> (8 * i));
}

uint32_t TextureManagger::GetImagePixel(int id, int offset) {
  const TexImage* image = images.Find(id);
  int word = 0;
  if (image == nullptr || image->pixels == nullptr || !TexelWord(*image, offset, &word)) return 0;
  const uint8_t* p = image->pixels.get() + word * 4;
  return ReadLe32(p);
}

int TextureManagger::GetImageSize(int id, int* width, int* height) {
  const TexImage* image = images.Find(id);
  const bool held = image != nullptr && image->pixels != nullptr;
  *width = held ? image->width : 0;
  *height = held ? image->height : 0;
  return held ? 1 : 0;
}

int TextureManagger::CreateTexture(const void* pixels, int width, int height) {
  if (pixels == nullptr || !ValidSize(width, height) || textureCount >= MAX_TEXTURES ||
      !NewName(textureCount)) {
    return -1;
  }
  UploadPlain(textureCount, width, height, GL_RGBA, GL_RGBA8, plainFilter, plainFilter, pixels);
  ++textureCount;
  glFinish();
  glFlush();
  return textureCount - 1;
}

void TextureManagger::UpdateTexture(const void* pixels, int index, int width, int height) {
  if (pixels == nullptr || !ValidSize(width, height) || !ValidIndex(index) || names[index] == 0) {
    return;
  }
  UploadPlain(index, width, height, GL_RGBA, GL_RGBA8, plainFilter, plainFilter, pixels);
  glFinish();
  glFlush();
}

void TextureManagger::FreeAll() {
  images.FreeAll();
  for (GLuint& name : names) {
    if (name != 0) glDeleteTextures(1, &name);
    name = 0;
  }
  textureCount = 0;
  imageCount = 0;
}
