// The menus' modal dialogs: the message box, the yes/no question, the line
// of text and the file chooser. Each is a box drawn over the current screen
// that runs its own loop until it is answered: it reads the keyboard and the
// mouse itself, moves its own quads (the whole box when its title bar is
// dragged) and draws a menu frame whenever something changed. Its quads
// follow the screen's (from layoutQuadCount): first the fixed parts of the
// box, then the pointer, then the parts it rewrites (typed text, the rows of
// the chooser), so a rewrite cuts the list back to just after the pointer.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "core/Input.h"
#include "core/Log.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "platform/Platform.h"

namespace {

constexpr int KEY_TAB = 15;
constexpr int KEY_ENTER = 28;
constexpr int KEY_SPACE = 57;
constexpr int KEY_UP = 200;
constexpr int KEY_PAGE_UP = 201;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_DOWN = 208;
constexpr int KEY_PAGE_DOWN = 209;
constexpr uint32_t IDLE_SLEEP_MS = 1;  // a pass that neither drew nor saw input

// Sprites of the menu sheet. Buttons and scroll arrows come in threes:
// normal, under the pointer, pressed.
constexpr int POINTER_SPRITE = 6;
constexpr int SPRITE_TITLE_BAR = 35;
constexpr int SPRITE_LINE = 49;  // 1-unit frame lines and the chooser's row marks
constexpr int SPRITE_BUTTON_A = 50;
constexpr int SPRITE_BUTTON_B = 53;
constexpr int SPRITE_SCROLL_UP = 56;
constexpr int SPRITE_SCROLL_DOWN = 59;
constexpr int SPRITE_THUMB = 62;  // 63 pressed; no form of its own under the pointer
constexpr int SPRITE_BOX = 65;
constexpr int SPRITE_MESSAGE_TITLE_BAR = 66;

constexpr float BOX_DEPTH = 15.0f;
constexpr float FRAME_DEPTH = 16.0f;  // border, title bar, buttons, row marks
constexpr float TEXT_DEPTH = 17.0f;   // caption, labels, texts, scroll parts
constexpr float TOP_DEPTH = 19.0f;    // the question, the typed line, the pointer
constexpr int DIALOG_SET = 1;         // glyph set of captions, labels and texts
constexpr int LINE_SET = 0;           // glyph set of typed names and file rows
constexpr float TITLE_BAR_HEIGHT = 14.0f;
constexpr float TITLE_HIT_HEIGHT = 20.0f;  // the part of the box that drags it
constexpr float BUTTON_MARGIN = 6.0f;      // between a button and the box's bottom
constexpr float LABEL_INSET = 4.0f;

// Heading numbers (Heads Head<n>) and button labels (Words Buttons).
constexpr int HEAD_MESSAGE = 0;
constexpr int HEAD_CHOOSER = 4;
constexpr int HEAD_INPUT = 5;
constexpr int LABEL_YES = 0;
constexpr int LABEL_NO = 1;
constexpr int LABEL_OK = 2;
constexpr int LABEL_CANCEL = 3;
constexpr int LABEL_OPEN = 4;

// The chooser: 11 rows of 12 units, the thumb travelling 78 units; room for
// 255 listed names and the added entry for a typed one.
constexpr int CHOOSER_ROWS = 11;
constexpr float ROW_HEIGHT = 12.0f;
constexpr float THUMB_TRAVEL = 78.0f;
constexpr int CHOOSER_CAPACITY = 256;
constexpr int PAGE_ROWS = 10;

// Items the pointer can be over: the buttons, the chooser's scroll parts,
// the title bar, the chooser's rows.
enum : int {
  ITEM_A,
  ITEM_B,
  ITEM_UP,
  ITEM_DOWN,
  ITEM_THUMB,
  ITEM_TITLE,
  ITEM_ROW,
  ITEM_NONE = 255,
  BUTTON_ITEMS = ITEM_TITLE,  // items 0..4 are drawn as sprites
};

enum class Answer { NONE, ESCAPE, A, B };

bool DialogMustEnd(WindowHandle windowAtStart) {
  return gFatalPending || (windowAtStart != nullptr && gHwnd == nullptr);
}

// One dialog's loop and the parts every dialog has: the box with its
// border, title bar and caption, labelled buttons, the pointer and the
// press-and-release of items by mouse and Enter.
class Dialog {
 public:
  explicit Dialog(FrontEnd& frontEnd) : fe_(frontEnd) {}
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Passes until the dialog is answered; the quad list is cut back to the
  // screen's layout afterwards.
  Answer Run() {
    const WindowHandle window = gHwnd;
    InputManagger& input = gInputManagger;
    lastX_ = input.mouseX;
    lastY_ = input.mouseY;
    fe_.redraw = 1;
    while (answer_ == Answer::NONE) {
      PlatformPumpEvents();
      // Drawn on demand like the menu: a box whose window was uncovered or
      // mapped again is drawn again without waiting for a key.
      if (PlatformTakeWindowExposed()) fe_.redraw = 1;
      if (DialogMustEnd(window)) {
        answer_ = Answer::ESCAPE;
        break;
      }
      const bool busy = Pass();
      if (answer_ != Answer::NONE) break;
      if (fe_.redraw != 0 || fe_.keepRedrawing != 0) {
        fe_.DrawMenuFrame();
      } else if (!busy) {
        Sleep(IDLE_SLEEP_MS);
      }
    }
    fe_.quadCount = fe_.layoutQuadCount;
    fe_.redraw = 1;
    return answer_;
  }

