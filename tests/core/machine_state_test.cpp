#include <gtest/gtest.h>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

class ResetMachineTest : public EmulatorTest {
 protected:
  void FillValues(std::uint8_t value) {
    for (auto& cell : emu.Memory) cell.Value = value;
  }
};

TEST_F(ResetMachineTest, ClearsRegistersFlagsInterruptsAndTheRecords) {
  auto& s = emu.State;
  s.PC = 0x1234;
  s.SP = 0x4321;
  s.A = s.B = s.C = s.D = s.E = s.H = s.L = 0x55;
  s.SetFlags({true, true, true, true, true, true, true});
  s.ComposeFlags();
  s.ProgramLost = true;
  s.IntEnabled = true;
  s.RST55Masked = s.RST65Masked = s.RST75Masked = false;
  s.IntRequest.fill(true);
  s.SIDLine = s.SODLine = true;
  emu.LogPortOperation(0x20, false, 0x41);
  emu.CallQueueCount = 600;
  emu.CallQueueOverflowShown = true;
  emu.DataView.Lines = {"0100  3E"};
  emu.DataViewFilled = emu.StackViewFilled = true;
  emu.DataViewFirst = 0x0100;

  emu.ResetMachine();

  EXPECT_EQ(s.PC, 0);
  EXPECT_EQ(s.SP, 0);
  for (std::uint8_t r : {s.A, s.B, s.C, s.D, s.E, s.H, s.L}) EXPECT_EQ(r, 0);
  EXPECT_EQ(s.Flags(), FlagSet{});
  EXPECT_EQ(s.F, 0);
  EXPECT_FALSE(s.ProgramLost);
  EXPECT_FALSE(s.IntEnabled);
  EXPECT_TRUE(s.RST55Masked && s.RST65Masked && s.RST75Masked);
  for (bool r : s.IntRequest) EXPECT_FALSE(r);
  EXPECT_TRUE(s.SIDLine && s.SODLine);  // the serial lines keep their levels
  EXPECT_TRUE(emu.PortLog.Empty(0x20));
  EXPECT_EQ(emu.CallQueueCount, 0);
  EXPECT_FALSE(emu.CallQueueOverflowShown);
  EXPECT_TRUE(emu.DataView.Lines.empty());
  EXPECT_FALSE(emu.DataViewFilled);
  EXPECT_FALSE(emu.StackViewFilled);
  EXPECT_EQ(emu.DataViewFirst, 0x0100);  // where the window was is kept
}

TEST_F(ResetMachineTest, NotifiesEveryRegisterInOrderThenFlagsAndMakesEditsWritable) {
  emu.ResetMachine();
  EXPECT_EQ(host.EventsStartingWith("Reg "),
            (std::vector<std::string>{"Reg PC=0000", "Reg SP=0000", "Reg A=00", "Reg B=00", "Reg C=00",
                                      "Reg D=00", "Reg E=00", "Reg H=00", "Reg L=00"}));
  const auto& ev = host.Events;
  const auto flags = std::find(ev.begin(), ev.end(), "Flags=00");
  const auto lastReg = std::find(ev.begin(), ev.end(), "Reg L=00");
  ASSERT_NE(flags, ev.end());
  EXPECT_LT(lastReg, flags);
  EXPECT_EQ(host.EditsReadOnly, false);
  EXPECT_EQ(host.EventsStartingWith("Interrupts").size(), 1u);
}

TEST_F(ResetMachineTest, FillsRamRangesOnlyAndKeepsAnnotations) {
  FillValues(0xAA);
  emu.Project.RamCount = 1;
  emu.Project.RamRanges[0] = {0x8000, 0x80FF};
  auto& cell = emu.Memory[0x8000];
  cell.Kind = CellInstruction;
  emu.Texts.SetLabel(0x8000, "L8000");
  emu.Texts.SetInstruction(0x8000, 0x00, 0x00, 0x00);
  emu.Breakpoints.Set(0x8000);
  cell.Changed = true;

  emu.ResetMachine();

  int differing = 0;
  for (std::uint32_t a = 0x8000; a <= 0x80FF; ++a) differing += emu.Memory[a].Value != 0xAA;
  EXPECT_GT(differing, 200);  // 256 pseudo-random bytes, a few may equal AAh by chance
  EXPECT_EQ(emu.Memory[0x7FFF].Value, 0xAA);
  EXPECT_EQ(emu.Memory[0x8100].Value, 0xAA);
  EXPECT_EQ(cell.Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(0x8000), "L8000");
  EXPECT_EQ(emu.AsmText(0x8000), "nop");
  EXPECT_TRUE(emu.Breakpoints.Contains(0x8000));
  EXPECT_TRUE(cell.Changed);
}

TEST_F(ResetMachineTest, WithoutRamChangesNoValue) {
  FillValues(0x5A);
  emu.ResetMachine();
  for (const auto& cell : emu.Memory) ASSERT_EQ(cell.Value, 0x5A);
}

TEST_F(ResetMachineTest, RomOverlappingRamKeepsItsBytes) {
  FillValues(0x11);
  emu.Project.RamCount = 1;
  emu.Project.RamRanges[0] = {0x0000, 0xFFFF};
  emu.Project.RomCount = 1;
  emu.Project.RomRanges[0] = {0x0000, 0x00FF};
  emu.ResetMachine();
  for (std::uint32_t a = 0; a <= 0xFF; ++a) ASSERT_EQ(emu.Memory[a].Value, 0x11) << a;
  int differing = 0;
  for (std::uint32_t a = 0x100; a <= 0x1FF; ++a) differing += emu.Memory[a].Value != 0x11;
  EXPECT_GT(differing, 200);
}

TEST_F(ResetMachineTest, RangesEndingAtTheTopOrReversedCoverWhatTheySay) {
  FillValues(0x33);
  emu.Project.RamCount = 2;
  emu.Project.RamRanges[0] = {0xFF00, 0xFFFF};
  emu.Project.RamRanges[1] = {0x2000, 0x1000};  // To below From: nothing
  emu.ResetMachine();
  int differing = 0;
  for (std::uint32_t a = 0xFF00; a <= 0xFFFF; ++a) differing += emu.Memory[a].Value != 0x33;
  EXPECT_GT(differing, 200);
  EXPECT_EQ(emu.Memory[0x0000].Value, 0x33);  // no wrap past FFFFh
  EXPECT_EQ(emu.Memory[0x1000].Value, 0x33);
  EXPECT_EQ(emu.Memory[0x1800].Value, 0x33);
}

TEST_F(ResetMachineTest, TheSeedMakesTheFillRepeatable) {
  emu.Project.RamCount = 1;
  emu.Project.RamRanges[0] = {0x8000, 0x8FFF};
  emu.SetRandomSeed(99);
  emu.ResetMachine();
  std::vector<std::uint8_t> first;
  for (std::uint32_t a = 0x8000; a <= 0x8FFF; ++a) first.push_back(emu.Memory[a].Value);
  emu.SetRandomSeed(99);
  emu.ResetMachine();
  for (std::uint32_t a = 0x8000; a <= 0x8FFF; ++a) ASSERT_EQ(emu.Memory[a].Value, first[a - 0x8000]);
}

}  // namespace
}  // namespace i8085::testing
