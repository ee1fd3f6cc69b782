// The network link: the game's only contact with the network. It carries the
// lobby protocol, in which a host announces a game and keeps up to four
// player slots while clients log in, change their choices and log out, and
// the raw datagrams of the in-race message layer.
//
// No connection and no thread: the menu and the race poll it. Every receive
// waits as long as its caller says (the race and the menu's lobby exchange
// 0 ms, the bounded menu loops 100 ms); sends never wait. Lobby records are
// taken only whole, at their exact size, with their tag at offset 0, names
// terminated and every count, slot and choice in range; anything else is
// dropped and counted and changes nothing.
#pragma once

#include <cstdint>

#include "platform/Net.h"

// One player slot of the lobby record (a client's request), 92 bytes.
struct ClientRequest {
  char tag[9];         // "TSCLIENT"
  uint8_t pad9;
  uint8_t requestCode; // RequestCode
  uint8_t playerId;    // player slot; 255 = free
  char name[25];       // terminated
  uint8_t outfitColour;
  uint8_t vehicle;
  uint8_t engine;
  uint8_t paint;
  uint8_t pad41[32];
  uint8_t ready;       // 1 = ready
  uint8_t pad74[2];
  uint8_t address[16]; // the player's socket address, as the host received it
};
static_assert(sizeof(ClientRequest) == 92, "ClientRequest is 92 bytes");

// The lobby record of a network game, 476 bytes.
struct serverinfo {
  char tag[11];        // "TRAILSCOUT"
  uint8_t pad11;
  float unused01;      // 0.1, set by the host; never read
  char gameName[17];
  char gameName2[32];  // a second copy of the name (its first 17 bytes)
  uint8_t terrain;
  uint8_t track;
  uint8_t weather;
  uint8_t gameMode;
  uint8_t command;     // ServerCommand
  uint8_t addressedSlot; // the slot this copy is for; 255 in announcements and refusals
  uint8_t pad71;
  int32_t actualNumberOfPlayers; // occupied slots
  int32_t maxPlayers;  // 1..4
  int32_t rallyLaps;   // 1..32
  int32_t unused84;
  int32_t fragLimit;
  uint8_t hostAddress[16]; // written by the client that received the record: its sender
  ClientRequest players[4];
};
static_assert(sizeof(serverinfo) == 476, "serverinfo is 476 bytes");

// The one lobby record of the current network game.
extern serverinfo gNetGameInfo;

enum : int {
  LOBBY_SLOTS = 4,
  SERVERINFO_SIZE = 476,
  CLIENT_REQUEST_SIZE = 92,
};
constexpr uint8_t LOBBY_FREE_SLOT = 255;  // ClientRequest::playerId of a free slot
constexpr uint8_t LOBBY_NO_SLOT = 255;    // serverinfo::addressedSlot of announcements

// ServerCommand (serverinfo::command).
enum : uint8_t {
  SERVER_INFO = 0,
  SERVER_LOGIN_ACCEPTED = 1,
  SERVER_REJECTED = 2,
  SERVER_LOGIN_ACCEPTED_ALT = 3,  // taken by clients as an accepting login answer; never sent
  SERVER_START_GAME = 4,
  SERVER_CLOSING = 5,
  SERVER_TABLE_CHANGED = 6,
};
// RequestCode (ClientRequest::requestCode); other codes are ignored.
enum : uint8_t {
  REQUEST_LOGIN = 0,
  REQUEST_CHANGED_DATA = 2,
  REQUEST_LOGOUT = 3,
  REQUEST_HOST_ENTRY = 4,  // only the host's own, never from the network
};

// Why a lobby datagram was dropped; each has its counter.
enum LobbyDropReason : int {
  LOBBY_DROP_SIZE = 0,  // not exactly 92 (host) or 476 (client) bytes
  LOBBY_DROP_TAG,       // the tag with its terminator is not at offset 0
  LOBBY_DROP_TEXT,      // a name without its terminator
  LOBBY_DROP_RANGE,     // a count, slot, command, mode, rally value or frag limit out of range
  LOBBY_DROP_CODE,      // a request code the host takes from nobody
  LOBBY_DROP_SLOT,      // a change or logout not from the address and port that joined the slot it names
  LOBBY_DROP_CHOICE,    // a vehicle, engine, paint or outfit colour the host's catalogue lacks
  LOBBY_DROP_REASONS
};

// The record's bytes, written and read field by field (little-endian). The
// readers check what a receiver relies on and give the reason of a refusal;
// the record is written to *out only when it is taken.
void WriteClientRequest(const ClientRequest& request, uint8_t bytes[CLIENT_REQUEST_SIZE]);
void WriteServerInfo(const serverinfo& info, uint8_t bytes[SERVERINFO_SIZE]);
bool ReadClientRequest(const uint8_t* bytes, int length, ClientRequest* out, LobbyDropReason* reason);
bool ReadServerInfo(const uint8_t* bytes, int length, serverinfo* out, LobbyDropReason* reason);

