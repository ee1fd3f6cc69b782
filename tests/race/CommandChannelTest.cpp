// The command channel of a host and three clients in one process, each with
// its own link, lobby record, message layer and channel over the in-memory
// transport (with the seeded fault injector in front where datagrams get
// lost); every peer's frame clock is stepped by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "CarStateDatagrams.h"
#include "NetLinkDouble.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "support/MemoryTransport.h"

namespace {

const char kCommandTag[2] = {'C', 'X'};
constexpr int kPeers = 4;
constexpr NetAddress kAddresses[kPeers] = {
    {0x7F000001u, 27512}, {0x7F000002u, 27512}, {0x7F000003u, 27512}, {0x7F000004u, 27512}};

uint32_t gTick = 9000;
uint32_t TestTick() { return gTick; }

void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A command of the table's length: id, then player (or point) and value.
std::vector<uint8_t> Command(uint8_t id, int32_t player = 0, int32_t value = 0) {
  std::vector<uint8_t> bytes(static_cast<size_t>(GameCommandLength(id) > 0 ? GameCommandLength(id) : 1), 0);
  bytes[0] = id;
  if (bytes.size() >= 5) PutI32(bytes, COMMAND_PLAYER_AT, player);
  if (bytes.size() >= 9) PutI32(bytes, COMMAND_VALUE_AT, value);
  return bytes;
}

// The payload of a "CX" message: sequence, send slot, n, the command bytes.
std::vector<uint8_t> Message(int32_t sequence, const std::vector<uint8_t>& command, int n = -1,
                             uint8_t slot = 0) {
  std::vector<uint8_t> payload(COMMAND_HEADER, 0);
  PutI32(payload, 0, sequence);
  payload[4] = slot;
  payload[5] = static_cast<uint8_t>(n < 0 ? static_cast<int>(command.size()) : n);
  payload.insert(payload.end(), command.begin(), command.end());
  return payload;
}

int32_t SequenceOf(const std::vector<uint8_t>& datagram) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(datagram[NET_MESSAGE_HEADER + i]) << (8 * i);
  return static_cast<int32_t>(bits);
}

// What one receiver took: (sender, command bytes), in reading order.
using Taken = std::vector<std::pair<int, std::vector<uint8_t>>>;

class CommandChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSetNetTransport(&memory_);
    PlatformSetTickSource(TestTick);
    ASSERT_TRUE(NetPeersOpen(peers_, kPeers, kAddresses));
  }
  void TearDown() override {
    NetLinkDoubleForgetAll();
    PlatformSetNetTransport(nullptr);
    PlatformSetTickSource(nullptr);
  }

  // One frame of every peer: pump, then read the ring dry.
  void Frame() {
    for (int p = 0; p < kPeers; ++p) {
      peers_[p].channel.Pump(now_);
      ReceivedCommand command;
      while (peers_[p].channel.Read(&command)) {
        taken_[p].push_back({command.sender, {command.bytes, command.bytes + command.n}});
      }
    }
  }
  void Send(int p, const std::vector<uint8_t>& command) {
    ASSERT_TRUE(peers_[p].channel.Send(command.data(), static_cast<int>(command.size()), now_));
  }
  // Takes every datagram waiting at a peer's socket, as a loss would.
  std::vector<std::vector<uint8_t>> Drain(int p) {
    std::vector<std::vector<uint8_t>> lost;
    for (const auto& datagram : memory_.Queue(peers_[p].socket)) lost.push_back(datagram.bytes);
    uint8_t buffer[NET_MESSAGE_SIZE];
    while (memory_.Receive(peers_[p].socket, 0, buffer, sizeof buffer, nullptr) >= 0) {
    }
    return lost;
  }
  void Inject(int to, int from, const std::vector<uint8_t>& payload) {
    memory_.Inject(peers_[to].socket, kAddresses[from], SealedDatagram(kCommandTag, payload));
  }
  // A resend period passes without a send: every command was acknowledged.
  void ExpectEverythingAcknowledged() {
    now_ += COMMAND_RESEND_MS;
    const int sendsBefore = memory_.sends;
    Frame();
    EXPECT_EQ(memory_.sends, sendsBefore);
  }
  uint32_t Drops(const NetPeer& peer) {
    uint32_t total = 0;
    for (uint32_t count : peer.channel.dropCount) total += count;
    return total;
  }

  MemoryTransport memory_;
  NetPeer peers_[kPeers];
  Taken taken_[kPeers];
  int32_t now_ = 40000;
};

