// The in-race message layer: message building and checking, the buffered
// messages, the car-state pool and the clock offsets.
#include "race/net/NetMessageLayer.h"

#include <cmath>
#include <cstring>

#include "physics/CarStatePacket.h"
#include "platform/Net.h"
#include "platform/Platform.h"
#include "race/net/NetLink.h"
#include "terrain/GroundMap.h"

namespace {

constexpr char kStateTag[2] = {'m', 'X'};
constexpr char kCommandTag[2] = {'C', 'X'};
constexpr int kChecksumOffset = 2;
constexpr int kBroadcastBit = 0x100;
// Added to every clock offset.
constexpr int32_t kClockOffsetBias = 10;

bool TagIs(const uint8_t* message, const char tag[2]) {
  return message[0] == static_cast<uint8_t>(tag[0]) && message[1] == static_cast<uint8_t>(tag[1]);
}

uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteU32(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Stores the checksum of the message's first length bytes, zero to 512.
void Seal(uint8_t message[NET_MESSAGE_SIZE], int length) {
  std::memset(message + length, 0, NET_MESSAGE_SIZE - length);
  WriteU32(message + kChecksumOffset, NetChecksum(message));
}

bool ClientSlotOccupied(const serverinfo& game, int slot) {
  return game.players[slot].playerId != 255;
}

// What a car state may hold. The axes drift a little from unit length and
// from perpendicular over a race (they are rotated, never rebuilt), far less
// than these tolerances; a state beyond them would tear the receiving car
// apart. The world is the ground map's square, with as much room above and
// below it.
constexpr float kAxisTolerance = 0.05f;
constexpr float kWorldExtent = GROUND_GRID_SIZE * GROUND_CELL_SIZE;
constexpr float kSpeedLimit = kWorldExtent;     // world units per step
constexpr float kTurnRateLimit = 6.2831853f;    // radians per step

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Within(const Vec3& v, float limit) {
  return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

// Why an "mX" of the right size and player cannot be a car's state, or
// NET_DROP_REASONS when it can.
NetDropReason CarStateFault(const uint8_t message[NET_CAR_STATE_SIZE]) {
  CarStatePacket state;
  std::memcpy(state.bytes, message, NET_CAR_STATE_SIZE);
  Vec3 axisX, axisY, axisZ;
  state.GetOrientation(&axisX, &axisY, &axisZ);
  const Vec3 position = state.GetPosition();
  const Vec3 velocity = state.GetVelocity();
  const Vec3 turning = state.GetAngularVelocity();
  if (!Finite(axisX) || !Finite(axisY) || !Finite(position) || !Finite(velocity) ||
      !Finite(turning) || !Within(velocity, kSpeedLimit) || !Within(turning, kTurnRateLimit)) {
    return NET_DROP_STATE_VALUE;
  }
  if (std::fabs(axisX.LengthSquared() - 1.0f) > kAxisTolerance ||
      std::fabs(axisY.LengthSquared() - 1.0f) > kAxisTolerance ||
      std::fabs(axisX.Dot(axisY)) > kAxisTolerance) {
    return NET_DROP_STATE_AXES;
  }
  const bool inside = position.x >= 0.0f && position.x <= kWorldExtent && position.z >= 0.0f &&
                      position.z <= kWorldExtent && std::fabs(position.y) <= kWorldExtent;
  return inside ? NET_DROP_REASONS : NET_DROP_STATE_POSITION;
}

}  // namespace

uint32_t NetChecksum(const uint8_t message[NET_MESSAGE_SIZE]) {
  uint32_t h = 0;
  for (int i = 0; i < NET_MESSAGE_SIZE; ++i) {
    const bool inField = i >= kChecksumOffset && i < kChecksumOffset + 4;
    const uint8_t b = inField ? 0 : message[i];
    uint32_t t = h >> 7 | h << 25;
    const uint32_t low = (t ^ b) & 0xFFu;
    const uint32_t second = (((t >> 8) & 0xFFu) - low) & 0xFFu;
    t = (t & 0xFFFF0000u) | second << 8 | low;
    h ^= t ^ 0x4FBA836Eu;
  }
  return h;
}

void NetMessageLayer::Reset() {
  std::memset(slotFull_, 0, sizeof slotFull_);
  std::memset(poolFull_, 0, sizeof poolFull_);
  arrivalCounter_ = 0;
  std::memset(newestStamp_, 0, sizeof newestStamp_);
  std::memset(newestTick_, 0, sizeof newestTick_);
  std::memset(heardAt_, 0, sizeof heardAt_);
  std::memset(newestAge_, 0, sizeof newestAge_);
  std::memset(lastSentStamp_, 0, sizeof lastSentStamp_);
  std::memset(history_, 0, sizeof history_);
  std::memset(clockOffset_, 0, sizeof clockOffset_);
  std::memset(dropCount, 0, sizeof dropCount);
}

int NetMessageLayer::Build(const char tag[2], int n, const void* payload) {
  if (n < 0 || n > NET_MESSAGE_PAYLOAD) return -1;
  // The whole buffer is cleared: the receiver counts the bytes past the
  // message as 0, so stale bytes of a longer message would fail the checksum.
  std::memset(sendBuffer_, 0, sizeof sendBuffer_);
  sendBuffer_[0] = static_cast<uint8_t>(tag[0]);
  sendBuffer_[1] = static_cast<uint8_t>(tag[1]);
  if (n > 0) std::memcpy(sendBuffer_ + NET_MESSAGE_HEADER, payload, n);
  Seal(sendBuffer_, NET_MESSAGE_HEADER + n);
  return NET_MESSAGE_HEADER + n;
}

void NetMessageLayer::Send(bool toClients, const char tag[2], int n, const void* payload) {
  const int length = Build(tag, n, payload);
  if (length < 0) return;
  if (!toClients) {
    link_->SendToServer(sendBuffer_, length);
    return;
  }
  for (int slot = 1; slot < NET_PLAYER_SLOTS; ++slot) {
    if (!ClientSlotOccupied(*game_, slot)) continue;
    link_->SetDestination(game_->players[slot].address);
    link_->SendToPeer(sendBuffer_, length);
  }
}

bool NetMessageLayer::SendTo(int slot, const char tag[2], int n, const void* payload) {
  if (slot < 1 || slot >= NET_PLAYER_SLOTS || !ClientSlotOccupied(*game_, slot)) return false;
  const int length = Build(tag, n, payload);
  if (length < 0) return false;
  link_->SetDestination(game_->players[slot].address);
  link_->SendToPeer(sendBuffer_, length);
  return true;
}

uint32_t NetMessageLayer::Receive(bool isHost, const char tag[2], int n, void* out,
                                  int* senderSlot, int* payloadLength) {
  if (n < 0 || n > NET_MESSAGE_PAYLOAD) return 0;
  uint8_t message[NET_MESSAGE_SIZE];
  int budget = NET_POLL_LIMIT;
  int length = 0;
  const uint32_t tick =
      Poll(isHost, tag, message, NET_MESSAGE_HEADER + n, senderSlot, &budget, &length);
  if (tick == 0) return 0;
  if (n > 0) std::memcpy(out, message + NET_MESSAGE_HEADER, n);
  if (payloadLength != nullptr) *payloadLength = length - NET_MESSAGE_HEADER;
  return tick;
}

int NetMessageLayer::SenderSlot(bool isHost, const uint8_t address[16]) const {
  NetAddress sender;
  if (!NetReadAddressRecord(address, &sender)) return -1;
  NetAddress known;
  if (!isHost) {
    return NetReadAddressRecord(game_->hostAddress, &known) && known == sender ? 0 : -1;
  }
  for (int slot = 1; slot < NET_PLAYER_SLOTS; ++slot) {
    if (ClientSlotOccupied(*game_, slot) &&
        NetReadAddressRecord(game_->players[slot].address, &known) && known == sender) {
      return slot;
    }
  }
  return -1;
}

int NetMessageLayer::FreeMessageSlot() {
  int oldestState = -1;
  for (int slot = 0; slot < MESSAGE_SLOTS; ++slot) {
    if (!slotFull_[slot]) return slot;
    if (!TagIs(slots_[slot], kStateTag)) continue;
    // Arrival numbers are compared as distances, so the counter may wrap.
    if (oldestState < 0 || TickDiff(slotArrival_[slot], slotArrival_[oldestState]) < 0) {
      oldestState = slot;
    }
  }
  if (oldestState < 0) return -1;
  ++dropCount[NET_DROP_OVERWRITTEN];
  slotFull_[oldestState] = false;
  return oldestState;
}

int NetMessageLayer::TakeDatagram(bool isHost) {
  uint8_t* message = incoming_;
  std::memset(message, 0, NET_MESSAGE_SIZE);
  uint8_t sender[16] = {};
  // The whole datagram is taken and checked before the caller's size applies.
  const int length = isHost ? link_->ReceiveRawServer(message, NET_MESSAGE_SIZE, 0, sender)
                            : link_->ReceiveRawClient(message, NET_MESSAGE_SIZE, 0, sender);
  if (length < 0) return TAKE_NONE;
  NetDropReason reason = NET_DROP_REASONS;
  const int senderSlot = SenderSlot(isHost, sender);
  if (length < NET_MESSAGE_HEADER) {
    reason = NET_DROP_SHORT;
  } else if (length > NET_MESSAGE_SIZE) {
    reason = NET_DROP_LONG;
  } else if (senderSlot < 0) {
    reason = NET_DROP_SENDER;
  } else if (ReadU32(message + kChecksumOffset) != NetChecksum(message)) {
    reason = NET_DROP_CHECKSUM;
  } else if (TagIs(message, kStateTag)) {
    const int player = message[NET_CAR_STATE_PLAYER];
    if (length != NET_CAR_STATE_SIZE) {
      reason = NET_DROP_STATE_SIZE;
    } else if (player >= NET_PLAYER_SLOTS || (isHost && player != senderSlot)) {
      reason = NET_DROP_PLAYER;
    } else {
      reason = CarStateFault(message);
    }
  } else if (!TagIs(message, kCommandTag)) {
    reason = NET_DROP_TAG;
  }
  if (reason != NET_DROP_REASONS) {
    ++dropCount[reason];
    return TAKE_DROPPED;
  }
  // Heard: a sender whose datagrams pass the checks is there, even when
  // there is no room to keep this one.
  heardAt_[senderSlot] = GetTickCount();
  if (heardAt_[senderSlot] == 0) heardAt_[senderSlot] = 1;  // 0 stands for never
  const int slot = FreeMessageSlot();
  if (slot < 0) {
    // Unacknowledged, a command comes again; a car state is soon outdated.
    ++dropCount[NET_DROP_FULL];
    return TAKE_DROPPED;
  }
  std::memcpy(slots_[slot], message, NET_MESSAGE_SIZE);
  slotFull_[slot] = true;
  slotArrival_[slot] = ++arrivalCounter_;
  slotTick_[slot] = GetTickCount();
  slotSender_[slot] = senderSlot;
  slotLength_[slot] = length;
  return slot;
}

void NetMessageLayer::Deliver(int slot, void* out, int size, int* senderSlot, int* length) {
  const int copied = size < 0 ? 0 : (size > NET_MESSAGE_SIZE ? NET_MESSAGE_SIZE : size);
  std::memcpy(out, slots_[slot], copied);
  if (senderSlot != nullptr) *senderSlot = slotSender_[slot];
  if (length != nullptr) *length = slotLength_[slot];
  slotFull_[slot] = false;
}

uint32_t NetMessageLayer::ReceiveRaw(bool isHost, const char tag[2], void* out, int size,
                                     int* senderSlot) {
  int budget = NET_POLL_LIMIT;
  return Poll(isHost, tag, out, size, senderSlot, &budget);
}

uint32_t NetMessageLayer::Poll(bool isHost, const char tag[2], void* out, int size,
                               int* senderSlot, int* budget, int* length) {
  int found = -1;
  for (int slot = 0; slot < MESSAGE_SLOTS; ++slot) {
    if (slotFull_[slot] && TagIs(slots_[slot], tag) &&
        (found < 0 || TickDiff(slotArrival_[slot], slotArrival_[found]) < 0)) {
      found = slot;
    }
  }
  for (; found < 0 && *budget > 0; --*budget) {
    const int slot = TakeDatagram(isHost);
    if (slot == TAKE_NONE) return 0;
    if (slot >= 0 && TagIs(slots_[slot], tag)) found = slot;
  }
  if (found < 0) return 0;
  const uint32_t tick = slotTick_[found];
  Deliver(found, out, size, senderSlot, length);
  // A tick of 0 would read as nothing received.
  return tick != 0 ? tick : 1;
}

void NetMessageLayer::SendCarState(bool isHost, int playerArg, uint8_t packet[NET_CAR_STATE_SIZE]) {
  const int player = playerArg & ~kBroadcastBit;
  if (player < 0 || player >= NET_PLAYER_SLOTS) return;
  const bool toEveryClient = (playerArg & kBroadcastBit) != 0;
  packet[0] = static_cast<uint8_t>(kStateTag[0]);
  packet[1] = static_cast<uint8_t>(kStateTag[1]);
  packet[NET_CAR_STATE_PLAYER] = static_cast<uint8_t>(player);
  const int32_t age = newestTick_[player] != 0 ? TickDiff(GetTickCount(), newestTick_[player]) : 0;
  WriteU32(packet + NET_CAR_STATE_AGE, static_cast<uint32_t>(age));
  std::memset(sendBuffer_, 0, sizeof sendBuffer_);
  std::memcpy(sendBuffer_, packet, NET_CAR_STATE_SIZE);
  Seal(sendBuffer_, NET_CAR_STATE_SIZE);
  std::memcpy(packet + kChecksumOffset, sendBuffer_ + kChecksumOffset, 4);
  const uint32_t stamp = ReadU32(packet + NET_CAR_STATE_STAMP);
  if (!isHost) {
    link_->SendToServer(packet, NET_CAR_STATE_SIZE);
    lastSentStamp_[0] = stamp;
    return;
  }
  for (int slot = 1; slot < NET_PLAYER_SLOTS; ++slot) {
    if (!ClientSlotOccupied(*game_, slot) || (slot == player && !toEveryClient)) continue;
    link_->SetDestination(game_->players[slot].address);
    link_->SendToPeer(packet, NET_CAR_STATE_SIZE);
    lastSentStamp_[slot] = stamp;
  }
}

int NetMessageLayer::ReceiveCarState(bool isClient, int player, uint8_t out[NET_CAR_STATE_SIZE]) {
  if (player < 0 || player >= NET_PLAYER_SLOTS) return 0;
  // One budget for the whole fill: the socket gives at most NET_POLL_LIMIT
  // datagrams per poll, whatever they hold.
  int budget = NET_POLL_LIMIT;
  while (budget > 0) {
    int record = -1;
    for (int i = 0; i < STATE_POOL && record < 0; ++i) {
      if (!poolFull_[i]) record = i;
    }
    if (record < 0) {
      record = 0;
      for (int i = 1; i < STATE_POOL; ++i) {
        if (TickDiff(ReadU32(pool_[i] + NET_CAR_STATE_STAMP),
                     ReadU32(pool_[record] + NET_CAR_STATE_STAMP)) < 0) {
          record = i;
        }
      }
    }
    const uint32_t tick =
        Poll(!isClient, kStateTag, pool_[record], NET_CAR_STATE_SIZE, nullptr, &budget);
    if (tick == 0) break;
    poolFull_[record] = true;
    poolTick_[record] = tick;
  }
  int newest = -1;
  for (int i = 0; i < STATE_POOL; ++i) {
    if (!poolFull_[i] || pool_[i][NET_CAR_STATE_PLAYER] != player) continue;
    // Stamps compared as distances, across the wrap; a later equal one wins.
    if (newest < 0 || TickDiff(ReadU32(pool_[i] + NET_CAR_STATE_STAMP),
                               ReadU32(pool_[newest] + NET_CAR_STATE_STAMP)) >= 0) {
      newest = i;
    }
  }
  if (newest < 0) return 0;
  std::memcpy(out, pool_[newest], NET_CAR_STATE_SIZE);
  newestStamp_[player] = ReadU32(out + NET_CAR_STATE_STAMP);
  newestAge_[player] = static_cast<int32_t>(ReadU32(out + NET_CAR_STATE_AGE));
  newestTick_[player] = poolTick_[newest];
  for (int i = 0; i < STATE_POOL; ++i) {
    if (poolFull_[i] && pool_[i][NET_CAR_STATE_PLAYER] == player) poolFull_[i] = false;
  }
  return 1;
}

void NetMessageLayer::UpdateClockOffset(int player, uint32_t localTime) {
  if (player < 0 || player >= NET_PLAYER_SLOTS) return;
  ClockSample* history = history_[player];
  std::memmove(history + 1, history, sizeof(ClockSample) * (CLOCK_SAMPLES - 1));
  history[0] = {lastSentStamp_[player], newestTick_[player], newestAge_[player],
                newestStamp_[player]};
  // Summed in 64 bits: 35 differences of up to 2^31 each.
  int64_t sum = 0;
  int count = 0;
  for (int i = 0; i < CLOCK_SAMPLES; ++i) {
    if (history[i].receiveTick == 0) continue;
    sum += TickDiff(history[i].receiveTick, history[i].newestStamp);
    ++count;
  }
  if (count == 0) {
    clockOffset_[player] = 0;
    return;
  }
  const double mean = static_cast<double>(sum) / count;
  double offset = std::trunc(static_cast<double>(TickDiff(localTime, newestStamp_[player])) - mean);
  // Two signed distances can differ by more than an int32 holds.
  const double limit = 2147483647.0 - kClockOffsetBias;
  offset = offset > limit ? limit : (offset < -limit ? -limit : offset);
  clockOffset_[player] = static_cast<int32_t>(offset) + kClockOffsetBias;
}

int32_t NetMessageLayer::ClockOffset(int player) const {
  if (player < 0 || player >= NET_PLAYER_SLOTS) return 0;
  return clockOffset_[player];
}
