// The in-race message layer: every datagram of a network race is a message
// of a two-letter tag, a checksum and a payload. The layer builds and checks
// them, sends them through the link's sockets (the host to its clients, a
// client to its host), keeps what arrives until somebody asks for its tag,
// keeps the newest car state of every player and estimates each player's
// clock offset from the car states' time stamps. With every buffer taken,
// the oldest car state gives way (only a car's newest state counts), never a
// command: one lost there is acknowledged by nobody, and as its sender
// resends in its send ring's order, the same one would be lost every time.
//
// Polled from the game thread; a receive waits 0 ms and reads at most
// NET_POLL_LIMIT datagrams. Nothing is allocated after construction.
#pragma once

#include <cstdint>

class NetLink;
struct serverinfo;
extern NetLink gNetLink;
extern serverinfo gNetGameInfo;

// Message layout: tag at 0, checksum at 2 (uint32), 2 zero bytes, payload.
enum : int {
  NET_MESSAGE_SIZE = 512,    // the largest datagram taken; the checksum covers all of it
  NET_MESSAGE_HEADER = 8,
  NET_MESSAGE_PAYLOAD = 504, // NET_MESSAGE_SIZE - NET_MESSAGE_HEADER
  NET_CAR_STATE_SIZE = 104,  // an "mX" datagram: the car state record itself
  NET_CAR_STATE_PLAYER = 9,  // uint8 player slot
  NET_CAR_STATE_STAMP = 12,  // uint32 sender's time stamp, ms
  NET_CAR_STATE_AGE = 16,    // int32 ms since the newest state of that player arrived
  NET_PLAYER_SLOTS = 4,
};

// The checksum of a 512-byte message whose checksum field (bytes 2-5) is
// taken as 0 whatever it holds.
uint32_t NetChecksum(const uint8_t message[NET_MESSAGE_SIZE]);

// Why a datagram was dropped; each has its counter.
enum NetDropReason : int {
  NET_DROP_SHORT = 0,   // shorter than the header
  NET_DROP_LONG,        // longer than NET_MESSAGE_SIZE
  NET_DROP_CHECKSUM,
  NET_DROP_SENDER,      // not an occupied client slot (host) or not the host (client)
  NET_DROP_TAG,         // neither "mX" nor "CX"
  NET_DROP_STATE_SIZE,  // an "mX" of another length than NET_CAR_STATE_SIZE
  NET_DROP_PLAYER,      // an "mX" player byte past the slots, or not the sender's own
  NET_DROP_STATE_VALUE, // an "mX" float that is not finite, or motion faster than any car's
  NET_DROP_STATE_AXES,  // an "mX" whose axes are not unit length and nearly perpendicular
  NET_DROP_STATE_POSITION, // an "mX" position outside the world
  NET_DROP_OVERWRITTEN, // a car state buffered but never asked for, given up for a newer message
  NET_DROP_FULL,        // every buffer holds an unread command: dropped (a command's sender resends it)
  NET_DROP_REASONS
};

class NetMessageLayer {
 public:
  // The link whose sockets carry the messages and the lobby record whose
  // slots say who may send (the program's instance uses the globals).
  explicit NetMessageLayer(NetLink* link = &gNetLink, serverinfo* game = &gNetGameInfo)
      : link_(link), game_(game) {}

  // Empties the buffers, the car-state pool, the clock histories and the
  // drop counters, for a new race.
  void Reset();

  // Sends tag + payload (n <= NET_MESSAGE_PAYLOAD bytes) as n + 8 bytes: the
  // host to every occupied client slot, a client to its host.
  void Send(bool toClients, const char tag[2], int n, const void* payload);
  // Host: sends tag + payload to the one client slot (1-3); false, and
  // nothing sent, when it is not an occupied client slot.
  bool SendTo(int slot, const char tag[2], int n, const void* payload);
  // The oldest waiting message with the tag: its n payload bytes to out and
  // its receive tick, or 0 when none is there. The sender's slot goes to
  // *senderSlot when given (0 on a client: the host), the payload bytes the
  // datagram carried to *payloadLength when given.
  uint32_t Receive(bool isHost, const char tag[2], int n, void* out, int* senderSlot = nullptr,
                   int* payloadLength = nullptr);
  // As Receive, with the message's first size bytes (header included).
  uint32_t ReceiveRaw(bool isHost, const char tag[2], void* out, int size,
                      int* senderSlot = nullptr);

