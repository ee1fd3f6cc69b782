// The command channel: sequence numbers, the send ring with its per-peer
// acknowledgements and resends, the receive ring the command routines read,
// and the checks every received command message passes first.
#include "race/net/CommandChannel.h"

#include <climits>
#include <cstring>

#include "platform/Net.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "race/net/NetMessageLayer.h"

namespace {

constexpr char kCommandTag[2] = {'C', 'X'};
constexpr int kSequenceStep = 4;
constexpr int kSlotAt = 4;
constexpr int kLengthAt = 5;
constexpr uint8_t kHostBit = 1;
constexpr int kFirstPointPost = 8;  // First To Point's points are gate posts from 8 on

int32_t ReadI32(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 |
                              static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteI32(uint8_t* bytes, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool CarriesPlayer(int id) {
  switch (id) {
    case CMD_RESET_CAR: case CMD_INACTIVATE_CAR: case CMD_FRAGGED: case CMD_IM_DEAD:
    case CMD_RESET_ME: case CMD_RACE_POSITION: case CMD_SET_SCORE: case CMD_POINT_TAKEN:
    case CMD_GATE_PASSED: case CMD_LAP_STARTED: case CMD_LAP_TIME:
      return true;
    default:
      return false;
  }
}

// A sender's sequences 1, 5, 9, ... INT32_MAX - 2 by their index 0 ..
// 2^29 - 1, after which they start from 1 again: indices are counted modulo
// kSequenceIndices and compared by their distance across the wrap.
constexpr uint32_t kSequenceIndices = 1u << 29;

uint32_t SequenceIndex(int32_t sequence) {
  return static_cast<uint32_t>(sequence - 1) / kSequenceStep;
}

int32_t SequenceAt(uint32_t index) {
  return static_cast<int32_t>(index % kSequenceIndices * kSequenceStep + 1);
}

uint32_t IndexAfter(uint32_t index, uint32_t count) { return (index + count) % kSequenceIndices; }

// How many commands a lies after b; negative when before.
int32_t IndexLead(uint32_t a, uint32_t b) {
  const uint32_t d = (a - b) % kSequenceIndices;
  return d >= kSequenceIndices / 2 ? static_cast<int32_t>(d) - static_cast<int32_t>(kSequenceIndices)
                                   : static_cast<int32_t>(d);
}

// Frame clocks are int32 ms; their distance is taken across the wrap.
int64_t ClockDistance(int32_t a, int32_t b) {
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  return d < 0 ? -static_cast<int64_t>(d) : d;
}

}  // namespace

int GameCommandLength(int id) {
  switch (id) {
    case CMD_START_GAME: case CMD_END_GAME_REQUEST: case CMD_IM_READY: case CMD_END_OF_GAME:
      return 1;
    case CMD_FRAGGED: case CMD_NEW_POINT:
      return 5;
    case CMD_RESET_CAR: case CMD_INACTIVATE_CAR: case CMD_IM_DEAD: case CMD_RESET_ME:
    case CMD_RACE_POSITION: case CMD_SET_SCORE: case CMD_POINT_TAKEN:
    case CMD_GATE_PASSED: case CMD_LAP_STARTED: case CMD_LAP_TIME:
      return 9;
    default:
      return 0;
  }
}

int32_t GameCommandWord(const uint8_t* bytes, int offset) { return ReadI32(bytes + offset); }

bool CommandChannel::Send(const uint8_t* bytes, int n, int32_t now) {
  if (n < 1 || n > COMMAND_MAX_BYTES || GameCommandLength(bytes[0]) != n) return false;
  SendSlot& slot = sendRing_[nextSlot_];
  WriteI32(slot.message, nextSequence_);
  slot.message[kSlotAt] = static_cast<uint8_t>(nextSlot_);
  slot.message[kLengthAt] = static_cast<uint8_t>(n);
  std::memcpy(slot.message + COMMAND_HEADER, bytes, n);
  slot.sentAt = now;
  SendSlotTo(slot, isHost_ ? 0xFF : kHostBit);
  nextSlot_ = (nextSlot_ + 1) % COMMAND_RING;
  // Sequences stay positive: a negative one is an acknowledgement.
  nextSequence_ = nextSequence_ > INT32_MAX - kSequenceStep ? floorSequence_
                                                            : nextSequence_ + kSequenceStep;
  if (nextSequence_ < floorSequence_) nextSequence_ = floorSequence_;
  return true;
}

void CommandChannel::SendSlotTo(SendSlot& slot, uint8_t mask) {
  const int length = COMMAND_HEADER + slot.message[kLengthAt];
  uint8_t reached = 0;
  if (!isHost_) {
    layer_->Send(false, kCommandTag, length, slot.message);
    reached = kHostBit;
  } else {
    // Each client is waited for on its own; a slot that is no longer an
    // occupied client (it left) is not waited for.
    for (int peer = 1; peer < PEERS; ++peer) {
      if ((mask & (1u << peer)) != 0 && layer_->SendTo(peer, kCommandTag, length, slot.message)) {
        reached |= static_cast<uint8_t>(1u << peer);
      }
    }
  }
  slot.waiting = reached;
  slot.state = reached != 0 ? 1 : 3;
}

void CommandChannel::Pump(int32_t now) {
  // Held commands the routines' reads have made room for go first.
  for (int sender = 0; sender < PEERS; ++sender) ReleaseHeld(sender);
  uint8_t payload[NET_MESSAGE_PAYLOAD];
  // Bounded like one poll of the socket; what is left waits for the next frame.
  for (int taken = 0; taken < NET_POLL_LIMIT; ++taken) {
    int sender = -1;
    int length = 0;
    if (layer_->Receive(isHost_, kCommandTag, NET_MESSAGE_PAYLOAD, payload, &sender, &length) == 0) {
      break;
    }
    TakeMessage(payload, length, sender);
  }
  for (SendSlot& slot : sendRing_) {
    if (slot.state != 1 || ClockDistance(slot.sentAt, now) < COMMAND_RESEND_MS) continue;
    slot.sentAt = now;
    SendSlotTo(slot, slot.waiting);
  }
}

bool CommandChannel::Read(ReceivedCommand* out) {
  if (readIndex_ == writeIndex_) return false;
  const ReceiveEntry& entry = receiveRing_[readIndex_];
  std::memset(out, 0, sizeof *out);
  std::memcpy(out->bytes, entry.bytes, entry.n);
  out->n = entry.n;
  out->sender = entry.sender;
  readIndex_ = (readIndex_ + 1) % COMMAND_RING;
  return true;
}

int CommandChannel::Unacknowledged() const {
  int waiting = 0;
  for (const SendSlot& slot : sendRing_) waiting += slot.state == 1 ? 1 : 0;
  return waiting;
}

uint32_t CommandChannel::HostHeardAt() const { return layer_->HeardAt(0); }

void CommandChannel::TakeMessage(const uint8_t* payload, int length, int sender) {
  const CommandDropReason reason = Check(payload, length, sender);
  if (reason != COMMAND_DROP_REASONS) {
    ++dropCount[reason];
    return;
  }
  const int32_t sequence = ReadI32(payload);
  if (sequence < 0) {
    TakeAcknowledgement(payload, sender);
    return;
  }
  const bool repeat = Seen(sender, sequence);
  ReceiveEntry entry;
  entry.n = payload[kLengthAt];
  std::memcpy(entry.bytes, payload + COMMAND_HEADER, entry.n);
  entry.sender = static_cast<uint8_t>(sender);
  if (!repeat) {
    const uint32_t index = SequenceIndex(sequence);
    bool taken = GiveUpWrappedGaps(sender, index);
    // Not seen, so not before the next expected one.
    const bool ahead = IndexLead(index, expected_[sender]) > 0;
    if (taken) taken = ahead ? Hold(sender, index, entry) : !RingFull();
    if (!taken) {
      // Unread commands are never written over; without an acknowledgement
      // the sender tries again once the routines have read the ring.
      ++dropCount[COMMAND_DROP_RING_FULL];
      return;
    }
    if (!ahead) {
      // The next in order.
      Deliver(entry);
      Advance(sender, 1);
      ReleaseHeld(sender);
    }
  }
  uint8_t acknowledgement[COMMAND_HEADER];
  std::memcpy(acknowledgement, payload, COMMAND_HEADER);
  WriteI32(acknowledgement, -sequence);
  SendTo(sender, acknowledgement, COMMAND_HEADER);
  if (repeat) ++repeats;
}

void CommandChannel::Deliver(const ReceiveEntry& entry) {
  receiveRing_[writeIndex_] = entry;
  writeIndex_ = (writeIndex_ + 1) % COMMAND_RING;
}

CommandChannel::HeldCommand& CommandChannel::HeldAt(int sender, uint32_t index) {
  return held_[sender][index % COMMAND_RING];
}

void CommandChannel::Advance(int sender, uint32_t count) {
  expected_[sender] = IndexAfter(expected_[sender], count);
  const uint32_t passed = passed_[sender] + count;
  const uint32_t window = COMMAND_SEQUENCE_WINDOW;
  passed_[sender] = passed < window ? passed : window;
}

void CommandChannel::ReleaseHeld(int sender) {
  while (!RingFull()) {
    const uint32_t next = expected_[sender];
    HeldCommand& held = HeldAt(sender, next);
    if (held.sequence != SequenceAt(next)) return;
    Deliver(held.entry);
    held.sequence = 0;
    Advance(sender, 1);
  }
}

bool CommandChannel::Hold(int sender, uint32_t index, const ReceiveEntry& entry) {
  HeldCommand& held = HeldAt(sender, index);
  if (held.sequence != 0) return false;
  held.sequence = SequenceAt(index);
  held.entry = entry;
  return true;
}

bool CommandChannel::GiveUpWrappedGaps(int sender, uint32_t newest) {
  const uint32_t oldestKept = IndexAfter(newest, kSequenceIndices - (COMMAND_RING - 1));
  // Held commands lie within one ring of the next expected one: past that
  // only gaps remain.
  for (int step = 0; step < COMMAND_RING && IndexLead(oldestKept, expected_[sender]) > 0; ++step) {
    HeldCommand& held = HeldAt(sender, expected_[sender]);
    if (held.sequence == SequenceAt(expected_[sender])) {
      if (RingFull()) return false;
      Deliver(held.entry);
      held.sequence = 0;
    } else {
      ++lost;
    }
    Advance(sender, 1);
  }
  const int32_t gaps = IndexLead(oldestKept, expected_[sender]);
  if (gaps > 0) {
    lost += static_cast<uint32_t>(gaps);
    Advance(sender, static_cast<uint32_t>(gaps));
  }
  ReleaseHeld(sender);
  return true;
}

void CommandChannel::TakeAcknowledgement(const uint8_t* payload, int sender) {
  SendSlot& slot = sendRing_[payload[kSlotAt]];
  const uint8_t bit = static_cast<uint8_t>(1u << sender);
  // A slot reused since holds another sequence: the acknowledgement is stale.
  if (slot.state != 1 || ReadI32(slot.message) != -ReadI32(payload) || (slot.waiting & bit) == 0) {
    return;
  }
  slot.waiting = static_cast<uint8_t>(slot.waiting & ~bit);
  if (slot.waiting == 0) slot.state = 3;
}

void CommandChannel::SendTo(int peer, const uint8_t* payload, int length) {
  if (isHost_) {
    layer_->SendTo(peer, kCommandTag, length, payload);
  } else {
    layer_->Send(false, kCommandTag, length, payload);
  }
}

CommandDropReason CommandChannel::Check(const uint8_t* payload, int length, int sender) const {
  if (length < COMMAND_HEADER) return COMMAND_DROP_SHORT;
  const int32_t sequence = ReadI32(payload);
  if (sequence == 0 || sequence == INT32_MIN) return COMMAND_DROP_SEQUENCE;
  // Every sender counts 1, 5, 9, ...: another command sequence is no sender's
  // (and would share a held command's entry).
  if (sequence > 0 && (sequence - 1) % kSequenceStep != 0) return COMMAND_DROP_SEQUENCE;
  // The layer gives only known senders; a client hears only its host.
  if (sender < 0 || sender >= PEERS || (!isHost_ && sender != 0)) return COMMAND_DROP_IMPOSTOR;
  if (sequence < 0) return COMMAND_DROP_REASONS;
  if (!InWindow(sender, sequence)) return COMMAND_DROP_WINDOW;
  const int n = payload[kLengthAt];
  if (COMMAND_HEADER + n > length) return COMMAND_DROP_PAST_PAYLOAD;
  if (n == 0) return COMMAND_DROP_LENGTH;
  const uint8_t* command = payload + COMMAND_HEADER;
  const int expected = GameCommandLength(command[0]);
  if (expected == 0) return COMMAND_DROP_UNKNOWN_ID;
  if (expected != n) return COMMAND_DROP_LENGTH;
  if (!PayloadValid(command)) return COMMAND_DROP_PAYLOAD;
  // A client speaks for its own car only.
  const bool selfOnly =
      command[0] == CMD_IM_DEAD || command[0] == CMD_RESET_ME || command[0] == CMD_GATE_PASSED;
  if (isHost_ && selfOnly && ReadI32(command + COMMAND_PLAYER_AT) != sender) {
    return COMMAND_DROP_IMPOSTOR;
  }
  return COMMAND_DROP_REASONS;
}

bool CommandChannel::PayloadValid(const uint8_t* command) const {
  const int id = command[0];
  if (CarriesPlayer(id)) {
    const int32_t player = ReadI32(command + COMMAND_PLAYER_AT);
    if (player < 0 || player >= PEERS || (limits.players & (1u << player)) == 0) return false;
  }
  const int32_t value = ReadI32(command + COMMAND_VALUE_AT);
  switch (id) {
    case CMD_RESET_CAR:
    case CMD_RESET_ME:
      return value >= 0 && value < COMMAND_START_GATES;
    case CMD_INACTIVATE_CAR:
    case CMD_IM_DEAD:
      return value == 1;
    case CMD_RACE_POSITION:
      return value >= 1 && value <= PEERS;
    case CMD_SET_SCORE:
      return value >= 0 && value <= NET_SCORE_LIMIT;
    case CMD_NEW_POINT: {
      const int32_t point = ReadI32(command + COMMAND_PLAYER_AT);
      const int32_t end = limits.pointPostEnd >= 0 ? limits.pointPostEnd : 2 * CHECKPOINT_LIMIT;
      return point >= kFirstPointPost && point < end;
    }
    case CMD_GATE_PASSED:
      return value >= 0 && value < CHECKPOINT_LIMIT;
    case CMD_LAP_STARTED:
      return value >= 1 && value < RALLY_LAP_LIMIT;
    case CMD_LAP_TIME:
      return value >= 0;
    case CMD_POINT_TAKEN: {
      // The last entry of the owner table is never a point.
      const int32_t count =
          limits.catchupPoints >= 0 ? limits.catchupPoints : CATCHUP_OWNER_COUNT - 1;
      return value >= 0 && value < count && value < CATCHUP_OWNER_COUNT - 1;
    }
    default:
      return true;
  }
}

bool CommandChannel::InWindow(int sender, int32_t sequence) const {
  const int32_t lead = IndexLead(SequenceIndex(sequence), expected_[sender]);
  return lead >= 0 ? lead < COMMAND_SEQUENCE_WINDOW : -static_cast<int64_t>(lead) <= passed_[sender];
}

bool CommandChannel::Seen(int sender, int32_t sequence) const {
  const uint32_t index = SequenceIndex(sequence);
  const int32_t lead = IndexLead(index, expected_[sender]);
  return lead < 0 || (lead > 0 && held_[sender][index % COMMAND_RING].sequence == sequence);
}