 protected:
  struct Button {
    bool shown;
    float dx, dy;  // from the box's top-left corner
    float w, h;
    int normal, hover, pressed;  // sprites
    int quad;
  };

  // The key of a pass in which the mouse did not change.
  virtual void Key(int key) = 0;
  // A new press on an item (the mouse button's edge or Enter).
  virtual void Press(int item) {}
  // A press released over the item it was made on.
  virtual void Choose(int item) {
    if (item == ITEM_A) answer_ = Answer::A;
    if (item == ITEM_B) answer_ = Answer::B;
  }
  // The pointer moved while item (not the title bar) is held; true when the
  // item follows the pointer, which then changes no hover.
  virtual bool Drag(int item) { return false; }
  // The item under the pointer or selected by keys changed.
  virtual void CurrentChanged() {}
  virtual int ItemAt(float px, float py) const {
    for (int item = 0; item < BUTTON_ITEMS; ++item) {
      const Button& b = buttons_[item];
      if (b.shown && x_ + b.dx < px && px < x_ + b.dx + b.w && y_ + b.dy < py &&
          py < y_ + b.dy + b.h) {
        return item;
      }
    }
    if (x_ < px && px < x_ + w_ && y_ < py && py < y_ + TITLE_HIT_HEIGHT) return ITEM_TITLE;
    return ITEM_NONE;
  }

