// The menu as a modal loop: FrontEnd::Run reads keyboard, mouse and
// joysticks itself, moves the cursor, captures key bindings, keeps the
// network lobby alive and draws a frame whenever something changed, until
// the player quits or a race starts; FrontEnd::HandlePointer turns pointer
// movement, clicks and Enter into highlights and presses of the current
// screen's items.

#include <cstring>

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Input.h"
#include "core/Joystick.h"
#include "core/Log.h"
#include "core/Main.h"
#include "frontend/FrontEnd.h"
#include "frontend/MenuScreen.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"

namespace {

constexpr uint32_t LOBBY_INTERVAL_MS = 30;  // an exchange when more than this has passed
constexpr int LOBBY_RECEIVES_PER_PASS = 64;  // a client's reads in one exchange
constexpr uint32_t IDLE_SLEEP_MS = 1;       // a pass that neither drew nor saw input
constexpr int32_t JOYSTICK_AXIS_THRESHOLD = 25000;
constexpr int POINTER_SPRITE = 6;
constexpr float POINTER_DEPTH = 19.0f;
constexpr float INFO_TEXT_DEPTH = 14.0f;
constexpr int KEY_ENTER = 28;
constexpr int KEY_UP = 200;
constexpr int KEY_LEFT = 203;
constexpr int KEY_RIGHT = 205;
constexpr int KEY_DOWN = 208;
constexpr int STORE_CAPTURED_KEY = 247;  // ChangeOption's direction
constexpr int SCREEN_NO_PARENT = 30;     // opens others without becoming their parent
constexpr int MESSAGE_GAME_CLOSED = 3;

// Both joysticks' states when the loop started or last scanned for a key.
struct JoystickSnapshot {
  JoystickState device[JOYSTICK_DEVICES];
};

bool MenuMustEnd(WindowHandle windowAtStart) {
  return gFatalPending || (windowAtStart != nullptr && gHwnd == nullptr);
}

// An axis counts when it crosses the threshold after the snapshot: one
// resting beyond it (a pedal at full travel) is never taken.
bool AxisCrossed(int32_t now, int32_t before) {
  if (now > JOYSTICK_AXIS_THRESHOLD) return before <= JOYSTICK_AXIS_THRESHOLD;
  if (now < -JOYSTICK_AXIS_THRESHOLD) return before >= -JOYSTICK_AXIS_THRESHOLD;
  return false;
}

}  // namespace

bool FrontEnd::KnownChoices(const ClientRequest& player) const {
  if (player.vehicle > lastVehicle || player.vehicle >= VEHICLE_CAPACITY) return false;
  const VehicleRecord& vehicle = vehicles[player.vehicle];
  return player.engine <= vehicle.lastEngine && player.engine < ENGINE_CAPACITY &&
         player.paint <= vehicle.lastPaint && player.paint < PAINT_CAPACITY &&
         player.outfitColour < OUTFIT_COLOUR_CAPACITY;
}

bool FrontEnd::RaceableRecord(const serverinfo& record) const {
  const int32_t lastTerrain = singleTerrainCount + lastNetTerrain;
  if (record.terrain > lastTerrain || record.terrain >= TERRAIN_CAPACITY) return false;
  const TerrainRecord& terrain = terrains[record.terrain];
  if (record.track > terrain.lastTrack || record.track >= TRACK_CAPACITY) return false;
  if (record.weather > terrain.lastWeather || record.weather >= WEATHER_CAPACITY) return false;
  if (!IsMultiplayerMode(record.gameMode)) return false;
  for (const ClientRequest& player : record.players) {
    if (player.playerId != LOBBY_FREE_SLOT && !KnownChoices(player)) return false;
  }
  return true;
}

namespace {

// Item `item` of the screen in its picture base + offset (hover 1, pressed
// 2). Only picture items change their sprite: a text item's quads are its
// letters, which a sprite would turn into a piece of the menu sheet.
void ShowItemPicture(FrontEnd& menu, const MenuScreen& screen, int item, int offset) {
  if (item < 0 || item >= screen.PictureItemCount() || item >= MENU_ITEM_CAPACITY) return;
  const MenuItem& it = screen.items[item];
  menu.SetQuadSprite(it.sprite + offset, it.firstQuad);
}

}  // namespace

void FrontEnd::QueuePointer() {
  quadCount = layoutQuadCount;
  gInputManagger.pointerQuad = quadCount;
  PushSpriteAt(static_cast<float>(gInputManagger.mouseX), static_cast<float>(gInputManagger.mouseY),
               POINTER_SPRITE, POINTER_DEPTH);
}

