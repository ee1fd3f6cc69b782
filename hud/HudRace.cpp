// Hud::Frame and the screens it draws in the race: the race display (rev
// counter with the speed, compass, switch panel with lamps, gear and damage
// diagram, gate needles and the panels of each game mode) and the map
// overview. Drawn each frame by the local car's end of frame, which also
// has it draw the pause menu, the results and the replay bar.
#include <cstdio>
#include <cstring>

#include "car/CarManagger.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Scalar.h"
#include "core/Vec3.h"
#include "frontend/ImageLoader.h"
#include "hud/Hud.h"
#include "physics/CarPhysics.h"
#include "race/GameLogic.h"
#include "render/Rasteriser.h"
#include "terrain/TerrainObjectManagger.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr char kAtlasPicture[] = "car/hud/Hud256.32a";

// [HudTextures] roles the race display draws by.
enum : int {
  PANEL_BACK = 0,
  COMPASS_NEEDLE = 1,
  COMPASS_CAP = 2,
  NEXT_GATE_NEEDLE = 5,
  TARGET_POINT_NEEDLE = 6,
  SWITCH_PANEL = 7,
  LAMP_FRONT_ONLY = 8,
  LAMP_FRONT = 9,
  LAMP_CENTRE = 10,
  LAMP_REAR = 11,
  LAMP_CENTRE_A = 12,
  LAMP_CENTRE_B = 13,
  LAMP_HANDBRAKE = 14,
  LAMP_LOW_OFF = 15,
  LAMP_LOW_ON = 16,
  GEAR_LETTER_R = 17,  // gear value 11
  GEAR_LETTER_N = 18,  // gear 0
  DIGIT_ZERO = 19,
  DAMAGE_FIRST = 32,
  DIAL = 42,
  REV_NEEDLE = 43,
  SPEED_PLACE = 44,
  LABEL_DISTANCE = 45,
  LABEL_GATE = 46,
  LABEL_GATE_SIDE = 47,
  LABEL_TIME = 48,
  LABEL_BEST = 49,
  TOP_RIGHT_PLACE = 50,
  LABEL_PENALTY = 51,
  LABEL_PLAYER_FIRST = 52,  // 52 + 2p the local player, 53 + 2p the others
  LABEL_POSITION = 60,
  LABEL_MULTI_TIME = 61,
  LABEL_POINT_POSITION = 62,
  LABEL_STAGE_TIME = 63,
  LABEL_RALLY_POSITION = 64,
  LABEL_RALLY_GATE = 65,
  GATE_KIND_FIRST = 66,
  TARGET_GATE_NEEDLE = 70,
  MAP_PICTURE = 71,
  MAP_MARKER = 72,
};

constexpr int kGearReverseValue = 11;
constexpr int kInCarShift = 96;  // the switch panel moves right when the dashboard shows the dial
constexpr int kGateKinds = 4;
constexpr int kRallyGateLimit = 255;  // entries of a player's gate-time list

struct Point {
  float x, y;
};
Point AnchorPoint(int k) {
  return {static_cast<float>(gHudAnchors[2 * k]), static_cast<float>(gHudAnchors[2 * k + 1])};
}

// "MM.SS" of whole seconds; a negative time shows as 00.00.
void FormatSeconds(char* out, size_t size, int32_t seconds) {
  if (seconds < 0) seconds = 0;
  std::snprintf(out, size, "%.2i.%.2i", seconds % 3600 / 60, seconds % 60);
}
void FormatTime(char* out, size_t size, int32_t milliseconds) {
  FormatSeconds(out, size, milliseconds / 1000);
}

bool GateInRange() {
  const int32_t gate = gCheckpointTable.currentGate;
  return gate >= 0 && gate < gCheckpointTable.count && gate < CHECKPOINT_LIMIT;
}

}  // namespace

