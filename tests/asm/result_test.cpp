// What an assembly gives besides the bytes: the source line of every byte, the symbol table with
// labels told from constants, and the start address named by "end".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/assembler.h"
#include "asm_test_support.h"

namespace i8085::testing {
namespace {

constexpr const char* kSuma =
    "; suma\n"                     // 1
    "count   equ 3\n"              // 2
    "        org 100h\n"           // 3
    "Start:  mvi a,count\n"        // 4
    "loop:\n"                      // 5
    "        dcr a\n"              // 6
    "        jnz loop\n"           // 7
    "step    set 1\n"              // 8
    "table:  db step, step+1\n"    // 9
    "step    set step+4\n"         // 10
    "        dw step\n"            // 11
    "        end start\n"          // 12
    " this line is not read\n";    // 13

TEST(Result, EveryByteKnowsTheSourceLineThatPlacedIt) {
  const AssemblyResult result = Assemble(kSuma, "suma.asm");
  ASSERT_TRUE(result.Ok()) << ErrorList(result);
  EXPECT_EQ(result.Bytes, (std::vector<PlacedByte>{{0x100, 0x3E}, {0x101, 0x03}, {0x102, 0x3D}, {0x103, 0xC2},
                                                   {0x104, 0x02}, {0x105, 0x01}, {0x106, 0x01}, {0x107, 0x02},
                                                   {0x108, 0x05}, {0x109, 0x00}}));
  EXPECT_EQ(result.ByteLines, (std::vector<int>{4, 4, 6, 7, 7, 7, 9, 9, 11, 11}));
  EXPECT_EQ(result.SourceLines.size(), 13u);
  EXPECT_EQ(result.SourceReference(4), "suma.asm:4: Start:  mvi a,count");
  EXPECT_EQ(result.SourceReference(7), "suma.asm:7: jnz loop");
  EXPECT_EQ(result.SourceReference(0), "");
  EXPECT_EQ(result.SourceReference(14), "");
}

TEST(Result, SymbolsTellLabelsFromConstants) {
  const AssemblyResult result = Assemble(kSuma, "suma.asm");
  ASSERT_TRUE(result.Ok()) << ErrorList(result);
  EXPECT_EQ(result.Symbols, (std::vector<AssemblySymbol>{
                                {"count", 3, SymbolKind::Constant, 2},
                                {"loop", 0x102, SymbolKind::Label, 5},
                                {"Start", 0x100, SymbolKind::Label, 4},
                                {"step", 5, SymbolKind::Constant, 8},  // the last set
                                {"table", 0x106, SymbolKind::Label, 9},
                            }));
  // A label on an org line names the new address; a constant may be any number.
  const AssemblyResult other = Assemble("here: org 300h\nbig equ 70000\nneg equ -1", "o.asm");
  EXPECT_EQ(other.Symbols, (std::vector<AssemblySymbol>{{"big", 70000, SymbolKind::Constant, 2},
                                                        {"here", 0x300, SymbolKind::Label, 1},
                                                        {"neg", -1, SymbolKind::Constant, 3}}));
}

TEST(Result, EndNamesTheStartAddress) {
  EXPECT_EQ(Assemble(kSuma, "suma.asm").StartAddress, 0x100);
  EXPECT_EQ(Assemble(" org 10h\n nop\n end $-1", "e.asm").StartAddress, 0x10);
  EXPECT_EQ(Assemble(" nop\n end", "e.asm").StartAddress, std::nullopt);
  EXPECT_EQ(Assemble(" nop", "e.asm").StartAddress, std::nullopt);
}

// The chip starts at 0000h after a reset: a start elsewhere without a jump there is warned about
// on the line of its "end"; the program still assembles.
TEST(Result, AStartAddressTheChipNeverStartsAtIsWarnedAbout) {
  const AssemblyResult suma = Assemble(kSuma, "suma.asm");
  ASSERT_TRUE(suma.Ok()) << ErrorList(suma);
  ASSERT_EQ(suma.Warnings.size(), 1u);
  EXPECT_EQ(suma.Warnings[0].Message(),
            "suma.asm:12: adres startowy 0100h: po resecie procesor zaczyna od 0000h, więc program potrzebuje tam "
            "skoku (org 0, jmp start)");
  EXPECT_EQ(suma.Warnings[0].Column, 13);  // "        end start": the start named
  EXPECT_EQ(suma.Warnings[0].Length, 5);
  const char* quiet[] = {
      " org 0\n jmp start\n org 100h\nstart: hlt\n end start\n",  // the jump is there
      "start: hlt\n end start\n",                                    // it starts at 0000h
      " org 100h\n hlt\n end\n",                                     // no start named
  };
  for (const char* source : quiet) {
    const AssemblyResult result = Assemble(source, "q.asm");
    EXPECT_TRUE(result.Ok()) << source << ErrorList(result);
    EXPECT_TRUE(result.Warnings.empty()) << source << result.Warnings.front().Message();
  }
  // A jump to somewhere else at 0000h does not start the program.
  EXPECT_EQ(Assemble(" jmp 0\n org 100h\nstart: hlt\n end start\n", "j.asm").Warnings.size(), 1u);
}

TEST(Result, ErrorsKeepTheirLineAndTextApart) {
  const AssemblyResult result = Assemble(" nop\n mvi a,300\n", "bad.asm");
  ASSERT_EQ(result.Errors.size(), 1u);
  EXPECT_EQ(result.Errors[0].File, "bad.asm");
  EXPECT_EQ(result.Errors[0].Line, 2);
  EXPECT_EQ(result.Errors[0].Text, "wartość 300 poza zakresem bajtu");
}

}  // namespace
}  // namespace i8085::testing
