// The port log keeps each port's newest entries and counts the older ones it dropped.
#include <gtest/gtest.h>

#include <string>

#include "devices/port_log.h"

namespace i8085::testing {
namespace {

constexpr std::size_t kKept = PortOperationLog::kKeptEntries;

// The entries of a port given the values first .. first + count - 1 (mod 256) as outputs, as text.
std::string OutputsText(std::size_t first, std::size_t count) {
  PortOperationLog expected;
  for (std::size_t i = first; i < first + count; ++i) expected.Append(0x00, false, static_cast<std::uint8_t>(i));
  return expected.Text(0x00);
}

TEST(PortOperationLogTest, AFullPortKeepsItsNewestEntriesInOrderAndCountsTheDroppedOnes) {
  // Below the limit nothing is dropped; at one, two and a half times round the ring the oldest go.
  for (const std::size_t total : {kKept, kKept + 3, 2 * kKept + kKept / 2}) {
    SCOPED_TRACE(total);
    PortOperationLog log;
    for (std::size_t i = 0; i < total; ++i) log.Append(0x10, false, static_cast<std::uint8_t>(i));
    log.Append(0x11, true, 0x41);
    const std::size_t dropped = total - kKept;
    EXPECT_EQ(log.Dropped(0x10), dropped);
    EXPECT_EQ(log.Text(0x10), OutputsText(dropped, kKept));
    EXPECT_EQ(log.Dropped(0x11), 0u);
    EXPECT_EQ(log.Text(0x11), "I:41[A] ");
  }
}

TEST(PortOperationLogTest, ClearEmptiesEveryPortAndItsDroppedCount) {
  PortOperationLog log;
  for (std::size_t i = 0; i < kKept + 5; ++i) log.Append(0xFF, true, 0x20);
  log.Append(0x00, false, 0x7E);
  log.Clear();
  for (const std::uint8_t port : {0x00, 0xFF}) {
    EXPECT_TRUE(log.Empty(port));
    EXPECT_EQ(log.Dropped(port), 0u);
    EXPECT_EQ(log.Text(port), "");
  }
  // A cleared port fills from its start again.
  log.Append(0xFF, false, 0x0D);
  log.Append(0xFF, true, 0x7E);
  EXPECT_EQ(log.Text(0xFF), "O:0D I:7E[~] ");
}

}  // namespace
}  // namespace i8085::testing
