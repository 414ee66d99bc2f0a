#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loader/listing_text.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

using ListingLinesTest = EmulatorTest;

// ---------------------------------------------------------------- the listing lines

TEST_F(ListingLinesTest, ResetCodeGivesItsTwoLines) {
  Load({{0x0000, {0x3E, 0x05, 0xC3, 0x00, 0x00}}});
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  3E05   L0000: mvi a,005h   ; 005",
                                   "0002  C30000        jmp L0000",
                               }));
}

TEST_F(ListingLinesTest, OneByteInstructionsAndDataPadTheirCodeColumn) {
  Load({{0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0xC9}}, {0x0100, {0x41}}});
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  00     L0000: nop",
                                   "0001  00            nop",
                                   "0002  00            nop",
                                   "0003  00            nop",
                                   "0004  00            nop",
                                   "0005  C9            ret",
                                   "0100  41            .defb 041h  ; 065 'A'",
                               }));
}

TEST_F(ListingLinesTest, LabelsOfEveryWidthAreFollowedByColonAndOneSpace) {
  // TRAP (4 characters), L0100 (5) and RST5_5 (6): the column is not padded beyond ": ".
  Support(InterruptSource::TRAP);
  Support(InterruptSource::RST5_5);
  Load({{0x0000, {0xC3, 0x00, 0x01}},
        {0x0024, {0xC9}},
        {0x002C, {0xC9}},
        {0x0100, {0xC9, 0x7F, 0x0D}}});
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  C30001 L0000: jmp L0100",
                                   "0024  C9     TRAP: ret",
                                   "002C  C9     RST5_5: ret",
                                   "0100  C9     L0100: ret",
                                   "0101  7F            .defb 07Fh  ; 127",
                                   "0102  0D            .defb 00Dh  ; 013",
                               }));
}

TEST_F(ListingLinesTest, ListingLineAndLabelColumnOfOneCell) {
  CellNote note{TextForm::Instruction, LabelKind::None, {0xC9, 0x00, 0x00}};
  EXPECT_EQ(ListingLine(0x0005, note), "0005  C9            ret");
  note.Label = LabelKind::Named;
  EXPECT_EQ(ListingLine(0xABCD, note, "RST7_5"), "ABCD  C9     RST7_5: ret");
  note.Label = LabelKind::Address;
  EXPECT_EQ(ListingLine(0xABCD, note), "ABCD  C9     LABCD: ret");
}

// ---------------------------------------------------------------- file name cleaning

struct NameCase {
  const char* name;
  std::string typed;
  std::string cleaned;
};

class SanitizeFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizeFileNameTest, Cleans) { EXPECT_EQ(SanitizeFileName(GetParam().typed), GetParam().cleaned); }