  // The box at (x, y), w x h: a dark translucent plate, a border of four
  // lines, the title bar and the caption.
  void OpenBox(float x, float y, float w, float h, int titleBarSprite, const char* caption) {
    x_ = x;
    y_ = y;
    w_ = w;
    h_ = h;
    fe_.quadCount = fe_.layoutQuadCount;
    fe_.PushRectColoured(x, y, w, h, SPRITE_BOX, BOX_DEPTH, 0, 0, 0, 40);
    PushFrame(x, y, w, h, FRAME_DEPTH);
    fe_.PushRect(x + 2.0f, y + 2.0f, w - 4.0f, TITLE_BAR_HEIGHT, titleBarSprite, FRAME_DEPTH);
    fe_.DrawText(caption, x + 4.0f, y + 4.0f, 0, 0, DIALOG_SET, TEXT_DEPTH, 255, 255, 255, 255);
  }
  // Four 1-unit lines: top, left, right at x + w, bottom at y + h.
  void PushFrame(float x, float y, float w, float h, float depth) {
    fe_.PushRect(x, y, w, 1.0f, SPRITE_LINE, depth);
    fe_.PushRect(x, y, 1.0f, h, SPRITE_LINE, depth);
    fe_.PushRect(x + w, y, 1.0f, h, SPRITE_LINE, depth);
    fe_.PushRect(x, y + h, w, 1.0f, SPRITE_LINE, depth);
  }
  float SpriteWidth(int sprite) const {
    return sprite >= 0 && sprite < fe_.spriteCount ? fe_.sprites[sprite].width : 0.0f;
  }
  float SpriteHeight(int sprite) const {
    return sprite >= 0 && sprite < fe_.spriteCount ? fe_.sprites[sprite].height : 0.0f;
  }
  // A button at (x, y) in menu space, its size that of its normal sprite.
  void AddButton(int item, float x, float y, int normal, int hover, int pressed, float depth) {
    Button& b = buttons_[item];
    b = {true, x - x_, y - y_, SpriteWidth(normal), SpriteHeight(normal), normal, hover, pressed,
         fe_.PushSpriteAt(x, y, normal, depth)};
  }
  // Button A (sprites 50..52), its label ending 4 units inside its right
  // edge, or B (53..55), its label starting 4 units inside its left edge.
  void AddLabelledButton(int item, float x, float y, int label) {
    const int sprite = item == ITEM_A ? SPRITE_BUTTON_A : SPRITE_BUTTON_B;
    AddButton(item, x, y, sprite, sprite + 1, sprite + 2, FRAME_DEPTH);
    const char* text = label <= fe_.lastButtonCaption ? fe_.buttonCaptions[label] : "";
    if (item == ITEM_A) {
      fe_.DrawText(text, x + SpriteWidth(sprite) - LABEL_INSET, y + LABEL_INSET, 2, 0, DIALOG_SET,
                   TEXT_DEPTH, 255, 255, 255, 255);
    } else {
      fe_.DrawText(text, x + LABEL_INSET, y + LABEL_INSET, 0, 0, DIALOG_SET, TEXT_DEPTH, 255, 255,
                   255, 255);
    }
  }
  // The small dialogs' buttons on the box's bottom: A right of the centre
  // line, B left of it, a lone B centred.
  void AddBottomButtons(int labelA, int labelB, bool withA) {
    const float centre = x_ + w_ / 2.0f;
    const float bottom = y_ + h_ - BUTTON_MARGIN;
    if (withA) {
      AddLabelledButton(ITEM_A, centre + 5.0f, bottom - SpriteHeight(SPRITE_BUTTON_A), labelA);
      AddLabelledButton(ITEM_B, centre - SpriteWidth(SPRITE_BUTTON_B) - 5.0f,
                        bottom - SpriteHeight(SPRITE_BUTTON_B), labelB);
    } else {
      AddLabelledButton(ITEM_B, centre - SpriteWidth(SPRITE_BUTTON_B) / 2.0f,
                        bottom - SpriteHeight(SPRITE_BUTTON_B), labelB);
    }
  }
  // Ends the fixed parts: the pointer follows them.
  void QueuePointer() {
    pointerQuad_ = fe_.quadCount;
    gInputManagger.pointerQuad = pointerQuad_;
    fe_.PushSpriteAt(static_cast<float>(gInputManagger.mouseX),
                     static_cast<float>(gInputManagger.mouseY), POINTER_SPRITE, TOP_DEPTH);
  }
  // Drops the parts queued after the pointer, to queue them anew.
  void CutAfterPointer() { fe_.quadCount = pointerQuad_ + 1; }