TEST_F(CommandChannelTest, EverySendersCommandsArriveOnceAndInOrderOnEveryReceiverThroughFaults) {
  NetFaultInjector injector(&memory_, 2311, {20, 20, 20});
  PlatformSetNetTransport(&injector);
  // Every client's first command is CMD_IM_READY with sequence 1: the host
  // tells them apart by sender.
  Taken expectedAtHost;
  for (int p = 1; p < kPeers; ++p) {
    Send(p, Command(CMD_IM_READY));
    expectedAtHost.push_back({p, Command(CMD_IM_READY)});
  }
  Taken expectedAtClient;
  for (int frame = 0; frame < 60; ++frame) {
    if (frame % 3 == 0) {
      const auto command = Command(CMD_SET_SCORE, frame % kPeers, frame);
      Send(0, command);
      expectedAtClient.push_back({0, command});
    }
    const int client = frame % kPeers;
    if (client != 0) {
      const auto command = Command(CMD_RACE_POSITION, client, 1 + frame % kPeers);
      Send(client, command);
      expectedAtHost.push_back({client, command});
    }
    Frame();
    now_ += 30;
  }
  // Then no new commands, until every resend has been answered.
  int quietFrames = 0;
  for (int pass = 0; pass < 2000 && quietFrames < 40; ++pass) {
    // Sends the injector dropped count as sends too.
    const uint32_t sendsBefore = memory_.sends + injector.dropped;
    injector.Flush();
    Frame();
    now_ += 30;
    quietFrames = memory_.sends + injector.dropped == sendsBefore ? quietFrames + 1 : 0;
  }
  EXPECT_EQ(quietFrames, 40) << "commands still resent";
  EXPECT_GT(injector.dropped, 0u);
  EXPECT_GT(injector.duplicated, 0u);
  EXPECT_GT(injector.reordered, 0u);

  // Each sender's commands in the order it sent them: scores and positions
  // travel as values, and an older one read last would stay.
  auto from = [](const Taken& list, int sender) {
    Taken own;
    for (const auto& command : list) {
      if (command.first == sender) own.push_back(command);
    }
    return own;
  };
  for (int sender = 1; sender < kPeers; ++sender) {
    EXPECT_EQ(from(taken_[0], sender), from(expectedAtHost, sender)) << sender;
  }
  EXPECT_EQ(taken_[0].size(), expectedAtHost.size());
  for (int p = 1; p < kPeers; ++p) EXPECT_EQ(taken_[p], expectedAtClient) << p;
  EXPECT_GT(peers_[0].channel.repeats + peers_[1].channel.repeats, 0u);
  for (const NetPeer& peer : peers_) EXPECT_EQ(Drops(peer), 0u);
}

TEST_F(CommandChannelTest, AnAcknowledgementGoesToTheSenderAlone) {
  // Two clients' commands with the same sequence and send slot.
  Send(1, Command(CMD_IM_READY));
  Send(2, Command(CMD_IM_READY));
  peers_[0].channel.Pump(now_);
  for (int p : {1, 2}) {
    const auto& acknowledgements = memory_.Queue(peers_[p].socket);
    ASSERT_EQ(acknowledgements.size(), 1u) << p;
    EXPECT_EQ(SequenceOf(acknowledgements[0].bytes), -1);
  }
  EXPECT_EQ(memory_.Waiting(peers_[3].socket), 0u);
  Drain(2);

  // Client 2's acknowledgement was lost: it alone resends, and the host
  // acknowledges the repeat without taking it again.
  now_ += COMMAND_RESEND_MS;
  Frame();
  Frame();
  EXPECT_EQ(taken_[0], Taken({{1, Command(CMD_IM_READY)}, {2, Command(CMD_IM_READY)}}));
  EXPECT_EQ(peers_[0].channel.repeats, 1u);
  ExpectEverythingAcknowledged();
}