int32_t Hud::Frame(const CarPhysics& car, const Vec3& viewDirection, uint8_t screen) {
  gRasteriser.SetRenderMode(10);
  if (boxState != 2) {
    const float viewHeading = HeadingAngle(viewDirection.x, viewDirection.z);
    switch (screen) {
      case HUD_SCREEN_RACE:
        DrawRaceDisplay(car, viewHeading);
        break;
      case HUD_SCREEN_MAP:
        DrawMapOverview(car, viewHeading);
        break;
      case HUD_SCREEN_PAUSE:
        DrawPauseMenu();
        break;
      case HUD_SCREEN_RESULTS:
        DrawResults(car);
        break;
      case HUD_SCREEN_REPLAY:
        DrawReplayBar();
        break;
      default:
        break;
    }
    shownScreen = screen;
  } else {
    DrawQuestionBox(boxMessage);
    // The frame that confirms the box returns the leave item for the
    // screen that opened it.
    if (boxConfirmed != 0 && (screen == HUD_SCREEN_PAUSE || screen == HUD_SCREEN_REPLAY)) {
      chosenItem = 0;
    }
  }
  gRasteriser.Flush(1);
  return chosenItem;
}

void Hud::DrawAtAnchor(int anchor, int sprite) {
  const Point p = AnchorPoint(anchor);
  DrawSprite(p.x, p.y, sprite, 0.0f, 255, 255, 255);
}

void Hud::DrawValue(int anchor, int label, float dx, const char* text) {
  const Point p = AnchorPoint(anchor);
  const float s = gHudScale[HUD_SCALE_ATLAS];
  DrawNumber(p.x + sprites[label].x + dx, p.y + sprites[label].y + 15.0f * s, text, 0);
}

void Hud::DrawPanelBack(int anchor) {
  const Point p = AnchorPoint(anchor);
  const float s = gHudScale[HUD_SCALE_ATLAS];
  // Each panel's background sits at the place of the panel's first label.
  const HudSprite& place = sprites[anchor == ANCHOR_BOTTOM_LEFT  ? LABEL_GATE
                                   : anchor == ANCHOR_TOP_LEFT ? LABEL_TIME
                                                               : TOP_RIGHT_PLACE];
  const float inset = anchor == ANCHOR_TOP_RIGHT ? 5.0f * s : 0.0f;
  DrawSprite(p.x + place.x + inset, p.y + place.y, PANEL_BACK, 0.0f, 255, 255, 255);
}

float Hud::PostNeedleAngle(const CarPhysics& car, const Vec3& post, float viewHeading) const {
  return kTwoPi -
         (HeadingAngle(post.x - car.position.x / 3.0f, post.z - car.position.z / 3.0f) - viewHeading);
}

void Hud::DrawRaceDisplay(const CarPhysics& car, float viewHeading) {
  chosenItem = HUD_NO_ITEM;
  if (hudPictureLoaded == 0) {
    if (imageLoader != nullptr) {
      imageLoader->LoadTextureInto(kAtlasPicture, 1, TEXEL_ONE_BIT_ALPHA, sharedTexture);
    }
    MarkPicture(PICTURE_HUD);
    pressedItem = HUD_NO_ITEM;
  }
  DrawGauges(viewHeading);
  const int slot = car.netId >= 0 && car.netId < 4 ? car.netId : 0;
  switch (gGameLogic.gameMode) {
    case MODE_TROPHY:
    case MODE_CHAMPIONSHIP:
    case MODE_TUTORIAL:
    case MODE_TRAILSCOUT:
      DrawGateNeedles(car, viewHeading);
      DrawSinglePlayerPanels();
      break;
    case MODE_PRACTICE:
      DrawSinglePlayerPanels();
      break;
    case MODE_KING_OF_THE_HILL:
    case MODE_DESTRUCTION:
    case MODE_CATCHUP:
      DrawScorePanels(car, viewHeading, slot, false);
      break;
    case MODE_FIRST_TO_POINT:
      DrawScorePanels(car, viewHeading, slot, true);
      break;
    case MODE_OFF_ROAD_RALLY:
      DrawRallyPanels(slot);
      break;
    default:  // the replay and unknown modes: the gauges only
      break;
  }
}

