// The lobby protocol of the network link. The host keeps the game's record
// (serverinfo) and its four player slots: slot 0 is the host's own, clients
// log in to a free one of slots 1-3 (one per machine), change their choices
// and log out, each acting only on the slot that joined from its own address
// and port: another program on a player's machine cannot touch the slot.
// Every answer goes to the address recvfrom gave, never to an address a
// datagram names. Clients hear the host's announcements and answers as whole
// 476-byte records.

#include <cstring>

#include "core/Log.h"
#include "platform/Platform.h"
#include "race/GameLogic.h"
#include "race/net/NetLink.h"

namespace {

const char kServerTag[11] = "TRAILSCOUT";
const char kClientTag[9] = "TSCLIENT";
constexpr int kRallyMin = 1, kRallyMax = 32;       // the option's range
constexpr int kFragMin = 10, kFragMax = 100;       // the option's range
constexpr int kReceiveCapacity = 512;              // more than either record
constexpr uint32_t kStartCopyGapMs = 10;           // between the two start records
constexpr int kAnnounceTargets = 8;                // more are not announced to

// Little-endian fields at fixed offsets of a record being written or read.
struct Bytes {
  uint8_t* p;
  void Put8(int at, uint8_t v) { p[at] = v; }
  void Put32(int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void PutText(int at, const void* text, int size) { std::memcpy(p + at, text, size_t(size)); }
};
struct ConstBytes {
  const uint8_t* p;
  uint32_t Get32(int at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(p[at + i]) << (8 * i);
    return v;
  }
  void GetText(int at, void* text, int size) const { std::memcpy(text, p + at, size_t(size)); }
  bool Terminated(int at, int size) const { return std::memchr(p + at, 0, size_t(size)) != nullptr; }
};

// ClientRequest offsets.
enum : int {
  CR_TAG = 0, CR_CODE = 10, CR_SLOT = 11, CR_NAME = 12, CR_OUTFIT = 37, CR_VEHICLE = 38,
  CR_ENGINE = 39, CR_PAINT = 40, CR_READY = 73, CR_ADDRESS = 76,
};
// serverinfo offsets.
enum : int {
  SI_TAG = 0, SI_UNUSED01 = 12, SI_NAME = 16, SI_NAME2 = 33, SI_TERRAIN = 65, SI_TRACK = 66,
  SI_WEATHER = 67, SI_MODE = 68, SI_COMMAND = 69, SI_ADDRESSED = 70, SI_COUNT = 72, SI_MAX = 76,
  SI_RALLY = 80, SI_UNUSED84 = 84, SI_FRAGS = 88, SI_HOST = 92, SI_PLAYERS = 108,
};
static_assert(SI_PLAYERS + LOBBY_SLOTS * CLIENT_REQUEST_SIZE == SERVERINFO_SIZE, "the slots end the record");

void WriteRequestAt(const ClientRequest& r, uint8_t* at) {
  std::memset(at, 0, CLIENT_REQUEST_SIZE);
  Bytes b{at};
  b.PutText(CR_TAG, kClientTag, sizeof kClientTag);
  b.Put8(CR_CODE, r.requestCode);
  b.Put8(CR_SLOT, r.playerId);
  b.PutText(CR_NAME, r.name, sizeof r.name);
  b.Put8(CR_OUTFIT, r.outfitColour);
  b.Put8(CR_VEHICLE, r.vehicle);
  b.Put8(CR_ENGINE, r.engine);
  b.Put8(CR_PAINT, r.paint);
  b.Put8(CR_READY, r.ready);
  b.PutText(CR_ADDRESS, r.address, sizeof r.address);
}

// A slot as read, unchecked.
ClientRequest ReadRequestAt(const uint8_t* at) {
  ClientRequest r = {};
  ConstBytes b{at};
  b.GetText(CR_TAG, r.tag, sizeof r.tag);
  r.requestCode = at[CR_CODE];
  r.playerId = at[CR_SLOT];
  b.GetText(CR_NAME, r.name, sizeof r.name);
  r.outfitColour = at[CR_OUTFIT];
  r.vehicle = at[CR_VEHICLE];
  r.engine = at[CR_ENGINE];
  r.paint = at[CR_PAINT];
  r.ready = at[CR_READY];
  b.GetText(CR_ADDRESS, r.address, sizeof r.address);
  return r;
}

bool Refused(LobbyDropReason why, LobbyDropReason* reason) {
  if (reason != nullptr) *reason = why;
  return false;
}

bool ReadyFlag(uint8_t ready) { return ready <= 1; }

}  // namespace

int OccupiedSlots(const serverinfo& info) {
  int count = 0;
  for (const ClientRequest& player : info.players) count += player.playerId != LOBBY_FREE_SLOT ? 1 : 0;
  return count;
}

void WriteClientRequest(const ClientRequest& request, uint8_t bytes[CLIENT_REQUEST_SIZE]) {
  WriteRequestAt(request, bytes);
}

void WriteServerInfo(const serverinfo& info, uint8_t bytes[SERVERINFO_SIZE]) {
  std::memset(bytes, 0, SERVERINFO_SIZE);
  Bytes b{bytes};
  b.PutText(SI_TAG, kServerTag, sizeof kServerTag);
  uint32_t bits;
  std::memcpy(&bits, &info.unused01, sizeof bits);
  b.Put32(SI_UNUSED01, bits);
  b.PutText(SI_NAME, info.gameName, sizeof info.gameName);
  b.PutText(SI_NAME2, info.gameName2, sizeof info.gameName2);
  b.Put8(SI_TERRAIN, info.terrain);
  b.Put8(SI_TRACK, info.track);
  b.Put8(SI_WEATHER, info.weather);
  b.Put8(SI_MODE, info.gameMode);
  b.Put8(SI_COMMAND, info.command);
  b.Put8(SI_ADDRESSED, info.addressedSlot);
  b.Put32(SI_COUNT, static_cast<uint32_t>(info.actualNumberOfPlayers));
  b.Put32(SI_MAX, static_cast<uint32_t>(info.maxPlayers));
  b.Put32(SI_RALLY, static_cast<uint32_t>(info.rallyLaps));
  b.Put32(SI_UNUSED84, static_cast<uint32_t>(info.unused84));
  b.Put32(SI_FRAGS, static_cast<uint32_t>(info.fragLimit));
  b.PutText(SI_HOST, info.hostAddress, sizeof info.hostAddress);
  for (int slot = 0; slot < LOBBY_SLOTS; ++slot) {
    WriteRequestAt(info.players[slot], bytes + SI_PLAYERS + slot * CLIENT_REQUEST_SIZE);
  }
}

bool ReadClientRequest(const uint8_t* bytes, int length, ClientRequest* out, LobbyDropReason* reason) {
  if (length != CLIENT_REQUEST_SIZE) return Refused(LOBBY_DROP_SIZE, reason);
  if (std::memcmp(bytes, kClientTag, sizeof kClientTag) != 0) return Refused(LOBBY_DROP_TAG, reason);
  const ConstBytes b{bytes};
  if (!b.Terminated(CR_NAME, sizeof ClientRequest::name)) return Refused(LOBBY_DROP_TEXT, reason);
  const uint8_t code = bytes[CR_CODE];
  if (code != REQUEST_LOGIN && code != REQUEST_CHANGED_DATA && code != REQUEST_LOGOUT) {
    return Refused(LOBBY_DROP_CODE, reason);
  }
  if (!ReadyFlag(bytes[CR_READY])) return Refused(LOBBY_DROP_RANGE, reason);
  *out = ReadRequestAt(bytes);
  return true;
}

bool ReadServerInfo(const uint8_t* bytes, int length, serverinfo* out, LobbyDropReason* reason) {
  if (length != SERVERINFO_SIZE) return Refused(LOBBY_DROP_SIZE, reason);
  if (std::memcmp(bytes, kServerTag, sizeof kServerTag) != 0) return Refused(LOBBY_DROP_TAG, reason);
  const ConstBytes b{bytes};
  bool terminated = b.Terminated(SI_NAME, sizeof serverinfo::gameName) &&
                    b.Terminated(SI_NAME2, sizeof serverinfo::gameName2);
  for (int slot = 0; slot < LOBBY_SLOTS; ++slot) {
    terminated = terminated && b.Terminated(SI_PLAYERS + slot * CLIENT_REQUEST_SIZE + CR_NAME,
                                            sizeof ClientRequest::name);
  }
  if (!terminated) return Refused(LOBBY_DROP_TEXT, reason);

  const int32_t count = static_cast<int32_t>(b.Get32(SI_COUNT));
  const int32_t maximum = static_cast<int32_t>(b.Get32(SI_MAX));
  const int32_t rally = static_cast<int32_t>(b.Get32(SI_RALLY));
  const int32_t frags = static_cast<int32_t>(b.Get32(SI_FRAGS));
  const uint8_t command = bytes[SI_COMMAND];
  const uint8_t addressed = bytes[SI_ADDRESSED];
  bool inRange = command <= SERVER_TABLE_CHANGED && (addressed < LOBBY_SLOTS || addressed == LOBBY_NO_SLOT) &&
                 count >= 0 && count <= LOBBY_SLOTS && maximum >= 1 && maximum <= LOBBY_SLOTS &&
                 rally >= kRallyMin && rally <= kRallyMax && frags >= kFragMin && frags <= kFragMax &&
                 IsMultiplayerMode(bytes[SI_MODE]);
  int occupied = 0;
  for (int slot = 0; slot < LOBBY_SLOTS; ++slot) {
    const uint8_t* player = bytes + SI_PLAYERS + slot * CLIENT_REQUEST_SIZE;
    // A slot is free or holds its own number.
    inRange = inRange && (player[CR_SLOT] == LOBBY_FREE_SLOT || player[CR_SLOT] == slot) &&
              ReadyFlag(player[CR_READY]);
    occupied += player[CR_SLOT] != LOBBY_FREE_SLOT ? 1 : 0;
  }
  // The host counts exactly its occupied slots; the race's player count (the
  // rally's grid, its positions) is taken from the count.
  inRange = inRange && count == occupied;
  if (!inRange) return Refused(LOBBY_DROP_RANGE, reason);

  serverinfo info = {};
  b.GetText(SI_TAG, info.tag, sizeof info.tag);
  const uint32_t bits = b.Get32(SI_UNUSED01);
  std::memcpy(&info.unused01, &bits, sizeof bits);
  b.GetText(SI_NAME, info.gameName, sizeof info.gameName);
  b.GetText(SI_NAME2, info.gameName2, sizeof info.gameName2);
  info.terrain = bytes[SI_TERRAIN];
  info.track = bytes[SI_TRACK];
  info.weather = bytes[SI_WEATHER];
  info.gameMode = bytes[SI_MODE];
  info.command = command;
  info.addressedSlot = addressed;
  info.actualNumberOfPlayers = count;
  info.maxPlayers = maximum;
  info.rallyLaps = rally;
  info.unused84 = static_cast<int32_t>(b.Get32(SI_UNUSED84));
  info.fragLimit = frags;
  b.GetText(SI_HOST, info.hostAddress, sizeof info.hostAddress);
  for (int slot = 0; slot < LOBBY_SLOTS; ++slot) {
    info.players[slot] = ReadRequestAt(bytes + SI_PLAYERS + slot * CLIENT_REQUEST_SIZE);
  }
  *out = info;
  return true;
}

// --- Host ---

bool NetLink::OpenServer() {
  if (server_ != NET_NO_SOCKET) return true;
  server_ = PlatformNet().Open(BindAddress());
  for (uint32_t& drops : lobbyDrops) drops = 0;
  if (server_ == NET_NO_SOCKET) LogPrint("Error: Cannot open the server socket\n");
  return server_ != NET_NO_SOCKET;
}

void NetLink::CloseServer(serverinfo& info) {
  if (server_ == NET_NO_SOCKET) return;
  outgoing_ = info;
  SendToClients(SERVER_CLOSING, 1);
  PlatformNet().Close(server_);
  if (client_ == server_) client_ = NET_NO_SOCKET;
  server_ = NET_NO_SOCKET;
  broadcast_ = false;
}

void NetLink::EnableBroadcast(bool on) {
  broadcast_ = on;
  if (server_ != NET_NO_SOCKET) PlatformNet().SetBroadcast(server_, on);
}

void NetLink::SetServerPacket(const serverinfo& info) { outgoing_ = info; }

serverinfo NetLink::GetServerPacket() { return outgoing_; }

void NetLink::SetChoiceCheck(ChoiceCheck check, const void* context) {
  choiceCheck_ = check;
  choiceContext_ = context;
}

bool NetLink::SendRecord(NetSocket socket, const NetAddress& to, const serverinfo& info) {
  uint8_t bytes[SERVERINFO_SIZE];
  WriteServerInfo(info, bytes);
  return socket != NET_NO_SOCKET && to.port != 0 && PlatformNet().Send(socket, to, bytes, sizeof bytes);
}

void NetLink::SendServerInfo(const serverinfo& info) {
  outgoing_ = info;
  outgoing_.command = SERVER_INFO;
  std::memcpy(outgoing_.tag, kServerTag, sizeof kServerTag);
  if (!broadcast_) {
    SendRecord(server_, destination_, outgoing_);
    return;
  }
  NetAddress targets[kAnnounceTargets];
  const int count = NetAnnounceTargets(targets, kAnnounceTargets);
  for (int i = 0; i < count; ++i) SendRecord(server_, targets[i], outgoing_);
}

void NetLink::SendToClients(uint8_t command, int copies) {
  outgoing_.command = command;
  for (int copy = 0; copy < copies; ++copy) {
    if (copy > 0) Sleep(kStartCopyGapMs);
    for (int slot = 1; slot < LOBBY_SLOTS; ++slot) {
      const ClientRequest& player = outgoing_.players[slot];
      NetAddress to;
      if (player.playerId == LOBBY_FREE_SLOT || !NetReadAddressRecord(player.address, &to)) continue;
      outgoing_.addressedSlot = static_cast<uint8_t>(slot);
      SendRecord(server_, to, outgoing_);
    }
  }
}

void NetLink::SendStartGame(const serverinfo& info) {
  outgoing_ = info;
  SendToClients(SERVER_START_GAME, 2);
}

bool NetLink::HandleRequest(const ClientRequest& request) {
  ClientRequest& own = outgoing_.players[0];
  if (request.requestCode == REQUEST_HOST_ENTRY) {
    own = request;
    NetWriteAddressRecord(BindAddress(), own.address);
    outgoing_.command = SERVER_LOGIN_ACCEPTED;
    outgoing_.addressedSlot = 0;
  } else if (request.requestCode == REQUEST_CHANGED_DATA && own.playerId == 0) {
    uint8_t address[NET_ADDRESS_RECORD_SIZE];
    std::memcpy(address, own.address, sizeof address);
    own = request;
    std::memcpy(own.address, address, sizeof address);
  } else {
    return false;
  }
  own.playerId = 0;
  own.name[sizeof own.name - 1] = '\0';
  std::memcpy(own.tag, kClientTag, sizeof kClientTag);
  outgoing_.actualNumberOfPlayers = OccupiedSlots(outgoing_);
  if (request.requestCode == REQUEST_CHANGED_DATA) SendToClients(SERVER_TABLE_CHANGED, 1);
  return true;
}

void NetLink::Drop(LobbyDropReason reason) {
  static const char* const kReasons[LOBBY_DROP_REASONS] = {"size", "tag", "name", "range",
                                                          "code", "slot", "choice"};
  // Said once per reason: a host hears its own broadcast announcements every
  // 30 ms, each dropped for its size.
  if (lobbyDrops[reason]++ == 0) LogPrint("NetLink: lobby datagrams dropped (%s), counted from now on\n", kReasons[reason]);
}

int NetLink::ClientSlotOf(const NetAddress& sender, bool sameMachine) const {
  for (int slot = 1; slot < LOBBY_SLOTS; ++slot) {
    const ClientRequest& player = outgoing_.players[slot];
    NetAddress address;
    if (player.playerId != LOBBY_FREE_SLOT && NetReadAddressRecord(player.address, &address) &&
        (sameMachine ? address.ipv4 == sender.ipv4 : address == sender)) {
      return slot;
    }
  }
  return -1;
}

void NetLink::Refuse(const NetAddress& sender) {
  serverinfo answer = outgoing_;
  answer.command = SERVER_REJECTED;
  answer.addressedSlot = LOBBY_NO_SLOT;
  SendRecord(server_, sender, answer);
}

bool NetLink::ServerReceive(uint32_t waitMs) {
  if (server_ == NET_NO_SOCKET) return false;
  uint8_t bytes[kReceiveCapacity];
  NetAddress sender;
  const int length = PlatformNet().Receive(server_, waitMs, bytes, sizeof bytes, &sender);
  if (length < 0) return false;
  ClientRequest request;
  LobbyDropReason reason;
  if (!ReadClientRequest(bytes, length, &request, &reason)) {
    Drop(reason);
    return false;
  }
  return HandleClientRequest(request, sender);
}

bool NetLink::HandleClientRequest(const ClientRequest& request, const NetAddress& sender) {
  char text[16];
  NetFormatIPv4(sender.ipv4, text);
  const int own = ClientSlotOf(sender, false);
  const bool choicesKnown = choiceCheck_ == nullptr || choiceCheck_(request, choiceContext_);

  if (request.requestCode == REQUEST_LOGIN) {
    // One client per machine: a machine holding a slot logs in no second time.
    const bool joined = ClientSlotOf(sender, true) >= 0;
    int slot = -1;
    for (int s = 1; s < LOBBY_SLOTS && slot < 0 && !joined; ++s) {
      if (outgoing_.players[s].playerId == LOBBY_FREE_SLOT) slot = s;
    }
    const bool full = OccupiedSlots(outgoing_) >= outgoing_.maxPlayers;
    if (joined || full || slot < 0 || !choicesKnown) {
      LogPrint("\n Login rejected..... from %s\n", text);
      if (!choicesKnown) Drop(LOBBY_DROP_CHOICE);
      Refuse(sender);
      return false;
    }
    ClientRequest& entry = outgoing_.players[slot];
    entry = request;
    entry.playerId = static_cast<uint8_t>(slot);
    NetWriteAddressRecord(sender, entry.address);
    outgoing_.actualNumberOfPlayers = OccupiedSlots(outgoing_);
    outgoing_.command = SERVER_LOGIN_ACCEPTED;
    outgoing_.addressedSlot = static_cast<uint8_t>(slot);
    LogPrint("\t%s Logged in. Id: %i\n", entry.name, slot);
    SendRecord(server_, sender, outgoing_);
    return true;
  }

  // A change or a logout acts only on the sender's own slot.
  if (own < 0 || request.playerId != own) {
    Drop(LOBBY_DROP_SLOT);
    if (request.requestCode == REQUEST_CHANGED_DATA) {
      LogPrint("\tInvalid request. From: %s\n", text);
      Refuse(sender);
    }
    return false;
  }
  ClientRequest& entry = outgoing_.players[own];
  if (request.requestCode == REQUEST_CHANGED_DATA) {
    if (!choicesKnown) {
      Drop(LOBBY_DROP_CHOICE);
      Refuse(sender);
      return false;
    }
    entry = request;
    NetWriteAddressRecord(sender, entry.address);
    LogPrint("\t%s Changed data. Id: %i\n", entry.name, own);
  } else {
    entry.playerId = LOBBY_FREE_SLOT;
    entry.ready = 0;
    LogPrint("\tLogged out. Id: %i\n", own);
  }
  outgoing_.actualNumberOfPlayers = OccupiedSlots(outgoing_);
  SendToClients(SERVER_TABLE_CHANGED, 1);
  return true;
}

// --- Client ---

bool NetLink::OpenClient() {
  if (client_ != NET_NO_SOCKET) return true;
  client_ = PlatformNet().Open(BindAddress());
  if (client_ == NET_NO_SOCKET) LogPrint("Error: Bind failed\n");
  return client_ != NET_NO_SOCKET;
}

void NetLink::CloseClient() {
  if (client_ != NET_NO_SOCKET && client_ != server_) PlatformNet().Close(client_);
  client_ = NET_NO_SOCKET;
  hostSet_ = false;
}

void NetLink::SetServerAddress(const uint8_t address[16]) {
  hostSet_ = NetReadAddressRecord(address, &host_);
}

bool NetLink::SendRequest(ClientRequest& request) {
  if (client_ == NET_NO_SOCKET || !hostSet_) return false;
  std::memcpy(request.tag, kClientTag, sizeof kClientTag);
  uint8_t bytes[CLIENT_REQUEST_SIZE];
  WriteClientRequest(request, bytes);
  if (!PlatformNet().Send(client_, host_, bytes, sizeof bytes)) return false;
  LogPrint("Client: sent %d bytes of data \n", CLIENT_REQUEST_SIZE);
  return true;
}

bool NetLink::ClientReceive(serverinfo* received, uint32_t waitMs) {
  if (client_ == NET_NO_SOCKET) return false;
  uint8_t bytes[kReceiveCapacity];
  NetAddress sender;
  const int length = PlatformNet().Receive(client_, waitMs, bytes, sizeof bytes, &sender);
  if (length < 0) return false;
  LobbyDropReason reason;
  if (!ReadServerInfo(bytes, length, received, &reason)) {
    Drop(reason);
    return false;
  }
  NetWriteAddressRecord(sender, received->hostAddress);
  return true;
}

bool NetLink::ClientReceiveStore(uint32_t waitMs) {
  serverinfo record;
  if (!ClientReceive(&record, waitMs)) return false;
  received_ = record;
  return true;
}

void NetLink::GetReceivedServerInfo(serverinfo* out) const { *out = received_; }