  // Tab and the arrows: B first, then A and B in turn.
  void SelectNextButton() {
    SetCurrent(current_ == ITEM_B && buttons_[ITEM_A].shown ? ITEM_A : ITEM_B);
  }
  void SetCurrent(int item) {
    if (item == current_) return;
    current_ = item;
    LogPrint("FrontEnd: dialog item %d lit\n", item);
    ShowButtons();
    CurrentChanged();
  }
  void ShowButtons() {
    for (int item = 0; item < BUTTON_ITEMS; ++item) {
      const Button& b = buttons_[item];
      if (!b.shown) continue;
      const int sprite = item != current_ ? b.normal : item == pressed_ ? b.pressed : b.hover;
      fe_.SetQuadSprite(sprite, b.quad);
    }
  }
  // Moves every quad of the dialog but the pointer, and the box with them.
  void MoveBox(float dx, float dy) {
    for (int quad = fe_.layoutQuadCount; quad < fe_.quadCount; ++quad) {
      if (quad != pointerQuad_) fe_.MoveQuad(dx, dy, quad);
    }
    x_ += dx;
    y_ += dy;
  }

  FrontEnd& fe_;
  float x_ = 0.0f, y_ = 0.0f, w_ = 0.0f, h_ = 0.0f;  // the box, where it is now
  Button buttons_[BUTTON_ITEMS] = {};
  int current_ = ITEM_NONE;  // under the pointer, or selected by keys
  int pressed_ = ITEM_NONE;
  bool enterPress_ = false;  // set by Key: Enter presses the current item
  Answer answer_ = Answer::NONE;
  int pointerQuad_ = 0;

 private:
  // One pass; true when it saw input.
  bool Pass() {
    InputManagger& input = gInputManagger;
    input.UpdateMouse();
    const int key = input.PollKey();
    fe_.keyCode = key;
    enterPress_ = false;
    if (input.mouseChanged != 0) {
      const float px = static_cast<float>(input.mouseX);
      const float py = static_cast<float>(input.mouseY);
      const bool held = pressed_ != ITEM_NONE && input.buttonDown != 0;
      if (held && pressed_ == ITEM_TITLE) {
        MoveBox(px - static_cast<float>(lastX_), py - static_cast<float>(lastY_));
      } else if (!held || !Drag(pressed_)) {
        SetCurrent(ItemAt(px, py));
      }
      lastX_ = input.mouseX;
      lastY_ = input.mouseY;
      fe_.SetQuadPlace(px, py, POINTER_SPRITE, pointerQuad_);
      fe_.redraw = 1;
    } else if (key != KEY_NONE) {
      Key(key);
      fe_.redraw = 1;
    }
    if (answer_ != Answer::NONE) return true;
    if (input.pressEdge != 0 || enterPress_) {
      if (current_ != ITEM_NONE) {
        pressed_ = current_;
        ShowButtons();
        Press(current_);
      }
    } else if (pressed_ != ITEM_NONE && input.buttonDown == 0) {
      // A press counts when it is released over the item it was made on.
      const int item = pressed_;
      pressed_ = ITEM_NONE;
      ShowButtons();
      if (item == current_) Choose(item);
    }
    return input.mouseChanged != 0 || key != KEY_NONE;
  }

  int32_t lastX_ = 0, lastY_ = 0;  // the pointer at the last change
};

// The heading of a dialog; Head0 for a number without one.
const char* Heading(const FrontEnd& fe, int number) {
  return number >= 0 && number <= fe.lastHeading ? fe.headings[number] : fe.headings[0];
}

// The message box and the yes/no question share the box: as wide as the
// text needs, 80 high, the text centred 32 units below its top.
class MessageDialog final : public Dialog {
 public:
  MessageDialog(FrontEnd& fe, const char* text, bool question) : Dialog(fe) {
    const float w = static_cast<float>(fe.TextBoxWidth(text, DIALOG_SET));
    OpenBox(-w / 2.0f, -40.0f, w, 80.0f, question ? SPRITE_TITLE_BAR : SPRITE_MESSAGE_TITLE_BAR,
            Heading(fe, question ? fe.questionKind : HEAD_MESSAGE));
    fe.DrawText(text, x_, y_ + 32.0f, 1, static_cast<int>(w), DIALOG_SET,
                question ? TOP_DEPTH : TEXT_DEPTH, 255, 255, 255, 255);
    if (question) {
      AddBottomButtons(LABEL_NO, LABEL_YES, true);
    } else {
      AddBottomButtons(0, LABEL_OK, false);
    }
    QueuePointer();
  }

