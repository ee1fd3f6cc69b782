// The replay screens of Hud::Frame: the control bar shown while a recorded
// race plays back (fourteen buttons worked with mouse or keys), and the
// confirmation box, a small draggable window with a message, a title and
// two buttons that guards leaving the race or the replay. Both draw from
// the replay picture, which carries the HUD font at the atlas's texels.
#include "core/Input.h"
#include "core/Log.h"
#include "frontend/ImageLoader.h"
#include "hud/Hud.h"
#include "render/Rasteriser.h"

namespace {

constexpr char kReplayPicture[] = "Menu/Replay256.32a";

// [ReplayTextures] roles, from Hud::replayBase.
enum : int {
  BAR_FIRST_PIECE = 0,  // 0..2, each at its configured place
  BAR_PIECES = 3,
  COLLAPSE = 3,         // the open bar's collapse button; 4 under the pointer
  EXPAND = 5,           // the collapsed bar's expand button; 6 under the pointer
  FIRST_ITEM = 7,       // items 0..12: hit rectangle and highlight
  POINTER = 20,
  FRAME_LINE = 21,
  CANCEL_BUTTON = 22,   // normal, under the pointer, pressed
  CONFIRM_BUTTON = 25,  // normal, under the pointer, pressed
  TITLE_STRIP = 36,
  BOX_PANEL = 38,
};

// Bar items: 0 leave (through the box), 1..12 replay commands, 13 the
// collapse or expand button.
constexpr int kBarItems = 14;
constexpr int kToggleItem = 13;
// Box items.
enum : uint8_t { BOX_CANCEL = 1, BOX_CONFIRM = 2, BOX_TITLE = 3 };
constexpr int kLeaveMessage = 3;  // "leave?" in Hud::errorTexts
constexpr int kLeaveTitle = 1;    // in Hud::headTexts
constexpr int kConfirmCaption = 4;  // in Hud::buttonTexts
constexpr int kCancelCaption = 5;
constexpr int32_t kBoxHeight = 80;
constexpr int32_t kBoxTop = -40;
constexpr float kDragStripLeft = 2.0f;  // the strip covers x + 2 to x + 286 whatever the width
constexpr float kDragStripRight = 286.0f;
constexpr float kDragStripHeight = 20.0f;
constexpr float kBoxPanelAlpha = 40.0f;

// Scan codes the screens answer.
enum : int {
  KEY_ESCAPE = 1,
  KEY_TAB = 15,
  KEY_ENTER = 28,
  KEY_UP = 200,
  KEY_LEFT = 203,
  KEY_RIGHT = 205,
  KEY_DOWN = 208,
};

bool Inside(const HudSprite& s, float px, float py) {
  return s.x < px && px < s.x + s.w && s.y < py && py < s.y + s.h;
}

// Strictly between.
bool Between(float low, float value, float high) { return low < value && value < high; }

}  // namespace

void Hud::OpenReplayPicture() {
  gInputManagger.limitX = gScreenHalfWidth;
  gInputManagger.limitY = gScreenHalfHeight;
  hoverItem = HUD_NO_ITEM;
  pressedItem = HUD_NO_ITEM;
  if (imageLoader != nullptr) {
    imageLoader->LoadTextureInto(kReplayPicture, 1, TEXEL_ONE_BIT_ALPHA, sharedTexture);
  }
  MarkPicture(PICTURE_REPLAY);
  barCollapsed = 0;
}

void Hud::ReadScreenInput() {
  gInputManagger.UpdateMouse();
  lastKey = gInputManagger.PollKey() & 255;
}

void Hud::DrawPointer(int sprite) {
  if (!KnownSprite(sprite)) return;
  DrawQuad(static_cast<float>(gInputManagger.mouseX), static_cast<float>(gInputManagger.mouseY),
           sprites[sprite].w, sprites[sprite].h, sprite, 0.0f, 255, 255, 255);
}

void Hud::BarHover() {
  const float px = static_cast<float>(gInputManagger.mouseX);
  const float py = static_cast<float>(gInputManagger.mouseY);
  hoverItem = HUD_NO_ITEM;
  if (barCollapsed != 0) {
    if (Inside(sprites[replayBase + EXPAND], px, py)) hoverItem = kToggleItem;
    return;
  }
  for (int item = 0; item < kBarItems; ++item) {
    const int sprite = replayBase + (item < kToggleItem ? FIRST_ITEM + item : COLLAPSE);
    if (Inside(sprites[sprite], px, py)) hoverItem = static_cast<uint8_t>(item);
  }
}