void Hud::DrawGauges(float viewHeading) {
  const float s = gHudScale[HUD_SCALE_ATLAS];
  const Point a = AnchorPoint(ANCHOR_BOTTOM_LEFT);
  const Point b = AnchorPoint(ANCHOR_BOTTOM_RIGHT);
  const int gear = gShiftRequest;
  float shift = 0.0f;
  if (gCameraView == CAMERA_VIEW_INSIDE) {
    shift = kInCarShift;  // the dashboard shows the dial
  } else {
    DrawSprite(b.x + 96.0f * s, b.y - 46.0f * s, DIAL, 0.0f, 255, 255, 255);
    pivotX = 143.5f * s;
    pivotY = 0.5f * s;
    DrawSprite(b.x, b.y, REV_NEEDLE, gHudNeedleAngle - kPi / 2.0f, 255, 255, 255);
    char speed[16];
    std::snprintf(speed, sizeof speed, "%i", gear == kGearReverseValue ? 0 : gHudSpeed);
    DrawNumber(b.x + sprites[SPEED_PLACE].x, b.y + sprites[SPEED_PLACE].y, speed, 0);
  }
  pivotX = 46.5f * s;
  pivotY = 0.5f * s;
  DrawSprite(a.x + 1.0f, a.y - 45.0f * s, DIAL, HUD_MIRROR, 255, 255, 255);
  DrawSprite(a.x, a.y, COMPASS_NEEDLE, viewHeading + kPi, 255, 255, 255);
  DrawSprite(a.x, a.y, COMPASS_CAP, 0.0f, 255, 255, 255);
  DrawSwitchPanel(shift);
}

void Hud::DrawSwitchPanel(float shift) {
  const Point b = AnchorPoint(ANCHOR_BOTTOM_RIGHT);
  const float x = b.x + shift;
  const float y = b.y;
  const auto at = [this, x, y](int sprite) { DrawSprite(x, y, sprite, 0.0f, 255, 255, 255); };
  at(SWITCH_PANEL);
  const int32_t switches = gDriveSwitches;
  if ((switches & DRIVE_FRONT_DIFFERENTIAL) != 0) at(LAMP_FRONT);
  if ((switches & DRIVE_CENTRE) != 0 && (switches & DRIVE_FRONT_DIFFERENTIAL) == 0) at(LAMP_FRONT_ONLY);
  if ((switches & DRIVE_CENTRE) != 0) at(LAMP_CENTRE);
  if ((switches & DRIVE_REAR_DIFFERENTIAL) != 0) at(LAMP_REAR);
  if (gLowRange != 0) {
    DrawSprite(x, y, LAMP_LOW_ON, 0.0f, 255, 208, 0);
  } else {
    at(LAMP_LOW_OFF);
  }
  const int gear = gShiftRequest;
  if (gear == kGearReverseValue) {
    at(GEAR_LETTER_R);
  } else if (gear == 0) {
    at(GEAR_LETTER_N);
  } else if (gear >= 1 && gear <= 9) {
    // Only single digits: a tenth gear has no digit of its own.
    DrawSprite(x + sprites[GEAR_LETTER_R].x, y + sprites[GEAR_LETTER_R].y, DIGIT_ZERO + gear, 0.0f,
               255, 255, 255);
  }
  if ((switches & DRIVE_CENTRE) != 0) {
    at(LAMP_CENTRE_A);
    at(LAMP_CENTRE_B);
  }
  if (gHandbrake != 0) at(LAMP_HANDBRAKE);
  for (int part = 0; part < HUD_DAMAGE_PARTS; ++part) {
    if (colourCount <= 0) {
      at(DAMAGE_FIRST + part);
      continue;
    }
    const int level = damageLevels[part] < colourCount ? damageLevels[part] : colourCount - 1;
    const HudColour& c = colours[level];
    DrawSprite(x, y, DAMAGE_FIRST + part, 0.0f, c.r, c.g, c.b);
  }
}