void FrontEnd::UnhighlightItem(int item) {
  MenuScreen* screen = Screen();
  MenuItem& it = screen->items[item];
  if (item < screen->PictureItemCount()) {
    SetQuadSprite(it.sprite, it.firstQuad);
  } else {
    for (int quad = it.firstQuad; quad < it.endQuad; ++quad) SetQuadColour(150, 150, 150, 254, quad);
  }
  it.highlighted = 0;
}

void FrontEnd::HighlightItem(int item) {
  MenuScreen* screen = Screen();
  MenuItem& it = screen->items[item];
  quadCount = layoutQuadCount;
  if (item < screen->PictureItemCount()) {
    SetQuadSprite(it.sprite + 1, it.firstQuad);
  } else {
    for (int quad = it.firstQuad; quad < it.endQuad; ++quad) SetQuadColour(255, 255, 255, 254, quad);
    DrawText(it.info, -160.0f, 190.0f, 1, 320, 0, INFO_TEXT_DEPTH, 255, 255, 255, 255);
  }
  it.highlighted = 1;
  gInputManagger.pointerQuad = quadCount;
  PushSpriteAt(static_cast<float>(gInputManagger.mouseX), static_cast<float>(gInputManagger.mouseY),
               POINTER_SPRITE, POINTER_DEPTH);
}

void FrontEnd::NavigationStep() {
  redraw = 1;
  MenuScreen* screen = Screen();
  if (screen == nullptr) return;
  const int count = screen->ItemCount();
  const int old = screen->cursor;
  int cursor = old;
  if (cursor == MENU_ITEM_NONE) cursor = screen->defaultButtons - 1;
  const int step = (keyCode == KEY_UP || keyCode == KEY_RIGHT)   ? -1
                   : (keyCode == KEY_LEFT || keyCode == KEY_DOWN) ? 1
                                                                  : 0;
  if (keyCode == DIK_F12) gRasteriser.Screenshot();
  if (step != 0) {
    // One round at most: a screen without a selectable item has no cursor.
    int found = MENU_ITEM_NONE;
    for (int tries = 0; tries < count && count > 0; ++tries) {
      cursor += step;
      if (cursor < 0) cursor = count - 1;
      if (cursor >= count) cursor = 0;
      if (screen->items[cursor].selectable != 0) {
        found = cursor;
        break;
      }
    }
    cursor = found;
  } else if (cursor < 0 || cursor >= count) {
    cursor = MENU_ITEM_NONE;
  }
  screen->cursor = static_cast<uint8_t>(cursor);
  if (old != MENU_ITEM_NONE && old < MENU_ITEM_CAPACITY && screen->items[old].highlighted != 0) {
    UnhighlightItem(old);
  }
  if (cursor != MENU_ITEM_NONE && screen->items[cursor].highlighted == 0) HighlightItem(cursor);
  if (cursor != old && cursor != MENU_ITEM_NONE) {
    const MenuItem& it = screen->items[cursor];
    // An arrow has no caption: the label of its field says what it steps.
    const OptionField* field = it.optionField < screen->optionFields && it.optionField < OPTION_FIELD_CAPACITY
                                   ? &screen->fields[it.optionField]
                                   : nullptr;
    const bool arrow = field != nullptr && (field->leftArrow == cursor || field->rightArrow == cursor);
    LogPrint("FrontEnd: screen %d cursor on item %d (target %d) \"%s\"%s%s%s\n", currentScreen, cursor,
             it.target, it.caption, arrow ? " field \"" : "", arrow ? field->label : "", arrow ? "\"" : "");
  }
}

void FrontEnd::KeyCaptureStep(uint8_t blink, void* snapshotData) {
  auto* snapshot = static_cast<JoystickSnapshot*>(snapshotData);
  SetQuadColour(blink, blink, blink, 255, blinkQuad - 1);
  if (gJoystickCount > 0 && gJoystickManager != nullptr) {
    gJoystickManager->Poll();
    for (int j = 0; j < JOYSTICK_DEVICES && j < gJoystickCount; ++j) {
      const JoystickState& now = gJoystickManager->deviceData[j];
      for (int i = 0; i < JOYSTICK_AXES; ++i) {
        if (AxisCrossed(now.axes[i], snapshot->device[j].axes[i])) {
          keyCode = BINDING_AXIS_FIRST + BINDING_AXES_PER_DEVICE * j + 2 * i + (now.axes[i] >= 0 ? 1 : 0);
          break;
        }
      }
      for (int i = 0; i < JOYSTICK_BUTTONS; ++i) {
        if (gJoystickManager->ButtonPressed(j, i)) {
          keyCode = BINDING_BUTTON_FIRST + BINDING_BUTTONS_PER_DEVICE * j + i;
          break;
        }
      }
      snapshot->device[j] = now;
    }
  }
  if (keyCode == KEY_NONE || keyCode == lastKeyCode) return;
  if (keyCode != 0 && keyCode != DIK_ESCAPE) {
    for (uint16_t& code : keyBindings.code) {
      if (code == keyCode) code = KEY_NONE;
    }
    ChangeOption(STORE_CAPTURED_KEY);
  }
  capturingKey = 0;
  optionsDirty = 1;
  redraw = 1;
  keyCode = KEY_NONE;
}

