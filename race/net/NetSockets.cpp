// The network link's sockets and the raw datagrams of the in-race message
// layer: the host sends from its server socket to one peer at a time, a
// client from its client socket to its host; receives take one whole
// datagram and report its sender.

#include "race/net/NetLink.h"

namespace {

int ReceiveOn(NetSocket socket, void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  if (socket == NET_NO_SOCKET || capacity < 0) return -1;
  NetAddress from;
  const int length = PlatformNet().Receive(socket, waitMs, buffer, static_cast<size_t>(capacity), &from);
  if (length >= 0) NetWriteAddressRecord(from, sender);
  return length;
}

bool SendOn(NetSocket socket, const NetAddress& to, const void* data, int length) {
  if (socket == NET_NO_SOCKET || length < 0) return false;
  return PlatformNet().Send(socket, to, data, static_cast<size_t>(length));
}

}  // namespace

void NetLink::SetBindAddress(const NetAddress& address) {
  bindAddress_ = address;
  bindAddressSet_ = true;
}

NetAddress NetLink::BindAddress() const {
  if (!bindAddressSet_) return {NetBindAddress(), NetPort()};
  return {bindAddress_.ipv4, bindAddress_.port != 0 ? bindAddress_.port : NetPort()};
}

void NetLink::AttachSocket(NetSocket socket, const NetAddress& host) {
  server_ = client_ = socket;
  host_ = host;
  hostSet_ = true;
}

void NetLink::SetDestination(const uint8_t address[16]) {
  NetAddress read;
  destination_ = NetReadAddressRecord(address, &read) ? read : NetAddress{};
}

bool NetLink::SendToPeer(const void* data, int length) {
  // A slot without a readable address has port 0: nothing goes there.
  if (destination_.port == 0) return false;
  return SendOn(server_, destination_, data, length);
}

bool NetLink::SendToServer(const void* data, int length) {
  if (!hostSet_) return false;
  return SendOn(client_, host_, data, length);
}

int NetLink::ReceiveRawServer(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  return ReceiveOn(server_, buffer, capacity, waitMs, sender);
}

int NetLink::ReceiveRawClient(void* buffer, int capacity, uint32_t waitMs, uint8_t sender[16]) {
  return ReceiveOn(client_, buffer, capacity, waitMs, sender);
}
