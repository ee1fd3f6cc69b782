// The lobby records and the link's lobby protocol over the in-memory
// transport: the records' bytes against hand-made fixtures, one table of
// malformed datagrams on the host's and on the client's receive paths, and
// seeded mutations of valid ones on both.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/LobbyLinks.h"
#include "support/MemoryTransport.h"

namespace {

constexpr NetAddress kHost{0x7F000001u, 27512};
constexpr NetAddress kClient{0x7F000002u, 27512};
constexpr NetAddress kStranger{0x7F000003u, 27512};

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PutText(Bytes& b, size_t at, const char* text) { std::memcpy(&b[at], text, std::strlen(text) + 1); }

// 127.0.0.2:27512 as the record holds it.
const uint8_t kClientRecord[16] = {2, 0, 0x6B, 0x78, 127, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};

// A request by hand: "Ann" in slot 1, outfit colour 3, vehicle 1, engine 2,
// paint 4, ready, from 127.0.0.2:27512.
Bytes RequestBytes(uint8_t code = REQUEST_CHANGED_DATA, uint8_t slot = 1) {
  Bytes b(CLIENT_REQUEST_SIZE, 0);
  PutText(b, 0, "TSCLIENT");
  b[10] = code;
  b[11] = slot;
  PutText(b, 12, "Ann");
  b[37] = 3;
  b[38] = 1;
  b[39] = 2;
  b[40] = 4;
  b[73] = 1;
  std::memcpy(&b[76], kClientRecord, 16);
  return b;
}

// A table-changed record by hand for slot 1: game "Moor" on terrain 2, track
// 1, weather 0, mode Off Road Rally, two players (slots 0 and 1), at most 4,
// 16 laps, 50 frags.
Bytes RecordBytes() {
  Bytes b(SERVERINFO_SIZE, 0);
  PutText(b, 0, "TRAILSCOUT");
  Put32(b, 12, 0x3DCCCCCDu);  // 0.1f
  PutText(b, 16, "Moor");
  PutText(b, 33, "Moor");
  b[65] = 2;
  b[66] = 1;
  b[67] = 0;
  b[68] = MODE_OFF_ROAD_RALLY;
  b[69] = SERVER_TABLE_CHANGED;
  b[70] = 1;
  Put32(b, 72, 2);
  Put32(b, 76, 4);
  Put32(b, 80, 16);
  Put32(b, 88, 50);
  for (int slot = 0; slot < 4; ++slot) {
    const size_t at = 108 + 92 * size_t(slot);
    PutText(b, at, "TSCLIENT");
    b[at + 11] = 255;
  }
  b[108 + 11] = 0;
  PutText(b, 108 + 12, "Host");
  const Bytes ann = RequestBytes();
  std::memcpy(&b[200], ann.data(), ann.size());
  return b;
}

TEST(LobbyRecords, ARequestIsWrittenAndReadAtItsOffsets) {
  ClientRequest request = {};
  request.requestCode = REQUEST_CHANGED_DATA;
  request.playerId = 1;
  std::strcpy(request.name, "Ann");
  request.outfitColour = 3;
  request.vehicle = 1;
  request.engine = 2;
  request.paint = 4;
  request.ready = 1;
  std::memcpy(request.address, kClientRecord, 16);
  uint8_t written[CLIENT_REQUEST_SIZE];
  WriteClientRequest(request, written);
  EXPECT_EQ(Bytes(written, written + CLIENT_REQUEST_SIZE), RequestBytes());

  const Bytes fixture = RequestBytes();
  ClientRequest read = {};
  LobbyDropReason reason;
  ASSERT_TRUE(ReadClientRequest(fixture.data(), int(fixture.size()), &read, &reason));
  EXPECT_STREQ(read.name, "Ann");
  EXPECT_EQ(read.playerId, 1);
  EXPECT_EQ(read.vehicle, 1);
  EXPECT_EQ(read.engine, 2);
  EXPECT_EQ(read.paint, 4);
  EXPECT_EQ(read.outfitColour, 3);
  EXPECT_EQ(read.ready, 1);
  NetAddress address;
  ASSERT_TRUE(NetReadAddressRecord(read.address, &address));
  EXPECT_EQ(address, kClient);
}

TEST(LobbyRecords, AGameRecordIsWrittenAndReadAtItsOffsets) {
  const Bytes fixture = RecordBytes();
  serverinfo read = {};
  LobbyDropReason reason;
  ASSERT_TRUE(ReadServerInfo(fixture.data(), int(fixture.size()), &read, &reason));
  EXPECT_STREQ(read.gameName, "Moor");
  EXPECT_FLOAT_EQ(read.unused01, 0.1f);
  EXPECT_EQ(read.terrain, 2);
  EXPECT_EQ(read.track, 1);
  EXPECT_EQ(read.gameMode, MODE_OFF_ROAD_RALLY);
  EXPECT_EQ(read.command, SERVER_TABLE_CHANGED);
  EXPECT_EQ(read.addressedSlot, 1);
  EXPECT_EQ(read.actualNumberOfPlayers, 2);
  EXPECT_EQ(read.maxPlayers, 4);
  EXPECT_EQ(read.rallyLaps, 16);
  EXPECT_EQ(read.fragLimit, 50);
  EXPECT_STREQ(read.players[0].name, "Host");
  EXPECT_STREQ(read.players[1].name, "Ann");
  EXPECT_EQ(read.players[2].playerId, LOBBY_FREE_SLOT);
  EXPECT_EQ(OccupiedSlots(read), 2);

  uint8_t written[SERVERINFO_SIZE];
  WriteServerInfo(read, written);
  EXPECT_EQ(Bytes(written, written + SERVERINFO_SIZE), fixture);
}

// A host (slot 0) with one client, 127.0.0.2, in slot 1, and a client link
// that heard it; a raw socket at a stranger's address sends the malformed
// datagrams.
class LobbyLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformSetNetTransport(&memory_);
    serverinfo game = lobby_links::NewGame("Moor");
    game.gameMode = MODE_OFF_ROAD_RALLY;
    ASSERT_TRUE(lobby_links::OpenHost(host_, kHost, game, "Host"));
    ASSERT_TRUE(lobby_links::OpenClient(client_, kClient, kHost));
    ClientRequest login = {};
    login.requestCode = REQUEST_LOGIN;
    std::strcpy(login.name, "Ann");
    ASSERT_TRUE(client_.SendRequest(login));
    ASSERT_TRUE(host_.ServerReceive());
    ASSERT_TRUE(client_.ClientReceive(&joined_));
    ASSERT_EQ(joined_.command, SERVER_LOGIN_ACCEPTED);
    ASSERT_EQ(joined_.addressedSlot, 1);
    stranger_ = memory_.Open(kStranger);
  }
  void TearDown() override { PlatformSetNetTransport(nullptr); }

  MemoryTransport memory_;
  NetLink host_;
  NetLink client_;
  serverinfo joined_ = {};
  NetSocket stranger_ = NET_NO_SOCKET;
};

