// Full speed changes nothing but the speed: the same programs run in slices of any size and one
// timer tick at a time end in the same whole state, with the same port answers given and the same
// interrupt requests raised between the same steps. And stepping back N steps ends in the whole state
// of the same run made N steps shorter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "debug/run_controller.h"
#include "debug/step_history.h"
#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

struct Block {
  std::uint16_t address;
  std::vector<std::uint8_t> bytes;
};

struct Scenario {
  const char* name;
  std::vector<Block> code;
  std::vector<InterruptSource> sources;  // supported by the project
  std::vector<std::string> inputs;       // answers to the IN dialog of port 00h, in order
  std::vector<std::pair<std::uint64_t, InterruptSource>> raises;  // raised just before step N
  std::uint64_t steps;                   // at most this many steps
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// The standard ranges: ROM 0000h..0FFFh, RAM 1000h..FFFFh, ports 00h..0Fh in, 10h..1Fh out.
struct Machine {
  ScriptedHost host;
  Emulator emu{host};
  RunController run{emu};

  Machine(const Scenario& s, const std::string& hexFile, bool showsDisplay = true) : host(showsDisplay) {
    host.Attach(emu);
    emu.SetRandomSeed(2024);
    SetStandardRanges(emu.Project);
    for (InterruptSource source : s.sources) emu.Project.IntAvailable[static_cast<std::size_t>(source)] = true;
    emu.Project.HexFileName = hexFile;
    emu.OpenHexButtonClick();
    for (const auto& answer : s.inputs) host.ExpectInput("Wczytanie danych z portu: 00h", "Wartość", "", answer);
  }

  void RaiseDue(const Scenario& s, std::uint64_t nextStep) {
    for (const auto& [step, source] : s.raises) {
      if (step == nextStep) emu.RaiseRequest(source);
    }
  }

  // Run, then one tick at a time, as the window's 100 ms timer does.
  void RunByTimer(const Scenario& s) {
    run.Run();
    for (std::uint64_t steps = 0; emu.Running && steps < s.steps; ++steps) {
      RaiseDue(s, steps + 1);
      run.Tick();
    }
  }