void Hud::DrawGateNeedles(const CarPhysics& car, float viewHeading) {
  if (!GateInRange()) return;
  const Point a = AnchorPoint(ANCHOR_BOTTOM_LEFT);
  const auto needle = [&](int sprite, const Vec3& post) {
    DrawSprite(a.x, a.y, sprite, PostNeedleAngle(car, post, viewHeading), 255, 255, 255);
  };
  Vec3& postA = gGameLogic.gatePostA;
  Vec3& postB = gGameLogic.gatePostB;
  int32_t index = 0;
  gGameLogic.tracker.GetNextGate(&postA, &postB, &index);
  if (index < gCheckpointTable.count) {
    needle(NEXT_GATE_NEEDLE, postA);
    needle(NEXT_GATE_NEEDLE, postB);
  }
  gGameLogic.tracker.GetCurrentGate(&postA, &postB, &index);
  needle(TARGET_GATE_NEEDLE, postA);
  needle(TARGET_GATE_NEEDLE, postB);
}

void Hud::DrawSinglePlayerPanels() {
  const float s = gHudScale[HUD_SCALE_ATLAS];
  char text[32];
  // Bottom left: the gate.
  DrawPanelBack(ANCHOR_BOTTOM_LEFT);
  DrawAtAnchor(ANCHOR_BOTTOM_LEFT, LABEL_GATE);
  const int32_t gate = gCheckpointTable.currentGate;
  if (GateInRange() && gCheckpointTable.entries[gate].kind < kGateKinds) {
    DrawAtAnchor(ANCHOR_BOTTOM_LEFT, GATE_KIND_FIRST + gCheckpointTable.entries[gate].kind);
  }
  DrawAtAnchor(ANCHOR_BOTTOM_LEFT, LABEL_GATE_SIDE);
  std::snprintf(text, sizeof text, "%i", gate);
  DrawValue(ANCHOR_BOTTOM_LEFT, LABEL_GATE_SIDE, -5.0f, text);
  // Top left: the time and the best time.
  DrawPanelBack(ANCHOR_TOP_LEFT);
  DrawAtAnchor(ANCHOR_TOP_LEFT, LABEL_TIME);
  FormatTime(text, sizeof text, gGameLogic.record.GetTime());
  DrawValue(ANCHOR_TOP_LEFT, LABEL_TIME, -5.0f * s, text);
  DrawAtAnchor(ANCHOR_TOP_LEFT, LABEL_BEST);
  FormatTime(text, sizeof text, gGameLogic.record.GetBestTime());
  DrawValue(ANCHOR_TOP_LEFT, LABEL_BEST, -5.0f * s, text);
  // Top right: the distance and the penalty.
  DrawPanelBack(ANCHOR_TOP_RIGHT);
  DrawAtAnchor(ANCHOR_TOP_RIGHT, LABEL_DISTANCE);
  std::snprintf(text, sizeof text, "%i", gGameLogic.record.GetMeter());
  DrawValue(ANCHOR_TOP_RIGHT, LABEL_DISTANCE, 0.0f, text);
  DrawAtAnchor(ANCHOR_TOP_RIGHT, LABEL_PENALTY);
  std::snprintf(text, sizeof text, "%i", gGameLogic.record.GetPenalty());
  DrawValue(ANCHOR_TOP_RIGHT, LABEL_PENALTY, 0.0f, text);
}

