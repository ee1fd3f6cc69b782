// The in-race message layer: a host and two clients in one process over the
// in-memory transport, each with its own link, lobby record and layer.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "CarStateDatagrams.h"
#include "NetLinkDouble.h"
#include "platform/Platform.h"
#include "race/net/NetLink.h"
#include "support/MemoryTransport.h"

namespace {

constexpr NetAddress kHost{0x7F000001u, 27512};
constexpr NetAddress kClient1{0x7F000002u, 27512};
constexpr NetAddress kClient2{0x7F000003u, 27512};
constexpr NetAddress kStranger{0x7F000004u, 27512};
const char kCommand[2] = {'C', 'X'};

uint32_t gTick = 5000;
uint32_t TestTick() { return gTick; }

using Peer = NetPeer;

class NetMessageLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSetNetTransport(&memory_);
    PlatformSetTickSource(TestTick);
    OpenPeer(host_, kHost, kHost);
    OpenPeer(client1_, kClient1, kHost);
    OpenPeer(client2_, kClient2, kHost);
    // The host's table: itself, the two clients, a free slot.
    for (int slot = 0; slot < 4; ++slot) host_.game.players[slot].playerId = 255;
    const NetAddress addresses[3] = {kHost, kClient1, kClient2};
    for (int slot = 0; slot < 3; ++slot) {
      host_.game.players[slot].playerId = static_cast<uint8_t>(slot);
      NetWriteAddressRecord(addresses[slot], host_.game.players[slot].address);
    }
  }
  void TearDown() override {
    NetLinkDoubleForgetAll();
    PlatformSetNetTransport(nullptr);
    PlatformSetTickSource(nullptr);
  }
  void OpenPeer(Peer& peer, const NetAddress& address, const NetAddress& host) {
    peer.socket = memory_.Open(address);
    NetLinkDoubleBind(&peer.link, peer.socket, host);
    NetWriteAddressRecord(host, peer.game.hostAddress);
  }
  uint32_t Drops(const Peer& peer) {
    uint32_t total = 0;
    for (uint32_t count : peer.layer.dropCount) total += count;
    return total;
  }

  MemoryTransport memory_;
  Peer host_, client1_, client2_;
};

TEST(NetChecksum, MatchesTheKnownValueAndSkipsItsOwnField) {
  uint8_t message[NET_MESSAGE_SIZE] = {'C', 'X'};
  EXPECT_EQ(NetChecksum(message), 0xDBAF703Fu);
  message[2] = 0x12;
  message[5] = 0x34;
  EXPECT_EQ(NetChecksum(message), 0xDBAF703Fu);
  message[511] = 1;
  EXPECT_NE(NetChecksum(message), 0xDBAF703Fu);
}

TEST_F(NetMessageLayerTest, ACommandReachesTheHostWithTheSendersSlot) {
  const uint8_t payload[6] = {1, 2, 3, 4, 5, 6};
  client2_.layer.Send(false, kCommand, 6, payload);
  const auto& wire = memory_.Queue(host_.socket);
  ASSERT_EQ(wire.size(), 1u);
  EXPECT_EQ(wire.front().bytes.size(), 14u);
  uint8_t out[6] = {};
  int sender = -1;
  EXPECT_EQ(host_.layer.Receive(true, kCommand, 6, out, &sender), 5000u);
  EXPECT_EQ(sender, 2);
  EXPECT_EQ(0, std::memcmp(out, payload, 6));
  EXPECT_EQ(host_.layer.Receive(true, kCommand, 6, out), 0u);
}

TEST_F(NetMessageLayerTest, TheHostSendsToEveryOccupiedClientSlot) {
  const uint8_t payload[3] = {9, 8, 7};
  host_.layer.Send(true, kCommand, 3, payload);
  EXPECT_EQ(memory_.sends, 2);
  for (Peer* client : {&client1_, &client2_}) {
    uint8_t out[3] = {};
    int sender = -1;
    EXPECT_NE(client->layer.Receive(false, kCommand, 3, out, &sender), 0u);
    EXPECT_EQ(sender, 0);
    EXPECT_EQ(out[0], 9);
  }
}

TEST_F(NetMessageLayerTest, AShortMessageAfterALongOneStillPassesItsChecksum) {
  std::vector<uint8_t> longPayload(400, 0xAB);
  client1_.layer.Send(false, kCommand, 400, longPayload.data());
  const uint8_t shortPayload[6] = {1, 0, 0, 0, 0, 0};
  client1_.layer.Send(false, kCommand, 6, shortPayload);
  uint8_t out[400];
  EXPECT_NE(host_.layer.Receive(true, kCommand, 400, out), 0u);
  EXPECT_NE(host_.layer.Receive(true, kCommand, 6, out), 0u);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(Drops(host_), 0u);
}

