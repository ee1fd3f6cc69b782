// The window screens of Hud::Frame the player works with mouse and keys:
// the pause menu (leave through the confirmation box, resume, restart) and
// the results of the race with their table, built when the results are
// first shown: the player among invented rivals, a championship race's
// points folded into the front end's standings, or the players of a
// multi-car race by race position or score (built again whenever a score
// changes while they show: the others race on). Both draw from the results
// picture.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "car/CarManagger.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "frontend/FrontEnd.h"
#include "frontend/ImageLoader.h"
#include "hud/Hud.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"

namespace {

constexpr char kResultPicture[] = "Menu/Result256.32a";
constexpr float kBarWidth = 454.0f;  // every bar of both screens, HUD units
constexpr int kTitleBoxWidth = 180;  // the pause menu's title is centred in it

// [QuickMenuTextures] roles, from Hud::quickMenuBase.
enum : int {
  TITLE_LEFT = 0,
  TITLE_RIGHT = 1,
  TITLE_MIDDLE = 2,
  FIRST_PAUSE_ITEM = 3,  // item d: 3d + 3 normal, + 1 under the pointer, + 2 pressed
  PAUSE_POINTER = 12,
};
// [ResultTextures] roles, from Hud::resultBase.
enum : int {
  HEAD_LEFT = 0,
  PLAYER_RIGHT = 1,
  OTHER_RIGHT = 2,
  BAR_MIDDLE = 3,
  FIRST_ROW_LEFT = 4,    // rows 0..9
  MULTI_HEAD_ROW = 6,    // multi-car: the heading's row
  MULTI_FIRST_ROW = 7,   // multi-car: the players' rows 0..3
  MULTI_BUTTON_ROW = 12, // multi-car: the buttons' row
  FIRST_SLOT = 14,       // slot c: 3c + 14 normal, + 1 under the pointer, + 2 pressed; item 2 - c
  RESULT_POINTER = 23,
};
// Hud::resultTexts roles.
enum : int {
  TEXT_NAME = 0,
  TEXT_TIME = 1,
  TEXT_PENALTY = 2,
  TEXT_TOTAL = 3,
  TEXT_REPLAY = 4,
  TEXT_RESTART = 5,
  TEXT_LEAVE = 6,
  TEXT_MULTI_RESULT = 7,
  TEXT_RALLY_RESULT = 8,
};

// The caption of results button slot c (item 2 - c).
int SlotCaption(int slot) { return slot == 0 ? TEXT_REPLAY : slot == 1 ? TEXT_RESTART : TEXT_LEAVE; }

enum : uint8_t { ITEM_LEAVE = 0, PAUSE_RESUME = 1, PAUSE_RESTART = 2, RESULTS_RESTART = 1 };
constexpr int kLeaveMessage = 3;  // Hud::errorTexts
constexpr int kLeaveTitle = 1;    // Hud::headTexts
constexpr float kRowTextDrop = 5.0f;
constexpr float kMultiTextDrop = 4.0f;
constexpr int kMultiPlayers = HUD_MULTI_ROWS;

enum : int {
  KEY_ESCAPE = 1,
  KEY_ENTER = 28,
  KEY_UP = 200,
  KEY_LEFT = 203,
  KEY_RIGHT = 205,
  KEY_DOWN = 208,
};

// The rival draw: rows 0..4 among the first 10 names, rows 5..9 among the
// first 17.
constexpr int kTopRivalNames = 10;
constexpr int kRivalNames = 17;
constexpr int kTopRows = 5;
constexpr int32_t kPlacePoints[] = {10, 6, 4, 3, 2, 1};  // championship points of places 1..6
constexpr int kScoringPlaces = 6;
constexpr int32_t kNoLowest = 10000;  // the start of the scan for the lowest standing entry
constexpr size_t kStandingNameChars = NAME_SIZE - 1;
constexpr uint8_t kNoMarker = 255;

constexpr int32_t kNotListed = std::numeric_limits<int32_t>::max();

// One step of the hover item over items 0..2: back (Up, Right) from 0 or
// none to 2, else down by one; forward (Left, Down) from 2 to 0, else up
// by one (none becomes 0).
uint8_t StepHover(uint8_t hover, bool back) {
  if (hover > 2) return back ? 2 : 0;
  if (back) return hover == 0 ? 2 : hover - 1;
  return hover == 2 ? 0 : hover + 1;
}

// The hover item after a key; a move that lands on the absent item moves on
// once more.
uint8_t MoveHover(uint8_t hover, int key, uint8_t absent) {
  const bool back = key == KEY_UP || key == KEY_RIGHT;
  const bool forward = key == KEY_LEFT || key == KEY_DOWN;
  if (!back && !forward) return hover;
  uint8_t moved = StepHover(hover, back);
  if (moved == absent) moved = StepHover(moved, back);
  return moved;
}

// Powers of ten for the field limits.
int64_t PowerOfTen(size_t digits) {
  int64_t value = 1;
  for (size_t k = 0; k < digits; ++k) value *= 10;
  return value;
}

// A decimal integer in a field of `size` bytes (NUL included): a value with
// more digits than fit shows the largest that fits (or, negative, the
// smallest).
void FitInteger(char* out, size_t size, int64_t value) {
  const int64_t largest = PowerOfTen(size - 1) - 1;
  const int64_t smallest = -(PowerOfTen(size - 2) - 1);
  if (value > largest) value = largest;
  if (value < smallest) value = smallest;
  std::snprintf(out, size, "%lld", static_cast<long long>(value));
}

// Hours, minutes and seconds "%.2i:%.2i:%.2i" in a field of `size` bytes (at
// least 9): the hours take the digits left; a time too long shows the
// largest that fits, a negative one 00:00:00.
void FitClock(char* out, size_t size, int64_t seconds) {
  const int64_t largestHours = PowerOfTen(size - 1 - 6) - 1;
  if (seconds < 0) seconds = 0;
  if (seconds / 3600 > largestHours) seconds = largestHours * 3600 + 3599;
  const int32_t s = static_cast<int32_t>(seconds);
  std::snprintf(out, size, "%.2i:%.2i:%.2i", s / 3600, s % 3600 / 60, s % 60);
}

// A name cut to a field of `size` bytes and to `limit` characters; `text`
// need not be terminated within them. The 25-byte names of the race set-up
// hold 24 characters.
void CopyName(char* out, size_t size, const char* text, size_t limit) {
  size_t length = 0;
  while (length < limit && length + 1 < size && text[length] != '\0') ++length;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// Standings names are kept and compared within their 24 characters.
bool SameStandingName(const char* entry, const char* name) {
  return std::strncmp(entry, name, kStandingNameChars) == 0;
}

// The standings the results write: those of the front end's current
// championship, with its stage; nullptr without a front end or when its
// championship index is not one of its championships.
ChampionshipTable* CurrentStandings(int32_t* stage) {
  if (gFrontEnd == nullptr) return nullptr;
  const int32_t index = gFrontEnd->championship;
  if (index < 0 || index >= CHAMPIONSHIP_CAPACITY || index > gFrontEnd->lastChampionship) {
    LogPrint("Hud: championship %d has no standings, the results fold no points\n", index);
    return nullptr;
  }
  *stage = gFrontEnd->championships[index].stage;
  return &gFrontEnd->championshipTables[index];
}

}  // namespace

void Hud::OpenResultPicture() {
  gInputManagger.limitX = gScreenHalfWidth;
  gInputManagger.limitY = gScreenHalfHeight;
  hoverItem = HUD_NO_ITEM;
  pressedItem = HUD_NO_ITEM;
  if (resultPictureLoaded != 0) return;
  if (imageLoader != nullptr) {
    imageLoader->LoadTextureInto(kResultPicture, 1, TEXEL_ONE_BIT_ALPHA, sharedTexture);
  }
  MarkPicture(PICTURE_RESULT);
}

Hud::ItemButton Hud::CaptionedButton(uint8_t item, int sprite, float x, float y, float hitHeight,
                                     const char* caption, float captionX, int align) const {
  const float width = static_cast<float>(FontTextWidth(caption, std::strlen(caption), resultCharsBase));
  const float left = align == 2 ? captionX - width : captionX;
  return {item, sprite, x, y, hitHeight, left, left + width};
}

void Hud::WorkItems(const ItemButton* buttons, int count, uint8_t absent) {
  const bool mouseChanged = gInputManagger.mouseChanged != 0;
  if (mouseChanged) {
    const float px = static_cast<float>(gInputManagger.mouseX);
    const float py = static_cast<float>(gInputManagger.mouseY);
    hoverItem = HUD_NO_ITEM;
    for (int k = 0; k < count; ++k) {
      const ItemButton& b = buttons[k];
      if (!KnownSprite(b.sprite)) continue;
      const float w = sprites[b.sprite].w;
      const bool inRow = b.y < py && py < b.y + b.hitHeight;
      const bool onButton = b.x < px && px < b.x + w;
      const bool onCaption = b.captionLeft < px && px < b.captionRight;
      if (inRow && (onButton || onCaption)) hoverItem = b.item;
    }
  } else {
    const uint8_t moved = MoveHover(hoverItem, lastKey, absent);
    if (moved != hoverItem) LogPrint("Hud: item %d lit\n", moved);
    hoverItem = moved;
  }
  // The pressed picture shows only while the pointer moves or clicks on it.
  for (int k = 0; k < count; ++k) {
    const ItemButton& b = buttons[k];
    int shown = b.sprite;
    if (hoverItem == b.item) shown += mouseChanged && pressedItem == b.item ? 2 : 1;
    if (!KnownSprite(shown)) continue;
    DrawQuad(b.x, b.y, sprites[shown].w, sprites[shown].h, shown, 0.0f, 255, 255, 255);
  }
  // A choice happens on the frame after the press, with the button up.
  if (gInputManagger.pressEdge != 0 || lastKey == KEY_ENTER) {
    if (hoverItem != HUD_NO_ITEM) pressedItem = hoverItem;
  } else if (hoverItem != HUD_NO_ITEM && gInputManagger.buttonDown == 0 &&
             hoverItem == pressedItem && chosenItem == HUD_NO_ITEM) {
    chosenItem = hoverItem;
    pressedItem = HUD_NO_ITEM;
  }
}

void Hud::DrawPauseMenu() {
  if (boxConfirmed != 0) {
    // The frame after the confirming one leaves once more.
    boxConfirmed = 0;
    chosenItem = ITEM_LEAVE;
    return;
  }
  chosenItem = HUD_NO_ITEM;
  if (resultPictureLoaded == 0) OpenResultPicture();
  ReadScreenInput();
  const int q = quickMenuBase;
  const HudSprite& titleLeft = sprites[q + TITLE_LEFT];
  const HudSprite& titleRight = sprites[q + TITLE_RIGHT];
  const HudSprite& titleMiddle = sprites[q + TITLE_MIDDLE];
  DrawSprite(0.0f, 0.0f, q + TITLE_LEFT, 0.0f, 255, 255, 255);
  DrawQuad(titleLeft.x + titleLeft.w, titleLeft.y, kBarWidth - titleLeft.w - titleRight.w,
           titleMiddle.h, q + TITLE_MIDDLE, 0.0f, 255, 255, 255);
  DrawSprite(0.0f, 0.0f, q + TITLE_RIGHT, 0.0f, 255, 255, 255);
  const HudTextBlock* texts = quickMenuTexts;
  DrawText(texts[0].text, texts[0].x, texts[0].y, 1, kTitleBoxWidth, resultCharsBase);
  const HudSprite& firstItem = sprites[q + FIRST_PAUSE_ITEM];
  const HudSprite& secondItem = sprites[q + FIRST_PAUSE_ITEM + 3];
  DrawQuad(firstItem.x + firstItem.w, firstItem.y, kBarWidth - firstItem.w - secondItem.w,
           firstItem.h, q + TITLE_MIDDLE, 0.0f, 255, 255, 255);

  // A championship or multi-car race cannot be restarted.
  const bool restartable = gGameConfig.gameModeType != MODE_CHAMPIONSHIP && gGameConfig.multiCar == 0;
  ItemButton buttons[3];
  int count = 0;
  for (uint8_t item = 0; item < 3; ++item) {
    if (item == PAUSE_RESTART && !restartable) continue;
    const int sprite = q + FIRST_PAUSE_ITEM + 3 * item;
    const HudSprite& s = sprites[sprite];
    const HudTextBlock& caption = texts[item + 1];
    buttons[count++] = CaptionedButton(item, sprite, s.x, s.y, s.h, caption.text, caption.x,
                                       item == PAUSE_RESUME ? 2 : 0);
  }
  if (gInputManagger.mouseChanged == 0 && lastKey == KEY_ESCAPE) chosenItem = PAUSE_RESUME;
  WorkItems(buttons, count, restartable ? uint8_t(HUD_NO_ITEM) : uint8_t(PAUSE_RESTART));
  DrawText(texts[1].text, texts[1].x, texts[1].y, 0, 0, resultCharsBase);
  DrawText(texts[2].text, texts[2].x, texts[2].y, 2, 0, resultCharsBase);
  if (restartable) DrawText(texts[3].text, texts[3].x, texts[3].y, 0, 0, resultCharsBase);
  DrawPointer(q + PAUSE_POINTER);
  if (chosenItem == ITEM_LEAVE) {
    boxTitle = kLeaveTitle;
    DrawQuestionBox(kLeaveMessage);
  }
}

void Hud::DrawResultBar(int leftSprite, float x, float y, float w, float h, bool player) {
  const int r = resultBase;
  const HudSprite& right = sprites[r + (player ? PLAYER_RIGHT : OTHER_RIGHT)];
  const HudSprite& others = sprites[r + OTHER_RIGHT];
  DrawQuad(x, y, w, h, leftSprite, 0.0f, 255, 255, 255);
  DrawQuad(x + w, y, kBarWidth - w - others.w, sprites[r + BAR_MIDDLE].h, r + BAR_MIDDLE, 0.0f,
           255, 255, 255);
  const float rightX = player ? sprites[r + FIRST_ROW_LEFT].x + kBarWidth - right.w
                              : x + kBarWidth - right.w;
  DrawQuad(rightX, y, right.w, right.h, r + (player ? PLAYER_RIGHT : OTHER_RIGHT), 0.0f, 255, 255,
           255);
}

void Hud::DrawResults(const CarPhysics& car) {
  chosenItem = HUD_NO_ITEM;
  const bool multiCar = gGameConfig.multiCar != 0;
  const bool championship = gGameConfig.gameModeType == MODE_CHAMPIONSHIP;
  if (shownScreen != HUD_SCREEN_RESULTS) {
    OpenResultPicture();
    if (multiCar) {
      BuildPlayerRows(car.netId);
    } else {
      int32_t stage = 0;
      ChampionshipTable* standings = championship ? CurrentStandings(&stage) : nullptr;
      BuildResultTable(standings, stage);
    }
  } else {
    if (resultPictureLoaded == 0) OpenResultPicture();
    if (multiCar && !std::equal(rowScores, rowScores + kMultiPlayers, gGameLogic.scores)) {
      BuildPlayerRows(car.netId);
    }
  }
  ReadScreenInput();
  const int r = resultBase;
  const HudSprite& head = sprites[r + HEAD_LEFT];
  const HudTextBlock* texts = resultTexts;
  const int font = resultCharsBase;
  const bool restartable = !championship && !multiCar;
  ItemButton buttons[3];
  int count = 0;
  if (!multiCar) {
    DrawResultBar(r + HEAD_LEFT, head.x, head.y, head.w, head.h, false);
    for (int k = TEXT_NAME; k <= TEXT_TOTAL; ++k) {
      DrawText(texts[k].text, texts[k].x, texts[k].y, 1, static_cast<int>(texts[k].width), font);
    }
    for (int row = 0; row < HUD_RESULT_ROW_CAPACITY; ++row) {
      const HudSprite& left = sprites[r + FIRST_ROW_LEFT + row];
      const ResultRow& line = resultRows[row];
      DrawResultBar(r + FIRST_ROW_LEFT + row, left.x, left.y, left.w, left.h, line.isPlayer != 0);
      const float y = left.y + kRowTextDrop;
      DrawText(line.name, texts[TEXT_NAME].x, y, 0, 0, font);
      DrawText(line.time, texts[TEXT_TIME].x + texts[TEXT_TIME].width, y, 2, 0, font);
      DrawText(line.penalty, texts[TEXT_PENALTY].x + texts[TEXT_PENALTY].width, y, 2, 0, font);
      DrawText(line.total, texts[TEXT_TOTAL].x + texts[TEXT_TOTAL].width, y, 2, 0, font);
    }
    for (int slot = 0; slot < 3; ++slot) {
      const uint8_t item = static_cast<uint8_t>(2 - slot);
      if (item == RESULTS_RESTART && !restartable) continue;
      const int sprite = r + FIRST_SLOT + 3 * slot;
      const HudSprite& s = sprites[sprite];
      const HudTextBlock& caption = texts[SlotCaption(slot)];
      buttons[count++] = CaptionedButton(item, sprite, s.x, s.y, s.h, caption.text, caption.x,
                                         slot == 2 ? 2 : 0);
    }
    WorkItems(buttons, count, restartable ? uint8_t(HUD_NO_ITEM) : uint8_t(RESULTS_RESTART));
    if (restartable) DrawText(texts[TEXT_RESTART].text, texts[TEXT_RESTART].x, texts[TEXT_RESTART].y, 0, 0, font);
    DrawText(texts[TEXT_REPLAY].text, texts[TEXT_REPLAY].x, texts[TEXT_REPLAY].y, 0, 0, font);
    DrawText(texts[TEXT_LEAVE].text, texts[TEXT_LEAVE].x, texts[TEXT_LEAVE].y, 2, 0, font);
  } else {
    const float headY = sprites[r + MULTI_HEAD_ROW].y;
    DrawResultBar(r + HEAD_LEFT, head.x, headY, head.w, head.h, false);
    DrawText(texts[TEXT_NAME].text, texts[TEXT_NAME].x, headY + kMultiTextDrop, 0, 0, font);
    if (gGameLogic.gameMode == MODE_OFF_ROAD_RALLY) {
      const HudTextBlock& rally = texts[TEXT_RALLY_RESULT];
      DrawText(rally.text, rally.x, headY + kMultiTextDrop, 2, 0, font);
    } else {
      const HudTextBlock& result = texts[TEXT_MULTI_RESULT];
      DrawText(result.text, result.x, headY + kMultiTextDrop, 0, 0, font);
    }
    for (int row = 0; row < playerRowCount && row < kMultiPlayers; ++row) {
      const HudSprite& place = sprites[r + MULTI_FIRST_ROW + row];
      DrawResultBar(r + FIRST_ROW_LEFT, place.x, place.y, place.w, place.h,
                    resultRows[row].isPlayer != 0);
      DrawText(resultRows[row].name, texts[TEXT_NAME].x, place.y + kRowTextDrop, 0, 0, font);
    }
    const HudSprite& buttonRow = sprites[r + MULTI_BUTTON_ROW];
    for (int slot = 0; slot < 3; slot += 2) {
      const int sprite = r + FIRST_SLOT + 3 * slot;
      const HudTextBlock& caption = texts[SlotCaption(slot)];
      buttons[count++] = CaptionedButton(static_cast<uint8_t>(2 - slot), sprite, sprites[sprite].x,
                                         buttonRow.y, buttonRow.h, caption.text, caption.x,
                                         slot == 2 ? 2 : 0);
    }
    WorkItems(buttons, count, RESULTS_RESTART);
    const float captionY = buttonRow.y + kMultiTextDrop;
    DrawText(texts[TEXT_REPLAY].text, texts[TEXT_REPLAY].x, captionY, 0, 0, font);
    DrawText(texts[TEXT_LEAVE].text, texts[TEXT_LEAVE].x, captionY, 2, 0, font);
  }
  DrawPointer(r + RESULT_POINTER);
}

void Hud::BuildResultTable(ChampionshipTable* standings, int32_t stage) {
  for (RivalName& rival : rivalNames) rival.used = 0;
  // Numbered names stand in for rivals Cfg/Driver.cfg does not name.
  for (int n = rivalNameCount < 0 ? 0 : rivalNameCount; n < kRivalNames; ++n) {
    std::snprintf(rivalNames[n].name, sizeof rivalNames[n].name, "Driver %d", n + 1);
  }
  // The first rival 5 % above the best time, in seconds.
  int32_t t = static_cast<int32_t>(static_cast<double>(gGameLogic.record.GetBestTime()) * 0.00105);
  const float step = static_cast<float>(t) * 0.02f;
  int32_t playerSeconds = 0, playerPenalty = 0;
  int64_t playerTotal = kNotListed;
  if (gGameLogic.raceResult == 2) {
    playerSeconds = gGameLogic.record.GetTime() / 1000;
    playerPenalty = gGameLogic.record.GetPenalty();
    // -1 (a run without finish points) puts the player first.
    playerTotal = gGameLogic.record.GetFinishPoints();
  }
  uint8_t playerRow = kNoMarker;
  int32_t penalty = 0;
  for (int g = 0; g < HUD_RESULT_ROW_CAPACITY; ++g) {
    const int names = g < kTopRows ? kTopRivalNames : kRivalNames;
    int n = 0;
    do {
      n = static_cast<int>(RandomFloat() * static_cast<float>(names));
      if (n >= names) n = names - 1;
    } while (rivalNames[n].used != 0);
    rivalNames[n].used = 1;
    penalty += 5 * static_cast<int32_t>(RandomFloat() * static_cast<float>(g + 1) * 0.5f);
    t += static_cast<int32_t>(RandomFloat() * static_cast<float>(g + 1) * step);
    ResultRow& row = resultRows[g];
    const int64_t total = int64_t(t) + penalty;
    if (total < playerTotal) {
      CopyName(row.name, sizeof row.name, rivalNames[n].name, sizeof rivalNames[n].name);
      FitClock(row.time, sizeof row.time, t);
      FitInteger(row.penalty, sizeof row.penalty, penalty);
      FitInteger(row.total, sizeof row.total, total);
      row.isPlayer = 0;
    } else {
      // The rival drawn here is dropped; its steps stay in t and penalty.
      CopyName(row.name, sizeof row.name, gGameConfig.playerName, kStandingNameChars);
      FitClock(row.time, sizeof row.time, playerSeconds);
      FitInteger(row.penalty, sizeof row.penalty, playerPenalty);
      FitInteger(row.total, sizeof row.total, playerTotal);
      row.isPlayer = 1;
      playerTotal = kNotListed;
      playerRow = static_cast<uint8_t>(g);
    }
  }
  playerRowCount = 0;
  if (standings == nullptr) return;
  FoldChampionship(standings, stage);
  standings->result = playerRow;
  char player[NAME_SIZE];
  CopyName(player, sizeof player, gGameConfig.playerName, kStandingNameChars);
  standings->place = kNoMarker;
  for (int r = 0; r < STANDING_ROWS && player[0] != '\0'; ++r) {
    if (SameStandingName(standings->rows[r].name, player)) {
      standings->place = static_cast<uint8_t>(r);
      break;
    }
  }
}

void Hud::FoldChampionship(ChampionshipTable* standings, int32_t stage) {
  StandingRow* rows = standings->rows;
  if (stage == 0) {
    for (int r = 0; r < STANDING_ROWS; ++r) {
      CopyName(rows[r].name, sizeof rows[r].name, resultRows[r].name, sizeof resultRows[r].name);
      rows[r].points = r < kScoringPlaces ? kPlacePoints[r] : 0;
    }
    return;
  }
  for (int g = 0; g < kScoringPlaces; ++g) {
    const char* name = resultRows[g].name;
    int lowest = -1;
    int32_t lowestPoints = kNoLowest;
    bool found = false;
    for (int r = 0; r < STANDING_ROWS; ++r) {
      if (rows[r].points < lowestPoints) {
        lowestPoints = rows[r].points;
        lowest = r;
      }
      if (SameStandingName(rows[r].name, name)) {
        rows[r].points += kPlacePoints[g];
        found = true;
        break;
      }
    }
    if (!found && lowest >= 0 && lowestPoints < kPlacePoints[g]) {
      CopyName(rows[lowest].name, sizeof rows[lowest].name, name, sizeof resultRows[g].name);
      rows[lowest].points = kPlacePoints[g];
    }
  }
  // Highest first by pairwise exchange; the reserved values move with their
  // entries.
  for (int i = 0; i < STANDING_ROWS; ++i) {
    for (int j = i + 1; j < STANDING_ROWS; ++j) {
      if (rows[i].points < rows[j].points) {
        const StandingRow swapped = rows[i];
        rows[i] = rows[j];
        rows[j] = swapped;
      }
    }
  }
}

namespace {

// Whether slot a's game ranks above slot b's. The modes that compute no
// race positions go by score: First To Point and Catchup count points won,
// King Of The Hill and Destruction the player's lost lives. The rally goes
// by race position, a slot without a position in 1..count last.
bool RanksAbove(int a, int b, int32_t count) {
  const GameLogic& g = gGameLogic;
  switch (g.gameMode) {
    case MODE_FIRST_TO_POINT:
    case MODE_CATCHUP:
      return g.scores[a] > g.scores[b];
    case MODE_KING_OF_THE_HILL:
    case MODE_DESTRUCTION:
      return g.scores[a] < g.scores[b];
    default: {
      const auto rank = [count](int32_t position) {
        return position >= 1 && position <= count ? position : count + 1;
      };
      return rank(g.racePositions[a]) < rank(g.racePositions[b]);
    }
  }
}

}  // namespace

void Hud::BuildPlayerRows(int localSlot) {
  int32_t count = gGameLogic.playerCount;
  if (count < 0) count = 0;
  if (count > kMultiPlayers) count = kMultiPlayers;
  // Leading first; equals keep their slot order.
  int order[kMultiPlayers];
  int listed = 0;
  for (int slot = 0; slot < count; ++slot) {
    int k = listed++;
    for (; k > 0 && RanksAbove(slot, order[k - 1], count); --k) order[k] = order[k - 1];
    order[k] = slot;
  }
  for (ResultRow& row : resultRows) row = ResultRow{};
  for (int k = 0; k < listed; ++k) {
    const GameConfigPlayer& player = gGameConfig.players[order[k]];
    CopyName(resultRows[k].name, sizeof resultRows[k].name, player.name, kStandingNameChars);
    resultRows[k].isPlayer = order[k] == localSlot ? 1 : 0;
    LogPrint("Hud: result row %d slot %d score %d position %d\n", k, order[k],
             gGameLogic.scores[order[k]], gGameLogic.racePositions[order[k]]);
  }
  playerRowCount = static_cast<uint8_t>(listed);
  std::copy(gGameLogic.scores, gGameLogic.scores + kMultiPlayers, rowScores);
}