struct MalformedCase {
  const char* what;
  std::function<void(Bytes&)> spoil;
  LobbyDropReason reason;
};

TEST_F(LobbyLinkTest, MalformedRequestsAreDroppedCountedAndChangeNothing) {
  const MalformedCase cases[] = {
      {"short", [](Bytes& b) { b.resize(91); }, LOBBY_DROP_SIZE},
      {"long", [](Bytes& b) { b.resize(93); }, LOBBY_DROP_SIZE},
      {"tag not at offset 0", [](Bytes& b) { b.insert(b.begin(), 'x'); b.pop_back(); }, LOBBY_DROP_TAG},
      {"tag unterminated", [](Bytes& b) { b[8] = 'X'; }, LOBBY_DROP_TAG},
      {"name unterminated", [](Bytes& b) { std::memset(&b[12], 'A', 25); }, LOBBY_DROP_TEXT},
      {"host entry from the network", [](Bytes& b) { b[10] = REQUEST_HOST_ENTRY; }, LOBBY_DROP_CODE},
      {"unknown code", [](Bytes& b) { b[10] = 9; }, LOBBY_DROP_CODE},
      {"ready flag 2", [](Bytes& b) { b[73] = 2; }, LOBBY_DROP_RANGE},
      {"another's slot from the client", [](Bytes& b) { b[11] = 2; }, LOBBY_DROP_SLOT},
      {"slot past the table", [](Bytes& b) { b[11] = 4; }, LOBBY_DROP_SLOT},
      {"the host's slot", [](Bytes& b) { b[11] = 0; }, LOBBY_DROP_SLOT},
      {"logout of another's slot", [](Bytes& b) { b[10] = REQUEST_LOGOUT; b[11] = 3; }, LOBBY_DROP_SLOT},
  };
  const serverinfo before = host_.GetServerPacket();
  NetSocket client = memory_.Open({kClient.ipv4, 27600});  // the client's machine, another port
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = RequestBytes();
    c.spoil(bytes);
    const uint32_t counted = host_.lobbyDrops[c.reason];
    ASSERT_TRUE(memory_.Send(client, kHost, bytes.data(), bytes.size()));
    EXPECT_FALSE(host_.ServerReceive());
    EXPECT_EQ(host_.lobbyDrops[c.reason], counted + 1);
    const serverinfo after = host_.GetServerPacket();
    EXPECT_EQ(0, std::memcmp(&after.players, &before.players, sizeof before.players));
    EXPECT_EQ(after.actualNumberOfPlayers, 2);
    // A refusal, when one is sent, goes only to the sender and names no slot.
    while (memory_.Waiting(client) > 0) {
      serverinfo answer;
      LobbyDropReason reason;
      const auto& datagram = memory_.Queue(client).front();
      ASSERT_TRUE(ReadServerInfo(datagram.bytes.data(), int(datagram.bytes.size()), &answer, &reason));
      EXPECT_EQ(answer.command, SERVER_REJECTED);
      EXPECT_EQ(answer.addressedSlot, LOBBY_NO_SLOT);
      uint8_t drain[512];
      memory_.Receive(client, 0, drain, sizeof drain, nullptr);
    }
  }
  serverinfo heard;
  EXPECT_FALSE(client_.ClientReceive(&heard)) << "nothing reached the logged-in client";
  // A stranger's change names a slot it does not hold.
  Bytes bytes = RequestBytes();
  ASSERT_TRUE(memory_.Send(stranger_, kHost, bytes.data(), bytes.size()));
  EXPECT_FALSE(host_.ServerReceive());
  EXPECT_STREQ(host_.GetServerPacket().players[1].name, "Ann");
}

