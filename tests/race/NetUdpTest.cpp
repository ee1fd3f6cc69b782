// Real UDP sockets on the loopback addresses 127.0.0.1 and 127.0.0.2, on the
// test port (GROLVANE_NET_PORT=27512): nothing leaves the machine.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Net.h"

namespace {

constexpr uint32_t kHost = 0x7F000001u;
constexpr uint32_t kClient = 0x7F000002u;

class NetUdp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(NetPort(), 27512);
    host_ = PlatformNet().Open({kHost, NetPort()});
    client_ = PlatformNet().Open({kClient, NetPort()});
    ASSERT_NE(host_, NET_NO_SOCKET);
    ASSERT_NE(client_, NET_NO_SOCKET);
  }
  void TearDown() override {
    PlatformNet().Close(host_);
    PlatformNet().Close(client_);
  }
  // Waits for the datagram already sent over loopback; the wait is a bound,
  // never a measure.
  int ReceiveSent(NetSocket socket, void* buffer, size_t capacity, NetAddress* from) {
    return PlatformNet().Receive(socket, 2000, buffer, capacity, from);
  }

  NetSocket host_ = NET_NO_SOCKET;
  NetSocket client_ = NET_NO_SOCKET;
};

TEST_F(NetUdp, ADatagramArrivesWholeWithItsSender) {
  const char text[] = "datagram over loopback";
  ASSERT_TRUE(PlatformNet().Send(client_, {kHost, NetPort()}, text, sizeof text));
  char buffer[64] = {};
  NetAddress from;
  ASSERT_EQ(ReceiveSent(host_, buffer, sizeof buffer, &from), static_cast<int>(sizeof text));
  EXPECT_STREQ(buffer, text);
  EXPECT_EQ(from, (NetAddress{kClient, NetPort()}));
  // Nothing more is waiting, and a wait of 0 says so at once.
  EXPECT_EQ(PlatformNet().Receive(host_, 0, buffer, sizeof buffer, &from), -1);
}

TEST_F(NetUdp, AnOversizeDatagramReportsItsWholeLengthAndIsCut) {
  std::vector<uint8_t> big(1500);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(PlatformNet().Send(client_, {kHost, NetPort()}, big.data(), big.size()));
  const char small[] = "next";
  ASSERT_TRUE(PlatformNet().Send(client_, {kHost, NetPort()}, small, sizeof small));
  uint8_t buffer[512 + 16];
  std::memset(buffer, 0xEE, sizeof buffer);
  ASSERT_EQ(ReceiveSent(host_, buffer, 512, nullptr), 1500);
  EXPECT_EQ(0, std::memcmp(buffer, big.data(), 512));
  EXPECT_EQ(buffer[512], 0xEE);  // nothing written past the capacity
  // The cut-off rest is gone: the next receive is the next datagram.
  char next[16] = {};
  EXPECT_EQ(ReceiveSent(host_, next, sizeof next, nullptr), static_cast<int>(sizeof small));
  EXPECT_STREQ(next, small);
}

TEST_F(NetUdp, ASecondSocketOnOneAddressIsRefused) {
  EXPECT_EQ(PlatformNet().Open({kHost, NetPort()}), NET_NO_SOCKET);
}

TEST_F(NetUdp, SendsNeverWaitWhenNobodyReads) {
  // Far more than the receive queue holds: the sends that do not fit fail
  // at once instead of blocking, and the ones that fit can be read back.
  const std::vector<uint8_t> datagram(1400, 0x5A);
  int sent = 0;
  for (int i = 0; i < 2000; ++i) {
    sent += PlatformNet().Send(client_, {kHost, NetPort()}, datagram.data(), datagram.size());
  }
  EXPECT_GT(sent, 0);
  uint8_t buffer[1400];
  int read = 0;
  while (PlatformNet().Receive(host_, 0, buffer, sizeof buffer, nullptr) == 1400) ++read;
  EXPECT_GT(read, 0);
  EXPECT_LE(read, sent);
}

}  // namespace
