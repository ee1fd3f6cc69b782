// UDP/IPv4 datagrams for the network link: the only socket code of the game.
// Every socket is non-blocking; a receive waits as long as its caller says
// (the race 0 ms, the bounded menu loops 100 ms) and a send never waits.
// Tests put a transport of their own, or the fault injector, in front.
#pragma once

#include <cstddef>
#include <cstdint>

// The game's port, used unless GROLVANE_NET_PORT is set.
constexpr uint16_t NET_DEFAULT_PORT = 17512;
// A poll reads at most this many datagrams from one socket, so a flood
// cannot hold the frame.
constexpr int NET_POLL_LIMIT = 64;
// The size of the socket address record inside the lobby records.
constexpr int NET_ADDRESS_RECORD_SIZE = 16;

struct NetAddress {
  uint32_t ipv4 = 0;  // host byte order: 127.0.0.1 is 0x7F000001
  uint16_t port = 0;  // host byte order
};
inline bool operator==(const NetAddress& a, const NetAddress& b) {
  return a.ipv4 == b.ipv4 && a.port == b.port;
}
inline bool operator!=(const NetAddress& a, const NetAddress& b) { return !(a == b); }

// The 16-byte record, written field by field: family 2 (little-endian
// uint16), the port big-endian, the IPv4 address in network order, 8 zeros.
void NetWriteAddressRecord(const NetAddress& address, uint8_t record[NET_ADDRESS_RECORD_SIZE]);
// False (and *address untouched) unless the family is 2 and the padding 0.
bool NetReadAddressRecord(const uint8_t record[NET_ADDRESS_RECORD_SIZE], NetAddress* address);

// Dotted quad to host-order address; false on anything else.
bool NetParseIPv4(const char* text, uint32_t* ipv4);
// Host-order address to dotted quad.
void NetFormatIPv4(uint32_t ipv4, char text[16]);

// GROLVANE_NET_PORT when it holds a port 1..65535, else NET_DEFAULT_PORT.
uint16_t NetPort();
// GROLVANE_NET_ADDRESS when it holds a dotted quad, else any (0).
uint32_t NetBindAddress();
// The announcement targets of GROLVANE_NET_ANNOUNCE (dotted quads separated
// by commas or spaces; unreadable entries skipped), each on NetPort(); without
// it 255.255.255.255. Returns how many were written (at most capacity).
int NetAnnounceTargets(NetAddress* targets, int capacity);
// Under GROLVANE_NONINTERACTIVE=1 only 127.0.0.0/8 may be sent to, so tests
// and CI never send off the machine; otherwise every destination.
bool NetDestinationAllowed(uint32_t ipv4);

using NetSocket = int;
constexpr NetSocket NET_NO_SOCKET = -1;

// What the link sends and receives through.
class NetTransport {
 public:
  virtual ~NetTransport() = default;
  // A socket bound to the address (ipv4 0 = any); NET_NO_SOCKET on failure.
  virtual NetSocket Open(const NetAddress& bindAddress) = 0;
  virtual void Close(NetSocket socket) = 0;
  // Allows sends to broadcast addresses (or not).
  virtual bool SetBroadcast(NetSocket socket, bool on) = 0;
  // Never waits: false when the destination is refused, the socket's queue
  // is full or the send failed.
  virtual bool Send(NetSocket socket, const NetAddress& to, const void* data, size_t length) = 0;
  // Waits at most waitMs for a datagram, then takes one whole: returns its
  // full length, of which at most capacity bytes were copied (the rest is
  // cut off and gone), or -1 when none arrived.
  virtual int Receive(NetSocket socket, uint32_t waitMs, void* buffer, size_t capacity,
                      NetAddress* from) = 0;
};

// The transport in use: the UDP one unless a test set another.
NetTransport& PlatformNet();
// Tests: nullptr restores the UDP transport.
void PlatformSetNetTransport(NetTransport* transport);

// A transport in front of another that drops, duplicates and reorders the
// datagrams sent through it, drawn from its own seeded generator: the same
// seed and the same sends give the same faults. A datagram held back for
// reordering goes out right after the next send (or at Flush).
class NetFaultInjector : public NetTransport {
 public:
  struct Rates {
    int dropPercent = 0;
    int duplicatePercent = 0;
    int reorderPercent = 0;
  };
  NetFaultInjector(NetTransport* inner, uint32_t seed, const Rates& rates);

  NetSocket Open(const NetAddress& bindAddress) override;
  void Close(NetSocket socket) override;
  bool SetBroadcast(NetSocket socket, bool on) override;
  bool Send(NetSocket socket, const NetAddress& to, const void* data, size_t length) override;
  int Receive(NetSocket socket, uint32_t waitMs, void* buffer, size_t capacity,
              NetAddress* from) override;
  // Sends the held datagram, if any.
  void Flush();

  uint32_t dropped = 0;     // datagrams never sent
  uint32_t duplicated = 0;  // datagrams sent twice
  uint32_t reordered = 0;   // datagrams held back behind the next one

 private:
  static constexpr size_t HELD_CAPACITY = 2048;  // longer datagrams are never held
  int Roll();  // 0..99

  NetTransport* inner_;
  uint32_t state_;
  Rates rates_;
  bool holding_ = false;
  NetSocket heldSocket_ = NET_NO_SOCKET;
  NetAddress heldTo_;
  size_t heldLength_ = 0;
  uint8_t held_[HELD_CAPACITY];
};
