// The command channel of a network race: game commands arrive exactly once,
// and in the order each sender sent them, on every machine that should see
// them, while the "CX" messages under them may be lost, repeated or
// reordered. Each command gets a sequence number (1, 5, 9, ... per sender),
// is kept until every receiver has acknowledged it and is resent every
// 300 ms to the receivers still missing it. Every received command is
// acknowledged to its sender alone; repeats are dropped by (sender,
// sequence). Sequences run 1, 5, 9, ... to INT32_MAX - 2 and then from 1
// again; they are compared across that wrap, and a command numbered far from
// its sender's recent ones (COMMAND_SEQUENCE_WINDOW) is nobody's: it is
// dropped unacknowledged and counted, and changes nothing. A command that
// overtook an earlier one of its sender waits, acknowledged, until the
// earlier one has come: scores and race positions travel as values, and an
// older value read last would stay. It waits as long as the sender can still
// resend the earlier one, that is until the sender's send ring has wrapped
// over it; only then is that one given up.
//
// The host's commands go to every client, a client's to the host. One
// channel per peer; the program's is gCommandChannel, reset for every race
// by ResetCommandChannel. Nothing is allocated after construction.
#pragma once

#include <cstdint>

class NetMessageLayer;
struct serverinfo;
extern NetMessageLayer gNetMessageLayer;
extern serverinfo gNetGameInfo;

// The first byte of every command. Player and value are little-endian int32
// at bytes 1 and 5.
enum GameCommand : uint8_t {
  CMD_RESET_CAR = 16,         // 9 bytes: player, start gate
  CMD_START_GAME = 17,        // 1
  CMD_INACTIVATE_CAR = 18,    // 9: player, 1
  CMD_END_GAME_REQUEST = 19,  // 1
  CMD_FRAGGED = 20,           // 5: player
  CMD_NEW_POINT = 21,         // 5: point
  // Off Road Rally: the machine that drives a person's car tells the host of
  // each gate it passes (the gate it had as its target), and the host tells
  // every client of each lap it books, so every machine shows the host's laps
  // and lap times whatever its own copy of a car did.
  CMD_GATE_PASSED = 22,       // 9: player, gate (a client names only itself)
  CMD_IM_DEAD = 23,           // 9: player, 1 (a client names only itself)
  CMD_IM_READY = 24,          // 1
  CMD_RESET_ME = 25,          // 9: player, start gate (a client names only itself)
  CMD_END_OF_GAME = 26,       // 1
  CMD_RACE_POSITION = 27,     // 9: player, position (1 .. 4)
  CMD_LAP_STARTED = 28,       // 9: player, lap (1 .. RALLY_LAP_LIMIT - 1) at its start-line pass
  CMD_LAP_TIME = 29,          // 9: player, ms of the lap the player's last CMD_LAP_STARTED began
  CMD_SET_SCORE = 31,         // 9: player, score (0 .. NET_SCORE_LIMIT)
  CMD_POINT_TAKEN = 32,       // 9: player, point
};

enum : int {
  COMMAND_MAX_BYTES = 9,      // the longest command
  COMMAND_HEADER = 6,         // sequence (int32), send slot (uint8), n (uint8)
  COMMAND_RING = 256,         // send slots and receive entries
  COMMAND_RESEND_MS = 300,
  COMMAND_PLAYER_AT = 1,      // int32 player of the commands that carry one
  COMMAND_VALUE_AT = 5,       // int32 start gate, point, position or score
  COMMAND_START_GATES = 4,
  // Commands before or after a sender's next one in its order that are taken
  // (repeats, and the commands of a sender whose send ring wrapped over ones
  // this peer missed for a long outage); farther ones are dropped.
  COMMAND_SEQUENCE_WINDOW = 64 * COMMAND_RING,
};

// The length of a command by its id, 0 for an id that is not a command.
int GameCommandLength(int id);
// The int32 at offset of a command's bytes.
int32_t GameCommandWord(const uint8_t* bytes, int offset);

// Why a received "CX" message was dropped; each has its counter.
enum CommandDropReason : int {
  COMMAND_DROP_SHORT = 0,    // payload shorter than COMMAND_HEADER
  COMMAND_DROP_SEQUENCE,     // sequence 0 or INT_MIN
  COMMAND_DROP_PAST_PAYLOAD, // n runs past the payload that arrived
  COMMAND_DROP_UNKNOWN_ID,
  COMMAND_DROP_LENGTH,       // n is not the id's length
  COMMAND_DROP_PAYLOAD,      // a player, gate, point, position, score, lap, lap time or flag out of range
  COMMAND_DROP_IMPOSTOR,     // a client naming another player in CMD_IM_DEAD, CMD_RESET_ME or CMD_GATE_PASSED
  COMMAND_DROP_RING_FULL,    // no free receive entry (or held entry): dropped unacknowledged
  COMMAND_DROP_WINDOW,       // sequence far outside the sender's window (COMMAND_SEQUENCE_WINDOW)
  COMMAND_DROP_REASONS
};

// What a command's payload may name. Reset takes the players from the lobby
// record's occupied slots and leaves the point ranges unknown (only the
// tables' own bounds apply); the rules narrow them once the event is loaded.
struct CommandLimits {
  uint8_t players = 0;         // bit p: player p takes part (human or bot)
  int32_t pointPostEnd = -1;   // CMD_NEW_POINT: posts 8 .. pointPostEnd - 1; -1 = unknown
  int32_t catchupPoints = -1;  // CMD_POINT_TAKEN: points 0 .. catchupPoints - 1; -1 = unknown
};