 private:
  void Key(int key) override {
    switch (key) {
      case DIK_ESCAPE:
        answer_ = Answer::ESCAPE;
        break;
      case KEY_TAB:
      case KEY_UP:
      case KEY_LEFT:
      case KEY_RIGHT:
      case KEY_DOWN:
        SelectNextButton();
        break;
      case KEY_ENTER:
        enterPress_ = true;
        break;
      default:
        break;
    }
  }
};

// The display name of a key when it is a single character; 0 otherwise.
char KeyCharacter(const FrontEnd& fe, int key) {
  if (key == KEY_SPACE) return ' ';
  if (key < 0 || key >= KEY_NAME_COUNT) return 0;
  const char* name = fe.keyNames[key];
  return name[0] != '\0' && name[1] == '\0' ? name[0] : 0;
}

// The line of text: the prompt, a framed line with the text typed so far,
// B accepting (OK) and A cancelling.
class TextDialog final : public Dialog {
 public:
  TextDialog(FrontEnd& fe, const char* prompt, const char* text, int maximum)
      : Dialog(fe), maximum_(maximum) {
    std::strncpy(line_, text, static_cast<size_t>(maximum));
    line_[maximum] = '\0';
    const float w =
        static_cast<float>(std::max(fe.TextBoxWidth(prompt, DIALOG_SET), 12 * maximum + 4));
    OpenBox(-w / 2.0f, -50.0f, w, 100.0f, SPRITE_TITLE_BAR, Heading(fe, HEAD_INPUT));
    fe.DrawText(prompt, x_, y_ + 24.0f, 1, static_cast<int>(w), DIALOG_SET, TEXT_DEPTH, 255, 255,
                255, 255);
    PushFrame(x_ + 2.0f, y_ + 46.0f, w - 4.0f, 22.0f, FRAME_DEPTH);
    AddBottomButtons(LABEL_CANCEL, LABEL_OK, true);
    QueuePointer();
    DrawLine();
  }
  const char* Line() const { return line_; }

 private:
  void Key(int key) override {
    const size_t length = std::strlen(line_);
    if (key == DIK_ESCAPE) {
      answer_ = Answer::ESCAPE;
    } else if (key == KEY_TAB) {
      SelectNextButton();
    } else if (key == KEY_ENTER) {
      enterPress_ = true;
    } else if (key == DIK_BACK) {
      if (length > 0) line_[length - 1] = '\0';
      DrawLine();
    } else if (const char c = KeyCharacter(fe_, key); c != 0 && length < static_cast<size_t>(maximum_)) {
      line_[length] = c;
      line_[length + 1] = '\0';
      DrawLine();
    }
  }
  void DrawLine() {
    CutAfterPointer();
    fe_.DrawText(line_, x_ + 4.0f, y_ + 52.0f, 0, 0, LINE_SET, TOP_DEPTH, 255, 255, 255, 255);
  }

  int maximum_;
  char line_[GET_TEXT_SIZE] = {};
};

// A character a typed file name may hold: no path can be formed from them.
bool FileNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '-' || c == '_';
}