void Hud::BarKey() {
  const bool up = lastKey == KEY_UP || lastKey == KEY_LEFT;
  const bool down = lastKey == KEY_RIGHT || lastKey == KEY_DOWN;
  const bool expands = lastKey == KEY_ESCAPE || lastKey == KEY_ENTER || up || down;
  // Any navigation key on the collapsed bar opens it and moves nothing.
  if (barCollapsed != 0) {
    if (expands) barCollapsed = 0;
    return;
  }
  if (up) {
    hoverItem = hoverItem == 0 || hoverItem == HUD_NO_ITEM ? kToggleItem : hoverItem - 1;
  } else if (down) {
    hoverItem = hoverItem == kToggleItem || hoverItem == HUD_NO_ITEM ? 0 : hoverItem + 1;
  }
  if (up || down) LogPrint("Hud: bar item %d lit\n", hoverItem);
}

void Hud::DrawReplayBar() {
  chosenItem = HUD_NO_ITEM;
  if (replayPictureLoaded == 0) OpenReplayPicture();
  ReadScreenInput();
  if (gInputManagger.mouseChanged != 0) {
    BarHover();
  } else {
    BarKey();
  }
  // The bar chooses on the press, not on the release.
  if ((gInputManagger.pressEdge != 0 || lastKey == KEY_ENTER) && hoverItem != HUD_NO_ITEM) {
    chosenItem = hoverItem;
  }
  if (chosenItem == kToggleItem) barCollapsed = barCollapsed != 0 ? 0 : 1;
  const bool onToggle = hoverItem == kToggleItem;
  if (barCollapsed != 0) {
    DrawSprite(0.0f, 0.0f, replayBase + EXPAND + (onToggle ? 1 : 0), 0.0f, 255, 255, 255);
  } else {
    for (int piece = 0; piece < BAR_PIECES; ++piece) {
      DrawSprite(0.0f, 0.0f, replayBase + BAR_FIRST_PIECE + piece, 0.0f, 255, 255, 255);
    }
    DrawSprite(0.0f, 0.0f, replayBase + COLLAPSE + (onToggle ? 1 : 0), 0.0f, 255, 255, 255);
    if (hoverItem < kToggleItem) {
      DrawSprite(0.0f, 0.0f, replayBase + FIRST_ITEM + hoverItem, 0.0f, 255, 255, 255);
    }
  }
  if (chosenItem == 0) {
    boxTitle = kLeaveTitle;
    DrawQuestionBox(kLeaveMessage);
  }
  DrawPointer(replayBase + POINTER);
}

void Hud::OpenQuestionBox(int message) {
  OpenReplayPicture();
  const bool known = message >= 0 && message < HUD_ERROR_TEXT_COUNT;
  boxMessage = static_cast<uint8_t>(known ? message : int(HUD_NO_ITEM));
  chosenItem = HUD_NO_ITEM;
  boxState = 2;
  boxConfirmed = 0;
  boxWidth = TextWidth(boxMessage < HUD_ERROR_TEXT_COUNT ? errorTexts[boxMessage] : "");
  boxHeight = kBoxHeight;
  boxX = -boxWidth / 2;
  boxY = kBoxTop;
  LogPrint("Hud: question %d open\n", message);
}

void Hud::BoxHover() {
  const float px = static_cast<float>(gInputManagger.mouseX);
  const float py = static_cast<float>(gInputManagger.mouseY);
  const float x = static_cast<float>(boxX);
  const float y = static_cast<float>(boxY);
  const float bottom = static_cast<float>(boxY + boxHeight) - 6.0f;
  const float middle = static_cast<float>(boxX + boxWidth / 2);
  const HudSprite& cancel = sprites[replayBase + CANCEL_BUTTON];
  const HudSprite& confirm = sprites[replayBase + CONFIRM_BUTTON];
  hoverItem = HUD_NO_ITEM;
  if (Between(y, py, y + kDragStripHeight) &&
      Between(x + kDragStripLeft, px, x + kDragStripRight)) {
    hoverItem = BOX_TITLE;
  }
  if (Between(bottom - cancel.h, py, bottom) &&
      Between(middle + 5.0f, px, middle + cancel.w + 5.0f)) {
    hoverItem = BOX_CANCEL;
  }
  if (Between(bottom - confirm.h, py, bottom) &&
      Between(middle - confirm.w - 5.0f, px, middle - 5.0f)) {
    hoverItem = BOX_CONFIRM;
  }
}