INSTANTIATE_TEST_SUITE_P(
    Names, SanitizeFileNameTest,
    ::testing::Values(
        NameCase{"PolishSentence", "  Zażółć gęślą jaźń.asm ", "Zazolc gesla jazn.asm"},
        NameCase{"PolishCapitals", "ÓĄĆĘŁŃŚŹŻ", "OACELNSZZ"},
        NameCase{"PolishSmallLetters", "óąćęłńśźż", "oacelnszz"},
        NameCase{"OnlyEuroSigns", "€€", ""},
        NameCase{"PrintableAsciiKept", "C:\\dir\\*?<x>|.asm", "C:\\dir\\*?<x>|.asm"},
        NameCase{"ControlBytesTrimmedAtBothEnds", "\t\r\x01out.asm\r\n \x1F", "out.asm"},
        NameCase{"ControlBytesInsideDropped", "a\tb\x7F" "c", "abc"},
        NameCase{"InnerSpacesStay", "a  b", "a  b"},
        NameCase{"TrimComesBeforeTheDropping", "\xE2\x82\xAC a", " a"},
        NameCase{"OtherLettersOfTheLeadBytesDropped", "é|ü|ő|ž", "|||"},
        // An ASCII byte between a lead byte and its continuation leaves the mark set.
        NameCase{"AsciiDoesNotClearAMark", "\xC5x\x82", "xl"},
        // A continuation byte is looked up under each set mark, C3h, C4h, C5h in turn.
        NameCase{"TwoMarksBothGiveALetter", "\xC4\xC5\x84", "An"},
        NameCase{"LookupOrderIsNotTheOrderTheMarksWereSet", "\xC5\xC4\x84", "An"},
        // ... and clears every set mark, whether it made a letter or not.
        NameCase{"AUsedMarkIsCleared", "\xC5\x82\x82", "l"},
        NameCase{"ANonLetterClearsTheMark", "a\xC5\xA9\x82" "b", "ab"},
        NameCase{"EveryMarkIsCleared", "\xC3\xC5\x93\x82", "O"},
        NameCase{"LeadByteAtTheEnd", "name\xC5", "name"},
        NameCase{"Empty", "", ""},
        NameCase{"OnlyBlanks", "   \t ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the listing file

const std::string kHeader =
    "; ***************************************\r\n"
    "; ** Deasemblacja kodu procesora i8085 **\r\n"
    "; ** przez program emulatora I8085     **\r\n"
    "; ** Licencja: MIT" + std::string(20, ' ') + " **\r\n"
    "; ***************************************\r\n";

const std::string kCaption = "Nazwa pliku na disasemblację";
const std::string kPrompt = "Nazwa";
const std::string kEmptyName = "Po usunięciu niedozwolonych znaków, nazwa pliku została pusta.";
const std::string kNotUnique = "Nazwa pliku nie jest unikalna, nadpisać?";
const std::string kConfirmCaption = "Czy potwierdzasz operację?";

// Lines joined with CR LF, each line ended.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

class ListingFileTest : public ListingLinesTest {
 protected:
  ListingFileTest() { emu.SetUiState(UiStopped); }

  // Saves under the name typed into the dialog and returns the file's content.
  std::string SaveAs(const std::string& typed) {
    host.ExpectInput(kCaption, kPrompt, "", typed);
    emu.SaveDisasmTextMenuItemClick();
    return ReadFileBytes(out);
  }

  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Dir())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  const std::string out = dir.Path("out.asm");
};

TEST_F(ListingFileTest, ResetCodeFile) {
  Load({{0x0000, {0x3E, 0x05, 0xC3, 0x00, 0x00}}});
  EXPECT_EQ(SaveAs(out), kHeader + Crlf({
                                       "       .org 00000h",
                                       "L0000: mvi a,005h   ; 005",
                                       "       jmp L0000",
                                       "       .end",
                                       "",
                                   }));
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"out.asm"});
}

TEST_F(ListingFileTest, AnEmptyCellStartsANewOriginButDataRightAfterCodeDoesNot) {
  Load({{0x0000, {0xCD, 0x00, 0x01, 0xC9, 0x41}}, {0x0100, {0x3E, 0x0D, 0xC9, 0x7F}}});
  EXPECT_EQ(SaveAs(out), kHeader + Crlf({
                                       "       .org 00000h",
                                       "L0000: call L0100",
                                       "       ret",
                                       "       .defb 041h  ; 065 'A'",
                                       "       .org 00100h",
                                       "L0100: mvi a,00Dh   ; 013",
                                       "       ret",
                                       "       .defb 07Fh  ; 127",
                                       "       .end",
                                       "",
                                   }));
}

TEST_F(ListingFileTest, ACellNotRightAfterThePreviousOneGetsItsOwnOrigin) {
  // The nested call traces 0004h ("mvi a" and the ret at 0006h) before the code behind the outer
  // call, whose "mvi b" then takes 0004h as its operand: 0005h is left as an operand of nothing,
  // and the ret at 0006h does not follow the "mvi b" that ends at 0004h.
  Load({{0x0000, {0xCD, 0x10, 0x00, 0x06, 0x3E, 0x01, 0xC9}}, {0x0010, {0xCD, 0x04, 0x00, 0xC9}}});
  EXPECT_EQ(SaveAs(out), kHeader + Crlf({
                                       "       .org 00000h",
                                       "L0000: call L0010",
                                       "       mvi b,03Eh   ; 062",
                                       "       .org 00006h",
                                       "       ret",
                                       "       .org 00010h",
                                       "L0010: call L0004",
                                       "       ret",
                                       "L0004: .equ 00004h",
                                       "       .end",
                                       "",
                                   }));
}