// The file chooser: a list of 11 rows with a scroll bar, the chosen name on
// a line below it, B accepting (Open) and A cancelling. The last entry is
// the added one, which typing edits.
class FileDialog final : public Dialog {
 public:
  FileDialog(FrontEnd& fe, ListedName* names, int count, int maximum)
      : Dialog(fe), names_(names), count_(count), maximum_(maximum) {
    OpenBox(-144.0f, -105.0f, 288.0f, 210.0f, SPRITE_TITLE_BAR, Heading(fe, HEAD_CHOOSER));
    PushFrame(x_ + 6.0f, y_ + 22.0f, 254.0f, 137.0f, FRAME_DEPTH);  // the list
    PushFrame(x_ + 6.0f, y_ + 162.0f, 254.0f, 22.0f, FRAME_DEPTH);  // the name line
    fe.PushRect(x_ + 271.0f, y_ + 26.0f, 1.0f, 137.0f, SPRITE_LINE, TEXT_DEPTH);
    fe.PushRect(x_ + 275.0f, y_ + 26.0f, 1.0f, 137.0f, SPRITE_LINE, TEXT_DEPTH);
    AddButton(ITEM_UP, x_ + 263.0f, y_ + 22.0f, SPRITE_SCROLL_UP, SPRITE_SCROLL_UP + 1,
              SPRITE_SCROLL_UP + 2, TEXT_DEPTH);
    AddButton(ITEM_THUMB, x_ + 263.0f, y_ + THUMB_TOP, SPRITE_THUMB, SPRITE_THUMB,
              SPRITE_THUMB + 1, TEXT_DEPTH);
    AddButton(ITEM_DOWN, x_ + 263.0f, y_ + 153.0f, SPRITE_SCROLL_DOWN, SPRITE_SCROLL_DOWN + 1,
              SPRITE_SCROLL_DOWN + 2, TEXT_DEPTH);
    AddLabelledButton(ITEM_A, x_ + 173.0f, y_ + 189.0f, LABEL_CANCEL);
    AddLabelledButton(ITEM_B, x_ + 4.0f, y_ + 189.0f, LABEL_OPEN);
    QueuePointer();
    DrawList();
  }
  // The accepted entry's name; nullptr when the chooser was cancelled.
  const char* Accepted() const { return accepted_ >= 0 ? names_[accepted_] : nullptr; }

 private:
  static constexpr float THUMB_TOP = 55.0f;  // from the box's top, first row shown

  int Added() const { return count_ - 1; }
  int LastFirst() const { return std::max(0, count_ - CHOOSER_ROWS); }
  bool Scrolls() const { return count_ > CHOOSER_ROWS; }
  float RowUnits() const { return THUMB_TRAVEL / static_cast<float>(count_ - CHOOSER_ROWS); }
  int VisibleRows() const { return std::min(CHOOSER_ROWS, count_ - first_); }
  float RowTop(int row) const { return y_ + 22.0f + ROW_HEIGHT * static_cast<float>(row); }

  int ItemAt(float px, float py) const override {
    const int item = Dialog::ItemAt(px, py);
    if (item != ITEM_NONE) return item;
    for (int row = 0; row < VisibleRows(); ++row) {
      if (x_ + 8.0f < px && px < x_ + 258.0f && RowTop(row) < py && py < RowTop(row) + ROW_HEIGHT) {
        return ITEM_ROW + row;
      }
    }
    return ITEM_NONE;
  }
  void Key(int key) override {
    switch (key) {
      case DIK_ESCAPE:
        answer_ = Answer::ESCAPE;
        break;
      case KEY_ENTER:
        if (selected_ >= 0) {
          Accept(selected_);
        } else {
          enterPress_ = true;
        }
        break;
      case KEY_UP:
      case KEY_DOWN:
        Select((selected_ < 0 ? first_ : selected_ + (key == KEY_UP ? -1 : 1)));
        break;
      case KEY_PAGE_UP:
      case KEY_PAGE_DOWN: {
        const int step = key == KEY_PAGE_UP ? -PAGE_ROWS : PAGE_ROWS;
        SetFirst(first_ + step);
        Select((selected_ < 0 ? first_ : selected_ + step));
        break;
      }
      case DIK_BACK:
        Edit(0);
        break;
      default:
        if (const char c = KeyCharacter(fe_, key); c != 0 && FileNameCharacter(c)) Edit(c);
        break;
    }
  }
  void Press(int item) override {
    if (item == ITEM_THUMB) {
      grab_ = static_cast<float>(gInputManagger.mouseY) - (y_ + buttons_[ITEM_THUMB].dy);
    }
    if (item < ITEM_ROW) return;
    const int entry = first_ + item - ITEM_ROW;
    if (entry == lastPressed_ && entry == selected_) {
      Accept(entry);
      return;
    }
    lastPressed_ = entry;
    selected_ = entry;
    DrawList();
  }
  void Choose(int item) override {
    if (item == ITEM_UP) SetFirst(first_ - 1);
    if (item == ITEM_DOWN) SetFirst(first_ + 1);
    if (item == ITEM_A) answer_ = Answer::A;
    if (item == ITEM_B) Accept(selected_);
  }
  bool Drag(int item) override {
    if (item != ITEM_THUMB) return false;
    if (Scrolls()) {
      // The thumb's top under the pointer as it was grabbed; whole rows.
      const float offset = static_cast<float>(gInputManagger.mouseY) - grab_ - y_ - THUMB_TOP;
      SetFirst(static_cast<int>(std::clamp(offset, 0.0f, THUMB_TRAVEL) / RowUnits()));
    }
    return true;
  }
  void CurrentChanged() override { DrawList(); }

