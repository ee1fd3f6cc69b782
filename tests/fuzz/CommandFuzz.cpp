// The command channel: "CX" messages (sequence, send slot, commands) and
// acknowledgements from clients, strangers and the host, pumped and read on
// both sides as the frame loop does, the clock stepping between datagrams.
#include "fuzz/NetFuzzPeers.h"

namespace {

void Pump(CommandChannel& channel) {
  channel.Pump(static_cast<int32_t>(fuzz::gTick));
  ReceivedCommand command;
  for (int i = 0; i < 64 && channel.Read(&command); ++i) {
  }
  channel.Unacknowledged();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    fuzz::NetFuzzPeers peers;
    for (const std::string& part : FuzzParts(data, size, 512)) {
      peers.Inject(part);
      fuzz::gTick += 50;
      Pump(peers.host.channel);
      Pump(peers.client.channel);
    }
  }
  FuzzDone();
  return 0;
}
