/*
 * Runs the emulator fixture one step at a time and checks what the user would see: PC, the
 * selected listing line, the message boxes and the run state. Tests put code in memory, mark it so
 * that the listing knows it, set PC and then step, while host records events and messages in order
 * for exact comparison. The argument of StepInstruction decides whether a breakpoint at PC is
 * ignored. The parameterised cases at the end skip execution and call AfterStep directly with PC
 * already on a bad address.
 */
#include <gtest/gtest.h>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

class InstructionCycleTest : public EmulatorTest {
 protected:
  InstructionCycleTest() {
    MapMemory(0x0000, 0xFFFF, MemRam);
    emu.SetUiState(UiStepping);
  }
  // NOPs listed at the addresses.
  void Nops(std::initializer_list<std::uint16_t> addresses) {
    for (auto a : addresses) {
      Poke(a, {0x00});
      MarkInstruction(a);
    }
  }
};

TEST_F(InstructionCycleTest, ANopAdvancesPcAndSelectsItsLine) {
  Nops({0x0100, 0x0101});
  emu.State.PC = 0x0100;
  // Setup leaves events of its own, and the exact comparison below must see just those of the
  // step.
  host.ClearRecords();
  emu.StepInstruction(false);
  EXPECT_EQ(emu.State.PC, 0x0101);
  EXPECT_EQ(emu.Listing.Selected, 1);
  EXPECT_EQ(host.Events, (std::vector<std::string>{"Select Listing -1", "Reg PC=0101", "Select Listing 1"}));
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(InstructionCycleTest, PcWrapsFromTheTopOfMemory) {
  // FFFF + 1 wraps to 0000 in 16 bits. The NOP there gives PC an instruction to land on, so no
  // message appears.
  Nops({0xFFFF, 0x0000});
  emu.State.PC = 0xFFFF;
  emu.StepInstruction(false);
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(InstructionCycleTest, RefusesToRunWhereThereIsNoMemory) {
  Nops({0x0200, 0x0201});
  // The cell stays marked as an instruction, so the refusal comes from the missing memory alone.
  emu.Memory[0x0200].MemKind = MemNone;
  emu.State.PC = 0x0200;
  emu.Running = true;
  emu.StepInstruction(true);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Program się chyba zgubił."});
  EXPECT_EQ(emu.State.PC, 0x0200);
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(InstructionCycleTest, DataCellAnsweredNoStopsWithoutExecuting) {
  Poke(0x0300, {0x00});
  emu.Memory[0x0300].Kind = CellData;
  RebuildListing();
  emu.State.PC = 0x0300;
  emu.Running = true;
  // The answer has to be queued before the step, which asks the question while it runs.
  host.ExpectYesNo("Próba wykonania programu z obszaru danych", "Czy wykonać deasemblację od tego miejsca?",
                   false);
  emu.StepInstruction(false);
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Coś chyba poszło nie tak."});
  EXPECT_EQ(emu.State.PC, 0x0300);
  EXPECT_EQ(emu.UiState, UiStopped);
  // Free running was stopped before the question was asked.
  const auto& ev = host.Events;
  EXPECT_LT(std::find(ev.begin(), ev.end(), "Timer off"),
            std::find_if(ev.begin(), ev.end(), [](const std::string& e) { return e.starts_with("YesNo"); }));
}

TEST_F(InstructionCycleTest, BreakpointStopsUnlessIgnoredAndTouchesNoFlag) {
  Nops({0x0400, 0x0401});
  emu.Breakpoints.Set(0x0400);
  emu.State.PC = 0x0400;
  host.FlagBoxes.CY = true;  // the user ticked CY: the machine has it at once
  emu.FlagCheckBoxClick(host.FlagBoxes);

  emu.StepInstruction(false);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Punkt zatrzymania"});
  EXPECT_EQ(emu.State.PC, 0x0400);
  EXPECT_TRUE(emu.State.CarryFlag);  // and the stopped step changes no flag
  EXPECT_EQ(emu.State.F, 0x01);

  host.ClearRecords();
  // The breakpoint is still set; passing true lets the same instruction run this time.
  emu.StepInstruction(true);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.State.PC, 0x0401);
  EXPECT_TRUE(emu.State.CarryFlag);
}

TEST_F(InstructionCycleTest, FlagEditsTakeEffectForTheExecutedInstruction) {
  Nops({0x0500, 0x0501});
  emu.State.PC = 0x0500;
  host.FlagBoxes = {.S = true, .UI = true, .V = true};
  emu.FlagCheckBoxClick(host.FlagBoxes);
  emu.StepInstruction(false);
  EXPECT_TRUE(emu.State.SignumFlag);
  EXPECT_TRUE(emu.State.UIFlag);
  EXPECT_TRUE(emu.State.OverflowFlag);
  // S, UI and V are 80h + 20h + 02h = A2h, and the NOP leaves them as they were.
  EXPECT_EQ(emu.State.F, 0xA2);
}

struct PcCheckCase {
  const char* name;
  std::uint16_t pc;
  std::uint16_t instructionAt;  // a three-byte instruction (lxi h) here; none when equal to pc
  std::string message;
  bool lost;
};

class PcCheckTest : public InstructionCycleTest, public ::testing::WithParamInterface<PcCheckCase> {};

TEST_P(PcCheckTest, ExplainsWherePcWent) {
  const auto& c = GetParam();
  if (c.instructionAt != c.pc) {
    // The operand is stored low byte first, so 34h 12h reads as 1234h, which the listing also
    // shows in decimal as 04660.
    Poke(c.instructionAt, {0x21, 0x34, 0x12});
    MarkInstruction(c.instructionAt);
  }
  emu.State.PC = c.pc;
  emu.AfterStep();
  EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
  EXPECT_EQ(emu.State.ProgramLost, c.lost);
  EXPECT_EQ(emu.UiState, UiStopped);
  if (c.lost) {
    EXPECT_EQ(emu.Listing.Selected, -1);
  } else {
    // An assertion that ends the test, because a selection of -1 cast to size_t would index far
    // outside Lines.
    ASSERT_GE(emu.Listing.Selected, 0);
    EXPECT_TRUE(emu.Listing.Lines[static_cast<std::size_t>(emu.Listing.Selected)].starts_with(
        HexWordText(c.instructionAt)));
  }
}

// In WrapsBelowZero the instruction fills FFFF, 0000 and 0001, so PC = 0001 is its third byte and
// the search backwards has to cross address zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcCheckTest,
    ::testing::Values(
        PcCheckCase{"InTheMiddle", 0x0102, 0x0100,
                    "Na adresie 0100 znajduje się instrukcja: lxi h,01234h   ; 04660\r\nPC wskazuje na jej środek [0102]", false},
        PcCheckCase{"OnTheFirstOperand", 0x0101, 0x0100,
                    "Na adresie 0100 znajduje się instrukcja: lxi h,01234h   ; 04660\r\nPC wskazuje na jej środek [0101]", false},
        PcCheckCase{"Astray", 0x0500, 0x0500, "Program totalnie trafił w krzaki.", true},
        PcCheckCase{"WrapsBelowZero", 0x0001, 0xFFFF,
                    "Na adresie FFFF znajduje się instrukcja: lxi h,01234h   ; 04660\r\nPC wskazuje na jej środek [0001]", false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace i8085::testing
