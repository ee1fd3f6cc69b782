// The game commands' wire form.

#include "race/GameCommands.h"

namespace {

void PutWord(uint8_t* at, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

GameCommandBytes EncodeGameCommand(GameCommand id, int32_t player, int32_t value) {
  GameCommandBytes command;
  command.length = GameCommandLength(id);
  command.bytes[0] = id;
  if (command.length >= 5) PutWord(&command.bytes[COMMAND_PLAYER_AT], player);
  if (command.length >= 9) PutWord(&command.bytes[COMMAND_VALUE_AT], value);
  return command;
}