TEST_F(CommandChannelTest, ACommandLostToOneClientIsResentToItAlone) {
  Send(0, Command(CMD_START_GAME));
  Drain(2);
  Frame();
  EXPECT_EQ(taken_[1].size(), 1u);
  EXPECT_TRUE(taken_[2].empty());
  EXPECT_EQ(taken_[3].size(), 1u);

  now_ += COMMAND_RESEND_MS - 1;
  peers_[0].channel.Pump(now_);
  for (int p = 1; p < kPeers; ++p) EXPECT_EQ(memory_.Waiting(peers_[p].socket), 0u) << p;
  now_ += 1;
  peers_[0].channel.Pump(now_);
  EXPECT_EQ(memory_.Waiting(peers_[1].socket), 0u);
  EXPECT_EQ(memory_.Waiting(peers_[2].socket), 1u);
  EXPECT_EQ(memory_.Waiting(peers_[3].socket), 0u);
  Frame();
  for (int p = 1; p < kPeers; ++p) EXPECT_EQ(taken_[p], Taken({{0, Command(CMD_START_GAME)}})) << p;
  ExpectEverythingAcknowledged();
}

TEST_F(CommandChannelTest, ACommandThatOvertookAnEarlierOneWaitsForIt) {
  const auto five = Command(CMD_SET_SCORE, 1, 5);
  const auto six = Command(CMD_SET_SCORE, 1, 6);
  Send(0, five);
  Drain(1);
  Send(0, six);
  Frame();
  EXPECT_TRUE(taken_[1].empty()) << "the later score waits for the earlier one";
  EXPECT_EQ(taken_[2], Taken({{0, five}, {0, six}}));
  // The later one was acknowledged: only the lost one is resent, and both
  // are read in their order.
  now_ += COMMAND_RESEND_MS;
  Frame();
  Frame();
  EXPECT_EQ(taken_[1], Taken({{0, five}, {0, six}}));
  EXPECT_EQ(peers_[1].channel.repeats, 0u);
  ExpectEverythingAcknowledged();
}

TEST_F(CommandChannelTest, ABurstThroughLossArrivesWholeAndInOrderOnEveryClient) {
  // A burst almost as long as the send ring, in one frame: the lost
  // commands' later ones wait, acknowledged, far more than one frame's worth
  // of them, while the host resends the lost ones.
  NetFaultInjector injector(&memory_, 977, {20, 10, 10});
  PlatformSetNetTransport(&injector);
  Taken sent;
  for (int k = 0; k < COMMAND_RING - 16; ++k) {
    sent.push_back({0, Command(CMD_SET_SCORE, k % kPeers, k)});
    Send(0, sent.back().second);
  }
  for (int frame = 0; frame < 100 && peers_[0].channel.Unacknowledged() > 0; ++frame) {
    injector.Flush();
    Frame();
    now_ += COMMAND_RESEND_MS / 3;
  }
  EXPECT_EQ(peers_[0].channel.Unacknowledged(), 0);
  EXPECT_GT(injector.dropped, 0u);
  for (int p = 1; p < kPeers; ++p) {
    EXPECT_EQ(taken_[p], sent) << p;
    EXPECT_EQ(Drops(peers_[p]), 0u) << p;
    EXPECT_EQ(peers_[p].channel.lost, 0u) << p;
  }
}

// The host's first command never reaches client 1 until its resend, and
// `later` commands follow it. The host keeps its last COMMAND_RING commands:
// while the lost one is among them the later ones wait for its resend; once
// the ring has wrapped over it, it is given up and the rest read in order.
struct GapRow {
  const char* name;
  int later;
  bool resendable;
};

