// A small window with an OpenGL context of the test suite's own, made once
// for the suite, for tests that drive the texture manager or the batcher
// without starting the Rasteriser. Each test asserts the context exists.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/GLContext.h"
#include "platform/Platform.h"
#include "render/opengl/TextureManagger.h"

namespace gl_test {

// The RGBA texels of the largest level the texture of the index holds;
// empty when the index holds no texture.
inline std::vector<uint8_t> TexelsOf(int index) {
  if (gTextureManagger == nullptr || !gTextureManagger->Bind(index)) return {};
  GLint width = 0, height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  std::vector<uint8_t> texels(size_t(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

class ContextSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PlatformInitVideo()) return;
    PlatformSetGLAttributes(32);
    window_ = PlatformCreateWindow("tests", 64, 64);
    if (window_ != nullptr) context_ = PlatformCreateGLContext(window_);
  }
  static void TearDownTestSuite() {
    PlatformDestroyGLContext(context_);
    context_ = nullptr;
    if (window_ != nullptr) PlatformDestroyWindow(window_);
    window_ = nullptr;
    PlatformShutdownVideo();
  }
  void SetUp() override { ASSERT_NE(context_, nullptr) << "no OpenGL context"; }

  static inline WindowHandle window_ = nullptr;
  static inline GLContextHandle context_ = nullptr;
};

}  // namespace gl_test
