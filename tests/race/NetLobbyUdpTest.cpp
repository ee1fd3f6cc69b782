// The lobby protocol over real UDP sockets on the loopback addresses: the
// host on 127.0.0.1, clients on 127.0.0.2-4 and a second socket on the host's
// machine, all on the test port (GROLVANE_NET_PORT=27512) and the next one.
// Nothing leaves the machine.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/LobbyLinks.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kWaitMs = 2000;  // a bound for datagrams already sent, never a measure

struct Client {
  NetLink link;
  NetAddress address;
};

class LobbyUdpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NetPort(), 27512);
    serverinfo game = lobby_links::NewGame("Moor");
    game.gameMode = MODE_OFF_ROAD_RALLY;
    ASSERT_TRUE(lobby_links::OpenHost(host_, {kLoopback, 0}, game, "Host"));
  }
  void TearDown() override {
    serverinfo table = host_.GetServerPacket();
    host_.CloseServer(table);
    for (auto& client : clients_) client->link.CloseClient();
  }

  // A client link bound to the address, its host set.
  Client& Open(uint32_t ipv4, uint16_t port = 0) {
    clients_.push_back(std::make_unique<Client>());
    Client& client = *clients_.back();
    client.address = {ipv4, port != 0 ? port : NetPort()};
    EXPECT_TRUE(lobby_links::OpenClient(client.link, client.address, {kLoopback, NetPort()}));
    return client;
  }

  // Sends the request, lets the host handle it and returns what the host
  // answered the client (command 255: nothing).
  serverinfo Request(Client& client, uint8_t code, uint8_t slot, const char* name = "Player") {
    ClientRequest request = {};
    request.requestCode = code;
    request.playerId = slot;
    std::strcpy(request.name, name);
    EXPECT_TRUE(client.link.SendRequest(request));
    host_.ServerReceive(kWaitMs);
    serverinfo answer = {};
    answer.command = 255;
    if (!client.link.ClientReceive(&answer, code == REQUEST_LOGOUT ? 0 : kWaitMs)) answer.command = 255;
    return answer;
  }

  // Every record waiting for the client now (the host has sent them already).
  std::vector<serverinfo> Drain(Client& client, uint32_t firstWaitMs = kWaitMs) {
    std::vector<serverinfo> records;
    serverinfo record;
    while (client.link.ClientReceive(&record, records.empty() ? firstWaitMs : 0)) records.push_back(record);
    return records;
  }

  NetLink host_;
  std::vector<std::unique_ptr<Client>> clients_;
};

