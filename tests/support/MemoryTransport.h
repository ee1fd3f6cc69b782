// A network transport inside the test process: sockets are bound addresses
// and each holds a queue of the datagrams sent to it. Sends never fail
// (unless refused); every receive records the wait it was given.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/Net.h"

class MemoryTransport : public NetTransport {
 public:
  struct Datagram {
    NetAddress from;
    std::vector<uint8_t> bytes;
  };

  NetSocket Open(const NetAddress& bindAddress) override {
    for (const auto& bound : bound_) {
      if (bound.second == bindAddress) return NET_NO_SOCKET;
    }
    bound_[next_] = bindAddress;
    return next_++;
  }
  void Close(NetSocket socket) override {
    bound_.erase(socket);
    queues_.erase(socket);
  }
  bool SetBroadcast(NetSocket, bool) override { return true; }
  bool Send(NetSocket socket, const NetAddress& to, const void* data, size_t length) override {
    if (!NetDestinationAllowed(to.ipv4) || bound_.count(socket) == 0) return false;
    ++sends;
    for (const auto& bound : bound_) {
      if (bound.second == to) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        queues_[bound.first].push_back({bound_[socket], {bytes, bytes + length}});
      }
    }
    return true;
  }
  int Receive(NetSocket socket, uint32_t waitMs, void* buffer, size_t capacity,
              NetAddress* from) override {
    waits.push_back(waitMs);
    auto& queue = queues_[socket];
    if (queue.empty()) return -1;
    const Datagram datagram = queue.front();
    queue.pop_front();
    const size_t length = datagram.bytes.size();
    if (length > 0) std::memcpy(buffer, datagram.bytes.data(), length < capacity ? length : capacity);
    if (from != nullptr) *from = datagram.from;
    return static_cast<int>(length);
  }

  // Puts a datagram straight into the socket's queue, as if from that address.
  void Inject(NetSocket socket, const NetAddress& from, const std::vector<uint8_t>& bytes) {
    queues_[socket].push_back({from, bytes});
  }
  size_t Waiting(NetSocket socket) { return queues_[socket].size(); }
  const std::deque<Datagram>& Queue(NetSocket socket) { return queues_[socket]; }

  int sends = 0;
  std::vector<uint32_t> waits;

 private:
  NetSocket next_ = 100;
  std::map<NetSocket, NetAddress> bound_;
  std::map<NetSocket, std::deque<Datagram>> queues_;
};

// The in-memory transport with a peer that runs whenever a socket is read
// empty, as another machine would between a program's receives.
class PeerTransport : public MemoryTransport {
 public:
  int Receive(NetSocket socket, uint32_t waitMs, void* buffer, size_t capacity, NetAddress* from) override {
    if (Waiting(socket) == 0 && peer && !inPeer_) {
      inPeer_ = true;
      peer();
      inPeer_ = false;
    }
    return MemoryTransport::Receive(socket, waitMs, buffer, capacity, from);
  }
  std::function<void()> peer;

 private:
  bool inPeer_ = false;
};
