#include "text/number_text.h"

#include <gtest/gtest.h>

#include "text/lines.h"

namespace i8085 {
namespace {

TEST(NumberTexts, FormatsAsShownEverywhere) {
  EXPECT_EQ(HexByteText(10), "0A");
  EXPECT_EQ(HexByteText(0xFF), "FF");
  EXPECT_EQ(HexWordText(255), "00FF");
  EXPECT_EQ(HexWordText(0x1A2B), "1A2B");
  EXPECT_EQ(DecByteText(7), "007");
  EXPECT_EQ(DecByteText(255), "255");
  EXPECT_EQ(DecWordText(42), "00042");
  EXPECT_EQ(DecWordText(65535), "65535");
  EXPECT_EQ(AddressLabel(36), "L0024");
  EXPECT_EQ(MakeWord(0x34, 0x12), 0x1234);
  EXPECT_EQ(HexDigitChar(0x1C), 'C');
}

TEST(NumberTexts, HexDigitsAndHexText) {
  EXPECT_EQ(HexDigitValue('7'), 7u);
  EXPECT_EQ(HexDigitValue('b'), 11u);
  EXPECT_EQ(HexDigitValue('F'), 15u);
  EXPECT_EQ(HexDigitValue(' '), 0u);
  EXPECT_EQ(HexDigitValue('G'), 0u);
  EXPECT_FALSE(IsHexDigit('g'));
  EXPECT_TRUE(IsHexText(""));
  EXPECT_TRUE(IsHexText("09afAF"));
  EXPECT_FALSE(IsHexText("12h"));
  EXPECT_EQ(HexTextValue("12345"), 0x2345);  // wraps at 16 bits
  EXPECT_EQ(HexTextValue("1G"), 0x10);       // G counts as digit 0
  EXPECT_EQ(HexTextValue(""), 0);
}

struct ParseCase {
  const char* text;
  std::optional<std::uint16_t> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsDecimalOrHexWithSuffix) {
  EXPECT_EQ(ParseNumber(GetParam().text), GetParam().expected) << "text: [" << GetParam().text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    ::testing::Values(ParseCase{"1234", 1234}, ParseCase{"FFh", 255}, ParseCase{"ffH", 255},
                      ParseCase{"0FFFFh", 65535}, ParseCase{"65535", 65535}, ParseCase{"10000h", std::nullopt},
                      ParseCase{"65536", std::nullopt}, ParseCase{"4294967296", std::nullopt},
                      ParseCase{"99999999999999999999999999", std::nullopt},
                      ParseCase{"000000000000000000000000001", 1},
                      ParseCase{"FFFFFFFFFFFFFFFFFFFFFFFFFFh", std::nullopt}, ParseCase{"12 ", std::nullopt},
                      ParseCase{"12h  ", 18}, ParseCase{" 12", std::nullopt}, ParseCase{"", 0},
                      ParseCase{"h", 0}, ParseCase{"   ", std::nullopt}, ParseCase{"1 2h", std::nullopt},
                      ParseCase{"-1", std::nullopt}, ParseCase{"1Fx", std::nullopt},
                      ParseCase{"1F", std::nullopt}, ParseCase{"1Gh", std::nullopt}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Lines, EveryLineEndStyleEndsALine) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), (V{"a"}));
  EXPECT_EQ(SplitLines("a\n\nb"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\r\rb"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitLines(""), V{});
}

}  // namespace
}  // namespace i8085
