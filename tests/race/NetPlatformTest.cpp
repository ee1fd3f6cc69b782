// The network settings, the address record and the fault injector, without
// a socket.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/Net.h"
#include "support/MemoryTransport.h"

namespace {

constexpr uint32_t kLoopback2 = 0x7F000002u;  // 127.0.0.2

TEST(NetAddressRecord, IsWrittenFieldByField) {
  uint8_t record[16];
  std::memset(record, 0xCC, sizeof record);
  NetWriteAddressRecord({kLoopback2, 27512}, record);
  const uint8_t expected[16] = {2, 0, 0x6B, 0x78, 127, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(record, expected, 16));
  NetAddress back;
  ASSERT_TRUE(NetReadAddressRecord(record, &back));
  EXPECT_EQ(back, (NetAddress{kLoopback2, 27512}));
}

TEST(NetAddressRecord, ForeignFamilyOrPaddingIsRefused) {
  struct Case { int offset; uint8_t value; };
  for (const Case& c : {Case{0, 10}, Case{1, 1}, Case{8, 1}, Case{15, 0xFF}}) {
    uint8_t record[16];
    NetWriteAddressRecord({kLoopback2, 1}, record);
    record[c.offset] = c.value;
    NetAddress untouched{1, 2};
    EXPECT_FALSE(NetReadAddressRecord(record, &untouched)) << c.offset;
    EXPECT_EQ(untouched, (NetAddress{1, 2}));
  }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool hadOld_ = false;
  std::string old_;
};

TEST(NetSettings, PortAddressAndAnnouncementsComeFromTheEnvironment) {
  struct Case { const char* port; uint16_t expected; };
  for (const Case& c : {Case{nullptr, 17512}, Case{"27512", 27512}, Case{"0", 17512},
                        Case{"70000", 17512}, Case{"12ab", 17512}}) {
    ScopedEnv env("GROLVANE_NET_PORT", c.port);
    EXPECT_EQ(NetPort(), c.expected) << (c.port ? c.port : "unset");
  }
  {
    ScopedEnv env("GROLVANE_NET_ADDRESS", nullptr);
    EXPECT_EQ(NetBindAddress(), 0u);
  }
  {
    ScopedEnv env("GROLVANE_NET_ADDRESS", "127.0.0.3");
    EXPECT_EQ(NetBindAddress(), 0x7F000003u);
  }
  ScopedEnv port("GROLVANE_NET_PORT", "27512");
  NetAddress targets[4];
  {
    ScopedEnv env("GROLVANE_NET_ANNOUNCE", nullptr);
    ASSERT_EQ(NetAnnounceTargets(targets, 4), 1);
    EXPECT_EQ(targets[0], (NetAddress{0xFFFFFFFFu, 27512}));
  }
  ScopedEnv env("GROLVANE_NET_ANNOUNCE", "127.0.0.2,127.0.0.3 nonsense,127.0.0.4");
  ASSERT_EQ(NetAnnounceTargets(targets, 4), 3);
  EXPECT_EQ(targets[0], (NetAddress{0x7F000002u, 27512}));
  EXPECT_EQ(targets[1], (NetAddress{0x7F000003u, 27512}));
  EXPECT_EQ(targets[2], (NetAddress{0x7F000004u, 27512}));
  EXPECT_EQ(NetAnnounceTargets(targets, 2), 2);
}

TEST(NetSettings, NonInteractiveRunsSendOnlyInsideTheMachine) {
  struct Case { const char* address; bool allowed; };
  ScopedEnv env("GROLVANE_NONINTERACTIVE", "1");
  for (const Case& c : {Case{"127.0.0.1", true}, Case{"127.255.255.254", true},
                        Case{"128.0.0.1", false}, Case{"126.255.255.255", false},
                        Case{"255.255.255.255", false}, Case{"192.168.1.10", false},
                        Case{"0.0.0.0", false}}) {
    uint32_t ipv4 = 0;
    ASSERT_TRUE(NetParseIPv4(c.address, &ipv4));
    EXPECT_EQ(NetDestinationAllowed(ipv4), c.allowed) << c.address;
  }
  // A refused destination never reaches the transport behind the injector.
  MemoryTransport memory;
  NetFaultInjector injector(&memory, 7, {});
  const NetSocket socket = injector.Open({0x7F000001u, 27512});
  uint32_t outside = 0;
  ASSERT_TRUE(NetParseIPv4("10.1.2.3", &outside));
  EXPECT_FALSE(injector.Send(socket, {outside, 27512}, "x", 1));
  EXPECT_EQ(memory.sends, 0);
}

// Sends numbered datagrams through an injector and lists the numbers that
// arrive, in order.
std::vector<int> Arrivals(uint32_t seed, const NetFaultInjector::Rates& rates, int count,
                          NetFaultInjector* report = nullptr) {
  MemoryTransport memory;
  NetFaultInjector injector(&memory, seed, rates);
  const NetSocket from = injector.Open({0x7F000001u, 27512});
  const NetSocket to = injector.Open({kLoopback2, 27512});
  for (int i = 0; i < count; ++i) {
    const uint8_t number[2] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    EXPECT_TRUE(injector.Send(from, {kLoopback2, 27512}, number, 2));
  }
  injector.Flush();
  std::vector<int> arrived;
  uint8_t number[2];
  while (injector.Receive(to, 0, number, 2, nullptr) == 2) arrived.push_back(number[0] | number[1] << 8);
  if (report != nullptr) {
    report->dropped = injector.dropped;
    report->duplicated = injector.duplicated;
    report->reordered = injector.reordered;
  }
  return arrived;
}

TEST(NetFaultInjector, TheSameSeedGivesTheSameFaults) {
  const NetFaultInjector::Rates rates{20, 10, 10};
  EXPECT_EQ(Arrivals(42, rates, 500), Arrivals(42, rates, 500));
  EXPECT_NE(Arrivals(42, rates, 500), Arrivals(43, rates, 500));
}

TEST(NetFaultInjector, DropsDuplicatesAndReordersAtItsRates) {
  MemoryTransport unused;
  NetFaultInjector counts(&unused, 1, {});
  const int sent = 2000;
  const std::vector<int> arrived = Arrivals(9, {20, 10, 10}, sent, &counts);
  EXPECT_EQ(arrived.size(), sent - counts.dropped + counts.duplicated);
  EXPECT_NEAR(counts.dropped, sent * 0.20, sent * 0.04);
  EXPECT_NEAR(counts.duplicated, sent * 0.8 * 0.10, sent * 0.04);
  EXPECT_GT(counts.reordered, 0u);
  int backwards = 0;
  for (size_t i = 1; i < arrived.size(); ++i) backwards += arrived[i] < arrived[i - 1];
  // Each held datagram lands right behind its successor (the last one held may
  // have none and goes out at the flush).
  EXPECT_LE(static_cast<int>(counts.reordered) - backwards, 1);
  EXPECT_LE(backwards, static_cast<int>(counts.reordered));
  // Without faults every datagram arrives once, in order.
  std::vector<int> clean = Arrivals(9, {}, 100);
  ASSERT_EQ(clean.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(clean[i], i);
}

}  // namespace
