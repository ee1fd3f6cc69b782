// What the race rules need of the command channel: the game commands
// (GameCommand, race/net/CommandChannel.h) in their wire form, and the
// channel as the rules use it.
//
// A command is its id byte, then (for the longer ones) the player as a
// little-endian int32 at byte 1 and a value (gate, point, position, score)
// as a little-endian int32 at byte 5. Every machine sends its own commands
// to every other one: the host to all clients, a client to the host.
#pragma once

#include <cstdint>

#include "race/net/CommandChannel.h"

// A command in its wire form; `length` is GameCommandLength(id).
struct GameCommandBytes {
  uint8_t bytes[COMMAND_MAX_BYTES] = {};
  int length = 0;
};
GameCommandBytes EncodeGameCommand(GameCommand id, int32_t player = 0, int32_t value = 0);

// The command channel as the race rules see it: commands go out reliably,
// arrive once each, and wait in order until the rules read them.
class GameCommandLink {
 public:
  virtual ~GameCommandLink() = default;
  // Queues one command (n bytes, its id first) for every other machine.
  virtual void Send(const uint8_t* command, int n) = 0;
  // Once a frame, before the rules read: takes in what arrived, answers and
  // resends.
  virtual void Pump() = 0;
  // The oldest received command not yet read: copies at most `capacity`
  // bytes and returns its length, with the sender's player slot in
  // *senderSlot (the host is 0); 0 when none is waiting.
  virtual int Read(uint8_t* command, int capacity, int* senderSlot) = 0;
  // The event is loaded: First To Point's points are the posts 8 ..
  // pointPostEnd - 1 and Catchup's 0 .. catchupPoints - 1, what a received
  // command may name.
  virtual void LimitPoints(int32_t pointPostEnd, int32_t catchupPoints) {
    (void)pointPostEnd;
    (void)catchupPoints;
  }
  // A client's watch on its host: the program tick (GetTickCount) at which
  // anything last came from the host; 0 = nothing yet.
  virtual uint32_t HostHeardAt() { return 0; }
  // Commands sent that some receiver has not acknowledged yet.
  virtual int Unacknowledged() { return 0; }
};

// The program's link: gCommandChannel, on the local car's frame clock.
GameCommandLink& ProgramCommandLink();