// The number of occupied slots of the record.
int OccupiedSlots(const serverinfo& info);

class NetLink {
 public:
  // Whether a request's vehicle, engine, paint and outfit colour exist in the
  // host's catalogue; context is what SetChoiceCheck was given.
  using ChoiceCheck = bool (*)(const ClientRequest& request, const void* context);

  NetLink();
  ~NetLink();

  // The address OpenServer and OpenClient bind (NetBindAddress() and
  // NetPort() until set; a port of 0 stays NetPort()): one process holding
  // several peers gives each its own.
  void SetBindAddress(const NetAddress& address);
  // One process holding several peers over a transport of its own: the link
  // sends and receives through a socket opened elsewhere, as both its server
  // and its client socket, with host as the host's address.
  void AttachSocket(NetSocket socket, const NetAddress& host);

  // --- Host ---
  // Opens the server socket on the bind address and NetPort(); false when it
  // could not be opened. Empties the drop counters.
  bool OpenServer();
  // Tells every occupied client slot that the game closes (command 5), then
  // closes the server socket.
  void CloseServer(serverinfo& info);
  // On: the next SendServerInfo goes to every announcement target
  // (NetAnnounceTargets), with the socket's broadcast option set; off: to the
  // destination (SetDestination).
  void EnableBroadcast(bool on);
  // The lobby record the host keeps, in and out.
  void SetServerPacket(const serverinfo& info);
  serverinfo GetServerPacket();
  // Sends the record as an announcement (command 0).
  void SendServerInfo(const serverinfo& info);
  // The host's own request, acting on slot 0: REQUEST_HOST_ENTRY enters the
  // host, REQUEST_CHANGED_DATA replaces its record and tells every client
  // (command 6). False for any other code.
  bool HandleRequest(const ClientRequest& request);
  // Handles one waiting client request, waiting waitMs for it; true when it
  // changed the table (a login, a change or a logout taken), false when none
  // came, it was refused (the sender is told) or dropped.
  bool ServerReceive(uint32_t waitMs = 0);
  // Tells every occupied client slot that the game starts (command 4), each
  // with its own slot in byte 70, twice.
  void SendStartGame(const serverinfo& info);
  // Checks the choices of every client request from now on (none: all taken).
  void SetChoiceCheck(ChoiceCheck check, const void* context);

  // --- Client ---
  // Opens the client socket on the bind address and NetPort(); false when it
  // could not be opened.
  bool OpenClient();
  void CloseClient();
  // The host that requests and in-race datagrams go to (a 16-byte socket
  // address record; an unreadable one leaves the host unset).
  void SetServerAddress(const uint8_t address[16]);
  // Sends the request to the host; false when it was not sent.
  bool SendRequest(ClientRequest& request);
  // One lobby record, waiting at most waitMs: true with it in *received, its
  // sender's address in its bytes 92-107. False when none came or it was
  // dropped.
  bool ClientReceive(serverinfo* received, uint32_t waitMs = 0);
  // As ClientReceive, into the record GetReceivedServerInfo gives.
  bool ClientReceiveStore(uint32_t waitMs = 0);
  void GetReceivedServerInfo(serverinfo* out) const;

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

  uint32_t lobbyDrops[LOBBY_DROP_REASONS] = {};

 private:
  NetAddress BindAddress() const;
  bool SendRecord(NetSocket socket, const NetAddress& to, const serverinfo& info);
  // The record to every occupied client slot, each with its own slot in byte 70.
  void SendToClients(uint8_t command, int copies);
  bool HandleClientRequest(const ClientRequest& request, const NetAddress& sender);
  void Refuse(const NetAddress& sender);
  // The client slot (1..3) that joined from the sender's address and port,
  // or with sameMachine from its IPv4 address alone; -1 when none.
  int ClientSlotOf(const NetAddress& sender, bool sameMachine) const;
  void Drop(LobbyDropReason reason);

  bool bindAddressSet_ = false;
  NetAddress bindAddress_;
  NetSocket server_ = NET_NO_SOCKET;
  NetSocket client_ = NET_NO_SOCKET;
  bool broadcast_ = false;
  NetAddress destination_;
  NetAddress host_;
  bool hostSet_ = false;
  serverinfo outgoing_ = {};  // the host's record
  serverinfo received_ = {};  // the client's last record
  ChoiceCheck choiceCheck_ = nullptr;
  const void* choiceContext_ = nullptr;
};

extern NetLink gNetLink;

#include "race/net/NetMessageLayer.h"
