// glWindowPos places images in window coordinates whatever the matrices hold.
#define GL_GLEXT_PROTOTYPES 1
#include "render/opengl/Picture.h"

#include <GL/gl.h>

#include <cstring>
#include <memory>
#include <new>

#include "core/Files.h"

namespace {

// Draws at the window's lower left corner with texturing, fog, depth test,
// alpha test and blending off, then puts those switches back.
void DrawPixelsAtCorner(const uint8_t* rgb, int width, int height, float zoomX, float zoomY) {
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glWindowPos2i(0, 0);
  glPixelZoom(zoomX, zoomY);
  glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  glFlush();
  glFinish();
  glPixelZoom(1.0f, 1.0f);
  glPopAttrib();
}

}  // namespace

void ShowPictureFile(const char* path, float zoomX, float zoomY) {
  std::unique_ptr<uint8_t[]> file(new (std::nothrow) uint8_t[RAW_PICTURE_BYTES]);
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[RAW_PICTURE_BYTES]);
  if (file == nullptr || rows == nullptr || !ReadRawPicture(path, file.get())) return;
  // The file's top row first; OpenGL draws images from the bottom up.
  const size_t rowBytes = RAW_PICTURE_WIDTH * 3;
  for (int row = 0; row < RAW_PICTURE_HEIGHT; ++row) {
    std::memcpy(rows.get() + row * rowBytes,
                file.get() + (RAW_PICTURE_HEIGHT - 1 - row) * rowBytes, rowBytes);
  }
  DrawPixelsAtCorner(rows.get(), RAW_PICTURE_WIDTH, RAW_PICTURE_HEIGHT, zoomX, zoomY);
}

void DrawRgbImage(const uint8_t* rgb, int width, int height, float zoomX, float zoomY) {
  DrawPixelsAtCorner(rgb, width, height, zoomX, zoomY);
}