TEST_F(LobbyLinkTest, MalformedRecordsAreDroppedCountedAndChangeNothing) {
  const MalformedCase cases[] = {
      {"short", [](Bytes& b) { b.resize(475); }, LOBBY_DROP_SIZE},
      {"long", [](Bytes& b) { b.resize(477); }, LOBBY_DROP_SIZE},
      {"tag not at offset 0", [](Bytes& b) { b.insert(b.begin(), 'x'); b.pop_back(); }, LOBBY_DROP_TAG},
      {"tag unterminated", [](Bytes& b) { b[10] = 'X'; }, LOBBY_DROP_TAG},
      {"game name unterminated", [](Bytes& b) { std::memset(&b[16], 'M', 17); }, LOBBY_DROP_TEXT},
      {"second name unterminated", [](Bytes& b) { std::memset(&b[33], 'M', 32); }, LOBBY_DROP_TEXT},
      {"player name unterminated", [](Bytes& b) { std::memset(&b[108 + 92 * 3 + 12], 'P', 25); }, LOBBY_DROP_TEXT},
      {"five players", [](Bytes& b) { Put32(b, 72, 5); }, LOBBY_DROP_RANGE},
      {"huge count", [](Bytes& b) { Put32(b, 72, 0x7FFFFFFF); }, LOBBY_DROP_RANGE},
      {"negative count", [](Bytes& b) { Put32(b, 72, 0xFFFFFFFFu); }, LOBBY_DROP_RANGE},
      {"count of fewer than the occupied slots", [](Bytes& b) { Put32(b, 72, 1); }, LOBBY_DROP_RANGE},
      {"count of more than the occupied slots", [](Bytes& b) { Put32(b, 72, 3); }, LOBBY_DROP_RANGE},
      {"no maximum", [](Bytes& b) { Put32(b, 76, 0); }, LOBBY_DROP_RANGE},
      {"five at most", [](Bytes& b) { Put32(b, 76, 5); }, LOBBY_DROP_RANGE},
      {"rally 0", [](Bytes& b) { Put32(b, 80, 0); }, LOBBY_DROP_RANGE},
      {"rally 33", [](Bytes& b) { Put32(b, 80, 33); }, LOBBY_DROP_RANGE},
      {"frag limit 9", [](Bytes& b) { Put32(b, 88, 9); }, LOBBY_DROP_RANGE},
      {"frag limit 101", [](Bytes& b) { Put32(b, 88, 101); }, LOBBY_DROP_RANGE},
      {"single-player mode", [](Bytes& b) { b[68] = MODE_TROPHY; }, LOBBY_DROP_RANGE},
      {"mode past the modes", [](Bytes& b) { b[68] = MODE_COUNT; }, LOBBY_DROP_RANGE},
      {"unknown command", [](Bytes& b) { b[69] = 7; }, LOBBY_DROP_RANGE},
      {"addressed slot 4", [](Bytes& b) { b[70] = 4; }, LOBBY_DROP_RANGE},
      {"a slot holding another's number", [](Bytes& b) { b[108 + 92 * 2 + 11] = 1; }, LOBBY_DROP_RANGE},
      {"ready flag 2", [](Bytes& b) { b[108 + 92 + 73] = 2; }, LOBBY_DROP_RANGE},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = RecordBytes();
    c.spoil(bytes);
    const uint32_t counted = client_.lobbyDrops[c.reason];
    ASSERT_TRUE(memory_.Send(stranger_, kClient, bytes.data(), bytes.size()));
    serverinfo received = joined_;
    EXPECT_FALSE(client_.ClientReceive(&received));
    EXPECT_EQ(client_.lobbyDrops[c.reason], counted + 1);
    EXPECT_EQ(0, std::memcmp(&received, &joined_, sizeof received));
  }
  // The unspoilt record is taken, with its sender written into it.
  const Bytes good = RecordBytes();
  ASSERT_TRUE(memory_.Send(stranger_, kClient, good.data(), good.size()));
  serverinfo received;
  ASSERT_TRUE(client_.ClientReceive(&received));
  NetAddress sender;
  ASSERT_TRUE(NetReadAddressRecord(received.hostAddress, &sender));
  EXPECT_EQ(sender, kStranger);
}

