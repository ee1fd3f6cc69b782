// The local car's end of frame, after everything else is drawn: the HUD
// screen of the car or the big word of the race phase, and what the player
// chose on the pause menu, the results and the replay bar: resume, restart,
// watch the replay (written to the autosave first), save the replay under a
// name of its own or leave the race.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "audio/SoundManager.h"
#include "car/CarManagger.h"
#include "car/CarSteps.h"
#include "core/Controls.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameConfig.h"
#include "core/Log.h"
#include "core/Main.h"
#include "hud/Hud.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"

namespace {

enum : int8_t {
  CHOICE_NONE = -1,
  CHOICE_LEAVE = 0,
  // Pause menu.
  CHOICE_RESUME = 1,
  CHOICE_PAUSE_RESTART = 2,
  // Results.
  CHOICE_RESULTS_RESTART = 1,
  CHOICE_WATCH_REPLAY = 2,
  // Replay bar (its other items are replay commands).
  CHOICE_SAVE_REPLAY = 1,
};

// Replays the bar saves: "saved\REPLAY01.rpl" to "saved\REPLAY99.rpl", the
// first free name, so the menu's replay chooser lists each of them and the
// next race's autosave overwrites none.
constexpr char kSavedReplayFormat[] = "saved\\REPLAY%02d.rpl";
constexpr int kSavedReplayLimit = 99;

// The big words of the race phases (Hud word pictures).
enum : int { WORD_OUT = 0, WORD_START = 1, WORD_FINISH = 2, WORD_GAME_OVER = 3 };
constexpr float kWordAlpha = 255.0f;

int8_t AsChoice(int32_t frameResult) { return static_cast<int8_t>(frameResult & 0xFF); }

// The race phase's drawing: the HUD screen while the race runs or is over,
// a big word in the fades; the choice made on the screen.
int8_t DrawPhase(CarManagger& car) {
  Hud& hud = *car.hud;
  const float fade = gGameLogic.fade;
  switch (gGameLogic.racePhase) {
    case RACE_PHASE_RUNNING:
    case RACE_PHASE_FINISHED:
    case RACE_PHASE_LEAVE:
    case RACE_PHASE_WRECK_FADE:
      return AsChoice(hud.Frame(car.physics, car.heading, car.screenMode));
    case RACE_PHASE_START:
      hud.DrawBigWord(0.0f, 0.0f, fade * 2.0f, WORD_START, 0, kWordAlpha);
      break;
    case RACE_PHASE_FINISH_FADE:
      hud.DrawBigWord(0.0f, 0.0f, fade * 1.3f + 0.2f, WORD_FINISH, 0, kWordAlpha);
      break;
    case RACE_PHASE_NET_LEAVE:
      hud.DrawBigWord(0.0f, 0.0f, 0.7f, WORD_GAME_OVER, gGameLogic.record.GetTime(), kWordAlpha);
      break;
    case RACE_PHASE_NET_END:
      hud.DrawBigWord(0.0f, 0.0f, fade * 1.3f + 0.7f, WORD_GAME_OVER,
                      gGameLogic.record.GetTime(), kWordAlpha);
      break;
    case RACE_PHASE_OUT_FADE:
      hud.DrawBigWord(0.0f, 0.0f, fade * 1.3f + 0.7f, WORD_OUT, 0, kWordAlpha);
      break;
    default:
      break;
  }
  return CHOICE_NONE;
}

// Leaves the race for the menu, once: the screens may report the leave
// choice on more than one frame.
void Leave(CarManagger& car) {
  if (car.leftRace != 0) return;
  car.leftRace = 1;
  PostMessage(gHwnd, WM_UNLOAD, 0, 0);
}

void RestartRace(CarManagger& car) {
  gSoundManager.StopAll();
  gGameLogic.Restart(&car);
  RestartEngineSounds(gCameraView, false);
  car.screenMode = HUD_SCREEN_RACE;
  car.replay.Resume();
}

// The replay bar's choice becomes the next frame's replay command; the
// sounds stop when the playback reaches its end and start again when it
// plays on from elsewhere (not while paused: then on the first unpaused
// frame).
int8_t ReplayScreen(CarManagger& car) {
  const int8_t choice = AsChoice(car.hud->Frame(car.physics, car.heading, HUD_SCREEN_REPLAY));
  gReplayCommand = choice;
  const uint8_t atEnd = car.replay.IsAtEnd() != 0 ? 1 : 0;
  if (atEnd != car.lastReplayAtEnd) {
    const bool paused = car.replay.state == REPLAY_PLAYING_PAUSED;
    if (atEnd != 0) {
      gSoundManager.StopAll();
      LogPrint("CarManagger: replay at its end at %d ms, the car at (%.1f, %.1f)\n", car.replay.time,
               car.physics.position.x, car.physics.position.z);
    } else if (!paused) {
      RestartEngineSounds(gCameraView, false);
    }
    if (atEnd != 0 || !paused) car.lastReplayAtEnd = atEnd;
  }
  return choice;
}

// The replay bar's save: the replay with the set-up of its race under a name
// of its own. The race watched after it was driven has its set-up as
// loaded; a replay chosen in the menu carries the set-up of its file, with
// the mode it was recorded in. The playback goes on as it was.
void SaveReplay(CarManagger& car) {
  if (car.savedReplayPath[0] == '\0') {
    for (int n = 1; n <= kSavedReplayLimit; ++n) {
      char path[sizeof car.savedReplayPath];
      std::snprintf(path, sizeof path, kSavedReplayFormat, n);
      if (FileExists(path)) continue;
      std::memcpy(car.savedReplayPath, path, sizeof path);
      break;
    }
    if (car.savedReplayPath[0] == '\0') {
      LogPrint("CarManagger: no free replay name, the replay is not saved\n");
      return;
    }
  }
  GameConfig setUp = gSavedGameConfig;
  if (gSavedGameConfig.gameModeType == MODE_REPLAY) {
    setUp = gGameConfig;
    setUp.gameModeType = static_cast<uint8_t>(gGameLogic.recordedMode);
  }
  if (WriteReplayFile(car.savedReplayPath, &car.replay, setUp)) {
    LogPrint("CarManagger: replay saved as %s\n", car.savedReplayPath);
  }
}

// Watching the replay: the race written to the autosave, then played from
// its start in this loaded race.
void WatchReplay(CarManagger& car) {
  car.replay.StopRecording();
  WriteReplayFile(kAutosaveReplayPath, &car.replay);
  gGameLogic.gameMode = MODE_REPLAY;
  car.replay.PlayFromStart();
  car.screenMode = HUD_SCREEN_REPLAY;
}

void NetworkChoice(CarManagger& car, int8_t choice) {
  if (choice == CHOICE_LEAVE) {
    if (car.leftRace == 0) gGameLogic.SendEndOfGame();
    Leave(car);
  } else if (car.screenMode == HUD_SCREEN_PAUSE && choice == CHOICE_RESUME) {
    car.screenMode = HUD_SCREEN_RACE;
    car.replay.Resume();
  }
}

void SinglePlayerChoice(CarManagger& car, int8_t choice) {
  if (choice == CHOICE_LEAVE) {
    if (car.leftRace == 0) car.replay.Resume();
    Leave(car);
    return;
  }
  if (car.screenMode == HUD_SCREEN_REPLAY) {
    if (choice == CHOICE_SAVE_REPLAY) SaveReplay(car);
  } else if (car.screenMode == HUD_SCREEN_PAUSE) {
    if (choice == CHOICE_RESUME) {
      RestartEngineSounds(gCameraView, false);
      car.screenMode = HUD_SCREEN_RACE;
      car.replay.Resume();
    } else if (choice == CHOICE_PAUSE_RESTART) {
      RestartRace(car);
    }
  } else if (car.screenMode == HUD_SCREEN_RESULTS) {
    if (choice == CHOICE_WATCH_REPLAY) {
      WatchReplay(car);
    } else if (choice == CHOICE_RESULTS_RESTART) {
      RestartRace(car);
    }
  }
}

}  // namespace

void CarEndFrame(CarManagger* car) {
  if (car->hud == nullptr) return;
  const int32_t phase = gGameLogic.racePhase;
  if ((phase == RACE_PHASE_FINISHED || phase == RACE_PHASE_LEAVE) &&
      car->screenMode != HUD_SCREEN_REPLAY) {
    car->replay.Pause();
    car->screenMode = HUD_SCREEN_RESULTS;
    gSoundManager.StopAll();
  }
  int8_t choice = CHOICE_NONE;
  if (car->screenMode != HUD_SCREEN_REPLAY) choice = DrawPhase(*car);
  if (gMultiCar != 0) {
    NetworkChoice(*car, choice);
    return;
  }
  if (car->screenMode == HUD_SCREEN_REPLAY) choice = ReplayScreen(*car);
  SinglePlayerChoice(*car, choice);
}

void RaceCar::EndFrame() { CarEndFrame(this); }
