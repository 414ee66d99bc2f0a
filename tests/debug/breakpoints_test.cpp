/*
 * Runs small 8085 programs in an emulator and checks how breakpoints, listing rows, the selection,
 * PC and user messages follow each other. The tests share emu, whose handlers are called as a user
 * or the timer would, and host, which records messages and list events. Typically a test loads hex
 * text, sets a UI state, clears the host records and then calls the handler under test. That order
 * matters: loading goes through the stopped state, and setup events left in the records would mix
 * with the expected ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

// The Intel HEX end record: no data, address 0000, type 01, and checksum FF, which brings the byte
// sum to zero modulo 256. It goes after the last data record.
constexpr const char* kEnd = ":00000001FF\r\n";

// jmp L0100 at the reset address; at 0100h mvi a,05h and a jump back; one data byte at 0200h.
std::string LoopProgram() {
  // Jump targets are stored low byte first, so C3 00 01 is a jump to 0100h, not to 0001h.
  return HexRecords(0x0000, {0xC3, 0x00, 0x01}) + HexRecords(0x0100, {0x3E, 0x05, 0xC3, 0x00, 0x01}) +
         HexRecords(0x0200, {0x41}) + kEnd;
}

// The exact rows expected after a load. The nine loaded bytes give four rows, and the gaps between
// the blocks give none. The second blank after the address is the place of the breakpoint mark.
const std::vector<std::string> kLoopListing = {
    "0000  C30001 L0000: jmp L0100",
    "0100  3E05   L0100: mvi a,005h   ; 005",
    "0102  C30001        jmp L0100",
    "0200  41            .defb 041h  ; 065 'A'",
};
// Row indexes into kLoopListing, not addresses. Adding a row above them shifts both, and also the
// row numbers written out in the expected host events.
constexpr int kMviLine = 1;
constexpr int kDataLine = 3;
// The star replaces a blank instead of being inserted, so the remaining columns stay in place.
const std::string kMviMarked = "0100 *3E05   L0100: mvi a,005h   ; 005";

class BreakpointTest : public EmulatorTest {
 protected:
  BreakpointTest() {
    // ROM at both ends, so that code loaded at the top of memory survives the RAM fill of a reset.
    emu.Project.RomCount = 2;
    // The three ranges meet without a gap: ROM up to 7FFFh, RAM from 8000h to FEFFh, ROM again
    // from FF00h. The test programs lie in ROM, and a stack at 9000h falls in RAM.
    emu.Project.RomRanges[0] = {0x0000, 0x7FFF};
    emu.Project.RomRanges[1] = {0xFF00, 0xFFFF};
    emu.Project.RamCount = 1;
    emu.Project.RamRanges[0] = {0x8000, 0xFEFF};
  }
  // Loads the program as the load button does: the buttons go to the stopped state first.
  void Load(const std::string& hex) {
    emu.SetUiState(UiStopped);
    LoadHexProgram(hex);
  }
  void ToggleLine(int index) {
    // The double click handler takes no row, so the selection has to be made first. An index of -1
    // stands for no selection.
    emu.ListSelectedByUser(ListId::Listing, index);
    emu.DisAsmListBoxDblClick();
  }
  std::string SelectedLine() const {
    // A negative index means that no row is selected. It must be caught before the cast, which
    // would turn -1 into a huge index.
    return emu.Listing.Selected < 0 ? std::string("<none>")
                                    : emu.Listing.Lines[static_cast<std::size_t>(emu.Listing.Selected)];
  }
};

// ---------------------------------------------------------------- toggling from the listing

TEST_F(BreakpointTest, DoubleClickTogglesTheMarkAndTheBreakpointOfTheSelectedLine) {
  Load(LoopProgram());
  // An assertion that ends the test, because the row constants used below mean nothing if the
  // listing differs.
  ASSERT_EQ(emu.Listing.Lines, kLoopListing);
  host.ClearRecords();

  ToggleLine(kMviLine);
  auto expected = kLoopListing;
  expected[kMviLine] = kMviMarked;
  EXPECT_EQ(emu.Listing.Lines, expected);
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0100));
  EXPECT_EQ(emu.Listing.Selected, kMviLine);
  // One record for row 1 shows that the mark was made by rewriting that row alone.
  EXPECT_EQ(host.EventsStartingWith("Line Listing"), std::vector<std::string>{"Line Listing 1"});

  // The second toggle runs in the stepping state, so the two calls cover both removal of a mark
  // and the other state in which toggling works.
  emu.SetUiState(UiStepping);
  ToggleLine(kMviLine);
  EXPECT_EQ(emu.Listing.Lines, kLoopListing);
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0100));
}

// Each case spoils one condition for toggling: the UI state, a loaded program or a selected row.
// The other conditions hold, so a failure points at one guard.
struct ToggleGuardCase {
  const char* name;
  int uiState;
  bool loaded;
  int selected;
};

class BreakpointToggleGuardTest : public BreakpointTest, public ::testing::WithParamInterface<ToggleGuardCase> {};

TEST_P(BreakpointToggleGuardTest, DoesNothing) {
  const auto& c = GetParam();
  if (c.loaded) {
    Load(LoopProgram());
  } else {
    // Puts the same rows on screen without loading anything, which shows that listing text alone
    // is not enough for a toggle.
    emu.SetListingLines(kLoopListing);
  }
  // Set after Load, which would otherwise replace the state of the case with UiStopped.
  emu.SetUiState(c.uiState);
  host.ClearRecords();

  ToggleLine(c.selected);

  EXPECT_EQ(emu.Listing.Lines, kLoopListing);
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0100));
  // No event at all is allowed, so the user's own selection in ToggleLine must not be recorded
  // either.
  EXPECT_TRUE(host.Events.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakpointToggleGuardTest,
                         ::testing::Values(ToggleGuardCase{"NoProject", UiNoProject, true, kMviLine},
                                           ToggleGuardCase{"ProjectOpen", UiProjectOpen, true, kMviLine},
                                           ToggleGuardCase{"Running", UiRunning, true, kMviLine},
                                           ToggleGuardCase{"NoProgramLoaded", UiStopped, false, kMviLine},
                                           ToggleGuardCase{"NoLineSelected", UiStopped, true, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BreakpointTest, ToggledBreakpointStopsFreeRunningBeforeTheInstruction) {
  Load(LoopProgram());
  ToggleLine(kMviLine);
  emu.RunButtonClick();

  emu.GeneralTimerTimer();  // jmp L0100
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_TRUE(host.Messages.empty());

  // The second tick meets the breakpoint before mvi runs. Had the instruction run, PC would be
  // 0102h and A would be 05h.
  emu.GeneralTimerTimer();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Punkt zatrzymania"});
  EXPECT_EQ(emu.State.PC, 0x0100);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(BreakpointTest, BreakpointOnADataLineIsMarkedButTheDataQuestionComesFirst) {
  Load(LoopProgram());
  ToggleLine(kDataLine);
  EXPECT_EQ(emu.Listing.Lines[kDataLine], "0200 *41            .defb 041h  ; 065 'A'");
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0200));

  emu.State.PC = 0x0200;
  // The scripted answer is no. The single message expected afterwards is not the breakpoint one,
  // which shows that the data check came first although 0200h is in the set.
  host.ExpectYesNo("Próba wykonania programu z obszaru danych", "Czy wykonać deasemblację od tego miejsca?",
                   false);
  emu.StepInstruction(false);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Coś chyba poszło nie tak."});
}

// ---------------------------------------------------------------- clearing all

TEST_F(BreakpointTest, ClearAllRemovesEveryBreakpointOnlyWhenStoppedOrStepping) {
  Load(LoopProgram());
  ToggleLine(kMviLine);
  // Two marked rows, so that a clear which stops after the first one is noticed.
  ToggleLine(kDataLine);

  emu.SetUiState(UiRunning);
  emu.ClearAllBreakPointMenuItemClick();
  EXPECT_EQ(emu.Listing.Lines[kMviLine], kMviMarked);
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0100));

  emu.SetUiState(UiStepping);
  host.ClearRecords();
  emu.ClearAllBreakPointMenuItemClick();
  EXPECT_EQ(emu.Listing.Lines, kLoopListing);
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0100));
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0200));
  // Rows are rewritten in listing order, and the two unmarked rows are left alone.
  EXPECT_EQ(host.EventsStartingWith("Line Listing"),
            (std::vector<std::string>{"Line Listing 1", "Line Listing 3"}));
}

TEST_F(BreakpointTest, ClearAllWithoutAProgramOnlyRemovesTheMarks) {
  emu.SetListingLines({kMviMarked, "0102  C30001        jmp L0100"});
  // Set directly, since a toggle is ignored without a loaded program. The set then holds an
  // address that the command must leave in place while it removes the star from the row.
  emu.Breakpoints.Set(0x0100);
  emu.SetUiState(UiStopped);

  emu.ClearAllBreakPointMenuItemClick();

  EXPECT_EQ(emu.Listing.Lines,
            (std::vector<std::string>{kLoopListing[kMviLine], "0102  C30001        jmp L0100"}));
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0100));
}

TEST_F(BreakpointTest, BreakpointSurvivesResetButNotAReload) {
  Load(LoopProgram());
  ToggleLine(kMviLine);

  emu.ResetButtonClick();
  EXPECT_EQ(emu.Listing.Lines[kMviLine], kMviMarked);
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0100));

  // The same program again, so the rows can differ from before only by the lost mark.
  Load(LoopProgram());
  EXPECT_EQ(emu.Listing.Lines, kLoopListing);
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0100));
}

// ---------------------------------------------------------------- navigation

TEST_F(BreakpointTest, SelectListingLineFindsInstructionAndDataLinesOnly) {
  Load(LoopProgram());
  host.ClearRecords();

  EXPECT_TRUE(emu.SelectListingLine(0x0100));
  EXPECT_EQ(emu.Listing.Selected, kMviLine);
  EXPECT_FALSE(emu.SelectListingLine(0x0101));  // the operand of mvi
  EXPECT_FALSE(emu.SelectListingLine(0x0300));  // nothing loaded
  // Both failed searches leave the selection where the last successful one put it, and they add no
  // select event to the records checked below.
  EXPECT_EQ(emu.Listing.Selected, kMviLine);
  EXPECT_TRUE(emu.SelectListingLine(0x0200));
  EXPECT_EQ(emu.Listing.Selected, kDataLine);
  EXPECT_EQ(host.EventsStartingWith("Select Listing"),
            (std::vector<std::string>{"Select Listing 1", "Select Listing 3"}));
}

TEST_F(BreakpointTest, ShowProgramLocationSelectsTheLineOfPc) {
  Load(LoopProgram());
  emu.StepButtonClick();  // jmp L0100
  ASSERT_EQ(emu.State.PC, 0x0100);

  // Moves the selection away from the row of PC, so that its return can only come from the
  // command.
  emu.ListSelectedByUser(ListId::Listing, kDataLine);
  emu.ShowProgramLocationMenuItemClick();
  EXPECT_EQ(emu.Listing.Selected, kMviLine);

  emu.ListSelectedByUser(ListId::Listing, kDataLine);
  emu.SetUiState(UiRunning);
  emu.ShowProgramLocationMenuItemClick();
  // While running, the command is ignored and the user's selection stays.
  EXPECT_EQ(emu.Listing.Selected, kDataLine);

  // PC on an operand byte: no line stays selected and nothing is reported.
  emu.SetUiState(UiStopped);
  emu.State.PC = 0x0101;
  emu.ShowProgramLocationMenuItemClick();
  // Unlike a failed SelectListingLine, which keeps the old row, this command ends with nothing
  // selected.
  EXPECT_EQ(emu.Listing.Selected, -1);
  EXPECT_TRUE(host.Messages.empty());
}

// ---------------------------------------------------------------- where PC went

struct PcPositionCase {
  const char* name;
  std::string hex;
  bool trapAvailable;
  std::optional<std::uint16_t> startPc;  // else the reset address
  int steps;
  std::uint16_t pc;
  std::string message;
  std::optional<std::string> selectedLine;  // none: nothing selected and the program is lost
};

TEST_F(BreakpointTest, SetBreakpointMarksTheLineOfTheAddressOnly) {
  Load(LoopProgram());
  // Saved instead of assumed, because the check is that SetBreakpoint leaves the selection alone,
  // whatever it was after the load.
  const int selected = emu.Listing.Selected;
  host.ClearRecords();
  EXPECT_TRUE(emu.SetBreakpoint(0x0100));
  EXPECT_TRUE(emu.SetBreakpoint(0x0100));  // set again: still set, not toggled
  auto expected = kLoopListing;
  expected[kMviLine] = kMviMarked;
  EXPECT_EQ(emu.Listing.Lines, expected);
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0100));
  EXPECT_EQ(emu.Listing.Selected, selected);  // no line selected on the way
  EXPECT_FALSE(emu.SetBreakpoint(0x0101));  // the operand of mvi: no line starts there
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0101));
  EXPECT_EQ(emu.Listing.Lines, expected);
}

class PcPositionTest : public BreakpointTest, public ::testing::WithParamInterface<PcPositionCase> {};

TEST_P(PcPositionTest, ExplainsWherePcWentAfterAStep) {
  const auto& c = GetParam();
  // Set before Load, so that the listing made from the program can take the TRAP vector at 0024h
  // as a way into the code.
  emu.Project.IntAvailable[static_cast<std::size_t>(InterruptSource::TRAP)] = c.trapAvailable;
  Load(c.hex);
  // Places PC directly at the code under test, so the TRAP case needs no interrupt to get to
  // FFFEh.
  if (c.startPc) emu.State.PC = *c.startPc;

  for (int i = 0; i < c.steps; ++i) emu.StepButtonClick();

  EXPECT_EQ(emu.State.PC, c.pc);
  // The list must hold exactly one message, so with three steps the first two have to pass
  // silently.
  EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_EQ(emu.State.ProgramLost, !c.selectedLine.has_value());
  EXPECT_EQ(SelectedLine(), c.selectedLine.value_or("<none>"));
}

// In the first case pchl copies 0102h from HL to PC, the third byte of the instruction at 0100h,
// and the message names that start address. An address just behind an instruction is reported the
// same way: nop at 0000h leaves PC at 0001h. In the last case mvi fills FFFEh and FFFFh, and FFFEh
// + 2 wraps to 0000h in 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcPositionTest,
    ::testing::Values(
        // jz L0100 (not taken); lxi h,0102h; pchl — into the middle of lxi h,01234h at 0100h.
        PcPositionCase{"IntoTheMiddleOfAnInstruction",
                       HexRecords(0x0000, {0xCA, 0x00, 0x01, 0x21, 0x02, 0x01, 0xE9}) +
                           HexRecords(0x0100, {0x21, 0x34, 0x12, 0x76}) + kEnd,
                       false, std::nullopt, 3, 0x0102,
                       "Na adresie 0100 znajduje się instrukcja: lxi h,01234h   ; 04660\r\n"
                       "PC wskazuje na jej środek [0102]",
                       "0100  213412 L0100: lxi h,01234h   ; 04660"},
        PcPositionCase{"EmptyCellBehindAOneByteInstruction", HexRecords(0x0000, {0x00}) + kEnd, false, std::nullopt,
                       1, 0x0001, "Na adresie 0000 znajduje się instrukcja: nop\r\nPC wskazuje na jej środek [0001]",
                       "0000  00     L0000: nop"},
        PcPositionCase{"Astray", HexRecords(0x0000, {0xC3, 0x00, 0x02}) + kEnd, false, std::nullopt, 1, 0x0200,
                       "Program totalnie trafił w krzaki.", std::nullopt},
        // Reached through the TRAP vector only, so 0000h stays empty; PC wraps from FFFFh.
        PcPositionCase{"WrapsBelowZero",
                       HexRecords(0x0024, {0xC3, 0xFE, 0xFF}) + HexRecords(0xFFFE, {0x3E, 0x07}) + kEnd, true,
                       0xFFFE, 1, 0x0000,
                       "Na adresie FFFE znajduje się instrukcja: mvi a,007h   ; 007\r\n"
                       "PC wskazuje na jej środek [0000]",
                       "FFFE  3E07   LFFFE: mvi a,007h   ; 007"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BreakpointTest, LostProgramRefusesStepButNotRunUntilReset) {
  Load(HexRecords(0x0000, {0xC3, 0x00, 0x02}) + kEnd);  // jmp L0200, where nothing is loaded
  emu.StepButtonClick();
  ASSERT_TRUE(emu.State.ProgramLost);
  host.ClearRecords();

  emu.StepButtonClick();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Program się zgubił, musisz go zresetować."});
  // PC has not moved, so the refused step executed nothing.
  EXPECT_EQ(emu.State.PC, 0x0200);
  EXPECT_EQ(emu.UiState, UiStopped);

  host.ClearRecords();
  emu.State.SP = 0x9000;  // room for the return address of the rst 7 below
  emu.RunButtonClick();
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_TRUE(host.Messages.empty());
  emu.GeneralTimerTimer();  // the empty ROM cell holds FFh: rst 7, and PC lands nowhere again
  // rst 7 calls 7 * 8 = 56 = 0038h. It pushes 0201h, the address after the one-byte instruction,
  // to 8FFEh and 8FFFh.
  EXPECT_EQ(emu.State.PC, 0x0038);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Program totalnie trafił w krzaki."});

  emu.ResetButtonClick();
  EXPECT_FALSE(emu.State.ProgramLost);
  host.ClearRecords();
  emu.StepButtonClick();
  // After the reset the step is accepted again: it runs the jump at 0000h and loses the program a
  // second time, with the message of a fresh loss instead of the refusal.
  EXPECT_EQ(emu.State.PC, 0x0200);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Program totalnie trafił w krzaki."});
}

}  // namespace
}  // namespace i8085::testing