TEST_F(LobbyLinkTest, TheHostsOwnChangeActsOnSlotZeroAndReachesTheClients) {
  ClientRequest own = host_.GetServerPacket().players[0];
  own.requestCode = REQUEST_CHANGED_DATA;
  own.playerId = 3;  // whatever the request says, the host's own record is slot 0
  own.ready = 1;
  std::strcpy(own.name, "Hostess");
  ASSERT_TRUE(host_.HandleRequest(own));
  const serverinfo table = host_.GetServerPacket();
  EXPECT_STREQ(table.players[0].name, "Hostess");
  EXPECT_EQ(table.players[0].playerId, 0);
  EXPECT_EQ(table.players[3].playerId, LOBBY_FREE_SLOT);
  serverinfo heard;
  ASSERT_TRUE(client_.ClientReceive(&heard));
  EXPECT_EQ(heard.command, SERVER_TABLE_CHANGED);
  EXPECT_EQ(heard.addressedSlot, 1);
  EXPECT_EQ(heard.players[0].ready, 1);
  // Another code from the host's own side does nothing.
  own.requestCode = REQUEST_LOGOUT;
  EXPECT_FALSE(host_.HandleRequest(own));
}

TEST_F(LobbyLinkTest, ChoicesTheHostLacksAreRefused) {
  host_.SetChoiceCheck([](const ClientRequest& request, const void*) { return request.vehicle == 0; }, nullptr);
  ClientRequest change = joined_.players[1];
  change.requestCode = REQUEST_CHANGED_DATA;
  change.vehicle = 1;
  ASSERT_TRUE(client_.SendRequest(change));
  EXPECT_FALSE(host_.ServerReceive());
  EXPECT_EQ(host_.lobbyDrops[LOBBY_DROP_CHOICE], 1u);
  EXPECT_EQ(host_.GetServerPacket().players[1].vehicle, 0);
}

