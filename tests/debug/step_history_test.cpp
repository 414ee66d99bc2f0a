// Stepping back: the history's bounds, what ends it, and the bus cycles read back from it.
#include <gtest/gtest.h>

#include "debug/debugger_fixture.h"
#include "debug/memory_edit.h"
#include "debug/step_cycles.h"
#include "debug/step_history.h"

namespace i8085::testing {
namespace {

class StepHistoryTest : public DebuggerTest {
 protected:
  void Steps(int n) {
    for (int i = 0; i < n; ++i) run.Step();
  }
};

TEST_F(StepHistoryTest, KeepsTheLastStepsWithinItsBoundsAndSaysWhenOlderOnesWereDropped) {
  PlaceCode(0x0000, {0x3C, 0xC3, 0x00, 0x00});  // inr a; jmp 0000h
  for (const auto& [maxSteps, maxBytes] : {std::pair<std::size_t, std::size_t>{5, 1 << 20}, {1000, 5 * StepJournal::kStepBytes}}) {
    SCOPED_TRACE(maxSteps);
    emu.ResetButtonClick();
    StepHistory history(emu, maxSteps, maxBytes);
    EXPECT_EQ(history.StepBackCommand(), StepHistory::kNothingToUndo);
    Steps(20);  // A is 10
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(history.StepBack());
    EXPECT_EQ(emu.State.A, 8);  // 15 steps
    EXPECT_EQ(emu.State.PC, 0x0001);
    EXPECT_EQ(run.Cycles().TStates(), 8u * 4 + 7u * 10);
    EXPECT_FALSE(history.StepBack());
    EXPECT_EQ(history.StepBackCommand(),
              "Brak wcześniejszych kroków (starsze kroki usunięto z historii: pamięta ona 1 000 000 ostatnich kroków)");
  }
}

TEST_F(StepHistoryTest, ResetLoadAndEditsByHandEndTheHistory) {
  PlaceCode(0x0000, {0x3C, 0x32, 0x00, 0x20, 0xC3, 0x00, 0x00});  // inr a; sta 2000h; jmp 0000h
  StepHistory history(emu);
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"register", [&] { emu.AEditEditingDone("7"); }},
      {"flag", [&] { emu.FlagCheckBoxClick(FlagSet{.Z = true}); }},
      {"memory", [&] { MemoryEditor(emu).WriteByte(0x2001, 0x55); }},
      {"reset", [&] { emu.ResetButtonClick(); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    Steps(3);
    edit();
    EXPECT_FALSE(history.StepBack());
    Steps(2);
    EXPECT_TRUE(history.StepBack());
    EXPECT_TRUE(history.StepBack());
    EXPECT_FALSE(history.StepBack());
  }
  // A counter zeroed between two steps is undone with the step before it.
  Steps(2);
  run.Cycles().Zero();
  Steps(1);
  ASSERT_TRUE(history.StepBack());
  EXPECT_EQ(run.Cycles().TStates(), 0u);
  ASSERT_TRUE(history.StepBack());
  EXPECT_EQ(run.Cycles().TStates(), 4u);
}

// Marks cleared between two steps, after stepping back, are marked again when their step is undone,
// though the step taken back last had marked every cell it left marked.
TEST_F(StepHistoryTest, MarksClearedAfterSteppingBackComeBackWithTheStepBeforeThem) {
  PlaceCode(0x0000, {0x31, 0x00, 0x21,    // lxi sp,2100h
                     0xC5,                // push b: marks 20FFh and 20FEh
                     0xC5,                // push b: marks 20FDh and 20FCh
                     0x00,                // nop; the data window then follows sta and clears the marks
                     0x32, 0x00, 0x20});  // sta 2000h: marks 2000h, cleared at once
  StepHistory history(emu);
  Steps(5);
  ASSERT_TRUE(history.StepBack());
  ASSERT_TRUE(history.StepBack());
  ASSERT_TRUE(emu.Memory[0x20FC].Changed);
  emu.ShowDataAt(0x2080);  // as Pokaż pamięć does
  ASSERT_FALSE(emu.Memory[0x20FC].Changed);
  ASSERT_TRUE(history.StepBack());  // the second push: the first one's marks are back
  EXPECT_TRUE(emu.Memory[0x20FF].Changed);
  EXPECT_TRUE(emu.Memory[0x20FE].Changed);
  EXPECT_FALSE(emu.Memory[0x20FD].Changed);
  EXPECT_EQ(emu.GetMachine().ChangedCells(), (std::vector<std::uint16_t>{0x20FF, 0x20FE}));
}

TEST_F(StepHistoryTest, TheLastStepsCyclesShowTheBusAsItWasAndAListingLineAsItWouldBe) {
  PlaceCode(0x0000, {0x31, 0x00, 0x30,   // lxi sp,3000h
                     0xE3,               // xthl
                     0x32, 0x50, 0x20});  // sta 2050h
  Poke(0x3000, {0x11, 0x22});
  emu.State.H = 0xAB;
  emu.State.L = 0xCD;
  StepHistory history(emu);
  EXPECT_FALSE(LastStepCycles(emu.GetMachine(), emu.Texts).has_value());
  Steps(2);
  const auto xthl = LastStepCycles(emu.GetMachine(), emu.Texts);
  ASSERT_TRUE(xthl.has_value());
  EXPECT_EQ(xthl->Address, 0x0003);
  EXPECT_EQ(xthl->Name, "xthl");
  // The stack's bytes as they were read, though the step has replaced them.
  const std::vector<BusCycle> expected = {{BusCycleKind::OpcodeFetch, 4, 0x0003, 0xE3, true, true},
                                          {BusCycleKind::MemoryRead, 3, 0x3000, 0x11, true, true},
                                          {BusCycleKind::MemoryRead, 3, 0x3001, 0x22, true, true},
                                          {BusCycleKind::MemoryWrite, 3, 0x3001, 0xAB, true, true},
                                          {BusCycleKind::MemoryWrite, 3, 0x3000, 0xCD, true, true}};
  EXPECT_EQ(std::vector<BusCycle>(xthl->Cycles.begin(), xthl->Cycles.end()), expected);
  // The next line's STA, with the A it would store.
  emu.State.A = 0x3C;
  const auto sta = InstructionCycles(emu.GetMachine(), emu.Texts, 0x0004);
  ASSERT_TRUE(sta.has_value());
  EXPECT_EQ(sta->Cycles.Count, 4);
  EXPECT_EQ(sta->Cycles.Items[3], (BusCycle{BusCycleKind::MemoryWrite, 3, 0x2050, 0x3C, true, true}));
  EXPECT_EQ(sta->Cycles.TStates(), 13u);
}

}  // namespace
}  // namespace i8085::testing
