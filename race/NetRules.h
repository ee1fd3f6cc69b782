// Shared by the network modes' rules (race/MultiplayerRules.cpp) and the
// respawn key (race/Respawn.cpp): their sounds and the cars they act on.
#pragma once

#include <cstdint>

#include "car/CarManagger.h"
#include "core/GameConfig.h"
#include "race/GameLogic.h"
#include "race/RaceSound.h"

namespace net_rules {

enum : int {
  FRAG_SOUND = 23,
  POINT_SOUND = 25,
  SOUND_PRIORITY = 179999,
  RESPAWN_DELAY_STEPS = 200,  // steps before the next wreck frag may happen
};

const float kRespawnClearance = 9.0f;  // world units round a start gate

inline bool ValidPlayer(int32_t player) { return player >= 0 && player < NET_PLAYERS; }

inline int PlayerOf(const CarManagger* car) {
  const int id = car->physics.netId;
  return ValidPlayer(id) ? id : 0;
}

inline CarManagger* LocalCar() { return gCarList.count > 0 ? gCarList.cars[0] : nullptr; }

inline bool IsHost() { return gGameConfig.isHost != 0; }

// The modes whose scores count the frags a player's car took.
inline bool IsFragMode(int mode) {
  return mode == MODE_KING_OF_THE_HILL || mode == MODE_DESTRUCTION;
}

inline void PlayRulesSound(int sound) {
  RacePlaySound(sound, 0, SOUND_PRIORITY, 0.0f, 0.0f, 1.0f, 0, 1.0f);
}

inline float Distance(Vec3 a, const Vec3& b) {
  a.Sub(b);
  return a.Length();
}

}  // namespace net_rules
