// Every opcode of the table assembles from the text the table gives it, in the forms a student and
// the emulator's listing write it.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "asm_test_support.h"
#include "core/opcode_table.h"
#include "loader/listing_text.h"

namespace i8085::testing {
namespace {

class EveryOpcode : public ::testing::TestWithParam<int> {
 protected:
  std::uint8_t Opcode() const { return static_cast<std::uint8_t>(GetParam()); }
  const OpcodeDescrRecT& Row() const { return OpcodeTable[Opcode()]; }

  // The bytes an instruction with operand bytes lo, hi must give: as long as its row says.
  std::vector<std::uint8_t> Expected(std::uint8_t lo, std::uint8_t hi) const {
    std::vector<std::uint8_t> bytes{Opcode(), lo, hi};
    bytes.resize(Row().Length);
    return bytes;
  }

  void ExpectAssembles(const std::string& source, const std::vector<std::uint8_t>& expected) const {
    SCOPED_TRACE(source);
    const AssemblyResult result = Assemble(source, "op.asm");
    ASSERT_TRUE(result.Ok()) << ErrorList(result);
    EXPECT_EQ(BytesOf(result), expected);
  }
};

TEST_P(EveryOpcode, AssemblesFromTheTableText) {
  // A byte operand A5h, a word operand BEEFh; a one-byte row has none.
  const bool byteOperand = Row().Operand == OperandKind::Byte;
  const std::string operand = Row().Operand == OperandKind::None ? "" : byteOperand ? "0A5h" : "0BEEFh";
  const std::vector<std::uint8_t> expected = Expected(byteOperand ? 0xA5 : 0xEF, 0xBE);
  const std::string text = std::string(Row().TextView()) + operand;
  ExpectAssembles(text, expected);

  // Upper case, a tab after the mnemonic, blanks around the comma, a comment.
  std::string upper;
  for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const auto blank = upper.find(' '); blank != std::string::npos) upper.replace(blank, 1, "\t");
  if (const auto comma = upper.find(','); comma != std::string::npos) upper.replace(comma, 1, " , ");
  ExpectAssembles("  " + upper + "  ; comment", expected);
}

TEST_P(EveryOpcode, AssemblesFromItsListingText) {
  // The operand bytes 0xC3 0x5A: the text the tracer writes for them, fed back.
  std::string text;
  AppendAsmText(text, CellNote{TextForm::Instruction, LabelKind::None, {Opcode(), 0xC3, 0x5A}});
  const std::string label = "L5AC3 equ 5AC3h\n";
  ExpectAssembles(label + "       " + text, Expected(0xC3, 0x5A));
}

std::string OpcodeName(const ::testing::TestParamInfo<int>& info) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = {'x', kHex[info.param >> 4], kHex[info.param & 15], '_'};
  for (char c : OpcodeTable[static_cast<std::size_t>(info.param)].TextView()) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryOpcode, ::testing::Range(0, 256), OpcodeName);

TEST(Instructions, RstTakesItsNumberAsAnExpression) {
  const AssemblyResult result = Assemble("seven equ 7\n rst seven\n rst 2*2\n rst 0", "rst.asm");
  ASSERT_TRUE(result.Ok()) << ErrorList(result);
  EXPECT_EQ(BytesOf(result), (std::vector<std::uint8_t>{0xFF, 0xE7, 0xC7}));
}

TEST(Instructions, ByteOperandTakesNegativeValuesAsTwosComplement) {
  const AssemblyResult result = Assemble(" mvi a,-1\n adi -128\n lxi h,-2", "neg.asm");
  ASSERT_TRUE(result.Ok()) << ErrorList(result);
  EXPECT_EQ(BytesOf(result), (std::vector<std::uint8_t>{0x3E, 0xFF, 0xC6, 0x80, 0x21, 0xFE, 0xFF}));
}

TEST(Instructions, ByteOperandTakesAWordWhoseHighByteIsAllOnes) {
  // not gives a 16-bit complement: the masks a program writes with it are bytes all the same.
  const AssemblyResult result = Assemble(" ani not 80h\n mvi a,not 1\n db 0FFFFh, 0FF00h", "not.asm");
  ASSERT_TRUE(result.Ok()) << ErrorList(result);
  EXPECT_EQ(BytesOf(result), (std::vector<std::uint8_t>{0xE6, 0x7F, 0x3E, 0xFE, 0xFF, 0x00}));
}

}  // namespace
}  // namespace i8085::testing
