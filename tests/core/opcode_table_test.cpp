#include "core/opcode_table.h"

#include <gtest/gtest.h>

#include <set>

namespace i8085 {
namespace {

TEST(OpcodeTable, UndocumentedOpcodesAreRealInstructions) {
  struct Case { std::uint8_t op; std::string_view text; std::uint8_t length; };
  for (const Case c : {Case{0x08, "dsub", 1}, Case{0x10, "arhl", 1}, Case{0x18, "rdel", 1}, Case{0x28, "ldhi ", 2},
                       Case{0x38, "ldsi ", 2}, Case{0xCB, "rstv", 1}, Case{0xD9, "shlx", 1}, Case{0xDD, "jnui ", 3},
                       Case{0xED, "lhlx", 1}, Case{0xFD, "jui ", 3}}) {
    SCOPED_TRACE(static_cast<int>(c.op));
    const auto& row = OpcodeTable[c.op];
    EXPECT_EQ(row.TextView(), c.text);
    EXPECT_EQ(row.Length, c.length);
    EXPECT_NE(row.Identity, InstructionId::Unrecognised);
  }
}

TEST(OpcodeTable, TextsFollowTheBlankAndCommaRule) {
  EXPECT_EQ(OpcodeTable[0xF5].TextView(), "push psw");
  EXPECT_EQ(OpcodeTable[0xF5].Text[7], 'w');  // eight characters, no terminator
  EXPECT_EQ(OpcodeTable[0x22].TextView(), "shld ");
  EXPECT_EQ(OpcodeTable[0x0E].TextView(), "mvi c,");
  EXPECT_EQ(OpcodeTable[0x01].TextView(), "lxi b,");
  EXPECT_EQ(OpcodeTable[0x31].TextView(), "lxi sp,");
  EXPECT_EQ(OpcodeTable[0xC3].TextView(), "jmp ");
  EXPECT_EQ(OpcodeTable[0xDB].TextView(), "in ");
  EXPECT_EQ(OpcodeTable[0x41].TextView(), "mov b,c");
  EXPECT_EQ(OpcodeTable[0xC7].TextView(), "rst 0");
  for (int op = 0; op < 256; ++op) {
    SCOPED_TRACE(op);
    const auto& row = OpcodeTable[static_cast<std::size_t>(op)];
    const auto text = row.TextView();
    ASSERT_FALSE(text.empty());
    if (row.Operand == OperandKind::None) {
      EXPECT_NE(text.back(), ' ');
      EXPECT_NE(text.back(), ',');
    } else {
      const bool lxiOrMvi = text.starts_with("lxi") || text.starts_with("mvi");
      EXPECT_EQ(text.back(), lxiOrMvi ? ',' : ' ');
    }
  }
}

TEST(OpcodeTable, EveryRowHasItsOwnIdentity) {
  std::set<InstructionId> seen;
  for (const auto& row : OpcodeTable) {
    EXPECT_NE(row.Identity, InstructionId::Unrecognised);
    seen.insert(row.Identity);
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(OpcodeTable, FlowKindsDriveTheTracer) {
  struct Case { std::uint8_t op; FlowKind flow; };
  for (const Case c : {Case{0xC4, FlowBranch}, Case{0xD4, FlowBranch}, Case{0xFC, FlowBranch},
                       Case{0xCD, FlowBranch}, Case{0xC2, FlowBranch}, Case{0xDD, FlowBranch},
                       Case{0xFD, FlowBranch}, Case{0xC3, FlowJump}, Case{0xC9, FlowEnd}, Case{0xE9, FlowEnd},
                       Case{0xC0, FlowNext}, Case{0x76, FlowNext}, Case{0xCB, FlowNext}, Case{0xC7, FlowRst0},
                       Case{0xFF, FlowRst7}, Case{0xEF, FlowRst5}}) {
    SCOPED_TRACE(static_cast<int>(c.op));
    EXPECT_EQ(OpcodeTable[c.op].Flow, c.flow);
  }
  // Every jump and call target is an address operand; every address operand is a transfer.
  for (const auto& row : OpcodeTable) {
    const bool transfer = row.Flow == FlowBranch || row.Flow == FlowJump;
    EXPECT_EQ(transfer, row.Operand == OperandKind::Address) << row.TextView();
  }
}

TEST(OpcodeTable, OperandKindsOfDataInstructions) {
  EXPECT_EQ(OpcodeTable[0x3A].Operand, OperandKind::Word);  // lda
  EXPECT_EQ(OpcodeTable[0x22].Operand, OperandKind::Word);  // shld
  EXPECT_EQ(OpcodeTable[0x21].Operand, OperandKind::Word);  // lxi h,
  EXPECT_EQ(OpcodeTable[0xD3].Operand, OperandKind::Byte);  // out
  EXPECT_EQ(OpcodeTable[0x3E].Operand, OperandKind::Byte);  // mvi a,
  EXPECT_EQ(OpcodeTable[0xCD].Operand, OperandKind::Address);
}

}  // namespace
}  // namespace i8085
