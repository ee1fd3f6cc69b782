// One network frame of the host over real UDP sockets on 127.0.0.1 to .4
// (port 27512, the tests' port): a poll that finds 32 datagrams waiting (ten
// car states from each of the three clients and two of their commands), the
// command channel's pump with the commands read out, and four car-state sends
// (the host's own car and the three clients' cars relayed, twelve datagrams).
// The clients' sends and their reading of the host's datagrams happen with
// the timing paused. "allocs" is the heap allocations per frame (must be 0).
// Also NetChecksum over one 512-byte message.
// Run: ./grolvane_bench_net_frame [--benchmark options]
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/AllocationCounter.h"
#include "platform/Net.h"
#include "race/NetLinkDouble.h"

namespace {

constexpr int kPeers = 4;
constexpr uint16_t kPort = 27512;
constexpr int kStatesPerClient = 10;
constexpr int kCommandsPerFrame = 2;  // with the 30 states, 32 datagrams a frame
constexpr int32_t kFrameMs = 16;

constexpr NetAddress kAddresses[kPeers] = {
    {0x7F000001u, kPort}, {0x7F000002u, kPort}, {0x7F000003u, kPort}, {0x7F000004u, kPort}};
// A car state of each peer's own car, its stamp written per send.
uint8_t gStates[kPeers][NET_CAR_STATE_SIZE];

void WriteStamp(uint8_t* state, uint32_t stamp) {
  for (int i = 0; i < 4; ++i) state[NET_CAR_STATE_STAMP + i] = static_cast<uint8_t>(stamp >> (8 * i));
}

void ClosePeers(NetPeer* peers) {
  for (int p = 0; p < kPeers; ++p) {
    if (peers[p].socket != NET_NO_SOCKET) PlatformNet().Close(peers[p].socket);
  }
  NetLinkDoubleForgetAll();
}

// The clients' share of a frame: read what the host sent last frame (its
// states and acknowledgements), then send their states and two commands.
void ClientsSend(NetPeer* peers, uint32_t stamp, int32_t now) {
  uint8_t out[NET_CAR_STATE_SIZE];
  for (int p = 1; p < kPeers; ++p) {
    peers[p].channel.Pump(now);
    ReceivedCommand command;
    while (peers[p].channel.Read(&command)) {
    }
    for (int player = 0; player < kPeers; ++player) peers[p].layer.ReceiveCarState(true, player, out);
    for (int k = 0; k < kStatesPerClient; ++k) {
      WriteStamp(gStates[p], stamp + static_cast<uint32_t>(k));
      peers[p].layer.SendCarState(false, p, gStates[p]);
    }
  }
  for (int k = 0; k < kCommandsPerFrame; ++k) {
    const uint8_t position[9] = {CMD_RACE_POSITION, static_cast<uint8_t>(k + 1), 0, 0, 0, 1};
    peers[k + 1].channel.Send(position, sizeof position, now);
  }
}

// The host's frame: the car states of the three clients, the commands, and
// its four state sends.
int HostFrame(NetPeer& host, uint32_t stamp, int32_t now) {
  int taken = 0;
  uint8_t received[kPeers][NET_CAR_STATE_SIZE] = {};
  for (int player = 1; player < kPeers; ++player) {
    taken += host.layer.ReceiveCarState(false, player, received[player]);
  }
  host.channel.Pump(now);
  ReceivedCommand command;
  while (host.channel.Read(&command)) ++taken;
  WriteStamp(gStates[0], stamp);
  host.layer.SendCarState(true, 0, gStates[0]);
  for (int player = 1; player < kPeers; ++player) host.layer.SendCarState(true, player, received[player]);
  return taken;
}

void BM_NetFrame(benchmark::State& state) {
  static NetPeer peers[kPeers];
  if (!NetPeersOpen(peers, kPeers, kAddresses)) {
    ClosePeers(peers);
    state.SkipWithError("the loopback sockets 127.0.0.1-4 could not be opened");
    return;
  }
  uint32_t stamp = 1000;
  int32_t now = 50000;
  size_t allocations = 0;
  size_t taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stamp += kFrameMs;
    now += kFrameMs;
    ClientsSend(peers, stamp, now);
    const size_t before = gAllocations;
    state.ResumeTiming();
    taken += static_cast<size_t>(HostFrame(peers[0], stamp, now));
    allocations += gAllocations - before;
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                benchmark::Counter::kAvgIterations);
  // 3 states and 2 commands when every datagram arrived.
  state.counters["taken"] =
      benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kAvgIterations);
  uint32_t drops = 0;
  for (uint32_t count : peers[0].layer.dropCount) drops += count;
  state.counters["host_drops"] = drops;
  ClosePeers(peers);
}
BENCHMARK(BM_NetFrame)->Unit(benchmark::kMicrosecond);

void BM_NetChecksum(benchmark::State& state) {
  uint8_t message[NET_MESSAGE_SIZE] = {'C', 'X'};
  for (int i = 8; i < NET_MESSAGE_SIZE; ++i) message[i] = static_cast<uint8_t>(i * 7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(message);
    benchmark::DoNotOptimize(NetChecksum(message));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * NET_MESSAGE_SIZE);
}
BENCHMARK(BM_NetChecksum);

}  // namespace

BENCHMARK_MAIN();