TEST_F(ListingFileTest, LabelsWithoutALineAreDefinedInAddressOrderBeforeTheEnd) {
  // L2000 is unloaded, L0001 lies inside the first lxi, and the RST7_5 vector 003Ch inside the lxi
  // at 003Ah: none of them has a line, yet the source uses or defines them.
  Support(InterruptSource::RST7_5);
  Load({{0x0000, {0x21, 0x34, 0x12, 0xC2, 0x00, 0x20, 0xCD, 0x3A, 0x00, 0xC3, 0x01, 0x00}},
        {0x003A, {0x21, 0x00, 0x00, 0xC9}}});
  EXPECT_EQ(SaveAs(out), kHeader + Crlf({
                                       "       .org 00000h",
                                       "L0000: lxi h,01234h   ; 04660",
                                       "       jnz L2000",
                                       "       call L003A",
                                       "       jmp L0001",
                                       "       .org 0003Ah",
                                       "L003A: lxi h,00000h   ; 00000",
                                       "       ret",
                                       "L0001: .equ 00001h",
                                       "RST7_5: .equ 0003Ch",
                                       "L2000: .equ 02000h",
                                       "       .end",
                                       "",
                                   }));
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(ListingFileTest, AJumpToAVectorKeepsTheNameItUses) {
  // The reset trace reaches 0024h first and names it L0024; the TRAP trace then renames the cell.
  Support(InterruptSource::TRAP);
  Load({{0x0000, {0xC3, 0x24, 0x00}}, {0x0024, {0xC9}}});
  EXPECT_EQ(SaveAs(out), kHeader + Crlf({
                                       "       .org 00000h",
                                       "L0000: jmp L0024",
                                       "       .org 00024h",
                                       "TRAP: ret",
                                       "L0024: .equ 00024h",
                                       "       .end",
                                       "",
                                   }));
}

TEST_F(ListingFileTest, CodeInRamIsSavedAsTracedAfterTheResetRefilledIt) {
  // Program load ends with a reset that fills RAM at random: the file must still follow the
  // instructions the trace listed, not the bytes now in those cells.
  emu.Project.RamCount = 1;
  emu.Project.RamRanges[0] = {0x0000, 0xFFFF};
  Load({{0x0000, {0x21, 0x34, 0x12, 0x3E, 0x05, 0x00, 0xC3, 0x00, 0x00}}});
  ASSERT_NE(emu.Memory[0x0000].Value, 0x21);  // the seed makes this repeatable
  EXPECT_EQ(SaveAs(out), kHeader + Crlf({
                                       "       .org 00000h",
                                       "L0000: lxi h,01234h   ; 04660",
                                       "       mvi a,005h   ; 005",
                                       "       nop",
                                       "       jmp L0000",
                                       "       .end",
                                       "",
                                   }));
}

// ---------------------------------------------------------------- the name dialog and the overwrite question

TEST_F(ListingFileTest, ANameThatCleansToNothingIsAskedAgain) {
  Load({{0x0000, {0xC9}}});
  host.ExpectInput(kCaption, kPrompt, "", "€€");
  host.ExpectInput(kCaption, kPrompt, "", out);
  emu.SaveDisasmTextMenuItemClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{kEmptyName});
  EXPECT_EQ(ReadFileBytes(out), kHeader + Crlf({"       .org 00000h", "L0000: ret", "       .end", ""}));
}