TEST_F(LobbyUdpTest, LoginsFillTheSlotsAndTheFifthIsRefused) {
  Client& a = Open(0x7F000002u);
  Client& b = Open(0x7F000003u);
  Client& c = Open(kLoopback, static_cast<uint16_t>(NetPort() + 1));  // one client on the host's machine
  Client& d = Open(0x7F000004u);
  const serverinfo answerA = Request(a, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Ann");
  EXPECT_EQ(answerA.command, SERVER_LOGIN_ACCEPTED);
  EXPECT_EQ(answerA.addressedSlot, 1);
  EXPECT_EQ(answerA.players[1].playerId, 1);
  EXPECT_STREQ(answerA.players[1].name, "Ann");
  EXPECT_EQ(Request(b, REQUEST_LOGIN, LOBBY_FREE_SLOT).addressedSlot, 2);
  EXPECT_EQ(Request(c, REQUEST_LOGIN, LOBBY_FREE_SLOT).addressedSlot, 3);
  const serverinfo fifth = Request(d, REQUEST_LOGIN, LOBBY_FREE_SLOT);
  EXPECT_EQ(fifth.command, SERVER_REJECTED);
  EXPECT_EQ(fifth.addressedSlot, LOBBY_NO_SLOT);
  const serverinfo table = host_.GetServerPacket();
  EXPECT_EQ(table.actualNumberOfPlayers, 4);
  // Each slot holds the address its datagrams came from.
  for (int slot = 1; slot < 4; ++slot) {
    NetAddress address;
    ASSERT_TRUE(NetReadAddressRecord(table.players[slot].address, &address));
    EXPECT_EQ(address, clients_[size_t(slot - 1)]->address);
  }
}

TEST_F(LobbyUdpTest, ASecondLoginFromOneAddressIsRefused) {
  Client& a = Open(0x7F000002u);
  Client& again = Open(0x7F000002u, static_cast<uint16_t>(NetPort() + 1));
  EXPECT_EQ(Request(a, REQUEST_LOGIN, LOBBY_FREE_SLOT).command, SERVER_LOGIN_ACCEPTED);
  const serverinfo second = Request(again, REQUEST_LOGIN, LOBBY_FREE_SLOT);
  EXPECT_EQ(second.command, SERVER_REJECTED);
  EXPECT_EQ(host_.GetServerPacket().actualNumberOfPlayers, 2);
}

TEST_F(LobbyUdpTest, AClientActsOnlyOnItsOwnSlot) {
  Client& a = Open(0x7F000002u);
  Client& b = Open(0x7F000003u);
  ASSERT_EQ(Request(a, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Ann").addressedSlot, 1);
  ASSERT_EQ(Request(b, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Bob").addressedSlot, 2);

  // a changes b's slot, and one past the table: refused, nothing changes.
  for (uint8_t slot : {uint8_t(2), uint8_t(4), uint8_t(0)}) {
    SCOPED_TRACE(slot);
    const serverinfo answer = Request(a, REQUEST_CHANGED_DATA, slot, "Mallory");
    EXPECT_EQ(answer.command, SERVER_REJECTED);
    EXPECT_EQ(answer.addressedSlot, LOBBY_NO_SLOT);
  }
  // a logs b out: nothing is answered and b stays.
  EXPECT_EQ(Request(a, REQUEST_LOGOUT, 2).command, 255);
  serverinfo table = host_.GetServerPacket();
  EXPECT_STREQ(table.players[2].name, "Bob");
  EXPECT_STREQ(table.players[0].name, "Host");
  EXPECT_EQ(table.actualNumberOfPlayers, 3);
  EXPECT_EQ(host_.lobbyDrops[LOBBY_DROP_SLOT], 4u);
  EXPECT_TRUE(Drain(b, 0).empty()) << "b heard nothing of it";

  // a's own change reaches every client, each with its own slot.
  const serverinfo own = Request(a, REQUEST_CHANGED_DATA, 1, "Anna");
  EXPECT_EQ(own.command, SERVER_TABLE_CHANGED);
  EXPECT_EQ(own.addressedSlot, 1);
  EXPECT_STREQ(own.players[1].name, "Anna");
  const std::vector<serverinfo> heardByB = Drain(b);
  ASSERT_EQ(heardByB.size(), 1u);
  EXPECT_EQ(heardByB[0].addressedSlot, 2);
  EXPECT_STREQ(heardByB[0].players[1].name, "Anna");
}

TEST_F(LobbyUdpTest, AFreedSlotStaysFreeAtTheStartAndEachClientHearsItTwice) {
  Client& a = Open(0x7F000002u);
  Client& b = Open(0x7F000003u);
  Client& c = Open(0x7F000004u);
  ASSERT_EQ(Request(a, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Ann").addressedSlot, 1);
  ASSERT_EQ(Request(b, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Bob").addressedSlot, 2);
  ASSERT_EQ(Request(c, REQUEST_LOGIN, LOBBY_FREE_SLOT, "Cid").addressedSlot, 3);
  // b leaves from the middle of the table: the count falls by one, c keeps slot 3.
  EXPECT_EQ(Request(b, REQUEST_LOGOUT, 2).command, 255);
  serverinfo table = host_.GetServerPacket();
  EXPECT_EQ(table.players[2].playerId, LOBBY_FREE_SLOT);
  EXPECT_EQ(table.players[3].playerId, 3);
  EXPECT_EQ(table.actualNumberOfPlayers, 3);
  for (Client* client : {&a, &c}) {
    const std::vector<serverinfo> told = Drain(*client);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].command, SERVER_TABLE_CHANGED);
    EXPECT_EQ(told[0].players[2].playerId, LOBBY_FREE_SLOT);
  }
  EXPECT_TRUE(Drain(b, 0).empty());

  host_.SendStartGame(table);
  for (const auto& [client, slot] : {std::pair<Client*, int>{&a, 1}, {&c, 3}}) {
    SCOPED_TRACE(slot);
    const std::vector<serverinfo> start = Drain(*client);
    ASSERT_EQ(start.size(), 2u);
    for (const serverinfo& record : start) {
      EXPECT_EQ(record.command, SERVER_START_GAME);
      EXPECT_EQ(record.addressedSlot, slot);
      EXPECT_EQ(record.players[2].playerId, LOBBY_FREE_SLOT);
      EXPECT_EQ(OccupiedSlots(record), 3);
    }
  }
  EXPECT_TRUE(Drain(b, 0).empty()) << "the freed slot hears no start";
}

TEST_F(LobbyUdpTest, AnnouncementsGoToEveryTargetAndClosingToEveryClient) {
  setenv("GROLVANE_NET_ANNOUNCE", "127.0.0.2,127.0.0.3", 1);
  Client& a = Open(0x7F000002u);
  Client& b = Open(0x7F000003u);
  host_.EnableBroadcast(true);
  serverinfo table = host_.GetServerPacket();
  table.addressedSlot = LOBBY_NO_SLOT;
  host_.SendServerInfo(table);
  host_.EnableBroadcast(false);
  unsetenv("GROLVANE_NET_ANNOUNCE");
  for (Client* client : {&a, &b}) {
    ASSERT_TRUE(client->link.ClientReceiveStore(kWaitMs));
    serverinfo heard;
    client->link.GetReceivedServerInfo(&heard);
    EXPECT_EQ(heard.command, SERVER_INFO);
    EXPECT_STREQ(heard.gameName, "Moor");
    NetAddress sender;
    ASSERT_TRUE(NetReadAddressRecord(heard.hostAddress, &sender));
    EXPECT_EQ(sender, (NetAddress{kLoopback, NetPort()}));
  }
  ASSERT_EQ(Request(a, REQUEST_LOGIN, LOBBY_FREE_SLOT).addressedSlot, 1);
  table = host_.GetServerPacket();
  host_.CloseServer(table);
  const std::vector<serverinfo> closing = Drain(a);
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].command, SERVER_CLOSING);
  EXPECT_EQ(closing[0].addressedSlot, 1);
  EXPECT_TRUE(Drain(b, 0).empty());
}

}  // namespace