  void Accept(int entry) {
    accepted_ = entry >= 0 && entry < count_ && names_[entry][0] != '\0' ? entry : -1;
    answer_ = Answer::B;
  }
  // Selects entry (clamped to the list) and scrolls it into view.
  void Select(int entry) {
    selected_ = std::clamp(entry, 0, count_ - 1);
    lastPressed_ = -1;
    if (selected_ < first_) SetFirst(selected_);
    if (selected_ >= first_ + CHOOSER_ROWS) SetFirst(selected_ - CHOOSER_ROWS + 1);
    LogPrint("FrontEnd: file chooser entry %d lit \"%s\"\n", selected_, names_[selected_]);
    DrawList();
  }
  // Appends c to the added entry (Backspace for 0), having first copied the
  // selected entry's name into it.
  void Edit(char c) {
    char* name = names_[Added()];
    if (selected_ >= 0 && selected_ != Added()) std::strcpy(name, names_[selected_]);
    const size_t length = std::strlen(name);
    if (c == 0) {
      if (length > 0) name[length - 1] = '\0';
    } else if (length < static_cast<size_t>(maximum_)) {
      name[length] = c;
      name[length + 1] = '\0';
    }
    Select(Added());
  }
  void SetFirst(int first) {
    first = std::clamp(first, 0, LastFirst());
    if (first == first_) return;
    first_ = first;
    Button& thumb = buttons_[ITEM_THUMB];
    const float dy = THUMB_TOP + static_cast<float>(first_) * RowUnits();
    fe_.MoveQuad(0.0f, dy - thumb.dy, thumb.quad);
    thumb.dy = dy;
    DrawList();
  }
  // The visible rows, the marks of the row under the pointer and of the
  // selected entry, and the selected name on the name line.
  void DrawList() {
    CutAfterPointer();
    if (current_ >= ITEM_ROW) {
      fe_.PushRectColoured(x_ + 8.0f, RowTop(current_ - ITEM_ROW), 250.0f, ROW_HEIGHT, SPRITE_LINE,
                           FRAME_DEPTH, 255, 255, 255, 48);
    }
    if (selected_ >= first_ && selected_ < first_ + CHOOSER_ROWS) {
      fe_.PushRectColoured(x_ + 8.0f, RowTop(selected_ - first_), 250.0f, ROW_HEIGHT, SPRITE_LINE,
                           FRAME_DEPTH, 255, 208, 0, 96);
    }
    for (int row = 0; row < VisibleRows(); ++row) {
      fe_.DrawText(names_[first_ + row], x_ + 10.0f, RowTop(row), 0, 0, LINE_SET, TEXT_DEPTH, 255,
                   255, 255, 255);
    }
    if (selected_ >= 0) {
      fe_.DrawText(names_[selected_], x_ + 10.0f, y_ + 166.0f, 0, 0, LINE_SET, TEXT_DEPTH, 255, 255,
                   255, 255);
    }
    fe_.redraw = 1;
  }

