// UDP/IPv4 sockets over POSIX, the address record, the network settings of
// the environment and the fault injector the tests put in front.
#include "platform/Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "platform/Platform.h"

namespace {

sockaddr_in ToSockaddr(const NetAddress& address) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(address.port);
  result.sin_addr.s_addr = htonl(address.ipv4);
  return result;
}

bool IsLoopback(uint32_t ipv4) { return (ipv4 >> 24) == 127u; }

class UdpTransport : public NetTransport {
 public:
  NetSocket Open(const NetAddress& bindAddress) override {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      LogPrint("Net: socket failed (%s)\n", std::strerror(errno));
      return NET_NO_SOCKET;
    }
    const sockaddr_in local = ToSockaddr(bindAddress);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      char text[16];
      NetFormatIPv4(bindAddress.ipv4, text);
      LogPrint("Net: bind to %s:%u failed (%s)\n", text, bindAddress.port, std::strerror(errno));
      close(fd);
      return NET_NO_SOCKET;
    }
    return fd;
  }

  void Close(NetSocket socket) override {
    if (socket != NET_NO_SOCKET) close(socket);
  }

  bool SetBroadcast(NetSocket socket, bool on) override {
    const int value = on ? 1 : 0;
    return setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0;
  }

  bool Send(NetSocket socket, const NetAddress& to, const void* data, size_t length) override {
    if (!NetDestinationAllowed(to.ipv4)) {
      char text[16];
      NetFormatIPv4(to.ipv4, text);
      LogPrint("Net: refused to send to %s outside the machine\n", text);
      return false;
    }
    const sockaddr_in remote = ToSockaddr(to);
    const ssize_t sent = sendto(socket, data, length, MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
    if (sent != static_cast<ssize_t>(length)) {
      LogPrint("Net: send of %zu bytes failed (%s)\n", length, std::strerror(errno));
      return false;
    }
    return true;
  }

  int Receive(NetSocket socket, uint32_t waitMs, void* buffer, size_t capacity,
              NetAddress* from) override {
    // A wait of 0 (every receive of the race) needs no poll: the socket is
    // non-blocking, so an empty queue is one failed recvfrom, one system
    // call instead of two.
    if (waitMs > 0) {
      pollfd waiting{socket, POLLIN, 0};
      if (poll(&waiting, 1, static_cast<int>(waitMs)) <= 0 || (waiting.revents & POLLIN) == 0) {
        return -1;
      }
    }
    sockaddr_in remote{};
    socklen_t remoteLength = sizeof remote;
    // MSG_TRUNC: the result is the datagram's whole length even when it was
    // cut to the buffer, so the caller sees an oversize one for what it is.
    const ssize_t length = recvfrom(socket, buffer, capacity, MSG_TRUNC | MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&remote), &remoteLength);
    if (length < 0) return -1;
    if (from != nullptr) {
      from->ipv4 = ntohl(remote.sin_addr.s_addr);
      from->port = ntohs(remote.sin_port);
    }
    return static_cast<int>(length);
  }
};

UdpTransport gUdpTransport;
NetTransport* gNetTransport = nullptr;  // nullptr = gUdpTransport

}  // namespace

void NetWriteAddressRecord(const NetAddress& address, uint8_t record[NET_ADDRESS_RECORD_SIZE]) {
  record[0] = AF_INET & 0xFF;
  record[1] = 0;
  record[2] = static_cast<uint8_t>(address.port >> 8);
  record[3] = static_cast<uint8_t>(address.port);
  for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(address.ipv4 >> (24 - 8 * i));
  std::memset(record + 8, 0, 8);
}

bool NetReadAddressRecord(const uint8_t record[NET_ADDRESS_RECORD_SIZE], NetAddress* address) {
  if (record[0] != AF_INET || record[1] != 0) return false;
  for (int i = 8; i < NET_ADDRESS_RECORD_SIZE; ++i) {
    if (record[i] != 0) return false;
  }
  address->port = static_cast<uint16_t>(record[2] << 8 | record[3]);
  address->ipv4 = static_cast<uint32_t>(record[4]) << 24 | static_cast<uint32_t>(record[5]) << 16 |
                  static_cast<uint32_t>(record[6]) << 8 | record[7];
  return true;
}

bool NetParseIPv4(const char* text, uint32_t* ipv4) {
  in_addr parsed{};
  if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1) return false;
  *ipv4 = ntohl(parsed.s_addr);
  return true;
}

