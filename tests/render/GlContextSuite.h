// A small window with an OpenGL context of the test suite's own, made once
// for the suite, for tests that drive the texture manager or the batcher
// without starting the Rasteriser. Each test asserts the context exists.
#pragma once

#include <gtest/gtest.h>

#include "platform/GLContext.h"
#include "platform/Platform.h"

namespace gl_test {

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
