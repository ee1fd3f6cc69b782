// The lobby: the records read from bytes, and datagrams taken by a host
// with one client logged in and by that client, as FuzzParts: each part's
// first byte says who sends it (bits 0-1: the client, the client's machine
// on another port, a stranger, the host to the client), the rest are its
// bytes.
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"
#include "support/LobbyLinks.h"
#include "support/MemoryTransport.h"

namespace {

constexpr NetAddress kHost{0x7F000001u, 27512};
constexpr NetAddress kClient{0x7F000002u, 27512};
// The client's machine on another port, and a stranger.
constexpr NetAddress kOthers[2] = {{0x7F000002u, 27600}, {0x7F000009u, 27512}};

struct Lobby {
  MemoryTransport memory;
  NetLink host;
  NetLink client;
  NetSocket others[2] = {NET_NO_SOCKET, NET_NO_SOCKET};
  bool open = false;

  Lobby() {
    PlatformSetNetTransport(&memory);
    for (int i = 0; i < 2; ++i) others[i] = memory.Open(kOthers[i]);
    serverinfo game = lobby_links::NewGame("Moor");
    game.gameMode = MODE_OFF_ROAD_RALLY;
    if (!lobby_links::OpenHost(host, kHost, game, "Host")) return;
    if (!lobby_links::OpenClient(client, kClient, kHost)) return;
    ClientRequest login = {};
    login.requestCode = REQUEST_LOGIN;
    std::strcpy(login.name, "Ann");
    serverinfo joined{};
    open = client.SendRequest(login) && host.ServerReceive() && client.ClientReceive(&joined);
  }
  ~Lobby() {
    client.CloseClient();
    serverinfo table = host.GetServerPacket();
    host.CloseServer(table);
    PlatformSetNetTransport(nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int length = static_cast<int>(size);
  ClientRequest request{};
  serverinfo info{};
  LobbyDropReason reason{};
  ReadClientRequest(data, length, &request, &reason);
  if (ReadServerInfo(data, length, &info, &reason)) OccupiedSlots(info);
  {
    Lobby lobby;
    for (const std::string& part : FuzzParts(data, size, 32)) {
      if (!lobby.open || part.empty()) continue;
      const int who = part[0] & 3;
      const int bytes = static_cast<int>(part.size() - 1);
      const char* payload = part.data() + 1;
      if (who == 0) {
        lobby.client.SendToServer(payload, bytes);
      } else if (who == 3) {
        uint8_t record[NET_ADDRESS_RECORD_SIZE];
        NetWriteAddressRecord(kClient, record);
        lobby.host.SetDestination(record);
        lobby.host.SendToPeer(payload, bytes);
      } else {
        lobby.memory.Send(lobby.others[who - 1], kHost, payload, part.size() - 1);
      }
      lobby.host.ServerReceive();
      serverinfo heard{};
      while (lobby.client.ClientReceive(&heard)) {
      }
    }
  }
  FuzzDone();
  return 0;
}
