// Numbers, characters, labels, $ and the operators with their precedence, read through "dw" at
// address 0100h.

#include <gtest/gtest.h>

#include <string>

#include "asm/assembler.h"
#include "asm_test_support.h"

namespace i8085::testing {
namespace {

struct ExpressionCase {
  const char* Name;
  const char* Expression;
  std::uint16_t Value;
};

class Expressions : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(Expressions, GiveTheirValue) {
  const ExpressionCase& c = GetParam();
  // "later" is defined after its use, "five" by an equate of another equate further down.
  const std::string source = "        org 100h\n"
                             "        dw " + std::string(c.Expression) + "\n"
                             "Later:  nop\n"
                             "five    equ four+1\n"
                             "four:   .equ 4\n";
  const AssemblyResult result = Assemble(source, "expr.asm");
  ASSERT_TRUE(result.Ok()) << ErrorList(result);
  ASSERT_EQ(result.Bytes.size(), 3u);
  EXPECT_EQ(result.Bytes[0], (PlacedByte{0x100, static_cast<std::uint8_t>(c.Value & 0xFF)}));
  EXPECT_EQ(result.Bytes[1], (PlacedByte{0x101, static_cast<std::uint8_t>(c.Value >> 8)}));
}

constexpr ExpressionCase kExpressionCases[] = {
    {"Decimal", "1234", 1234},
    {"HexWithLeadingDigit", "0FFh", 0xFF},
    {"HexUpperSuffixLowerDigits", "0beefH", 0xBEEF},
    {"HexEndingInB", "1Bh", 0x1B},
    {"Binary", "1010b", 10},
    {"BinaryUpperSuffix", "11111111B", 255},
    {"Character", "'A'", 65},
    {"DoubledQuoteIsAQuote", "''''", 39},
    {"SemicolonInQuotesIsNoComment", "';'", 59},
    {"DoubleQuotedCharacter", "\"a\"", 97},
    {"ProductBeforeSum", "2+3*4", 14},
    {"Parentheses", "(2+3)*4", 20},
    {"SubtractionFromTheLeft", "10-2-3", 5},
    {"DivisionTruncates", "100/7", 14},
    {"DivisionThenProduct", "7/2*2", 6},
    {"NegativeWraps", "-1", 0xFFFF},
    {"NegatedParentheses", "-(2+3)", 0xFFFB},
    {"Dollar", "$", 0x100},
    {"DollarPlus", "$+2", 0x102},
    {"ForwardLabel", "later", 0x102},
    {"LabelAnyCase", "LATER-$", 2},
    {"EquateOfForwardEquate", "five*2", 10},
    {"CharacterArithmetic", "'a'-'A'", 32},
    {"Blanks", " ( 1 + 2 ) * 3 ", 9},
    {"LargestWord", "65535", 0xFFFF},
    {"MostNegativeWord", "-32768", 0x8000},
    // The last letter decides the base; hex needs its h.
    {"OctalQ", "17q", 15},
    {"OctalO", "377O", 255},
    {"DecimalD", "10d", 10},
    {"DecimalOfBinaryDigits", "1010d", 1010},
    {"BinaryTen", "10b", 2},
    {"HexZeroB", "0bh", 0x0B},
    {"HexZeroD", "0dh", 0x0D},
    // Intermediate values may exceed a word; only the result must fit.
    {"LargeIntermediate", "(1 shl 62)/(1 shl 60)", 4},
    {"HugeProductDividedBack", "1099511627776*1024/1099511627776", 1024},
    // high, low and their short forms bind tighter than any other operator.
    {"High", "high 1234h", 0x12},
    {"Low", "LOW 1234h", 0x34},
    {"HiOfALabel", "hi(later)", 0x01},
    {"LoOfALabel", "lo later", 0x02},
    {"HighOfNegative", "high -2", 0xFF},
    {"HighBeforeSum", "high 1234h+1", 0x13},
    {"HighOfSum", "high (12FFh+1)", 0x13},
    {"Mod", "17 mod 5", 2},
    {"ModLikeProduct", "2*17 mod 5", 4},
    {"Shl", "1 shl 15", 0x8000},
    {"Shr", "8000h SHR 15", 1},
    {"ShiftBeforeSum", "1 shl 2+1", 5},
    {"SumAfterShift", "2+1 shl 2", 6},
    {"ShrOfNegativeKeepsTheSign", "-4 shr 1", 0xFFFE},
    {"Or", "0F0h or 0Fh", 0xFF},
    {"Xor", "0FFh xor 0Fh", 0xF0},
    {"AndNot", "0FFh and not 0Fh", 0xF0},
    {"Not", "not 0", 0xFFFF},
    {"NotAfterSum", "not 1+1", 0xFFFD},
    {"AndBeforeOr", "1 or 2 and 0", 1},
    {"AndBeforeXor", "5 xor 3 and 1", 4},
    {"OperatorsInAnyCase", "12H And 0fH Or 0F0H", 0xF2},
};

INSTANTIATE_TEST_SUITE_P(Cases, Expressions, ::testing::ValuesIn(kExpressionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace i8085::testing