TEST_F(CommandChannelTest, AGapWaitsForItsResendUntilTheSendersRingWrapsOverIt) {
  const GapRow rows[] = {
      {"the ring wrapped over it", COMMAND_RING, false},
      {"the ring one short of wrapping", COMMAND_RING - 1, true},
  };
  for (const GapRow& row : rows) {
    SCOPED_TRACE(row.name);
    for (NetPeer& peer : peers_) peer.channel.Reset(&peer == &peers_[0]);
    taken_[1].clear();
    Taken sent = {{0, Command(CMD_FRAGGED, 2)}};
    Send(0, sent.back().second);
    const auto lost = Drain(1);
    for (int k = 0; k < row.later; ++k) {
      sent.push_back({0, Command(CMD_SET_SCORE, 1, k)});
      Send(0, sent.back().second);
    }
    for (int frame = 0; frame < 8; ++frame) Frame();
    if (row.resendable) {
      EXPECT_TRUE(taken_[1].empty()) << "the later commands wait for the lost one";
    } else {
      sent.erase(sent.begin());
    }
    for (int frame = 0; frame < 20 && peers_[0].channel.Unacknowledged() > 0; ++frame) {
      now_ += COMMAND_RESEND_MS;
      Frame();
    }
    EXPECT_EQ(peers_[0].channel.Unacknowledged(), 0);
    EXPECT_EQ(taken_[1], sent);
    EXPECT_EQ(peers_[1].channel.lost, row.resendable ? 0u : 1u);
    // A late copy of the lost command is a repeat either way.
    memory_.Inject(peers_[1].socket, kAddresses[0], lost.at(0));
    Frame();
    EXPECT_EQ(taken_[1], sent);
    Drain(0);
  }
}

TEST_F(CommandChannelTest, SequencesRunByFoursAndTheSendRingWrapsOverStaleAcknowledgements) {
  for (int k = 0; k <= COMMAND_RING; ++k) Send(1, Command(CMD_FRAGGED, 1));
  const auto sent = Drain(0);
  ASSERT_EQ(sent.size(), static_cast<size_t>(COMMAND_RING + 1));
  for (int k = 0; k <= COMMAND_RING; ++k) {
    EXPECT_EQ(SequenceOf(sent[k]), 1 + 4 * k);
    EXPECT_EQ(sent[k][NET_MESSAGE_HEADER + 4], k % COMMAND_RING);
  }
  // Slot 0 now holds sequence 1025: the first command's acknowledgement
  // does not stop its resends, its own does.
  std::vector<uint8_t> stale = Message(-1, {}, 1);
  Inject(1, 0, stale);
  for (int k = 1; k < COMMAND_RING; ++k) Inject(1, 0, Message(-(1 + 4 * k), {}, 1, static_cast<uint8_t>(k)));
  for (int pump = 0; pump < 8; ++pump) peers_[1].channel.Pump(now_);
  now_ += COMMAND_RESEND_MS;
  peers_[1].channel.Pump(now_);
  auto resent = Drain(0);
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(SequenceOf(resent[0]), 1 + 4 * COMMAND_RING);
  Inject(1, 0, Message(-(1 + 4 * COMMAND_RING), {}, 1));
  now_ += COMMAND_RESEND_MS;
  peers_[1].channel.Pump(now_);
  EXPECT_EQ(memory_.Waiting(peers_[0].socket), 0u);
}

TEST_F(CommandChannelTest, AFullReceiveRingDropsCommandsUnacknowledged) {
  for (int k = 0; k < COMMAND_RING; ++k) Send(1, Command(CMD_FRAGGED, 1));
  for (int pump = 0; pump < 8; ++pump) peers_[0].channel.Pump(now_);
  EXPECT_EQ(peers_[0].channel.dropCount[COMMAND_DROP_RING_FULL], 1u);
  EXPECT_EQ(Drain(1).size(), static_cast<size_t>(COMMAND_RING - 1));
  // Once read, the ring takes the resent command and only that: the others,
  // resent for their lost acknowledgements, are repeats.
  ReceivedCommand command;
  int read = 0;
  while (peers_[0].channel.Read(&command)) ++read;
  EXPECT_EQ(read, COMMAND_RING - 1);
  now_ += COMMAND_RESEND_MS;
  for (int frame = 0; frame < 8; ++frame) Frame();
  EXPECT_EQ(taken_[0].size(), 1u);
  EXPECT_EQ(peers_[0].channel.repeats, static_cast<uint32_t>(COMMAND_RING - 1));
}

