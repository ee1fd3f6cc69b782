// The real game window under X (Xvfb in CI).

#include <gtest/gtest.h>

#include "Doubles.h"
#include "core/Main.h"

namespace {

TEST(GameWindowTest, OpensAt640x480TitledGrolvaneAndClosesOnPurposeWithoutQuitting) {
  doubles::Reset();
  PlatformSetWindowProc(WindowProc);
  ASSERT_TRUE(PlatformInitVideo()) << "needs an X display";
  ASSERT_EQ(CreateGameWindow(640, 480), 1);
  ASSERT_NE(gHwnd, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(PlatformGetWindowTitle(gHwnd), "Grolvane");

  // The display-mode change path: destroy on purpose, create again.
  EXPECT_TRUE(DestroyGameWindow());
  EXPECT_EQ(gHwnd, nullptr);
  Message msg;
  bool quit = false;
  while (PeekMessage(&msg)) quit = quit || msg.message == WM_QUIT;
  EXPECT_FALSE(quit);

  ASSERT_EQ(CreateGameWindow(800, 600), 1);
  ASSERT_TRUE(PlatformGetWindowSize(gHwnd, &width, &height));
  EXPECT_EQ(width, 800);
  // Destroyed without announcement (the window manager closed it): quit.
  PlatformDestroyWindow(gHwnd);
  EXPECT_EQ(gHwnd, nullptr);
  quit = false;
  while (PeekMessage(&msg)) quit = quit || msg.message == WM_QUIT;
  EXPECT_TRUE(quit);
  PlatformShutdownVideo();
}

}  // namespace