void FrontEnd::LobbyExchange() {
  if (isHost != 0) {
    gNetLink.EnableBroadcast(true);
    gNetGameInfo.addressedSlot = 255;
    gNetLink.SendServerInfo(gNetGameInfo);
    gNetLink.EnableBroadcast(false);
    // Every handled request changed the table: redrawn whatever the host's
    // own ready flag, which nothing on the host's screens ever sets.
    if (gNetLink.ServerReceive()) {
      gNetGameInfo = gNetLink.GetServerPacket();
      optionsDirty = 1;
      redraw = 1;
      const ClientRequest* p = gNetGameInfo.players;
      LogPrint("FrontEnd: lobby of %d, ready %d %d %d %d\n", gNetGameInfo.actualNumberOfPlayers, p[0].ready,
               p[1].ready, p[2].ready, p[3].ready);
    }
    return;
  }
  // Every record waiting, as many as a poll reads: the host announces every
  // 30 ms, so one a pass fell behind whenever this loop ran slower than the
  // host's, and the start waited behind seconds of announcements.
  serverinfo received;
  for (int i = 0; i < LOBBY_RECEIVES_PER_PASS && localPlayerId >= 0 && clientOpen != 0 && startRace == 0 &&
                  gNetLink.ClientReceive(&received);
       ++i) {
    TakeHostRecord(received);
  }
}

void FrontEnd::TakeHostRecord(const serverinfo& received) {
  if (received.addressedSlot != localPlayerId) return;
  // Once joined, only the host's records count.
  if (std::memcmp(received.hostAddress, gNetGameInfo.hostAddress, sizeof received.hostAddress) != 0) return;
  const bool localReady = localPlayerId < 4 && received.players[localPlayerId].ready != 0;
  uint8_t command = received.command;
  // A start that leaves this player out closes the game for it.
  if (command == SERVER_START_GAME && !localReady) command = SERVER_CLOSING;
  // A record naming what this machine lacks cannot be raced here: dropped.
  if ((command == SERVER_START_GAME || command == SERVER_TABLE_CHANGED) &&
      !RaceableRecord(received)) {
    LogPrint("FrontEnd: the host's record names no event, mode or car of this catalogue, dropped\n");
    return;
  }
  // The record's game mode is the host's: the menu's may be older.
  if (command == SERVER_START_GAME) {
    gNetGameInfo = received;
    gameMode = received.gameMode;
    startRace = 1;
  } else if (command == SERVER_CLOSING) {
    ShowMessage(MESSAGE_GAME_CLOSED);
    LeaveNetworkGame();
  } else if (command == SERVER_TABLE_CHANGED && localReady) {
    gNetGameInfo = received;
    gameMode = received.gameMode;
    optionsDirty = 1;
    redraw = 1;
  }
}

void FrontEnd::ActivateTarget(int item, int target) {
  MenuScreen* screen = Screen();
  if (target > 128) {
    if (target < TARGET_NONE) ShowItemPicture(*this, *screen, item, 1);
    ActivateButton();
  } else if (item == screen->pressed) {
    ConfirmScreen();
    if (target == TARGET_START_RACE) {
      startRace = 1;
    } else if (target == TARGET_CREDITS) {
      ShowCredits();
    }
  }
}