  // Sends the 104-byte car state of player (bit 0x100 of playerArg: to every
  // client, its own player's too); writes the tag, player byte, age and
  // checksum into packet.
  void SendCarState(bool isHost, int playerArg, uint8_t packet[NET_CAR_STATE_SIZE]);
  // 1 and the newest waiting state of player in out; 0 when there is none.
  // Older states of that player are dropped.
  int ReceiveCarState(bool isClient, int player, uint8_t out[NET_CAR_STATE_SIZE]);
  // Adds a clock sample of player and updates its clock offset.
  void UpdateClockOffset(int player, uint32_t localTime);
  int32_t ClockOffset(int player) const;
  // The program tick at which the last datagram of that slot (0 = the host)
  // passed its checks; 0 = none since the reset.
  uint32_t HeardAt(int slot) const {
    return slot >= 0 && slot < NET_PLAYER_SLOTS ? heardAt_[slot] : 0;
  }

  uint32_t dropCount[NET_DROP_REASONS] = {};

 private:
  enum : int { MESSAGE_SLOTS = 32, STATE_POOL = 32, CLOCK_SAMPLES = 35 };
  struct ClockSample {
    uint32_t lastSentStamp;
    uint32_t receiveTick;  // 0 = no sample
    int32_t age;
    uint32_t newestStamp;
  };

  // Takes one datagram from the socket into a message slot: the slot, or
  // TAKE_DROPPED (counted) or TAKE_NONE when nothing arrived.
  enum : int { TAKE_NONE = -1, TAKE_DROPPED = -2 };
  int TakeDatagram(bool isHost);
  // ReceiveRaw reading at most *budget datagrams from the socket, counted down.
  uint32_t Poll(bool isHost, const char tag[2], void* out, int size, int* senderSlot, int* budget,
                int* length = nullptr);
  int SenderSlot(bool isHost, const uint8_t address[16]) const;
  // A free message slot, else the one of the oldest unread car state (given
  // up), else -1: an unread command is never written over.
  int FreeMessageSlot();
  void Deliver(int slot, void* out, int size, int* senderSlot, int* length);
  // Builds tag + payload in the send buffer; its length, or -1 when n is out of range.
  int Build(const char tag[2], int n, const void* payload);

  NetLink* link_;
  serverinfo* game_;

  uint8_t sendBuffer_[NET_MESSAGE_SIZE] = {};
  uint8_t incoming_[NET_MESSAGE_SIZE] = {};
  uint8_t slots_[MESSAGE_SLOTS][NET_MESSAGE_SIZE] = {};
  bool slotFull_[MESSAGE_SLOTS] = {};
  uint32_t slotArrival_[MESSAGE_SLOTS] = {};
  uint32_t slotTick_[MESSAGE_SLOTS] = {};
  int slotSender_[MESSAGE_SLOTS] = {};
  int slotLength_[MESSAGE_SLOTS] = {};  // the datagram's length, bytes
  uint32_t arrivalCounter_ = 0;

  uint8_t pool_[STATE_POOL][NET_CAR_STATE_SIZE] = {};
  bool poolFull_[STATE_POOL] = {};
  uint32_t poolTick_[STATE_POOL] = {};

  uint32_t newestStamp_[NET_PLAYER_SLOTS] = {};
  uint32_t newestTick_[NET_PLAYER_SLOTS] = {};  // 0 = none received
  int32_t newestAge_[NET_PLAYER_SLOTS] = {};
  uint32_t lastSentStamp_[NET_PLAYER_SLOTS] = {};  // a client keeps its own in entry 0
  ClockSample history_[NET_PLAYER_SLOTS][CLOCK_SAMPLES] = {};
  int32_t clockOffset_[NET_PLAYER_SLOTS] = {};
  uint32_t heardAt_[NET_PLAYER_SLOTS] = {};
};

extern NetMessageLayer gNetMessageLayer;
