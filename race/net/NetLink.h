// The network link, its lobby records and the in-race message layer.
#pragma once

#include <cstdint>

// One player slot of the lobby record (a client's request), 92 bytes.
struct ClientRequest {
  char tag[9];         // "TSCLIENT"
  uint8_t pad9;
  uint8_t requestCode;
  uint8_t playerId;    // player slot; 255 = free
  char name[25];
  uint8_t outfitColour;
  uint8_t vehicle;
  uint8_t engine;
  uint8_t paint;
  uint8_t pad41[32];
  uint8_t ready;       // 1 = ready
  uint8_t pad74[2];
  uint8_t address[16]; // the player's socket address
};
static_assert(sizeof(ClientRequest) == 92, "ClientRequest is 92 bytes");

// The lobby record of a network game, 476 bytes.
struct serverinfo {
  char tag[11];        // "TRAILSCOUT"
  uint8_t pad11;
  float unused01;      // 0.1, set by the host
  char gameName[17];
  char gameName2[32];
  uint8_t terrain;
  uint8_t track;
  uint8_t weather;
  uint8_t gameMode;
  uint8_t command;
  uint8_t addressedSlot;
  uint8_t pad71;
  int32_t actualNumberOfPlayers;
  int32_t maxPlayers;  // at most 4
  int32_t rallyLaps;
  int32_t unused84;
  int32_t fragLimit;
  uint8_t hostAddress[16];
  ClientRequest players[4];
};
static_assert(sizeof(serverinfo) == 476, "serverinfo is 476 bytes");

// The one lobby record of the current network game.
extern serverinfo gNetGameInfo;

// Lobby request codes (ClientRequest::requestCode).
enum : uint8_t { REQUEST_LOGOUT = 3 };

class NetLink {
 public:
  NetLink();
  ~NetLink();

  // Host: tells every occupied slot but the host's own that the game
  // closes, then closes the server socket.
  void CloseServer(serverinfo& info);
  // Client: the host that requests go to (a 16-byte socket address).
  void SetServerAddress(const uint8_t address[16]);
  // Client: sends the request to the host; false when it was not sent.
  bool SendRequest(ClientRequest& request);
  // Client: closes the client socket.
  void CloseClient();
  // Host: lets the next sends go to the broadcast address (or not).
  void EnableBroadcast(bool on);
  // Host: sends the lobby record (to the broadcast address while enabled).
  void SendServerInfo(const serverinfo& info);
  // Host: handles one waiting client request; true when one was handled.
  bool ServerReceive();
  // Host: the lobby record as the last handled request left it.
  serverinfo GetServerPacket();
  // Client: true with the host's lobby record when one was waiting.
  bool ClientReceive(serverinfo* received);

  // Used by the menu's screen actions.
  // Client: opens the client socket; false when it could not be opened.
  bool OpenClient();
  // Host: tells every player in the record that the game starts.
  void SendStartGame(const serverinfo& info);

  // --- In-race datagrams, for the message layer ---
  // The 16-byte socket address the next SendToPeer goes to.
  void SetDestination(const uint8_t address[16]);
  // Host: sends from the server socket to the destination; false when not sent.
  bool SendToPeer(const void* data, int length);
  // Client: sends from the client socket to the host; false when not sent.
  bool SendToServer(const void* data, int length);
  // One datagram from the server (client) socket, waiting at most waitMs:
  // its whole length, of which at most capacity bytes were copied, or -1 when
  // none arrived. The sender's 16-byte socket address goes to sender.
  int ReceiveRawServer(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]);
  int ReceiveRawClient(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]);
};

extern NetLink gNetLink;

#include "race/net/NetMessageLayer.h"