void Hud::DrawScorePanels(const CarPhysics& car, float viewHeading, int slot, bool firstToPoint) {
  const float s = gHudScale[HUD_SCALE_ATLAS];
  const int players = gGameLogic.playerCount;
  char text[32];
  const auto score = [&](int player) {
    const int32_t value = gGameLogic.scores[player];
    std::snprintf(text, sizeof text, "%i", firstToPoint ? value : gGameLogic.fragLimit - value);
    return text;
  };
  // The own player's label is lit.
  const auto label = [slot](int player) {
    return LABEL_PLAYER_FIRST + 2 * player + (player == slot ? 0 : 1);
  };
  if (firstToPoint && GateInRange()) {
    const Point a = AnchorPoint(ANCHOR_BOTTOM_LEFT);
    DrawSprite(a.x, a.y, TARGET_POINT_NEEDLE, PostNeedleAngle(car, gGameLogic.gatePostA, viewHeading),
               255, 255, 255);
  }
  // Bottom left: the race position and the time.
  const int positionLabel = firstToPoint ? LABEL_POINT_POSITION : LABEL_POSITION;
  DrawPanelBack(ANCHOR_BOTTOM_LEFT);
  DrawAtAnchor(ANCHOR_BOTTOM_LEFT, positionLabel);
  std::snprintf(text, sizeof text, "%i", gGameLogic.racePositions[slot]);
  DrawValue(ANCHOR_BOTTOM_LEFT, positionLabel, -5.0f, text);
  DrawAtAnchor(ANCHOR_BOTTOM_LEFT, LABEL_MULTI_TIME);
  FormatTime(text, sizeof text, gGameLogic.record.GetTime());
  DrawValue(ANCHOR_BOTTOM_LEFT, LABEL_MULTI_TIME, -5.0f, text);
  // Top left: players 0 and 1.
  DrawPanelBack(ANCHOR_TOP_LEFT);
  DrawAtAnchor(ANCHOR_TOP_LEFT, label(0));
  DrawValue(ANCHOR_TOP_LEFT, LABEL_PLAYER_FIRST, -5.0f * s, score(0));
  DrawAtAnchor(ANCHOR_TOP_LEFT, label(1));
  if (players > 1) DrawValue(ANCHOR_TOP_LEFT, LABEL_PLAYER_FIRST + 2, -5.0f * s, score(1));
  // Top right: players 2 and 3; First To Point shows both in any race of two or more.
  DrawPanelBack(ANCHOR_TOP_RIGHT);
  DrawAtAnchor(ANCHOR_TOP_RIGHT, label(2));
  if (players > 2 || (firstToPoint && players > 1)) {
    DrawValue(ANCHOR_TOP_RIGHT, LABEL_PLAYER_FIRST + 4, 0.0f, score(2));
  }
  DrawAtAnchor(ANCHOR_TOP_RIGHT, LABEL_PENALTY);
  DrawAtAnchor(ANCHOR_TOP_RIGHT, label(3));
  if (players >= 4 || (firstToPoint && players > 1)) {
    DrawValue(ANCHOR_TOP_RIGHT, LABEL_PLAYER_FIRST + 6, 0.0f, score(3));
  }
}

void Hud::DrawRallyPanels(int slot) {
  char text[32];
  int32_t gate = gGameLogic.lapIndex[slot];
  if (gate < 0) gate = 0;
  if (gate >= kRallyGateLimit) gate = kRallyGateLimit - 1;
  const int32_t* times = gGameLogic.lapTimes[slot];
  // Bottom left: this stage's time and the total of the stages.
  DrawPanelBack(ANCHOR_BOTTOM_LEFT);
  DrawAtAnchor(ANCHOR_BOTTOM_LEFT, LABEL_STAGE_TIME);
  FormatTime(text, sizeof text, times[gate]);
  DrawValue(ANCHOR_BOTTOM_LEFT, LABEL_STAGE_TIME, -5.0f, text);
  DrawAtAnchor(ANCHOR_BOTTOM_LEFT, LABEL_MULTI_TIME);
  int32_t total = 0;
  for (int32_t k = 1; k <= gate; ++k) total += times[k] / 1000;
  FormatSeconds(text, sizeof text, total);
  DrawValue(ANCHOR_BOTTOM_LEFT, LABEL_MULTI_TIME, -5.0f, text);
  // Top right: the position and the gate.
  DrawPanelBack(ANCHOR_TOP_RIGHT);
  DrawAtAnchor(ANCHOR_TOP_RIGHT, LABEL_RALLY_POSITION);
  std::snprintf(text, sizeof text, "%i", gGameLogic.racePositions[slot]);
  DrawValue(ANCHOR_TOP_RIGHT, LABEL_RALLY_POSITION, 0.0f, text);
  DrawAtAnchor(ANCHOR_TOP_RIGHT, LABEL_PENALTY);
  DrawAtAnchor(ANCHOR_TOP_RIGHT, LABEL_RALLY_GATE);
  std::snprintf(text, sizeof text, "%i", gate);
  DrawValue(ANCHOR_TOP_RIGHT, LABEL_RALLY_GATE, 0.0f, text);
}