  // Full speed in slices of at most `slice` steps, cut where a request is to be raised; at most
  // maxSteps steps. Returns the steps made.
  std::uint64_t RunAtFullSpeed(const Scenario& s, std::uint64_t slice, std::uint64_t maxSteps) {
    EXPECT_TRUE(run.StartFullSpeed());
    std::uint64_t steps = 0;
    while (steps < maxSteps) {
      RaiseDue(s, steps + 1);
      std::uint64_t n = std::min(slice, maxSteps - steps);
      for (const auto& raise : s.raises) {
        if (raise.first > steps + 1) n = std::min(n, raise.first - steps - 1);
      }
      const SliceResult result = run.RunSlice(n);
      steps += result.Steps;
      if (result.Stop != RunStop::Running) break;
    }
    return steps;
  }
};

// Everything a user can see or the program can read, and the counters. The messages shown and the
// run's state only when `asRun`: a run stepped back has shown what the shorter one has not.
void ExpectSameWholeState(const Machine& timer, const Machine& fast, bool asRun = true) {
  auto registers = [](const Emulator& e) {
    const auto& s = e.State;
    return std::make_tuple(s.PC, s.SP, s.A, s.B, s.C, s.D, s.E, s.H, s.L, s.F, s.Flags());
  };
  auto interrupts = [](const Emulator& e) {
    const auto& s = e.State;
    return std::make_tuple(s.IntEnabled, s.RST55Masked, s.RST65Masked, s.RST75Masked, s.IntRequest, s.SIDLine,
                           s.SODLine, s.ProgramLost);
  };
  auto callQueue = [](const Emulator& e) {
    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::int32_t>> entries;
    for (int i = 0; i < std::min<int>(e.CallQueueCount, CallQueueCapacity); ++i) {
      const auto& entry = e.CallQueue[static_cast<std::size_t>(i)];
      entries.emplace_back(entry.FromAddress, entry.TargetAddress, entry.CallKind);
    }
    return std::make_tuple(e.CallQueueCount, e.CallQueueOverflowShown, entries);
  };
  auto views = [](const Emulator& e) {
    return std::tie(e.Listing.Selected, e.DataView.Lines, e.DataView.Selected, e.StackView.Lines,
                    e.StackView.Selected);
  };
  auto changed = [](const Emulator& e) {
    std::vector<std::size_t> marked;
    for (std::size_t a = 0; a < kMemorySize; ++a) {
      if (e.Memory[a].Changed) marked.push_back(a);
    }
    return marked;
  };
  auto counts = [](const Machine& m) {
    return std::make_tuple(m.run.Cycles().TStates(), m.run.Cycles().Instructions());
  };
  const Emulator& a = timer.emu;
  const Emulator& b = fast.emu;
  EXPECT_EQ(registers(a), registers(b));
  EXPECT_EQ(interrupts(a), interrupts(b));
  for (std::size_t address = 0; address < kMemorySize; ++address) {
    if (a.Memory[address].Value != b.Memory[address].Value) {
      ADD_FAILURE() << "memory differs first at " << HexWordText(static_cast<std::uint16_t>(address));
      break;
    }
  }
  EXPECT_EQ(callQueue(a), callQueue(b));
  EXPECT_TRUE(a.PortLog == b.PortLog);
  EXPECT_TRUE(a.Listing.Lines == b.Listing.Lines);
  EXPECT_EQ(changed(a), changed(b));
  EXPECT_EQ(views(a), views(b));
  EXPECT_EQ(counts(timer), counts(fast));
  if (!asRun) return;
  EXPECT_EQ(std::tie(a.Running, a.UiState), std::tie(b.Running, b.UiState));
  EXPECT_EQ(timer.host.Messages, fast.host.Messages);
}

const Scenario kScenarios[] = {
    {"ports, memory, stack and nested calls",
     {{0x0000, {0xC3, 0x40, 0x00}},                 // jmp 0040h
      {0x0008, {0x3C, 0xC9}},                       // rst 1: inr a; ret
      {0x0040, {0x31, 0x00, 0x00,                   // lxi sp,0000h
                0x0E, 0x05,                         // mvi c,05h
                0xDB, 0x00,                         // 0045 loop: in 00h
                0xCD, 0x00, 0x01,                   // call 0100h
                0xD3, 0x10,                         // out 10h
                0x0D,                               // dcr c
                0xC2, 0x45, 0x00,                   // jnz loop
                0x2A, 0x00, 0x80,                   // lhld 8000h
                0x76}},                             // hlt
      {0x0100, {0x21, 0x00, 0x80,                   // lxi h,8000h
                0x86,                               // add m
                0x77,                               // mov m,a
                0x23,                               // inx h
                0x71,                               // mov m,c
                0xC5,                               // push b
                0xFE, 0x80,                         // cpi 80h
                0xD4, 0x00, 0x02,                   // cnc 0200h
                0xC1,                               // pop b
                0xC9}},                             // ret
      {0x0200, {0x32, 0x10, 0x80,                   // sta 8010h
                0xCF,                               // rst 1
                0xE3,                               // xthl
                0xE3,                               // xthl
                0xC9}}},                            // ret
     {InterruptSource::RST1},                       // so that its vector is traced as code
     {"12", "200", "7Fh", "", "99"},
     {},
     10000},
    {"interrupts raised between slices",
     {{0x0000, {0xC3, 0x40, 0x00}},                 // jmp 0040h
      {0x0008, {0x14, 0xFB, 0xC9}},                 // RST1: inr d; ei; ret
      {0x0024, {0x1C, 0xC9}},                       // TRAP: inr e; ret
      {0x002C, {0x24, 0xFB, 0xC9}},                 // RST5.5: inr h; ei; ret
      {0x003C, {0x2C, 0xFB, 0xC9}},                 // RST7.5: inr l; ei; ret
      {0x0040, {0x31, 0x00, 0x00,                   // lxi sp,0000h
                0x3E, 0x08,                         // mvi a,08h
                0x30,                               // sim: unmask all
                0xFB,                               // ei
                0x04,                               // 0046 loop: inr b
                0x78,                               // mov a,b
                0x32, 0x00, 0x80,                   // sta 8000h
                0x20,                               // rim
                0x32, 0x01, 0x80,                   // sta 8001h
                0xC3, 0x46, 0x00}}},                // jmp loop
     {InterruptSource::TRAP, InterruptSource::RST1, InterruptSource::RST5_5, InterruptSource::RST7_5},
     {},
     {{3, InterruptSource::RST7_5}, {10, InterruptSource::TRAP}, {11, InterruptSource::RST5_5},
      {12, InterruptSource::RST1}, {13, InterruptSource::RST7_5}, {40, InterruptSource::RST1},
      {41, InterruptSource::TRAP}, {77, InterruptSource::RST5_5}},
     300},
    {"calls deeper than the call queue holds",
     {{0x0000, {0x31, 0x00, 0x00,                   // lxi sp,0000h
                0x01, 0x58, 0x02,                   // lxi b,600
                0xCD, 0x00, 0x01,                   // call 0100h
                0x76}},                             // hlt
      {0x0100, {0x0B,                               // dcx b
                0x78,                               // mov a,b
                0xB1,                               // ora c
                0xC4, 0x00, 0x01,                   // cnz 0100h
                0xC9}}},                            // ret
     {},
     {},
     {},
     100000},
    {"arithmetic and a store refused at the ROM's edge",
     {{0x0000, {0x31, 0x00, 0x00,                   // lxi sp,0000h
                0x3E, 0x99,                         // mvi a,99h
                0xC6, 0x27,                         // adi 27h
                0x27,                               // daa
                0x07,                               // rlc
                0xDE, 0x13,                         // sbi 13h
                0xF5,                               // push psw
                0xC1,                               // pop b
                0x2F,                               // cma
                0x3C,                               // inr a
                0x21, 0x34, 0x12,                   // lxi h,1234h
                0x22, 0xFF, 0x0F,                   // shld 0FFFh: L refused by the ROM, H stored
                0x76}}},                            // hlt
     {},
     {},
     {},
     1000},
    {"a store into cells still marked, the marks then cleared",
     {{0x0000, {0x31, 0x00, 0x00,                   // lxi sp,0000h
                0xC5,                               // push b: marks FFFFh and FFFEh
                0xC1,                               // pop b
                0xC5,                               // push b: into the marked cells; the data window,
                0x32, 0x00, 0x80,                   // sta 8000h   followed here, clears the marks
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // nop x6: stepping back 9 ends before the push
                0x76}}},                            // hlt
     {},
     {},
     {},
     1000},
    {"an interrupt entered deeper in the stack than the one before",
     {{0x0000, {0xC3, 0x40, 0x00}},                 // jmp 0040h
      {0x003C, {0x2C, 0xFB, 0xC9}},                 // RST7.5: inr l; ei; ret
      {0x0040, {0x31, 0x00, 0x00,                   // lxi sp,0000h
                0x3E, 0x08,                         // mvi a,08h
                0x30,                               // sim: unmask all
                0xFB,                               // ei
                0xCD, 0x00, 0x01,                   // 0046 loop: call 0100h
                0xC3, 0x46, 0x00}},                 // jmp loop
      {0x0100, {0xC5, 0xD5, 0xE5,                   // push b; push d; push h
                0x04,                               // inr b
                0xE1, 0xD1, 0xC1,                   // pop h; pop d; pop b
                0xC9}}},                            // ret
     {InterruptSource::RST7_5},
     {},
     // The first entry highlights FFFCh; the second, made after three pushes, moves the highlight
     // from there to FFF6h, off the line of SP both before it (FFF8h) and after it.
     {{6, InterruptSource::RST7_5}, {13, InterruptSource::RST7_5}},
     13},
};

class RunEquivalenceTest : public ::testing::TestWithParam<Scenario> {
 protected:
  TempDir dir;
};

TEST_P(RunEquivalenceTest, FullSpeedInAnySlicesEndsWhereTheTimerEnds) {
  const Scenario& s = GetParam();
  std::string hex;
  for (const auto& block : s.code) hex += HexRecords(block.address, block.bytes);
  const std::string hexFile = dir.Path("program.hex");
  WriteFileBytes(hexFile, hex + ":00000001FF\r\n");

  Machine timer(s, hexFile);
  timer.RunByTimer(s);
  ASSERT_TRUE(timer.host.AllAnswered());
  ASSERT_GT(timer.run.Cycles().Instructions(), 10u);

  for (const std::uint64_t slice : {1u, 2u, 7u, 64u, 1000000u}) {
    SCOPED_TRACE(slice);
    Machine fast(s, hexFile);
    fast.RunAtFullSpeed(s, slice, s.steps);
    EXPECT_TRUE(fast.host.AllAnswered());
    ExpectSameWholeState(timer, fast);
  }
}

TEST_P(RunEquivalenceTest, SteppingBackEndsWhereTheShorterRunEnds) {
  const Scenario& s = GetParam();
  std::string hex;
  for (const auto& block : s.code) hex += HexRecords(block.address, block.bytes);
  const std::string hexFile = dir.Path("program.hex");
  WriteFileBytes(hexFile, hex + ":00000001FF\r\n");

  // Without a display (the runner) a full-speed run does not follow the memory windows, so the
  // stack window's highlight is left off SP's line until a step that reports it moves it.
  for (const bool showsDisplay : {true, false}) {
    SCOPED_TRACE(showsDisplay ? "with a display" : "without a display");
    Machine full(s, hexFile, showsDisplay);
    StepHistory history(full.emu);
    const std::uint64_t made = full.RunAtFullSpeed(s, 64, s.steps);
    ASSERT_GT(made, 10u);
    std::uint64_t back = 0;
    for (const std::uint64_t total : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{9}, made / 2, made}) {
      if (total < back) continue;
      SCOPED_TRACE(total);
      for (; back < total; ++back) ASSERT_TRUE(history.StepBack());
      Machine shorter(s, hexFile, showsDisplay);
      if (made > total) shorter.RunAtFullSpeed(s, 64, made - total);
      shorter.host.DropUnasked();
      ExpectSameWholeState(full, shorter, false);
    }
    EXPECT_FALSE(history.StepBack());  // back at the load: nothing before it
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, RunEquivalenceTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace i8085::testing