void Hud::BoxInput() {
  const uint8_t hoverBefore = hoverItem;
  const bool dragging = hoverItem == BOX_TITLE && pressedItem == BOX_TITLE;
  if (gInputManagger.mouseChanged != 0 && dragging) {
    boxX = gInputManagger.mouseX + dragOffsetX;
    boxY = gInputManagger.mouseY + dragOffsetY;
  } else if (gInputManagger.mouseChanged != 0) {
    BoxHover();
  } else if (lastKey == KEY_ESCAPE) {
    boxState = 0;  // closed without confirming
  } else if (lastKey == KEY_TAB || lastKey == KEY_UP || lastKey == KEY_LEFT ||
             lastKey == KEY_RIGHT || lastKey == KEY_DOWN) {
    hoverItem = BOX_CONFIRM;
  }
  if ((gInputManagger.pressEdge != 0 || lastKey == KEY_ENTER) && hoverItem != HUD_NO_ITEM) {
    pressedItem = hoverItem;
    if (pressedItem == BOX_TITLE) {
      dragOffsetX = boxX - gInputManagger.mouseX;
      dragOffsetY = boxY - gInputManagger.mouseY;
    }
  } else if (hoverItem != HUD_NO_ITEM && hoverItem == pressedItem &&
             gInputManagger.buttonDown == 0) {
    if (pressedItem == BOX_CANCEL || pressedItem == BOX_CONFIRM) {
      boxState = 0;
      replayPictureLoaded = 0;
      boxConfirmed = pressedItem == BOX_CONFIRM ? 1 : 0;
    }
    pressedItem = HUD_NO_ITEM;
  }
  if (hoverItem != hoverBefore) LogPrint("Hud: question item %d lit\n", hoverItem);
  if (boxState == 0) LogPrint("Hud: question closed (%s)\n", boxConfirmed != 0 ? "confirmed" : "cancelled");
}

void Hud::DrawBoxButton(int sprite, uint8_t item, float left, float bottom) {
  const int shown = sprite + (hoverItem != item ? 0 : pressedItem == item ? 2 : 1);
  if (!KnownSprite(shown)) return;
  const HudSprite& s = sprites[shown];
  DrawQuad(left, bottom - s.h, s.w, s.h, shown, 0.0f, 255, 255, 255);
}

void Hud::DrawQuestionBox(int message) {
  if (replayPictureLoaded == 0 || boxState == 0) OpenQuestionBox(message);
  ReadScreenInput();
  BoxInput();
  const float x = static_cast<float>(boxX);
  const float y = static_cast<float>(boxY);
  const float w = static_cast<float>(boxWidth);
  const float h = static_cast<float>(boxHeight);
  const float middle = static_cast<float>(boxX + boxWidth / 2);
  const int line = replayBase + FRAME_LINE;
  DrawPanel(x, y, w, h, replayBase + BOX_PANEL, kBoxPanelAlpha);
  DrawQuad(x, y, w, 1.0f, line, 0.0f, 255, 255, 255);
  DrawQuad(x, y, 1.0f, h, line, 0.0f, 255, 255, 255);
  DrawQuad(x + w, y, 1.0f, h, line, 0.0f, 255, 255, 255);
  DrawQuad(x, y + h, w, 1.0f, line, 0.0f, 255, 255, 255);
  DrawQuad(x + 2.0f, y + 2.0f, w - 2.0f, 14.0f, replayBase + TITLE_STRIP, 0.0f, 255, 255, 255);
  if (boxTitle < HUD_HEAD_TEXT_COUNT) DrawText(headTexts[boxTitle], x + 4.0f, y + 4.0f, 0, 0, hudCharsBase);
  const HudSprite& cancel = sprites[replayBase + CANCEL_BUTTON];
  const HudSprite& confirm = sprites[replayBase + CONFIRM_BUTTON];
  DrawBoxButton(replayBase + CANCEL_BUTTON, BOX_CANCEL, middle + 5.0f, y + h - 6.0f);
  DrawText(buttonTexts[kCancelCaption], middle + cancel.w + 1.0f, y + h - cancel.h - 2.0f, 2, 0,
           hudCharsBase);
  DrawBoxButton(replayBase + CONFIRM_BUTTON, BOX_CONFIRM, middle - confirm.w - 5.0f, y + h - 6.0f);
  DrawText(buttonTexts[kConfirmCaption], middle - confirm.w - 1.0f, y + h - confirm.h - 2.0f, 0, 0,
           hudCharsBase);
  if (boxMessage < HUD_ERROR_TEXT_COUNT) {
    DrawText(errorTexts[boxMessage], x, y + 32.0f, 1, boxWidth, hudCharsBase);
  }
  DrawPointer(replayBase + POINTER);
}