// Another program on the client's machine (another port) can neither change
// nor log out the client's slot, nor log in a second time; the client's own
// socket still can.
TEST_F(LobbyLinkTest, OnlyTheAddressAndPortThatJoinedActOnASlot) {
  NetSocket sameMachine = memory_.Open({kClient.ipv4, 27600});
  const serverinfo before = host_.GetServerPacket();
  for (uint8_t code : {REQUEST_CHANGED_DATA, REQUEST_LOGOUT, REQUEST_LOGIN}) {
    SCOPED_TRACE(int(code));
    Bytes bytes = RequestBytes(code, code == REQUEST_LOGIN ? LOBBY_FREE_SLOT : 1);
    PutText(bytes, 12, "Mallory");
    ASSERT_TRUE(memory_.Send(sameMachine, kHost, bytes.data(), bytes.size()));
    EXPECT_FALSE(host_.ServerReceive());
    const serverinfo after = host_.GetServerPacket();
    EXPECT_EQ(0, std::memcmp(&after.players, &before.players, sizeof before.players));
    EXPECT_EQ(after.actualNumberOfPlayers, 2);
  }
  EXPECT_EQ(host_.lobbyDrops[LOBBY_DROP_SLOT], 2u);
  serverinfo heard;
  EXPECT_FALSE(client_.ClientReceive(&heard)) << "the client heard nothing of it";

  ClientRequest change = joined_.players[1];
  change.requestCode = REQUEST_CHANGED_DATA;
  std::strcpy(change.name, "Anna");
  ASSERT_TRUE(client_.SendRequest(change));
  EXPECT_TRUE(host_.ServerReceive());
  EXPECT_STREQ(host_.GetServerPacket().players[1].name, "Anna");
}

// Whether a record's names are terminated and its counts and slots are what
// every reader relies on.
void ExpectSound(const serverinfo& info) {
  EXPECT_NE(std::memchr(info.gameName, 0, sizeof info.gameName), nullptr);
  EXPECT_NE(std::memchr(info.gameName2, 0, sizeof info.gameName2), nullptr);
  EXPECT_GE(info.maxPlayers, 1);
  EXPECT_LE(info.maxPlayers, LOBBY_SLOTS);
  EXPECT_EQ(info.actualNumberOfPlayers, OccupiedSlots(info));
  for (int slot = 0; slot < LOBBY_SLOTS; ++slot) {
    const ClientRequest& player = info.players[slot];
    EXPECT_NE(std::memchr(player.name, 0, sizeof player.name), nullptr) << slot;
    EXPECT_TRUE(player.playerId == LOBBY_FREE_SLOT || player.playerId == slot) << slot;
  }
}

// A few thousand valid requests and records with one to four bytes changed,
// cut or lengthened: whatever the host and the client take leaves their
// tables sound, and the client's one slot is never another's.
TEST_F(LobbyLinkTest, SeededMutationsOfValidDatagramsLeaveSoundTables) {
  std::mt19937 random(2608);
  NetSocket client = memory_.Open({kClient.ipv4, 27600});
  const Bytes requests[] = {RequestBytes(), RequestBytes(REQUEST_LOGOUT), RequestBytes(REQUEST_LOGIN, 255)};
  const Bytes record = RecordBytes();
  for (int round = 0; round < 3000; ++round) {
    const bool toHost = random() % 2 == 0;
    SCOPED_TRACE(toHost ? "to the host" : "to the client");
    Bytes bytes = toHost ? requests[random() % 3] : record;
    const int mutations = 1 + int(random() % 4);
    for (int m = 0; m < mutations; ++m) {
      switch (random() % 4) {
        case 0: bytes[random() % bytes.size()] = uint8_t(random()); break;
        case 1: bytes[random() % bytes.size()] ^= uint8_t(1u << (random() % 8)); break;
        case 2: bytes.resize(random() % (bytes.size() + 8) + 1); break;
        default: bytes[random() % bytes.size()] = 0; break;
      }
    }
    if (toHost) {
      ASSERT_TRUE(memory_.Send(client, kHost, bytes.data(), bytes.size()));
      host_.ServerReceive();
      ExpectSound(host_.GetServerPacket());
      // The answers go to the sender or the client in slot 1, nowhere else.
      for (NetSocket socket : {client, stranger_}) {
        uint8_t drain[SERVERINFO_SIZE];
        while (memory_.Receive(socket, 0, drain, sizeof drain, nullptr) >= 0) {
        }
      }
      serverinfo heard;
      while (client_.ClientReceive(&heard)) ExpectSound(heard);
    } else {
      ASSERT_TRUE(memory_.Send(stranger_, kClient, bytes.data(), bytes.size()));
      serverinfo received = {};
      if (client_.ClientReceive(&received)) ExpectSound(received);
    }
    if (HasFailure()) FAIL() << "round " << round;
  }
}

}  // namespace