  ListedName* names_;
  int count_;     // the listed names and the added entry
  int maximum_;   // characters of a typed name
  int first_ = 0;         // the entry in the first row
  int selected_ = -1;     // -1 = none
  int lastPressed_ = -1;  // the entry of the last press on a row
  int accepted_ = -1;
  float grab_ = 0.0f;     // the pointer's height over the thumb's top
};

const char* AnswerName(Answer answer) {
  switch (answer) {
    case Answer::A:
      return "A";
    case Answer::B:
      return "B";
    default:
      return "Escape";
  }
}

}  // namespace

void FrontEnd::ShowMessage(int number) {
  const char* text = number >= 0 && number < messageCount ? messages[number] : "";
  LogPrint("FrontEnd: message %d open: %s\n", number, text);
  MessageDialog dialog(*this, text, false);
  LogPrint("FrontEnd: message %d closed (%s)\n", number, AnswerName(dialog.Run()));
  QueuePointer();
}

int FrontEnd::AskYesNo(const char* question) {
  if (question == nullptr) question = "";
  LogPrint("FrontEnd: question open: %s\n", question);
  MessageDialog dialog(*this, question, true);
  const Answer answer = dialog.Run();
  LogPrint("FrontEnd: question closed (%s)\n", AnswerName(answer));
  QueuePointer();
  return answer == Answer::B ? 1 : 0;
}

bool FrontEnd::InputText(const char* prompt, char* text, int capacity) {
  if (text == nullptr || capacity <= 0) return false;
  if (prompt == nullptr) prompt = "";
  const int maximum = std::min(capacity, static_cast<int>(GET_TEXT_SIZE)) - 1;
  LogPrint("FrontEnd: text input open: %s\n", prompt);
  TextDialog dialog(*this, prompt, text, maximum);
  const Answer answer = dialog.Run();
  LogPrint("FrontEnd: text input closed (%s)\n", AnswerName(answer));
  QueuePointer();
  if (answer != Answer::B) return false;
  std::strcpy(text, dialog.Line());
  return true;
}

bool FrontEnd::ChooseFile(const char* folder, const char* pattern, char* chosen, int capacity,
                          const char* prefix, int maximum, int allowEmpty) {
  if (chosen == nullptr || capacity <= 0) return false;
  chosen[0] = '\0';
  if (folder == nullptr || pattern == nullptr) return false;
  if (prefix == nullptr) prefix = "";
  std::unique_ptr<ListedName[]> names(new ListedName[CHOOSER_CAPACITY]);
  const int found = ListFiles(names.get(), CHOOSER_CAPACITY - 1, folder, pattern, 1, maximum);
  if (found == 0 && allowEmpty == 0) return false;
  names[found][0] = '\0';
  LogPrint("FrontEnd: file chooser open: %s%s (%d files)\n", folder, pattern, found);
  FileDialog dialog(*this, names.get(), found + 1,
                    std::clamp(maximum, 0, static_cast<int>(LIST_NAME_SIZE) - 1));
  const Answer answer = dialog.Run();
  QueuePointer();
  const char* name = dialog.Accepted();
  LogPrint("FrontEnd: file chooser closed (%s): %s\n", AnswerName(answer), name != nullptr ? name : "");
  if (name == nullptr) return false;
  const char* dot = std::strchr(pattern, '.');
  const std::string path = std::string(prefix) + name + (dot != nullptr ? dot : "");
  if (path.size() >= static_cast<size_t>(capacity)) {
    LogPrint("FrontEnd: chosen path %s does not fit %d bytes\n", path.c_str(), capacity);
    return false;
  }
  std::memcpy(chosen, path.c_str(), path.size() + 1);
  return true;
}
