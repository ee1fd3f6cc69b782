// Hand-made datagrams of the in-race message layer for the tests: sealed
// messages, a plausible car state and the car states every receiver drops.
#pragma once

#include <cstring>
#include <limits>
#include <vector>

#include "core/Bytes.h"
#include "physics/CarStatePacket.h"
#include "platform/Net.h"
#include "race/net/NetMessageLayer.h"

const char kState[2] = {'m', 'X'};

// A sealed datagram: tag, checksum over 512 bytes, payload.
inline std::vector<uint8_t> Sealed(const char tag[2], const std::vector<uint8_t>& payload) {
  uint8_t message[NET_MESSAGE_SIZE] = {};
  message[0] = static_cast<uint8_t>(tag[0]);
  message[1] = static_cast<uint8_t>(tag[1]);
  if (!payload.empty()) std::memcpy(message + 8, payload.data(), payload.size());
  WriteLe32(message + 2, NetChecksum(message));
  return {message, message + 8 + payload.size()};
}

// A car standing upright at (300, 20, 400) on the world's axes, rolling.
inline CarStatePacket StateOf(uint8_t player, uint32_t stamp) {
  CarStatePacket state;
  state.SetPlayerId(player);
  state.SetTime(static_cast<int32_t>(stamp));
  state.SetOrientation(Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1});
  state.SetPosition(Vec3{300.0f, 20.0f, 400.0f});
  state.SetVelocity(Vec3{0.1f, 0.0f, -0.2f});
  return state;
}

inline std::vector<uint8_t> SealedPacket(const CarStatePacket& state) {
  return Sealed(kState, {state.bytes + 8, state.bytes + NET_CAR_STATE_SIZE});
}

inline std::vector<uint8_t> SealedState(uint8_t player, uint32_t stamp) {
  return SealedPacket(StateOf(player, stamp));
}

// Player 1's state at stamp 10 with one vector changed.
inline std::vector<uint8_t> SealedStateWith(int offset, const Vec3& v) {
  CarStatePacket state = StateOf(1, 10);
  state.SetVector(offset, v);
  return SealedPacket(state);
}

// One row per fault: the datagram, who sends it, the drop counter it lands in.
struct Malformed {
  const char* name;
  std::vector<uint8_t> datagram;
  NetAddress from;
  NetDropReason reason;
  bool hostOnly = false;  // a client takes it: the host relays every player's state
};

// "mX" datagrams that the host drops when they come from the client in slot
// 1 at `sender`; each would otherwise be that car's newest state.
inline std::vector<Malformed> CarStateMalformedRows(const NetAddress& sender) {
  // A state cut short or lengthened, sealed at its new length.
  auto resized = [](size_t length) {
    std::vector<uint8_t> datagram = SealedState(1, 10);
    datagram.resize(length, 0);
    uint8_t message[NET_MESSAGE_SIZE] = {};
    std::memcpy(message, datagram.data(), datagram.size());
    WriteLe32(message + 2, NetChecksum(message));
    return std::vector<uint8_t>(message, message + length);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {"car state of 100 bytes", resized(100), sender, NET_DROP_STATE_SIZE},
      {"car state of 105 bytes", resized(NET_CAR_STATE_SIZE + 1), sender, NET_DROP_STATE_SIZE},
      {"car state of player 4", SealedState(4, 10), sender, NET_DROP_PLAYER},
      {"car state of player 255", SealedState(255, 10), sender, NET_DROP_PLAYER},
      {"car state of another player", SealedState(2, 10), sender, NET_DROP_PLAYER, true},
      {"NaN position", SealedStateWith(CAR_STATE_POSITION, {300, nan, 400}), sender,
       NET_DROP_STATE_VALUE},
      {"NaN axis", SealedStateWith(CAR_STATE_AXIS_X, {nan, 0, 0}), sender, NET_DROP_STATE_VALUE},
      {"infinite velocity", SealedStateWith(CAR_STATE_VELOCITY, {inf, 0, 0}), sender,
       NET_DROP_STATE_VALUE},
      {"NaN turning", SealedStateWith(CAR_STATE_ANGULAR_VELOCITY, {0, 0, nan}), sender,
       NET_DROP_STATE_VALUE},
      {"a world's width a step", SealedStateWith(CAR_STATE_VELOCITY, {0, 0, -800}), sender,
       NET_DROP_STATE_VALUE},
      {"more than a turn a step", SealedStateWith(CAR_STATE_ANGULAR_VELOCITY, {0, 7, 0}), sender,
       NET_DROP_STATE_VALUE},
      {"zero axis", SealedStateWith(CAR_STATE_AXIS_Y, {0, 0, 0}), sender, NET_DROP_STATE_AXES},
      {"long axis", SealedStateWith(CAR_STATE_AXIS_X, {1.1f, 0, 0}), sender, NET_DROP_STATE_AXES},
      {"skewed axes", SealedStateWith(CAR_STATE_AXIS_Y, {0.2f, 0.98f, 0}), sender,
       NET_DROP_STATE_AXES},
      {"parallel axes", SealedStateWith(CAR_STATE_AXIS_Y, {1, 0, 0}), sender, NET_DROP_STATE_AXES},
      {"west of the world", SealedStateWith(CAR_STATE_POSITION, {-1, 20, 400}), sender,
       NET_DROP_STATE_POSITION},
      {"south of the world", SealedStateWith(CAR_STATE_POSITION, {300, 20, 769}), sender,
       NET_DROP_STATE_POSITION},
      {"far above it", SealedStateWith(CAR_STATE_POSITION, {300, 1e6f, 400}), sender,
       NET_DROP_STATE_POSITION},
  };
}