void NetFormatIPv4(uint32_t ipv4, char text[16]) {
  std::snprintf(text, 16, "%u.%u.%u.%u", ipv4 >> 24, (ipv4 >> 16) & 0xFF, (ipv4 >> 8) & 0xFF,
                ipv4 & 0xFF);
}

uint16_t NetPort() {
  const char* text = std::getenv("GROLVANE_NET_PORT");
  if (text == nullptr || *text == '\0') return NET_DEFAULT_PORT;
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  if (*end != '\0' || port < 1 || port > 65535) return NET_DEFAULT_PORT;
  return static_cast<uint16_t>(port);
}

uint32_t NetBindAddress() {
  uint32_t ipv4 = 0;
  if (!NetParseIPv4(std::getenv("GROLVANE_NET_ADDRESS"), &ipv4)) return 0;
  return ipv4;
}

int NetAnnounceTargets(NetAddress* targets, int capacity) {
  const char* list = std::getenv("GROLVANE_NET_ANNOUNCE");
  const uint16_t port = NetPort();
  if (list == nullptr || *list == '\0') {
    if (capacity < 1) return 0;
    targets[0].ipv4 = 0xFFFFFFFFu;
    targets[0].port = port;
    return 1;
  }
  int count = 0;
  while (*list != '\0' && count < capacity) {
    const size_t length = std::strcspn(list, ", ");
    char entry[16] = {};
    uint32_t ipv4 = 0;
    if (length > 0 && length < sizeof entry) {
      std::memcpy(entry, list, length);
      if (NetParseIPv4(entry, &ipv4)) {
        targets[count].ipv4 = ipv4;
        targets[count].port = port;
        ++count;
      }
    }
    list += length;
    if (*list != '\0') ++list;
  }
  return count;
}

bool NetDestinationAllowed(uint32_t ipv4) { return !PlatformNonInteractive() || IsLoopback(ipv4); }

NetTransport& PlatformNet() {
  if (gNetTransport != nullptr) return *gNetTransport;
  return gUdpTransport;
}

void PlatformSetNetTransport(NetTransport* transport) { gNetTransport = transport; }

// ---------------------------------------------------------------------------
// Fault injector

NetFaultInjector::NetFaultInjector(NetTransport* inner, uint32_t seed, const Rates& rates)
    : inner_(inner), state_(seed != 0 ? seed : 1u), rates_(rates) {}

int NetFaultInjector::Roll() {
  // xorshift32: a generator of the injector's own, so the faults depend on
  // the seed alone and never disturb the game's generators.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<int>(state_ % 100u);
}

NetSocket NetFaultInjector::Open(const NetAddress& bindAddress) { return inner_->Open(bindAddress); }

void NetFaultInjector::Close(NetSocket socket) {
  if (holding_ && heldSocket_ == socket) holding_ = false;
  inner_->Close(socket);
}

bool NetFaultInjector::SetBroadcast(NetSocket socket, bool on) {
  return inner_->SetBroadcast(socket, on);
}

bool NetFaultInjector::Send(NetSocket socket, const NetAddress& to, const void* data,
                            size_t length) {
  if (!NetDestinationAllowed(to.ipv4)) return inner_->Send(socket, to, data, length);
  if (Roll() < rates_.dropPercent) {
    ++dropped;
    return true;
  }
  const bool duplicate = Roll() < rates_.duplicatePercent;
  const bool hold = !holding_ && length <= HELD_CAPACITY && Roll() < rates_.reorderPercent;
  if (hold) {
    ++reordered;
    holding_ = true;
    heldSocket_ = socket;
    heldTo_ = to;
    heldLength_ = length;
    std::memcpy(held_, data, length);
    if (duplicate) ++duplicated;  // the copy goes out now, the original later
    return duplicate ? inner_->Send(socket, to, data, length) : true;
  }
  bool sent = inner_->Send(socket, to, data, length);
  if (duplicate) {
    ++duplicated;
    sent = inner_->Send(socket, to, data, length) && sent;
  }
  Flush();
  return sent;
}

int NetFaultInjector::Receive(NetSocket socket, uint32_t waitMs, void* buffer, size_t capacity,
                              NetAddress* from) {
  return inner_->Receive(socket, waitMs, buffer, capacity, from);
}

void NetFaultInjector::Flush() {
  if (!holding_) return;
  holding_ = false;
  inner_->Send(heldSocket_, heldTo_, held_, heldLength_);
}