// One command as the command routines read it.
struct ReceivedCommand {
  uint8_t bytes[COMMAND_MAX_BYTES];  // bytes[0] is the GameCommand id
  int n;                             // its length
  int sender;                        // the sender's player slot (0 = the host)
};

class CommandChannel {
 public:
  // The message layer that carries the "CX" messages and the lobby record
  // that says who takes part (the program's instance uses the globals).
  explicit CommandChannel(NetMessageLayer* layer = &gNetMessageLayer,
                          serverinfo* game = &gNetGameInfo)
      : layer_(layer), game_(game) {}

  // Empties both rings and the counters for a new race; isHost says whether
  // this peer is the host (its commands go to every client).
  void Reset(bool isHost);
  // Queues and sends one command (bytes[0] the id, n its length); now is the
  // local car's frame clock in ms. False, and nothing sent, for a command
  // that is not in the table or has the wrong length.
  bool Send(const uint8_t* bytes, int n, int32_t now);
  // Once a frame before the command routines: takes every waiting "CX"
  // message (acknowledgements and commands), then resends what is still
  // unacknowledged after COMMAND_RESEND_MS to those missing it.
  void Pump(int32_t now);
  // The next received command not read yet, each once: true with it in out.
  bool Read(ReceivedCommand* out);
  // Sent commands some receiver has not acknowledged yet.
  int Unacknowledged() const;
  // The program tick at which the last datagram of the host arrived (a
  // client's watch on its host); 0 = none yet.
  uint32_t HostHeardAt() const;

  CommandLimits limits;
  uint32_t dropCount[COMMAND_DROP_REASONS] = {};
  uint32_t repeats = 0;  // commands received again and acknowledged again
  uint32_t lost = 0;     // commands given up: the sender's ring wrapped over them before they came

 private:
  struct SendSlot {
    uint8_t state;    // 0 free, 1 waiting for acknowledgements, 3 acknowledged
    uint8_t waiting;  // bit p: player slot p has not acknowledged yet
    int32_t sentAt;   // frame clock of the last send, ms
    uint8_t message[COMMAND_HEADER + COMMAND_MAX_BYTES];
  };
  struct ReceiveEntry {
    uint8_t bytes[COMMAND_MAX_BYTES];
    uint8_t n;
    uint8_t sender;
  };
  enum : int { PEERS = 4 };

  // Commands that overtook an earlier one of their sender, acknowledged and
  // waiting for it; sequence 0 = a free entry. A sender's held commands lie
  // less than COMMAND_RING commands past its next expected one, so each
  // has the entry of its sequence's send slot to itself.
  struct HeldCommand {
    int32_t sequence;
    ReceiveEntry entry;
  };

  void TakeMessage(const uint8_t* payload, int length, int sender);
  // Writes a command at the receive ring's write index (the caller made sure
  // there is room).
  void Deliver(const ReceiveEntry& entry);
  bool RingFull() const { return (writeIndex_ + 1) % COMMAND_RING == readIndex_; }
  // Sequence indices (sequence = 1 + 4 * index) are what the receiving side
  // counts in: they wrap at 2^29, as the sequences do at INT32_MAX - 2.
  HeldCommand& HeldAt(int sender, uint32_t index);
  // The sender's next expected index moves on by count commands.
  void Advance(int sender, uint32_t count);
  // Delivers the sender's held commands that are next in its order, while
  // the ring has room.
  void ReleaseHeld(int sender);
  // Holds a command that came ahead of its sender's order; false when its
  // entry holds another command (never for sequences the sender sends).
  bool Hold(int sender, uint32_t index, const ReceiveEntry& entry);
  // The sender has sent newest (an index), so its send ring no longer holds
  // the commands COMMAND_RING or more before it: gaps there are given up, and
  // the held commands among and after them delivered in order. False when a
  // held command there met a full receive ring (newest must then wait too).
  bool GiveUpWrappedGaps(int sender, uint32_t newest);
  void TakeAcknowledgement(const uint8_t* payload, int sender);
  CommandDropReason Check(const uint8_t* payload, int length, int sender) const;
  bool PayloadValid(const uint8_t* command) const;
  // Whether a command of the sender's with this sequence lies within
  // COMMAND_SEQUENCE_WINDOW of its next expected one (before it, only as far
  // as the sender's order has come).
  bool InWindow(int sender, int32_t sequence) const;
  // True when (sender, sequence) was taken before: it lies before the
  // sender's next expected one (taken or given up), or is held.
  bool Seen(int sender, int32_t sequence) const;
  // Sends a slot's message to the clients in mask (a client: to its host)
  // and waits for those it reached.
  void SendSlotTo(SendSlot& slot, uint8_t mask);
  // An acknowledgement back to the command's sender alone.
  void SendTo(int peer, const uint8_t* payload, int length);

  NetMessageLayer* layer_;
  serverinfo* game_;
  bool isHost_ = false;

  SendSlot sendRing_[COMMAND_RING] = {};
  int nextSlot_ = 0;
  int32_t nextSequence_ = 1;
  int32_t floorSequence_ = 1;
  ReceiveEntry receiveRing_[COMMAND_RING] = {};
  int writeIndex_ = 0;
  int readIndex_ = 0;
  uint32_t expected_[PEERS] = {};  // the index of the next command in each sender's order
  // Commands before it (taken or given up), counted up to COMMAND_SEQUENCE_WINDOW.
  uint32_t passed_[PEERS] = {};
  HeldCommand held_[PEERS][COMMAND_RING] = {};
};

extern CommandChannel gCommandChannel;
