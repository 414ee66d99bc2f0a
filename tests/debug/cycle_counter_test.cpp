// The T-state counter: what each kind of step adds, when it starts again from zero, and the
// status bar's text.
#include "debug/cycle_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "debug/debugger_fixture.h"

namespace i8085::testing {
namespace {

class CycleCounterTest : public DebuggerTest {};

// Each program runs at full speed to its HLT; the sums are worked out by hand from the datasheet.
TEST_F(CycleCounterTest, EachStepAddsWhatItDid) {
  struct Case {
    const char* name;
    std::vector<Block> code;
    std::function<void()> run;  // empty: run to the end at once
    std::uint64_t tStates, instructions;
  };
  const Case cases[] = {
      {"register, memory and stack instructions",
       {{0x0100, {0x31, 0x00, 0x20,    // lxi sp,2000h  10
                  0x3E, 0x05,          // mvi a,05h      7
                  0x47,                // mov b,a        4
                  0x32, 0x00, 0x10,    // sta 1000h     13
                  0xC5,                // push b        12
                  0xD1,                // pop d         10
                  0x76}}},             // hlt            5
       {}, 61, 7},
      {"conditional jumps, calls and returns, taken and not",
       {{0x0100, {0x31, 0x00, 0x20,    // lxi sp,2000h  10
                  0xAF,                // xra a: Z       4
                  0xC2, 0x00, 0x01,    // jnz 0100h      7
                  0xCA, 0x0A, 0x01,    // jz 010Ah      10
                  0xC4, 0x00, 0x02,    // cnz 0200h      9
                  0xCC, 0x00, 0x02,    // cz 0200h      18
                  0x76}},              // hlt            5
        {0x0200, {0xC0,                // rnz            6
                  0xC8}}},             // rz            12
       {}, 81, 9},
      // Taken and not-taken counts differ in number here, as in every delay loop.
      {"a delay loop, its jump taken twice and not taken once",
       {{0x0100, {0x31, 0x00, 0x20,    // lxi sp,2000h  10
                  0x06, 0x03,          // mvi b,03h      7
                  0x05,                // dcr b          4 (three times)
                  0xC2, 0x05, 0x01,    // jnz 0105h     10, 10, 7
                  0x76}}},             // hlt            5
       {}, 61, 9},
      {"rst, and rstv with V clear and set",
       {{0x0008, {0xC9}},              // ret           10 (twice)
        {0x0040, {0xC9}},
        {0x0100, {0x31, 0x00, 0x20,    // lxi sp,2000h  10
                  0xCF,                // rst 1         12
                  0xCB,                // rstv, V clear  6
                  0x3E, 0x7F,          // mvi a,7Fh      7
                  0xC6, 0x01,          // adi 01h: V     7
                  0xCB,                // rstv, V set   12
                  0x76}}},             // hlt            5
       {}, 79, 9},
      {"an interrupt entry is 12 T-states and no instruction",
       {{0x0024, {0xC9}},              // ret           10
        {0x0100, {0x31, 0x00, 0x20,    // lxi sp,2000h  10
                  0x00,                // nop            4
                  0x76}}},             // hlt            5
       [this] {
         run.RunSlice(2);
         emu.RaiseRequest(InterruptSource::TRAP);  // entered before the hlt
       },
       41, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& block : c.code) PlaceCode(block.address, block.bytes);
    Support(InterruptSource::RSTV);
    emu.ResetButtonClick();
    emu.State.PC = 0x0100;
    ASSERT_TRUE(run.StartFullSpeed());
    if (c.run) c.run();
    EXPECT_EQ(Drive(), RunStop::ErrorStop);
    EXPECT_EQ(host.Messages.back(), "Wykonanie instrukcji HLT");
    EXPECT_EQ(run.Cycles().TStates(), c.tStates);
    EXPECT_EQ(run.Cycles().Instructions(), c.instructions);
  }
}

// A breakpoint, a cell without memory and the data-area question stop before the fetch.
TEST_F(CycleCounterTest, StepsThatExecuteNothingCountNothing) {
  PlaceCode(0x0100, {0x00, 0x00});
  Poke(0x0200, {0x00});
  emu.Memory[0x0200].Kind = CellData;
  MapMemory(0x0300, 0x0300, MemNone);
  emu.Breakpoints.Set(0x0100);

  struct Case {
    std::uint16_t pc;
    const char* message;
  };
  for (const Case c : {Case{0x0100, "Punkt zatrzymania"}, Case{0x0200, "Coś chyba poszło nie tak."},
                       Case{0x0300, "Program się chyba zgubił."}}) {
    SCOPED_TRACE(c.message);
    if (c.pc == 0x0200) {
      host.ExpectYesNo("Próba wykonania programu z obszaru danych", "Czy wykonać deasemblację od tego miejsca?", false);
    }
    emu.State.PC = c.pc;
    run.Run();
    run.Tick();
    EXPECT_EQ(host.Messages.back(), c.message);
    EXPECT_EQ(emu.State.PC, c.pc);
    EXPECT_EQ(run.Cycles().TStates(), 0u);
    EXPECT_EQ(run.Cycles().Instructions(), 0u);
  }
}

TEST_F(CycleCounterTest, ResetStartsAgainAtOnceAndZeroStartsAgainWhenAsked) {
  PlaceCode(0x0100, {0x00, 0x00, 0x00, 0x3E, 0x01});  // nop x3; mvi a,01h
  emu.State.PC = 0x0100;
  run.Step();
  run.Step();
  EXPECT_EQ(run.Cycles().TStates(), 8u);
  EXPECT_EQ(run.Cycles().StatusText(), "Takty: 8  Instrukcje: 2  Czas: 2,6 µs");

  emu.ResetButtonClick();  // no step yet, and the counters already read zero
  EXPECT_EQ(run.Cycles().TStates(), 0u);
  EXPECT_EQ(run.Cycles().Instructions(), 0u);
  emu.State.PC = 0x0100;
  run.Step();
  EXPECT_EQ(run.Cycles().TStates(), 4u);

  run.Cycles().Zero();
  run.Step();
  run.Step();
  run.Step();
  EXPECT_EQ(run.Cycles().TStates(), 15u);
  EXPECT_EQ(run.Cycles().Instructions(), 3u);
}

// Step refused because the program is lost executes nothing, so the last step is not counted again.
TEST_F(CycleCounterTest, RefusedStepAddsNothing) {
  PlaceCode(0x0100, {0xC3, 0x00, 0x08});  // jmp 0800h, where nothing is listed
  emu.State.PC = 0x0100;
  run.Step();
  ASSERT_TRUE(emu.State.ProgramLost);
  EXPECT_EQ(run.Cycles().TStates(), 10u);
  run.Step();
  EXPECT_EQ(host.Messages.back(), "Program się zgubił, musisz go zresetować.");
  EXPECT_EQ(run.Cycles().TStates(), 10u);
  EXPECT_EQ(run.Cycles().Instructions(), 1u);
}

TEST(CycleStatusText, GroupsThousandsAndScalesTheTime) {
  struct Case {
    std::uint64_t tStates, instructions;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "Takty: 0  Instrukcje: 0  Czas: 0,0 µs"},
      {1234, 321, "Takty: 1 234  Instrukcje: 321  Czas: 401,7 µs"},
      {3071, 999, "Takty: 3 071  Instrukcje: 999  Czas: 999,7 µs"},
      {3072, 1000, "Takty: 3 072  Instrukcje: 1 000  Czas: 1,000 ms"},
      {3'071'998, 123'456, "Takty: 3 071 998  Instrukcje: 123 456  Czas: 999,999 ms"},
      // 999 999,67 µs: a millisecond text would round it up to "1 000,000 ms".
      {3'071'999, 1, "Takty: 3 071 999  Instrukcje: 1  Czas: 1,000000 s"},
      {3'072'000, 1'000'000, "Takty: 3 072 000  Instrukcje: 1 000 000  Czas: 1,000000 s"},
      {20'000'000'000, 5, "Takty: 20 000 000 000  Instrukcje: 5  Czas: 6 510,416667 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CycleStatusText(c.tStates, c.instructions), c.text);
  }
}

}  // namespace
}  // namespace i8085::testing
