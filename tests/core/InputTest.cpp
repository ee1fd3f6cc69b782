// Keyboard and mouse of InputManagger against scripted devices: which key a
// poll reports, the pointer's clamping and the mouse flags.
#include <gtest/gtest.h>

#include <vector>

#include "ScriptedInput.h"
#include "core/Input.h"
#include "core/Joystick.h"

namespace {

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    gInputManagger = InputManagger();
    gInputManagger.Init();
  }
  void TearDown() override { gInputManagger.Release(); }

  scripted::ScriptedSource devices_;
};

struct KeyFrame {
  std::vector<int> held;  // scan codes down in this frame
  int reported;           // what PollKey returns
};

TEST_F(InputTest, PollKeyReportsTheLowestKeyOnceWhenItChanges) {
  const KeyFrame frames[] = {
      {{}, KEY_NONE},
      {{203}, 203},            // Left pressed
      {{203}, KEY_NONE},       // held: nothing more
      {{203, 205}, KEY_NONE},  // Right as well: Left is still the lowest
      {{205}, 205},            // Left released: Right is reported then
      {{}, KEY_NONE},
      {{203}, 203},  // released keys are armed again
      {{}, KEY_NONE},
      {{30, 16}, 16},  // two keys at once: the lower one
      {{30}, 30},
      {{30}, KEY_NONE},
  };
  for (size_t i = 0; i < std::size(frames); ++i) {
    std::vector<int> held = frames[i].held;
    devices_.keyboard.Hold({});
    for (int code : held) devices_.keyboard.state[code] = KEY_DOWN_BIT;
    EXPECT_EQ(gInputManagger.PollKey(), frames[i].reported) << "frame " << i;
  }
}

TEST_F(InputTest, PollKeyRefreshesTheStateThatHeldKeysAreReadFrom) {
  devices_.keyboard.Hold({57, 200});
  gInputManagger.PollKey();
  EXPECT_TRUE(gInputManagger.KeyHeld(57));
  EXPECT_TRUE(gInputManagger.KeyHeld(200));
  EXPECT_FALSE(gInputManagger.KeyHeld(203));
  EXPECT_FALSE(gInputManagger.KeyHeld(-1));
  EXPECT_FALSE(gInputManagger.KeyHeld(256));
}

TEST_F(InputTest, KeyboardWithoutFocusReportsNothingHoldsNothingAndIsAcquiredAgain) {
  devices_.keyboard.Hold({203});
  EXPECT_EQ(gInputManagger.PollKey(), 203);
  devices_.keyboard.acquired = false;
  const int acquiresBefore = devices_.keyboard.acquireCalls;
  EXPECT_EQ(gInputManagger.PollKey(), KEY_NONE);
  EXPECT_EQ(devices_.keyboard.acquireCalls, acquiresBefore + 1);
  EXPECT_FALSE(gInputManagger.KeyHeld(203));
  // Focus back with the key still down: it was reported already.
  devices_.keyboard.acquired = true;
  EXPECT_EQ(gInputManagger.PollKey(), KEY_NONE);
  EXPECT_TRUE(gInputManagger.KeyHeld(203));
}

TEST_F(InputTest, KeyHeldWhileTheDevicesAreMadeAgainIsNotPressedAgain) {
  devices_.keyboard.Hold({28});
  ASSERT_EQ(gInputManagger.PollKey(), 28);
  // The window made again for another display size, Enter still down.
  gInputManagger.Release();
  gInputManagger.Init();
  EXPECT_EQ(gInputManagger.PollKey(), KEY_NONE);
  EXPECT_TRUE(gInputManagger.KeyHeld(28));
  devices_.keyboard.Hold({});
  EXPECT_EQ(gInputManagger.PollKey(), KEY_NONE);
  devices_.keyboard.Hold({28});
  EXPECT_EQ(gInputManagger.PollKey(), 28);
}

TEST_F(InputTest, InitPlacesThePointerAndArmsTheFirstKey) {
  EXPECT_EQ(gInputManagger.mouseX, -6);
  EXPECT_EQ(gInputManagger.mouseY, -11);
  EXPECT_EQ(gInputManagger.lastX, -6);
  EXPECT_EQ(gInputManagger.lastY, -11);
  EXPECT_EQ(gInputManagger.lastPolledKey, 0);
}

TEST(InputWithoutDevices, MissingDevicesReportNothing) {
  scripted::ScriptedSource devices;
  devices.hasKeyboard = false;
  devices.hasMouse = false;
  gInputManagger = InputManagger();
  gInputManagger.Init();  // each missing device is reported and skipped
  EXPECT_EQ(gInputManagger.PollKey(), KEY_NONE);
  gInputManagger.UpdateMouse();
  EXPECT_EQ(gInputManagger.mouseX, -6);
  EXPECT_EQ(gInputManagger.ReadKeyboard(), 0);
  gInputManagger.Release();
}