TEST_F(NetMessageLayerTest, TheWholeDatagramIsCheckedWhateverSizeTheCallerAsksFor) {
  std::vector<uint8_t> payload(100, 0x11);
  std::vector<uint8_t> datagram = Sealed(kCommand, payload);
  datagram[90] ^= 1;  // past the 8 + 6 bytes the caller takes
  memory_.Inject(host_.socket, kClient1, datagram);
  uint8_t out[6];
  EXPECT_EQ(host_.layer.Receive(true, kCommand, 6, out), 0u);
  EXPECT_EQ(host_.layer.dropCount[NET_DROP_CHECKSUM], 1u);
}

std::vector<Malformed> MalformedRows() {
  std::vector<uint8_t> badChecksum = Sealed(kCommand, {1, 2, 3, 4, 5, 6});
  badChecksum[12] ^= 0x80;
  std::vector<uint8_t> badField = Sealed(kCommand, {1, 2, 3, 4, 5, 6});
  badField[3] ^= 1;
  std::vector<Malformed> rows = {
      {"empty", {}, kClient1, NET_DROP_SHORT},
      {"shorter than the header", {'C', 'X', 0, 0, 0}, kClient1, NET_DROP_SHORT},
      {"longer than 512 bytes", std::vector<uint8_t>(600, 0), kClient1, NET_DROP_LONG},
      {"bad checksum", badChecksum, kClient1, NET_DROP_CHECKSUM},
      {"checksum field altered", badField, kClient1, NET_DROP_CHECKSUM},
      {"unknown sender", Sealed(kCommand, {1, 2, 3, 4, 5, 6}), kStranger, NET_DROP_SENDER},
      {"the host's own address", Sealed(kCommand, {1, 2, 3, 4, 5, 6}), kHost, NET_DROP_SENDER},
      {"other port", Sealed(kCommand, {1, 2, 3, 4, 5, 6}), {kClient1.ipv4, 27513}, NET_DROP_SENDER},
      {"unknown tag", Sealed("zQ", {1, 2, 3, 4, 5, 6}), kClient1, NET_DROP_TAG},
  };
  for (Malformed& row : CarStateMalformedRows(kClient1)) rows.push_back(row);
  return rows;
}

