// The respawn key of a network race, and the pieces of the network rules it
// shares with them: the start-gate draw and the commands sent.

#include "core/Engine.h"
#include "core/Random.h"
#include "race/GameCommands.h"
#include "race/GameLogic.h"
#include "race/NetRules.h"

using namespace net_rules;

namespace {

enum : int {
  GATE_CHOICE_TRIES = 1000,  // the draw gives up and takes its last candidate
  GATE_CHOICE_ROUNDS = 10,   // every gate drawn more often: the candidate stands
};

}  // namespace

GameCommandLink& GameLogic::Commands() {
  return commandLink != nullptr ? *commandLink : ProgramCommandLink();
}

void GameLogic::SendCommand(int id, int32_t player, int32_t value) {
  const GameCommandBytes command = EncodeGameCommand(static_cast<GameCommand>(id), player, value);
  Commands().Send(command.bytes, command.length);
}

int GameLogic::ChooseStartGate(int player, float clearance) const {
  int counts[NET_PLAYERS] = {};
  int candidate = player;
  for (int tries = 0; tries < GATE_CHOICE_TRIES; ++tries) {
    ++counts[candidate];
    bool clear = true;
    for (int i = 0; i < gCarList.count && i < CARLIST_CAPACITY; ++i) {
      const CarManagger* other = gCarList.cars[i];
      if (other == nullptr || other->physics.netId == player) continue;
      if (Distance(other->physics.position, startPoints[candidate]) < clearance) clear = false;
    }
    bool drawnEnough = true;
    for (int count : counts) drawnEnough = drawnEnough && count > GATE_CHOICE_ROUNDS;
    if (clear || drawnEnough) break;
    candidate = GameRand() % NET_PLAYERS;
  }
  return candidate;
}

void GameLogic::Respawn() {
  if (gMultiCar == 0 || gameMode == MODE_OFF_ROAD_RALLY) return;
  CarManagger* car = LocalCar();
  if (car == nullptr || car->physics.frozen != 0) return;
  const int player = PlayerOf(car);
  resetWaiting[player] = 1;
  startChoice[player] = static_cast<uint8_t>(ChooseStartGate(player, kRespawnClearance));
  respawnDelay[player] = RESPAWN_DELAY_STEPS;
  PlayRulesSound(FRAG_SOUND);
  SendCommand(CMD_RESET_CAR, player, startChoice[player]);
  if (!IsFragMode(gameMode)) return;
  if (IsHost()) {
    // The clients score it from CMD_RESET_CAR.
    ++scores[player];
  } else {
    // The host scores it and relays it to every client, this one included.
    SendCommand(CMD_FRAGGED, player, 0);
  }
}