TEST_F(InputTest, PointerSticksAtTheLimitsAndMovesBackFromThem) {
  gInputManagger.limitX = 100.7f;
  gInputManagger.limitY = 50.0f;
  const struct {
    int dx, dy;
    int32_t x, y;
  } moves[] = {
      {206, -100, 100, -50},  // past both limits: the integer parts
      {-30, 0, 70, -50},      // back from the limit
      {-500, 120, -100, 50},
      {10, -10, -90, 40},
  };
  for (const auto& move : moves) {
    devices_.mouse.Move(move.dx, move.dy);
    gInputManagger.PollMouse();
    EXPECT_EQ(gInputManagger.mouseX, move.x);
    EXPECT_EQ(gInputManagger.mouseY, move.y);
  }
}

TEST_F(InputTest, AFreePointerIsFollowedWhereverItIsAndMotionIsNotAdded) {
  // The menus' area: 640 x 480 around the centre.
  gInputManagger.limitX = 320.0f;
  gInputManagger.limitY = 240.0f;
  const struct {
    float shareX, shareY;
    int dx, dy;  // motion the same read reports, which the pointer ignores
    int32_t x, y;
  } reads[] = {
      {0.5f, 0.5f, 0, 0, 0, 0},
      {0.75f, 0.25f, 7, 7, 160, -120},
      {0.0f, 1.0f, -3, 0, -320, 240},      // the window's edges are the area's
      {0.75f, 0.25f, 0, 0, 160, -120},     // a jump back, as a tablet makes
      {1.5f, -0.5f, 0, 0, 320, -240},      // outside the window: at the limits
  };
  for (const auto& read : reads) {
    devices_.mouse.PointAt(read.shareX, read.shareY);
    devices_.mouse.Move(read.dx, read.dy);
    gInputManagger.UpdateMouse();
    EXPECT_EQ(gInputManagger.mouseX, read.x) << read.shareX;
    EXPECT_EQ(gInputManagger.mouseY, read.y) << read.shareY;
  }
  // A captured mouse moves the pointer by its motion from where it was.
  devices_.mouse.pointerFree = false;
  devices_.mouse.Move(-10, 5);
  gInputManagger.UpdateMouse();
  EXPECT_EQ(gInputManagger.mouseX, 310);
  EXPECT_EQ(gInputManagger.mouseY, -235);
}

TEST_F(InputTest, PressEdgeOnlyOnThePollTheButtonWentDown) {
  const struct {
    bool down;
    int edge;
  } polls[] = {{true, 1}, {true, 0}, {true, 0}, {false, 0}, {true, 1}, {false, 0}};
  for (size_t i = 0; i < std::size(polls); ++i) {
    devices_.mouse.Left(polls[i].down);
    gInputManagger.PollMouse();
    EXPECT_EQ(gInputManagger.pressEdge, polls[i].edge) << "poll " << i;
    EXPECT_EQ(gInputManagger.buttonDown, polls[i].down ? 1 : 0) << "poll " << i;
  }
}

TEST_F(InputTest, UpdateMouseSetsChangedAndClickedFlags) {
  gInputManagger.limitX = 320.0f;
  gInputManagger.limitY = 240.0f;
  const struct {
    int dx;
    bool down;
    int changed;
    int clicked;  // as left by the update, never cleared here
  } updates[] = {
      {0, false, 0, 0},                   // nothing moved since Init
      {5, false, 1, 0},                   // moved
      {0, false, 0, 0}, {0, true, 1, 1},  // new press
      {0, true, 1, 1},                    // the edge fell back to 0: a change, but no click
      {0, true, 0, 1},                    // held still
      {0, false, 1, 1},                   // released
  };
  for (size_t i = 0; i < std::size(updates); ++i) {
    devices_.mouse.Move(updates[i].dx, 0);
    devices_.mouse.Left(updates[i].down);
    gInputManagger.UpdateMouse();
    EXPECT_EQ(gInputManagger.mouseChanged, updates[i].changed) << "update " << i;
    EXPECT_EQ(gInputManagger.mouseClicked, updates[i].clicked) << "update " << i;
  }
}

TEST_F(InputTest, ClickedStaysClearedByItsReaderUntilTheNextPress) {
  gInputManagger.limitX = gInputManagger.limitY = 100.0f;
  devices_.mouse.Left(true);
  gInputManagger.UpdateMouse();
  ASSERT_EQ(gInputManagger.mouseClicked, 1);
  gInputManagger.mouseClicked = 0;
  gInputManagger.UpdateMouse();
  EXPECT_EQ(gInputManagger.mouseClicked, 0);
  devices_.mouse.Left(false);
  gInputManagger.UpdateMouse();
  devices_.mouse.Left(true);
  gInputManagger.UpdateMouse();
  EXPECT_EQ(gInputManagger.mouseClicked, 1);
}

TEST_F(InputTest, MouseWithoutFocusIsAcquiredAgainAndDoesNotMove) {
  gInputManagger.limitX = gInputManagger.limitY = 100.0f;
  devices_.mouse.acquired = false;
  devices_.mouse.Move(40, 40);
  gInputManagger.PollMouse();
  EXPECT_EQ(gInputManagger.mouseX, -6);
  EXPECT_GE(devices_.mouse.acquireCalls, 1);
}

}  // namespace
