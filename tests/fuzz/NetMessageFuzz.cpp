// The in-race message layer: datagrams from clients, strangers and the host
// taken by the host's and the client's layers, commands and car states read
// out, and each car state decoded.
#include "fuzz/NetFuzzPeers.h"
#include "physics/CarStatePacket.h"

namespace {

const char kCommandTag[2] = {'C', 'X'};

void DecodeState(const uint8_t bytes[NET_CAR_STATE_SIZE]) {
  CarStatePacket state;
  std::memcpy(state.bytes, bytes, NET_CAR_STATE_SIZE);
  Vec3 x, y, z;
  state.GetOrientation(&x, &y, &z);
  state.GetPosition();
  state.GetVelocity();
  state.GetAngularVelocity();
  state.Time();
  for (int j = 0; j < 4; ++j) {
    state.GetWheelA(j, 0.5f, 0.1f);
    state.GetWheelB(j);
  }
  float drive, drag, brake, steer;
  state.GetEngine(&drive, &drag, &brake, &steer);
}

void Drain(NetMessageLayer& layer, bool isHost) {
  uint8_t payload[NET_MESSAGE_SIZE];
  int sender = 0;
  int length = 0;
  for (int i = 0; i < 8 && layer.Receive(isHost, kCommandTag, NET_MESSAGE_PAYLOAD, payload, &sender, &length) != 0; ++i) {
  }
  uint8_t state[NET_CAR_STATE_SIZE];
  for (int player = 0; player < 4; ++player) {
    if (layer.ReceiveCarState(!isHost, player, state) != 0) DecodeState(state);
    layer.UpdateClockOffset(player, fuzz::gTick);
    layer.ClockOffset(player);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    fuzz::NetFuzzPeers peers;
    for (const std::string& part : FuzzParts(data, size, 64)) {
      peers.Inject(part);
      fuzz::gTick += 7;
      Drain(peers.host.layer, true);
      Drain(peers.client.layer, false);
    }
  }
  FuzzDone();
  return 0;
}