namespace {

// True when the file is there and holds at least `bytes` bytes.
bool Readable(const char* path, int32_t bytes) {
  DataFile* file = TryOpenFile(path, FILE_READ);
  if (file == nullptr) return false;
  const bool enough = file->Size() >= bytes;
  CloseFile(file);
  return enough;
}

// The picture of a network race's event: "<terrain folder>Textures/<track>.32a",
// the terrain folder being the event configuration's folder's parent.
bool NetworkMapPath(const char* trackConfigPath, char* out, size_t size) {
  const char* name = trackConfigPath;
  const char* folderEnd = nullptr;  // the separator before the event's folder
  for (const char* c = trackConfigPath; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') {
      folderEnd = name == trackConfigPath ? nullptr : name - 1;
      name = c + 1;
    }
  }
  if (name == trackConfigPath) return false;
  const char* dot = std::strrchr(name, '.');
  const int nameLength = static_cast<int>(dot != nullptr ? dot - name : std::strlen(name));
  const int folderLength = folderEnd != nullptr ? static_cast<int>(folderEnd - trackConfigPath) + 1 : 0;
  const int length = std::snprintf(out, size, "%.*sTextures/%.*s.32a", folderLength, trackConfigPath,
                                   nameLength, name);
  return length >= 0 && size_t(length) < size;
}

}  // namespace

void Hud::LoadMapPicture() {
  char picture[600];
  char route[600];
  const char* event = gGameConfig.trackConfigPath;
  bool usable = gMultiCar != 0 ? NetworkMapPath(event, picture, sizeof picture)
                               : std::snprintf(picture, sizeof picture, "%s", gGameConfig.textureMapPath) > 0;
  usable = usable && Readable(picture, RAW32_LARGE_BYTES) && Readable(event, 0);
  usable = usable && RouteFilePath(event, route, sizeof route) && Readable(route, 0);
  if (usable && imageLoader != nullptr) {
    usable = imageLoader->LoadRouteMap(picture, TEXEL_ONE_BIT_ALPHA, sharedTexture, event);
  }
  if (!usable && mapMissing == 0) {
    LogPrint("Hud: no map picture for the overview (%s, event %s)\n", picture, event);
  }
  mapMissing = usable ? 0 : 1;
}

void Hud::DrawMapOverview(const CarPhysics& car, float viewHeading) {
  chosenItem = HUD_NO_ITEM;
  if (mapPictureLoaded == 0) {
    LoadMapPicture();
    MarkPicture(PICTURE_MAP);
  }
  // The map turns about the car's cell, which lands on the screen centre,
  // so that the view direction points up.
  pivotX = car.position.x / 3.0f - 128.0f;
  pivotY = car.position.z / 3.0f - 128.0f;
  if (mapMissing == 0) {
    DrawQuad(-pivotX, -pivotY, sprites[MAP_PICTURE].w, sprites[MAP_PICTURE].h, MAP_PICTURE,
             viewHeading + kPi, 255, 255, 255);
  }
  DrawQuad(-2.0f, -2.0f, 4.0f, 4.0f, MAP_MARKER, 0.0f, 0, 255, 0);
  DrawQuad(-1.0f, -4.0f, 2.0f, 2.0f, MAP_MARKER, 0.0f, 0, 0, 255);
}