TEST_F(CommandChannelTest, ALostStartIsReadAtItsFirstResendThroughABurstOfCommandsAndStates) {
  // The host's start is lost to client 1. Its frames are slow (as in the
  // catch-up after loading): by each of them the host's resends, some 40
  // race positions and the cars' states have come, and the frame reads the
  // states before the commands, so the commands wait in the layer
  // meanwhile. The resent start comes first of them: it must be read at its
  // first resend, and every command in the host's order.
  constexpr int kPositionsPerFrame = 40;
  Taken sent = {{0, Command(CMD_START_GAME)}};
  Send(0, sent.back().second);
  Drain(1);
  uint32_t stamp = 1;
  auto slowFrame = [&] {
    // The host's frames meanwhile: its resends, then new positions and states.
    peers_[0].channel.Pump(now_);
    for (int k = 0; k < kPositionsPerFrame; ++k) {
      sent.push_back({0, Command(CMD_RACE_POSITION, k % kPeers, 1 + k % kPeers)});
      Send(0, sent.back().second);
    }
    for (int player = 0; player < kPeers; ++player) {
      CarStatePacket state = StateOf(static_cast<uint8_t>(player), stamp++);
      peers_[0].layer.SendCarState(true, player | 0x100, state.bytes);
    }
    uint8_t state[NET_CAR_STATE_SIZE];
    for (int player = 0; player < kPeers; ++player) peers_[1].layer.ReceiveCarState(true, player, state);
    Frame();
    now_ += COMMAND_RESEND_MS;
    gTick = static_cast<uint32_t>(now_);
  };
  slowFrame();
  EXPECT_TRUE(taken_[1].empty()) << "the positions wait for the start";
  slowFrame();
  ASSERT_FALSE(taken_[1].empty()) << "the start was not read at its first resend";
  EXPECT_EQ(taken_[1][0], sent[0]);
  // Then no new commands: what is missing comes with the resends.
  for (int frame = 0; frame < 20 && taken_[1].size() < sent.size(); ++frame) {
    Frame();
    now_ += COMMAND_RESEND_MS;
  }
  EXPECT_EQ(taken_[1], sent);
  EXPECT_EQ(peers_[1].channel.dropCount[COMMAND_DROP_RING_FULL], 0u);
}

// A stranger forging client 1's address sends commands numbered far from
// anything client 1 has sent: the largest sequence there is (just before
// the first, counted across the wrap) and one far ahead. Each is dropped
// unacknowledged and counted, and client 1's own commands arrive as before.
TEST_F(CommandChannelTest, AForgedSequenceFarFromTheSendersIsDroppedAndTheSendersCommandsStillArrive) {
  for (int32_t forged : {INT32_MAX - 2, 1 + 4 * 100000}) {
    SCOPED_TRACE(forged);
    for (NetPeer& peer : peers_) peer.channel.Reset(&peer == &peers_[0]);
    taken_[0].clear();
    Inject(0, 1, Message(forged, Command(CMD_END_GAME_REQUEST)));
    peers_[0].channel.Pump(now_);
    EXPECT_EQ(peers_[0].channel.dropCount[COMMAND_DROP_WINDOW], 1u);
    EXPECT_EQ(Drops(peers_[0]), 1u);
    EXPECT_EQ(memory_.Waiting(peers_[1].socket), 0u) << "not acknowledged";
    Send(1, Command(CMD_IM_READY));
    Send(1, Command(CMD_FRAGGED, 1));
    Frame();
    EXPECT_EQ(taken_[0], Taken({{1, Command(CMD_IM_READY)}, {1, Command(CMD_FRAGGED, 1)}}));
    ExpectEverythingAcknowledged();
    Drain(0);
  }
}