void FrontEnd::HandlePointer() {
  MenuScreen* screen = Screen();
  const int px = gInputManagger.mouseX;
  const int py = gInputManagger.mouseY;
  if (capturingKey == 0 && screen != nullptr) {
    int c = screen->cursor;
    if (gInputManagger.mouseChanged != 0) {
      c = MENU_ITEM_NONE;
      bool highlighted = false;
      const int count = screen->ItemCount();
      for (int i = 0; i < count && i < MENU_ITEM_CAPACITY; ++i) {
        MenuItem& it = screen->items[i];
        if (it.target == 0 || it.selectable == 0) continue;
        if (it.x < px && px < it.x + it.width && it.y < py && py < it.y + it.height) {
          if (it.highlighted == 0) {
            HighlightItem(i);
            highlighted = true;
          }
          c = i;
        } else if (it.highlighted != 0) {
          UnhighlightItem(i);
          if (!highlighted) QueuePointer();
        }
      }
      screen->cursor = static_cast<uint8_t>(c);
    }
    const bool press = gInputManagger.pressEdge != 0 || keyCode == KEY_ENTER;
    const int target = c != MENU_ITEM_NONE ? screen->items[c].target : TARGET_NONE;
    if (press && c != MENU_ITEM_NONE && target != TARGET_NONE) {
      screen->pressed = static_cast<uint8_t>(c);
      if (target < TARGET_CREDITS) {
        // Targets 40..124 name no screen.
        if (target < TARGET_SCREEN_END && ConfirmScreen()) {
          quadCount = screens[currentScreen].items[0].firstQuad;
          if (currentScreen != SCREEN_NO_PARENT) screens[target].parent = static_cast<uint8_t>(currentScreen);
          currentScreen = target;
          BuildScreen();
        }
      } else if (target == TARGET_PARENT && currentScreen != 0) {
        quadCount = screen->items[0].firstQuad;
        currentScreen = screen->parent;
        BuildScreen();
      } else {
        if (target > 128 && target < TARGET_NONE) ShowItemPicture(*this, *screen, c, 2);
        if (keyCode == KEY_ENTER) ActivateTarget(c, target);
      }
    } else if (!press && gInputManagger.buttonDown == 0) {
      // A click is a press and a release over the same item; a release
      // anywhere ends the press.
      if (c != MENU_ITEM_NONE && c == screen->pressed && screen->items[c].highlighted != 0 &&
          target != TARGET_NONE) {
        ActivateTarget(c, target);
      }
      if (MenuScreen* now = Screen()) now->pressed = MENU_ITEM_NONE;
    }
  }
  if (optionsDirty == 0) {
    SetQuadPlace(static_cast<float>(px), static_cast<float>(py), POINTER_SPRITE, gInputManagger.pointerQuad);
  }
  redraw = 1;
}

void FrontEnd::Run() {
  uint32_t lastExchange = GetTickCount();
  redraw = 1;
  quitRequested = 0;
  lastKeyCode = KEY_NONE;
  uint8_t blink = 0;
  JoystickSnapshot snapshot = {};
  if (gJoystickCount > 0 && gJoystickManager != nullptr) {
    gJoystickManager->Poll();
    for (int j = 0; j < JOYSTICK_DEVICES; ++j) snapshot.device[j] = gJoystickManager->deviceData[j];
  }
  const WindowHandle window = gHwnd;
  for (;;) {
    PlatformPumpEvents();
    if (MenuMustEnd(window)) {
      quitRequested = 1;
      break;
    }
    // The menu draws on demand; a window whose picture the window system
    // lost (the menu's window after a race, mapped late; uncovered) would
    // keep whatever it showed before until the next key.
    if (PlatformTakeWindowExposed()) redraw = 1;
    blink = static_cast<uint8_t>(~blink);
    keyCode = gInputManagger.PollKey();
    bool busy = keyCode != KEY_NONE;
    if (capturingKey == 0 && keyCode == DIK_ESCAPE) {
      questionKind = 1;
      quitRequested = AskYesNo(getTexts[3]) != 0 ? 1 : 0;
      redraw = 1;
    }
    if (capturingKey != 0) {
      KeyCaptureStep(blink, &snapshot);
    } else if (keyCode != KEY_NONE && keyCode != lastKeyCode) {
      NavigationStep();
    }
    gInputManagger.UpdateMouse();
    if (gInputManagger.mouseChanged != 0 || keyCode == KEY_ENTER) {
      HandlePointer();
      busy = true;
    }
    if (gGameConfig.multiCar != 0) {
      const uint32_t now = GetTickCount();
      if (static_cast<uint32_t>(now - lastExchange) > LOBBY_INTERVAL_MS) {
        lastExchange = now;
        LobbyExchange();
      }
    }
    lastKeyCode = static_cast<uint8_t>(keyCode);
    if (redraw != 0 || keepRedrawing != 0) {
      DrawMenuFrame();
      busy = true;
    }
    if (quitRequested != 0 || startRace != 0) break;
    if (!busy) Sleep(IDLE_SLEEP_MS);
  }

  if (gGameConfig.multiCar != 0 && startRace == 0) LeaveNetworkGame();
  WriteRestartCfg("Cfg\\Restart.Cfg");
  if (startRace == 0 || gFatalPending) return;
  Leave(0);
  FillGameConfig();
  WriteLoadingPicture(0);
  gEngine.Load(gGameConfig.carName, gGameConfig.trackConfigPath);
}
