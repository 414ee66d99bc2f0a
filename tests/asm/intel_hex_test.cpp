// The Intel HEX text of placed bytes: record layout, order, checksums, and that the emulator's
// loader reads back exactly the placed bytes.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "loader/hex_loader.h"
#include "text/lines.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

std::vector<PlacedByte> ByteRun(std::uint16_t address, std::size_t count, std::uint8_t first = 0) {
  std::vector<PlacedByte> bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes.push_back({static_cast<std::uint16_t>(address + i), static_cast<std::uint8_t>(first + i)});
  }
  return bytes;
}

TEST(IntelHex, RecordOfAKnownProgram) {
  EXPECT_EQ(IntelHex({{0, 0xC3}, {1, 0x40}, {2, 0x00}}), ":03000000C34000FA\r\n:00000001FF\r\n");
}

TEST(IntelHex, NothingPlacedGivesTheEndRecordOnly) { EXPECT_EQ(IntelHex({}), ":00000001FF\r\n"); }

// The end record's address field holds the start address, its checksum covering it.
TEST(IntelHex, EndRecordCarriesTheStartAddress) {
  EXPECT_EQ(IntelHex({{0x100, 0x76}}, 0x0100), ":0101000076" "88\r\n:00010001FE\r\n");
  EXPECT_EQ(IntelHex({}, 0xABCD), ":00ABCD0187\r\n");
}

TEST(IntelHex, LongRunsSplitIntoRecordsOfSixteen) {
  const std::string hex = IntelHex(ByteRun(0x1FF8, 40));
  const std::vector<std::string_view> lines = SplitLines(hex);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 9), ":101FF800");
  EXPECT_EQ(lines[1].substr(0, 9), ":10200800");
  EXPECT_EQ(lines[2].substr(0, 9), ":08201800");
  EXPECT_EQ(lines[3], ":00000001FF");
}

TEST(IntelHex, RecordsAscendWhateverTheOrderOfPlacement) {
  std::vector<PlacedByte> bytes = ByteRun(0x0100, 2, 0xAA);
  bytes.push_back({0xFFFF, 0x11});  // code that ran across FFFFh: the top byte comes last
  bytes.push_back({0x0000, 0x22});
  EXPECT_EQ(IntelHex(bytes), ":01000000" "22" "DD\r\n"
                             ":02010000" "AAAB" "A8\r\n"
                             ":01FFFF00" "11" "F0\r\n"
                             ":00000001FF\r\n");
}

TEST(IntelHex, LaterPlacementWins) {
  EXPECT_EQ(IntelHex({{5, 1}, {5, 2}}), IntelHex({{5, 2}}));
}

TEST(IntelHex, EveryRecordChecksumsToZeroAndLoadsBackExactly) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<PlacedByte> bytes;
    std::vector<int> expected(65536, -1);
    for (int run = 0; run < 8; ++run) {
      const auto start = static_cast<std::uint16_t>(rng());
      const std::size_t count = rng() % 60;
      for (std::size_t i = 0; i < count; ++i) {
        const PlacedByte b{static_cast<std::uint16_t>(start + i), static_cast<std::uint8_t>(rng())};
        bytes.push_back(b);
        expected[b.Address] = b.Value;
      }
    }
    const std::string hex = IntelHex(bytes);

    int previousEnd = -1;
    for (std::string_view line : SplitLines(hex)) {
      ASSERT_EQ(line.size() % 2, 1u);
      unsigned sum = 0;
      for (std::size_t i = 1; i < line.size(); i += 2) sum += HexTextValue(line.substr(i, 2));
      EXPECT_EQ(sum % 256, 0u) << line;
      const unsigned count = HexTextValue(line.substr(1, 2));
      EXPECT_LE(count, 16u) << line;
      EXPECT_EQ(line.size(), 11 + 2 * count) << line;
      if (line.substr(7, 2) == "00") {
        const int address = HexTextValue(line.substr(3, 4));
        EXPECT_GT(address, previousEnd - 1) << line;  // ascending, never overlapping
        previousEnd = address + static_cast<int>(count);
      }
    }

    auto memory = std::make_unique<MemoryImage>();
    LoadHexText(hex, *memory);
    for (std::size_t a = 0; a < 65536; ++a) {
      if (expected[a] < 0) {
        ASSERT_EQ((*memory)[a].Kind, CellEmpty) << a;
      } else {
        ASSERT_EQ((*memory)[a].Kind, CellLoaded) << a;
        ASSERT_EQ((*memory)[a].Value, expected[a]) << a;
      }
    }
  }
}

}  // namespace
}  // namespace i8085::testing
