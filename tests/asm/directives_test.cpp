// org, db, dw, ds, equ, set and end, labels, the end of memory at FFFFh, and the listing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/assembler.h"
#include "asm_test_support.h"

namespace i8085::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

AssemblyResult AssembleOk(const std::string& source) {
  AssemblyResult result = Assemble(source, "dir.asm");
  EXPECT_TRUE(result.Ok()) << ErrorList(result);
  return result;
}

TEST(Directives, OrgPlacesTheFollowingBytesAndLabelsTakeTheirAddresses) {
  const AssemblyResult result = AssembleOk(
      "        jmp main\n"
      "        .org 0024h\n"
      "trap:   ret\n"
      "        org 40h\n"
      "main:   jmp trap\n");
  EXPECT_EQ(result.Bytes, (std::vector<PlacedByte>{
                              {0x0000, 0xC3}, {0x0001, 0x40}, {0x0002, 0x00},
                              {0x0024, 0xC9},
                              {0x0040, 0xC3}, {0x0041, 0x24}, {0x0042, 0x00}}));
}

TEST(Directives, LabelOnAnOrgLineNamesTheNewAddress) {
  const AssemblyResult result = AssembleOk(" nop\nhere: org 300h\n dw here");
  EXPECT_EQ(ImageOf(result).at(0x300), 0x00);
  EXPECT_EQ(ImageOf(result).at(0x301), 0x03);
}

TEST(Directives, DbTakesNumbersCharactersAndStrings) {
  const AssemblyResult result = AssembleOk(" db 'Hi', 0Dh,0AH , 'it''s', -1, \"ok\", 'a'+1, ';'\n");
  EXPECT_EQ(BytesOf(result), (Bytes{'H', 'i', 0x0D, 0x0A, 'i', 't', '\'', 's', 0xFF, 'o', 'k', 'b', ';'}));
}

TEST(Directives, DefbIsDb) {
  EXPECT_EQ(BytesOf(AssembleOk(" .defb 041h  ; 065 'A'\n defb 1\n .db 2")), (Bytes{0x41, 1, 2}));
}

TEST(Directives, DwPlacesWordsLowByteFirst) {
  const AssemblyResult result = AssembleOk(" org 10h\nw: dw 1234h, w, 'A'\n .dw -2");
  EXPECT_EQ(BytesOf(result), (Bytes{0x34, 0x12, 0x10, 0x00, 0x41, 0x00, 0xFE, 0xFF}));
  EXPECT_EQ(result.Bytes.front().Address, 0x10);
}

TEST(Directives, DsReservesWithoutPlacingBytes) {
  const AssemblyResult result = AssembleOk("buf: ds 10h\nnext: ds 2*3\n lxi h,next\n .ds 0\n dw $");
  EXPECT_EQ(result.Bytes, (std::vector<PlacedByte>{
                              {0x16, 0x21}, {0x17, 0x10}, {0x18, 0x00}, {0x19, 0x19}, {0x1A, 0x00}}));
}

TEST(Directives, EquInEveryWrittenForm) {
  const AssemblyResult result = AssembleOk(
      "a1 equ 1\n"
      "a2: equ 2\n"
      "A3: .equ 3\n"
      "a4 .EQU 4\n"
      "L0102: .equ 00102h\n"
      " db a1, a2, a3, a4\n"
      " dw l0102\n");
  EXPECT_EQ(BytesOf(result), (Bytes{1, 2, 3, 4, 0x02, 0x01}));
}

TEST(Directives, EndIgnoresTheRestOfTheFile) {
  const AssemblyResult result = AssembleOk(" nop\n .end\n this is no 8085 code\n mvx");
  EXPECT_EQ(BytesOf(result), (Bytes{0x00}));
  EXPECT_EQ(BytesOf(AssembleOk(" nop\n END\n db 1")), (Bytes{0x00}));
}

TEST(Directives, CodeAndDataMayEndAtFFFFhButNotWrap) {
  const AssemblyResult result = AssembleOk(" org 0FFFDh\n lxi h,1234h\n org 0FFF0h\n ds 10h");
  EXPECT_EQ(result.Bytes, (std::vector<PlacedByte>{{0xFFFD, 0x21}, {0xFFFE, 0x34}, {0xFFFF, 0x12}}));

  // One byte further is an error of that line (not of every line after it), and nothing lands on
  // 0000h.
  const AssemblyResult past = Assemble(" org 0FFFEh\n lxi h,1234h\n nop\n dw 0", "past.asm");
  ASSERT_EQ(past.Errors.size(), 1u) << ErrorList(past);
  EXPECT_EQ(past.Errors[0].Line, 2);
  for (const PlacedByte& b : past.Bytes) EXPECT_GE(b.Address, 0xFFFE);
}

TEST(Directives, SetMayBeSetAgainAndEveryUseSeesTheLastSetAbove) {
  const AssemblyResult result = AssembleOk(
      "n       set 1\n"
      "        db n\n"
      "n       SET n+1       ; its own earlier value\n"
      "ten     equ n*10      ; an equ sees the set above it\n"
      "        db n, ten\n"
      "n:      .set fwd      ; a label further down\n"
      "        db n, ten\n"
      "fwd:    nop\n");
  EXPECT_EQ(BytesOf(result), (Bytes{1, 2, 20, 5, 20, 0}));
  EXPECT_EQ(result.Listing[2], "      =0002     n       SET n+1       ; its own earlier value");
}

TEST(Directives, AByteOrderMarkIsNoPartOfTheFirstLine) {
  const AssemblyResult result = AssembleOk("\xEF\xBB\xBFstart: mvi a,1\n jmp start");
  EXPECT_EQ(BytesOf(result), (Bytes{0x3E, 0x01, 0xC3, 0x00, 0x00}));
  EXPECT_EQ(result.Listing.front(), "0000  3E01      start: mvi a,1");
}

TEST(Directives, LabelsIgnoreLetterCaseAndMayStandAlone) {
  const AssemblyResult result = AssembleOk("Loop:\n  dcr b\n  JNZ LOOP\nrst5_5: jmp loop");
  EXPECT_EQ(BytesOf(result), (Bytes{0x05, 0xC2, 0x00, 0x00, 0xC3, 0x00, 0x00}));
}

TEST(Listing, ShowsAddressBytesAndTheSourceLine) {
  const AssemblyResult result = AssembleOk(
      "; comment only\n"
      "\n"
      "        org 100h\n"
      "start:  mvi a,5    ; five\n"
      "n       equ 0ABh\n"
      "        db 1,2,3,4,5,6\n"
      "        ret\n");
  EXPECT_EQ(result.Listing, (std::vector<std::string>{
                                "                ; comment only",
                                "",
                                "0100                    org 100h",
                                "0100  3E05      start:  mvi a,5    ; five",
                                "      =00AB     n       equ 0ABh",
                                "0102  01020304          db 1,2,3,4,5,6",
                                "0106  0506",
                                "0108  C9                ret",
                            }));
}

}  // namespace
}  // namespace i8085::testing
