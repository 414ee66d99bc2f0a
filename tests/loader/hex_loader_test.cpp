#include "loader/hex_loader.h"

#include <gtest/gtest.h>

#include <map>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

struct HexCase {
  const char* name;
  std::string text;
  std::map<std::uint16_t, std::uint8_t> loaded;  // every cell that must be CellLoaded, with its value
};

class HexLoaderTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexLoaderTest, LoadsExactlyTheDataBytes) {
  auto memory = std::make_unique<MemoryImage>();
  for (auto& cell : *memory) cell.Value = 0xFF;
  LoadHexText(GetParam().text, *memory);
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const auto it = GetParam().loaded.find(static_cast<std::uint16_t>(a));
    const ByteData& cell = (*memory)[a];
    if (it == GetParam().loaded.end()) {
      ASSERT_EQ(cell.Kind, CellEmpty) << "address " << a;
      ASSERT_EQ(cell.Value, 0xFF) << "address " << a;
    } else {
      EXPECT_EQ(cell.Kind, CellLoaded) << "address " << a;
      EXPECT_EQ(cell.Value, it->second) << "address " << a;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HexLoaderTest,
    ::testing::Values(
        HexCase{"ChecksumIsNeverRead", ":0300000031FFFF00", {{0x0000, 0x31}, {0x0001, 0xFF}, {0x0002, 0xFF}}},
        HexCase{"AddressWrapsAtTheTop", ":02FFFF00AABB", {{0xFFFF, 0xAA}, {0x0000, 0xBB}}},
        HexCase{"LeadingSpaceIgnoresTheLine", " :02FFFF00AABB", {}},
        HexCase{"LeadingTabReadsAsSpace", "\t:0100000011", {}},
        HexCase{"CutShortReadsMissingAsZero", ":0100000", {{0x0000, 0x00}}},
        HexCase{"NonDigitCountsAsZero", ":01000000zz", {{0x0000, 0x00}}},
        HexCase{"NonAsciiByteCountsAsZero", ":01000000\xC3\xB3", {{0x0000, 0x00}}},
        HexCase{"LowerCaseDigits", ":01001000ab", {{0x0010, 0xAB}}},
        HexCase{"ExtendedAddressIgnored", ":020000040001F9\r\n:0110000042AD", {{0x1000, 0x42}}},
        HexCase{"SegmentAddressIgnored", ":020000021000EC\r\n:0110000042AD", {{0x1000, 0x42}}},
        HexCase{"StartSegmentAddressIgnored", ":0400000300001234B3\r\n:0110000042AD", {{0x1000, 0x42}}},
        HexCase{"StartLinearAddressIgnored", ":04000005000012349F\r\n:0110000042AD", {{0x1000, 0x42}}},
        HexCase{"EndRecordStopsReading", ":0110000042AD\r\n:00000001FF\r\n:0120000043", {{0x1000, 0x42}}},
        HexCase{"EndRecordWithACount", ":0110000042\n:05000001\n:0120000043", {{0x1000, 0x42}}},
        HexCase{"LaterRecordOverwrites", ":0210000011\n:0110010022", {{0x1000, 0x11}, {0x1001, 0x22}}},
        HexCase{"EmptyRecordStoresNothing", ":00100000", {}},
        HexCase{"LoneCrEndsALine", ":0110000042\r:0110010043", {{0x1000, 0x42}, {0x1001, 0x43}}},
        HexCase{"TrailingCrIsHarmless", ":021000004243\r\r\n", {{0x1000, 0x42}, {0x1001, 0x43}}},
        HexCase{"EmptyFile", "", {}},
        // Windows editors put a UTF-8 byte-order mark before the first record; only there is it skipped.
        HexCase{"ByteOrderMarkBeforeTheFirstRecord", "\xEF\xBB\xBF:0110000042\r\n\xEF\xBB\xBF:0110010043",
                {{0x1000, 0x42}}}),
    [](const auto& info) { return info.param.name; });

TEST(HexLoader, AFullRecordOf255BytesWraps) {
  auto memory = std::make_unique<MemoryImage>();
  std::string line = ":FFFFF000";
  for (int i = 0; i < 255; ++i) line += "5A";
  LoadHexText(line, *memory);
  EXPECT_EQ((*memory)[0xFFF0].Kind, CellLoaded);
  EXPECT_EQ((*memory)[0x00EE].Value, 0x5A);  // FFF0h + 254 wrapped
  EXPECT_EQ((*memory)[0x00EF].Kind, CellEmpty);
}

using HexFileTest = EmulatorTest;

TEST_F(HexFileTest, AMissingFileShowsTheErrnoMessageAndLoadsNothing) {
  TempDir dir;
  EXPECT_FALSE(emu.LoadHexFile(dir.Path("absent.hex")));
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Error: ENOENT\r\nNo such file or directory"});
  for (const auto& cell : emu.Memory) ASSERT_EQ(cell.Kind, CellEmpty);
}

TEST_F(HexFileTest, ReadsTheFileFromDisk) {
  TempDir dir;
  WriteFileBytes(dir.Path("p.hex"), ":03000000C30000\r\n:00000001FF\r\n");
  EXPECT_TRUE(emu.LoadHexFile(dir.Path("p.hex")));
  EXPECT_EQ(emu.Memory[0].Value, 0xC3);
  EXPECT_EQ(emu.Memory[2].Kind, CellLoaded);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(HexFileTest, ADirectoryCannotBeRead) {
  TempDir dir;
  EXPECT_FALSE(emu.LoadHexFile(dir.Dir().string()));
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Error: EISDIR\r\nIs a directory"});
}

}  // namespace
}  // namespace i8085::testing