TEST_F(ListingFileTest, CancelWritesNothing) {
  Load({{0x0000, {0xC9}}});
  host.ExpectInput(kCaption, kPrompt, "", std::nullopt);
  emu.SaveDisasmTextMenuItemClick();
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_TRUE(FilesInDir().empty());
}

TEST_F(ListingFileTest, AnExistingFileIsReplacedAfterYes) {
  Load({{0x0000, {0xC9}}});
  WriteFileBytes(out, "old content that is longer than nothing");
  host.ExpectInput(kCaption, kPrompt, "", "  " + out + " ");
  host.ExpectYesNo(kConfirmCaption, kNotUnique, true);
  emu.SaveDisasmTextMenuItemClick();
  EXPECT_EQ(ReadFileBytes(out), kHeader + Crlf({"       .org 00000h", "L0000: ret", "       .end", ""}));
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"out.asm"});
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(ListingFileTest, NoAsksForTheNameAgainShowingTheCleanedName) {
  Load({{0x0000, {0xC9}}});
  WriteFileBytes(out, "old");
  const std::string other = dir.Path("other.asm");
  host.ExpectInput(kCaption, kPrompt, "", "  " + out + " ");
  host.ExpectYesNo(kConfirmCaption, kNotUnique, false);
  host.ExpectInput(kCaption, kPrompt, out, other);
  emu.SaveDisasmTextMenuItemClick();
  EXPECT_EQ(ReadFileBytes(out), "old");
  EXPECT_EQ(ReadFileBytes(other), kHeader + Crlf({"       .org 00000h", "L0000: ret", "       .end", ""}));
}

TEST_F(ListingFileTest, NoThenCancelStops) {
  Load({{0x0000, {0xC9}}});
  WriteFileBytes(out, "old");
  host.ExpectInput(kCaption, kPrompt, "", out);
  host.ExpectYesNo(kConfirmCaption, kNotUnique, false);
  host.ExpectInput(kCaption, kPrompt, out, std::nullopt);
  emu.SaveDisasmTextMenuItemClick();
  EXPECT_EQ(ReadFileBytes(out), "old");
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"out.asm"});
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(ListingFileTest, ABareNameIsSavedInTheCurrentFolder) {
  Load({{0x0000, {0xC9}}});  // the program file lies in a folder of its own
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Dir());
  host.ExpectInput(kCaption, kPrompt, "", "bare.asm");
  emu.SaveDisasmTextMenuItemClick();
  std::filesystem::current_path(previous);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"bare.asm"});
  EXPECT_EQ(ReadFileBytes(dir.Path("bare.asm")), kHeader + Crlf({"       .org 00000h", "L0000: ret", "       .end", ""}));
}

TEST_F(ListingFileTest, AFileThatCannotBeCreatedIsReported) {
  Load({{0x0000, {0xC9}}});
  const std::string target = dir.Path("missing/out.asm");
  host.ExpectInput(kCaption, kPrompt, "", target);
  emu.SaveDisasmTextMenuItemClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Jakiś problem z otwarciem pliku: " + target});
  EXPECT_TRUE(FilesInDir().empty());
}

struct StateCase {
  const char* name;
  int state;
  bool saves;
};

class ListingFileStateTest : public ListingFileTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ListingFileStateTest, SavesOnlyWhileStoppedOrStepping) {
  Load({{0x0000, {0xC9}}});
  emu.SetUiState(GetParam().state);
  if (GetParam().saves) host.ExpectInput(kCaption, kPrompt, "", out);  // any other question fails the test
  emu.SaveDisasmTextMenuItemClick();
  EXPECT_EQ(std::filesystem::exists(out), GetParam().saves);
  EXPECT_TRUE(host.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(UiStates, ListingFileStateTest,
                         ::testing::Values(StateCase{"NoProject", UiNoProject, false},
                                           StateCase{"ProjectOpen", UiProjectOpen, false},
                                           StateCase{"Stopped", UiStopped, true},
                                           StateCase{"Stepping", UiStepping, true},
                                           StateCase{"Running", UiRunning, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace i8085::testing