// A sender's sequences run 1, 5, 9, ... to INT32_MAX - 2 and then from 1
// again. The host reaches the top the way a long outage would bring it there
// (each command nearly the sequence window past the last), then
// sends on across the wrap, two pairs swapped on the way: client 1 reads
// every command after the outage in the host's order.
TEST_F(CommandChannelTest, SequencesAreComparedAcrossTheWrap) {
  constexpr uint32_t kIndices = 1u << 29;  // sequences 1 + 4 * index
  // Each a ring less than the window past the last: the next expected one
  // follows a ring behind the newest.
  constexpr uint32_t kJump = COMMAND_SEQUENCE_WINDOW - COMMAND_RING;
  constexpr uint32_t kFirst = kIndices - 2;  // the first index sent after the outage
  auto sequenceOf = [](uint32_t index) { return static_cast<int32_t>(index % kIndices * 4 + 1); };
  auto commandOf = [](uint32_t index) { return Command(CMD_SET_SCORE, 1, static_cast<int32_t>(index % 1000)); };
  ReceivedCommand command;
  for (uint32_t index = (kFirst - 1) % kJump; index < kFirst; index += kJump) {
    Inject(1, 0, Message(sequenceOf(index), commandOf(index), -1, static_cast<uint8_t>(index)));
    peers_[1].channel.Pump(now_);
    while (peers_[1].channel.Read(&command)) {
    }
    Drain(0);
  }
  Taken expected = {{0, commandOf(kFirst - 1)}};
  std::vector<uint32_t> order;
  for (uint32_t k = 0; k <= 300; ++k) order.push_back(kFirst + k);
  std::swap(order[1], order[2]);  // index 0 (sequence 1) before the top one
  std::swap(order[3], order[4]);
  for (uint32_t k = 0; k <= 300; ++k) expected.push_back({0, commandOf(kFirst + k)});
  // Sent twice: the second time as the resends of what the first left
  // unacknowledged (the receive ring is smaller than what the gaps held up).
  for (int send = 0; send < 2; ++send) {
    for (uint32_t index : order) {
      Inject(1, 0, Message(sequenceOf(index), commandOf(index), -1, static_cast<uint8_t>(index)));
    }
    for (int frame = 0; frame < 8; ++frame) Frame();
  }
  EXPECT_EQ(taken_[1], expected);
  EXPECT_EQ(peers_[1].channel.dropCount[COMMAND_DROP_WINDOW], 0u);
}

// A malformed command message from client 1 to the host: dropped and counted
// under its reason, unacknowledged, nothing to read, and no trace left: the
// same sequence number is taken afterwards.
struct MalformedRow {
  const char* name;
  std::vector<uint8_t> payload;
  CommandDropReason reason;
};

