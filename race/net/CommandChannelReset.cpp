// Making a command channel ready for a race, on its own so that a program
// that resets the channel but never pumps it (the menu's tests) does not
// need the link's in-race operations.
#include <cstring>

#include "core/GameConfig.h"
#include "race/GameLogic.h"
#include "race/net/CommandChannel.h"
#include "race/net/NetLink.h"

void CommandChannel::Reset(bool isHost) {
  isHost_ = isHost;
  nextSequence_ = 1;
  floorSequence_ = 1;
  std::memset(sendRing_, 0, sizeof sendRing_);
  nextSlot_ = 0;
  std::memset(receiveRing_, 0, sizeof receiveRing_);
  writeIndex_ = 0;
  readIndex_ = 0;
  std::memset(expected_, 0, sizeof expected_);
  std::memset(passed_, 0, sizeof passed_);
  std::memset(held_, 0, sizeof held_);
  std::memset(dropCount, 0, sizeof dropCount);
  repeats = 0;
  lost = 0;
  // The host (slot 0) always takes part.
  limits = CommandLimits();
  limits.players = 1;
  for (int p = 1; p < PEERS; ++p) {
    if (game_->players[p].playerId != 255) limits.players |= static_cast<uint8_t>(1u << p);
  }
}

void ResetCommandChannel() { gCommandChannel.Reset(gGameConfig.isHost != 0); }
