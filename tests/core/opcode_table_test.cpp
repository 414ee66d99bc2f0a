#include "core/opcode_table.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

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


// The clock periods of the 8085 datasheet (and the known values of the undocumented instructions),
// written out by family. Conditional transfers list the count when control transfers and when not.
TEST(OpcodeTable, TStatesAreTheDatasheetsForEveryOpcode) {
  struct Family {
    const char* name;
    std::vector<std::uint8_t> opcodes;
    int taken, notTaken;
  };
  const Family families[] = {
      {"nop", {0x00}, 4, 4},
      {"mov r,r", {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4F,
                   0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5F,
                   0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F,
                   0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7F}, 4, 4},
      {"mov r,m", {0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E}, 7, 7},
      {"mov m,r", {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77}, 7, 7},
      {"mvi r", {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x3E}, 7, 7},
      {"mvi m", {0x36}, 10, 10},
      {"lxi", {0x01, 0x11, 0x21, 0x31}, 10, 10},
      {"lda, sta", {0x3A, 0x32}, 13, 13},
      {"lhld, shld", {0x2A, 0x22}, 16, 16},
      {"ldax, stax", {0x0A, 0x1A, 0x02, 0x12}, 7, 7},
      {"xchg", {0xEB}, 4, 4},
      {"alu r", {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8F,
                 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9F,
                 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAF,
                 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBF}, 4, 4},
      {"alu m", {0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}, 7, 7},
      {"alu immediate", {0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE}, 7, 7},
      {"inr r, dcr r", {0x04, 0x05, 0x0C, 0x0D, 0x14, 0x15, 0x1C, 0x1D, 0x24, 0x25, 0x2C, 0x2D, 0x3C, 0x3D}, 4, 4},
      {"inr m, dcr m", {0x34, 0x35}, 10, 10},
      {"inx, dcx", {0x03, 0x13, 0x23, 0x33, 0x0B, 0x1B, 0x2B, 0x3B}, 6, 6},
      {"dad", {0x09, 0x19, 0x29, 0x39}, 10, 10},
      {"daa, cma, stc, cmc", {0x27, 0x2F, 0x37, 0x3F}, 4, 4},
      {"rotates", {0x07, 0x0F, 0x17, 0x1F}, 4, 4},
      {"jmp", {0xC3}, 10, 10},
      {"jcc", {0xC2, 0xCA, 0xD2, 0xDA, 0xE2, 0xEA, 0xF2, 0xFA}, 10, 7},
      {"call", {0xCD}, 18, 18},
      {"ccc", {0xC4, 0xCC, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC}, 18, 9},
      {"ret", {0xC9}, 10, 10},
      {"rcc", {0xC0, 0xC8, 0xD0, 0xD8, 0xE0, 0xE8, 0xF0, 0xF8}, 12, 6},
      {"rst", {0xC7, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7, 0xFF}, 12, 12},
      {"pchl, sphl", {0xE9, 0xF9}, 6, 6},
      {"push", {0xC5, 0xD5, 0xE5, 0xF5}, 12, 12},
      {"pop", {0xC1, 0xD1, 0xE1, 0xF1}, 10, 10},
      {"xthl", {0xE3}, 16, 16},
      {"in, out", {0xDB, 0xD3}, 10, 10},
      {"ei, di, rim, sim", {0xFB, 0xF3, 0x20, 0x30}, 4, 4},
      {"hlt", {0x76}, 5, 5},
      {"dsub", {0x08}, 10, 10},
      {"arhl", {0x10}, 7, 7},
      {"rdel", {0x18}, 10, 10},
      {"ldhi, ldsi", {0x28, 0x38}, 10, 10},
      {"shlx, lhlx", {0xD9, 0xED}, 10, 10},
      {"rstv", {0xCB}, 12, 6},
      {"jnui, jui", {0xDD, 0xFD}, 10, 7},
  };
  std::array<int, 256> listed{};
  for (const auto& family : families) {
    SCOPED_TRACE(family.name);
    for (const std::uint8_t op : family.opcodes) {
      SCOPED_TRACE(OpcodeTable[op].TextView());
      ++listed[op];
      EXPECT_EQ(OpcodeTable[op].TStates, family.taken);
      EXPECT_EQ(OpcodeTable[op].TStatesNotTaken, family.notTaken);
    }
  }
  for (int op = 0; op < 256; ++op) EXPECT_EQ(listed[static_cast<std::size_t>(op)], 1) << "opcode " << op;
}

}  // namespace
}  // namespace i8085