TEST_F(CommandChannelTest, MalformedCommandsAreDroppedCountedAndLeaveNoTrace) {
  const std::vector<uint8_t> start = Command(CMD_START_GAME);
  std::vector<uint8_t> pastPayload = Message(1, Command(CMD_RESET_ME, 1, 2), 9);
  pastPayload.resize(COMMAND_HEADER + 3);
  const MalformedRow rows[] = {
      {"five bytes", {1, 0, 0, 0, 0}, COMMAND_DROP_SHORT},
      {"n past the payload", pastPayload, COMMAND_DROP_PAST_PAYLOAD},
      {"n past the largest payload", Message(1, {CMD_IM_READY}, 255), COMMAND_DROP_PAST_PAYLOAD},
      {"sequence 0", Message(0, Command(CMD_IM_READY)), COMMAND_DROP_SEQUENCE},
      {"sequence INT_MIN", Message(INT32_MIN, Command(CMD_IM_READY)), COMMAND_DROP_SEQUENCE},
      {"sequence 2: not 1 + 4k", Message(2, Command(CMD_IM_READY)), COMMAND_DROP_SEQUENCE},
      {"acknowledgement INT_MIN", Message(INT32_MIN, {}, 1), COMMAND_DROP_SEQUENCE},
      {"unknown id 30", Message(1, {30}), COMMAND_DROP_UNKNOWN_ID},
      {"unknown id 0", Message(1, {0, 0, 0, 0, 0}), COMMAND_DROP_UNKNOWN_ID},
      {"no command bytes", Message(1, {}), COMMAND_DROP_LENGTH},
      {"CMD_FRAGGED of 9 bytes", Message(1, {CMD_FRAGGED, 1, 0, 0, 0, 0, 0, 0, 0}), COMMAND_DROP_LENGTH},
      {"CMD_IM_READY of 5 bytes", Message(1, {CMD_IM_READY, 0, 0, 0, 0}), COMMAND_DROP_LENGTH},
      {"player 4", Message(1, Command(CMD_FRAGGED, 4)), COMMAND_DROP_PAYLOAD},
      {"player -1", Message(1, Command(CMD_RACE_POSITION, -1, 1)), COMMAND_DROP_PAYLOAD},
      {"a free player slot", Message(1, Command(CMD_SET_SCORE, 3, 1)), COMMAND_DROP_PAYLOAD},
      {"start gate 4", Message(1, Command(CMD_RESET_ME, 1, 4)), COMMAND_DROP_PAYLOAD},
      {"start gate -1", Message(1, Command(CMD_RESET_CAR, 1, -1)), COMMAND_DROP_PAYLOAD},
      {"point below the posts", Message(1, Command(CMD_NEW_POINT, 7)), COMMAND_DROP_PAYLOAD},
      {"point past the posts", Message(1, Command(CMD_NEW_POINT, 20)), COMMAND_DROP_PAYLOAD},
      {"catchup point past the points", Message(1, Command(CMD_POINT_TAKEN, 1, 30)),
       COMMAND_DROP_PAYLOAD},
      {"catchup point -1", Message(1, Command(CMD_POINT_TAKEN, 1, -1)), COMMAND_DROP_PAYLOAD},
      {"score -1", Message(1, Command(CMD_SET_SCORE, 1, -1)), COMMAND_DROP_PAYLOAD},
      {"score INT_MIN", Message(1, Command(CMD_SET_SCORE, 1, INT32_MIN)), COMMAND_DROP_PAYLOAD},
      {"score INT_MAX", Message(1, Command(CMD_SET_SCORE, 1, INT32_MAX)), COMMAND_DROP_PAYLOAD},
      {"race position 0", Message(1, Command(CMD_RACE_POSITION, 1, 0)), COMMAND_DROP_PAYLOAD},
      {"race position 5", Message(1, Command(CMD_RACE_POSITION, 1, 5)), COMMAND_DROP_PAYLOAD},
      {"CMD_IM_DEAD of value 0", Message(1, Command(CMD_IM_DEAD, 1, 0)), COMMAND_DROP_PAYLOAD},
      {"CMD_INACTIVATE_CAR of value -7", Message(1, Command(CMD_INACTIVATE_CAR, 1, -7)),
       COMMAND_DROP_PAYLOAD},
      {"another's CMD_IM_DEAD", Message(1, Command(CMD_IM_DEAD, 2, 1)), COMMAND_DROP_IMPOSTOR},
      {"another's CMD_RESET_ME", Message(1, Command(CMD_RESET_ME, 0, 1)), COMMAND_DROP_IMPOSTOR},
      {"another's CMD_GATE_PASSED", Message(1, Command(CMD_GATE_PASSED, 2, 1)), COMMAND_DROP_IMPOSTOR},
      {"gate -1", Message(1, Command(CMD_GATE_PASSED, 1, -1)), COMMAND_DROP_PAYLOAD},
      {"gate past the gate table", Message(1, Command(CMD_GATE_PASSED, 1, CHECKPOINT_LIMIT)),
       COMMAND_DROP_PAYLOAD},
      {"lap 0", Message(1, Command(CMD_LAP_STARTED, 1, 0)), COMMAND_DROP_PAYLOAD},
      {"lap past the lap table", Message(1, Command(CMD_LAP_STARTED, 1, RALLY_LAP_LIMIT)),
       COMMAND_DROP_PAYLOAD},
      {"lap time -1", Message(1, Command(CMD_LAP_TIME, 1, -1)), COMMAND_DROP_PAYLOAD},
  };
  for (const MalformedRow& row : rows) {
    SCOPED_TRACE(row.name);
    peers_[0].channel.Reset(true);
    peers_[0].channel.limits.players = 0x7;  // slot 3 has left
    peers_[0].channel.limits.pointPostEnd = 20;
    peers_[0].channel.limits.catchupPoints = 30;
    Inject(0, 1, row.payload);
    peers_[0].channel.Pump(now_);
    EXPECT_EQ(peers_[0].channel.dropCount[row.reason], 1u);
    EXPECT_EQ(Drops(peers_[0]), 1u);
    EXPECT_EQ(memory_.Waiting(peers_[1].socket), 0u) << "acknowledged";
    ReceivedCommand command;
    EXPECT_FALSE(peers_[0].channel.Read(&command));

    Inject(0, 1, Message(1, start));
    peers_[0].channel.Pump(now_);
    ASSERT_TRUE(peers_[0].channel.Read(&command));
    EXPECT_EQ(command.bytes[0], CMD_START_GAME);
    EXPECT_EQ(Drain(1).size(), 1u);
  }
  // The same checks hold on a client for what the host sends; a client may
  // be named in the host's own commands.
  Inject(1, 0, Message(1, Command(CMD_FRAGGED, 9)));
  Inject(1, 0, Message(1, Command(CMD_RESET_CAR, 2, 3)));
  Frame();
  EXPECT_EQ(peers_[1].channel.dropCount[COMMAND_DROP_PAYLOAD], 1u);
  EXPECT_EQ(taken_[1], Taken({{0, Command(CMD_RESET_CAR, 2, 3)}}));
}