TEST_F(NetMessageLayerTest, MalformedDatagramsAreDroppedCountedAndChangeNothing) {
  for (const Malformed& row : MalformedRows()) {
    SCOPED_TRACE(row.name);
    host_.layer.Reset();
    memory_.Inject(host_.socket, row.from, row.datagram);
    uint8_t out[NET_MESSAGE_SIZE];
    EXPECT_EQ(host_.layer.Receive(true, kCommand, 6, out), 0u);
    EXPECT_EQ(host_.layer.ReceiveCarState(false, 1, out), 0);
    EXPECT_EQ(host_.layer.ReceiveCarState(false, 2, out), 0);
    EXPECT_EQ(host_.layer.dropCount[row.reason], 1u);
    EXPECT_EQ(Drops(host_), 1u);
    // A good message behind it is taken as if nothing had come before.
    memory_.Inject(host_.socket, kClient1, Sealed(kCommand, {7, 0, 0, 0, 0, 0}));
    int sender = -1;
    EXPECT_NE(host_.layer.Receive(true, kCommand, 6, out, &sender), 0u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(sender, 1);
  }
}

TEST_F(NetMessageLayerTest, AClientTakesMessagesOnlyFromItsHost) {
  memory_.Inject(client1_.socket, kClient2, Sealed(kCommand, {1, 2, 3, 4, 5, 6}));
  memory_.Inject(client1_.socket, kStranger, SealedState(0, 1));
  uint8_t out[NET_MESSAGE_SIZE];
  EXPECT_EQ(client1_.layer.Receive(false, kCommand, 6, out), 0u);
  EXPECT_EQ(client1_.layer.ReceiveCarState(true, 0, out), 0);
  EXPECT_EQ(client1_.layer.dropCount[NET_DROP_SENDER], 2u);
  // From the host, any player's state is taken (the host relays them all).
  memory_.Inject(client1_.socket, kHost, SealedState(2, 1));
  EXPECT_EQ(client1_.layer.ReceiveCarState(true, 2, out), 1);
}

// A client's watch on its host: the tick of the host's last datagram that
// passed the checks, whatever its tag; a stranger's or a damaged one is not
// the host heard.
TEST_F(NetMessageLayerTest, AClientKnowsWhenItLastHeardItsHost) {
  uint8_t out[NET_MESSAGE_SIZE];
  EXPECT_EQ(client1_.layer.HeardAt(0), 0u) << "nothing yet";
  gTick = 6000;
  memory_.Inject(client1_.socket, kHost, SealedState(2, 1));
  EXPECT_EQ(client1_.layer.ReceiveCarState(true, 2, out), 1);
  EXPECT_EQ(client1_.layer.HeardAt(0), 6000u);
  gTick = 7000;
  memory_.Inject(client1_.socket, kStranger, Sealed(kCommand, {1, 2, 3, 4, 5, 6}));
  std::vector<uint8_t> damaged = Sealed(kCommand, {1, 2, 3, 4, 5, 6});
  damaged.back() ^= 1;
  memory_.Inject(client1_.socket, kHost, damaged);
  EXPECT_EQ(client1_.layer.Receive(false, kCommand, 6, out), 0u);
  EXPECT_EQ(client1_.layer.HeardAt(0), 6000u);
  gTick = 8000;
  memory_.Inject(client1_.socket, kHost, Sealed(kCommand, {1, 2, 3, 4, 5, 6}));
  EXPECT_NE(client1_.layer.Receive(false, kCommand, 6, out), 0u);
  EXPECT_EQ(client1_.layer.HeardAt(0), 8000u);
  client1_.layer.Reset();
  EXPECT_EQ(client1_.layer.HeardAt(0), 0u) << "a new race";
  gTick = 5000;
}

TEST_F(NetMessageLayerTest, AClientDropsTheHostsImplausibleCarStates) {
  for (const Malformed& row : CarStateMalformedRows(kHost)) {
    if (row.hostOnly) continue;
    SCOPED_TRACE(row.name);
    client1_.layer.Reset();
    memory_.Inject(client1_.socket, kHost, row.datagram);
    uint8_t out[NET_MESSAGE_SIZE];
    for (int player = 0; player < NET_PLAYER_SLOTS; ++player) {
      EXPECT_EQ(client1_.layer.ReceiveCarState(true, player, out), 0);
    }
    EXPECT_EQ(client1_.layer.dropCount[row.reason], 1u);
    EXPECT_EQ(Drops(client1_), 1u);
  }
}

// Just inside every limit of the checks: a car far from the middle of the
// world, its axes drifted, moving and turning fast.
TEST_F(NetMessageLayerTest, CarStatesAtTheLimitsAreTaken) {
  const struct {
    const char* what;
    int offset;
    Vec3 value;
  } rows[] = {
      {"north-west corner, low", CAR_STATE_POSITION, {0, -768, 0}},
      {"south-east corner, high", CAR_STATE_POSITION, {768, 768, 768}},
      {"axis 2 % long", CAR_STATE_AXIS_X, {1.02f, 0, 0}},
      {"axes 2 degrees off square", CAR_STATE_AXIS_Y, {0.0349f, 0.99939f, 0}},
      {"fast", CAR_STATE_VELOCITY, {768, -768, 768}},
      {"spinning", CAR_STATE_ANGULAR_VELOCITY, {6.28f, -6.28f, 6.28f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    host_.layer.Reset();
    memory_.Inject(host_.socket, kClient1, SealedStateWith(row.offset, row.value));
    uint8_t out[NET_CAR_STATE_SIZE];
    EXPECT_EQ(host_.layer.ReceiveCarState(false, 1, out), 1);
    EXPECT_EQ(Drops(host_), 0u);
  }
}

TEST_F(NetMessageLayerTest, ACommandWaitsThroughCarStatePolls) {
  const uint8_t payload[6] = {4, 4, 4, 4, 4, 4};
  client1_.layer.Send(false, kCommand, 6, payload);
  CarStatePacket packet = StateOf(1, 77);
  uint8_t* state = packet.bytes;
  client1_.layer.SendCarState(false, 1, state);
  uint8_t out[NET_CAR_STATE_SIZE];
  ASSERT_EQ(host_.layer.ReceiveCarState(false, 1, out), 1);
  EXPECT_EQ(0, std::memcmp(out, state, NET_CAR_STATE_SIZE));
  uint8_t command[6] = {};
  EXPECT_NE(host_.layer.Receive(true, kCommand, 6, command), 0u);
  EXPECT_EQ(command[0], 4);
  // The race's receives never wait.
  for (uint32_t wait : memory_.waits) EXPECT_EQ(wait, 0u);
}

TEST_F(NetMessageLayerTest, OnlyTheNewestStateOfAPlayerIsTakenAcrossTheStampWrap) {
  for (uint32_t stamp : {0xFFFFFFF0u, 0x00000005u, 0xFFFFFFFFu}) {
    memory_.Inject(host_.socket, kClient1, SealedState(1, stamp));
  }
  memory_.Inject(host_.socket, kClient2, SealedState(2, 3));
  uint8_t out[NET_CAR_STATE_SIZE];
  ASSERT_EQ(host_.layer.ReceiveCarState(false, 1, out), 1);
  EXPECT_EQ(out[NET_CAR_STATE_STAMP], 5);
  EXPECT_EQ(host_.layer.ReceiveCarState(false, 1, out), 0);
  EXPECT_EQ(host_.layer.ReceiveCarState(false, 2, out), 1);
}

TEST_F(NetMessageLayerTest, ARelayedStateGoesBackToItsOwnPlayerOnlyWithTheBit) {
  CarStatePacket packet = StateOf(1, 5);
  uint8_t* state = packet.bytes;
  uint8_t out[NET_CAR_STATE_SIZE];
  host_.layer.SendCarState(true, 1, state);
  EXPECT_EQ(client1_.layer.ReceiveCarState(true, 1, out), 0);
  EXPECT_EQ(client2_.layer.ReceiveCarState(true, 1, out), 1);
  host_.layer.SendCarState(true, 1 | 0x100, state);
  EXPECT_EQ(client1_.layer.ReceiveCarState(true, 1, out), 1);
  EXPECT_EQ(client2_.layer.ReceiveCarState(true, 1, out), 1);
  EXPECT_EQ(Drops(client1_) + Drops(client2_), 0u);
}

TEST_F(NetMessageLayerTest, APollReadsAtMost64Datagrams) {
  uint8_t out[NET_CAR_STATE_SIZE];
  for (int i = 0; i < 100; ++i) memory_.Inject(host_.socket, kClient1, SealedState(1, 100 + i));
  ASSERT_EQ(host_.layer.ReceiveCarState(false, 1, out), 1);
  EXPECT_EQ(memory_.Waiting(host_.socket), 36u);
  EXPECT_EQ(out[NET_CAR_STATE_STAMP], 100 + 63);
  for (int i = 0; i < 100; ++i) memory_.Inject(host_.socket, kStranger, SealedState(1, 1));
  EXPECT_EQ(host_.layer.Receive(true, kCommand, 6, out), 0u);
  EXPECT_EQ(memory_.Waiting(host_.socket), 72u);
}

TEST_F(NetMessageLayerTest, ClockOffsetIsZeroWithoutSamplesAndNeverOverflows) {
  host_.layer.UpdateClockOffset(1, 1000);
  EXPECT_EQ(host_.layer.ClockOffset(1), 0);
  // A state stamped 1000 ms behind the arrival tick.
  gTick = 9000;
  memory_.Inject(host_.socket, kClient1, SealedState(1, 8000));
  uint8_t out[NET_CAR_STATE_SIZE];
  ASSERT_EQ(host_.layer.ReceiveCarState(false, 1, out), 1);
  host_.layer.UpdateClockOffset(1, 9100);
  // 9100 - mean(9000 - 8000) - 8000 + 10
  EXPECT_EQ(host_.layer.ClockOffset(1), 110);
  // Stamps half the clock apart from the ticks, many times over.
  for (int i = 0; i < 40; ++i) {
    memory_.Inject(host_.socket, kClient1, SealedState(1, 0x80000000u + gTick));
    ASSERT_EQ(host_.layer.ReceiveCarState(false, 1, out), 1);
    host_.layer.UpdateClockOffset(1, gTick - 0x7FFFFFFFu);
  }
  gTick = 5000;
}

TEST_F(NetMessageLayerTest, MutatedDatagramsNeverGetPastTheChecks) {
  std::mt19937 random(1234);
  const std::vector<std::vector<uint8_t>> valid = {Sealed(kCommand, {1, 2, 3, 4, 5, 6}),
                                                   SealedState(1, 50)};
  int delivered = 0;
  int changed = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> datagram = valid[i % 2];
    const int mutations = 1 + static_cast<int>(random() % 4);
    for (int m = 0; m < mutations && !datagram.empty(); ++m) {
      switch (random() % 3) {
        case 0: datagram[random() % datagram.size()] ^= static_cast<uint8_t>(1 + random() % 255); break;
        case 1: datagram.resize(random() % 700); break;
        default: datagram.push_back(static_cast<uint8_t>(random())); break;
      }
    }
    memory_.Inject(host_.socket, i % 3 == 0 ? kClient2 : kClient1, datagram);
    // Bytes past a datagram count as 0, so a mutation that only moved its
    // zero tail leaves the same message: whatever is delivered must be it.
    uint8_t out[NET_MESSAGE_SIZE] = {};
    if (host_.layer.Receive(true, kCommand, 6, out) != 0) {
      ++delivered;
      changed += std::memcmp(out, valid[0].data() + 8, 6) != 0;
    }
    std::memset(out, 0, sizeof out);
    if (host_.layer.ReceiveCarState(false, 1, out) != 0) {
      ++delivered;
      changed += std::memcmp(out, valid[1].data(), NET_CAR_STATE_SIZE) != 0;
    }
  }
  EXPECT_EQ(changed, 0);
  EXPECT_LT(delivered, 600);
  EXPECT_EQ(Drops(host_) + static_cast<uint32_t>(delivered), 3000u);
}

}  // namespace