TEST_F(CommandChannelTest, SendRefusesCommandsOutsideTheTable) {
  const uint8_t unknown[1] = {30};
  const std::vector<uint8_t> shortened = {CMD_FRAGGED, 1, 0};
  EXPECT_FALSE(peers_[1].channel.Send(unknown, 1, now_));
  EXPECT_FALSE(peers_[1].channel.Send(shortened.data(), 3, now_));
  EXPECT_EQ(memory_.sends, 0);
}

TEST_F(CommandChannelTest, SeededMutationsOfValidMessagesNeverYieldAnInvalidCommand) {
  std::mt19937 random(4711);
  const std::vector<std::vector<uint8_t>> valid = {
      Message(1, Command(CMD_RESET_ME, 1, 2)), Message(5, Command(CMD_IM_DEAD, 1, 1)),
      Message(9, Command(CMD_POINT_TAKEN, 1, 5)), Message(13, Command(CMD_NEW_POINT, 9)),
      Message(-1, {}, 1), Message(17, Command(CMD_IM_READY))};
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> payload = valid[random() % valid.size()];
    const int mutations = 1 + static_cast<int>(random() % 4);
    for (int m = 0; m < mutations; ++m) {
      switch (random() % 3) {
        case 0: payload[random() % payload.size()] = static_cast<uint8_t>(random()); break;
        case 1: payload.resize(random() % (payload.size() + 4)); break;
        default: payload[random() % payload.size()] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
      }
      if (payload.empty()) payload.push_back(0);
    }
    const int to = static_cast<int>(random() % 2);
    Inject(to, to == 0 ? 1 : 0, payload);
    Frame();
    now_ += 10;
    Drain(0);
    Drain(1);
  }
  for (int p = 0; p < 2; ++p) {
    for (const auto& command : taken_[p]) {
      ASSERT_FALSE(command.second.empty());
      EXPECT_EQ(static_cast<int>(command.second.size()), GameCommandLength(command.second[0]));
      const bool selfOnly = command.second[0] == CMD_IM_DEAD || command.second[0] == CMD_RESET_ME;
      if (p == 0 && selfOnly) {
        EXPECT_EQ(GameCommandWord(command.second.data(), COMMAND_PLAYER_AT), command.first);
      }
    }
  }
}

}  // namespace
