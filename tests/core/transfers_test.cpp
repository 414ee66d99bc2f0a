// What the window is told when moves, loads, stores, stack instructions, jumps, calls, returns
// and restarts run in the emulator, the call queue they keep, and the messages of refused accesses.
// Their registers, flags, memory and T-states are checked over a flat bus in
// transfer_table_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

// Says that the number of calls has exceeded the capacity of the queue. The tests compare the
// exact text.
constexpr const char* kQueueFull = "Liczba wywołań przekroczyła założoną pojemność kolejki.";

// Every table row below carries a name; failures show it instead of the row's bytes.
template <typename Row>
  requires requires(const Row& row) { row.name; }
// The enclosing namespace is itself called testing, so GoogleTest's own names need the leading ::
// throughout this file; a bare testing:: would be looked up in i8085::testing.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// Puts a whole queue entry into one comparable text: a call at 0100h to 0200h of kind 0 reads
// "0100->0200 kind 0".
std::string EntryText(const CallQueueEntryRecT& e) {
  return HexWordText(e.FromAddress) + "->" + HexWordText(e.TargetAddress) + " kind " + std::to_string(e.CallKind);
}

// All memory is RAM unless a test maps it otherwise; the machine is stepping.
class TransfersTest : public EmulatorTest {
 protected:
  // Runs before each test body, so a test that calls MapMemory again carves its ROM or empty range
  // out of this RAM. The stepping state matters as well: several tests check whether a step leaves
  // it or turns it into UiStopped.
  TransfersTest() {
    MapMemory(0x0000, 0xFFFF, MemRam);
    emu.SetUiState(UiStepping);
  }

  // A register file in which every register differs, and a byte behind every pointer it holds.
  void LoadRegisters() {
    // Registers are set directly in the machine, while the flags go through the check boxes below.
    // PC and the call queue are left alone, so Program has to follow before a step.
    auto& s = emu.State;
    s.A = 0x11;
    s.B = 0x22;
    s.C = 0x33;
    s.D = 0x44;
    s.E = 0x55;
    s.H = 0x20;
    s.L = 0x00;
    s.SP = 0x3000;
    Poke(0x2000, {0x5A, 0xA5});  // at HL
    Poke(0x2233, {0x88});        // at BC
    Poke(0x4455, {0x66, 0x77});  // at DE
    Poke(0x1234, {0x99, 0xAB});
    Poke(0xFFFF, {0xCD});
    Poke(0x0000, {0xEF});
    Poke(0x3000, {0x78, 0x56});  // at SP
    host.FlagBoxes = {.Z = true, .CY = true};  // F = 41h
    // Hands the ticked boxes to the machine, so that the window and the processor start from the
    // same flags.
    emu.FlagCheckBoxClick(host.FlagBoxes);
  }

  // One listed instruction at the address, with a listed nop right after it so that a step falling
  // through lands on a line.
  void Place(std::uint16_t at, const std::vector<std::uint8_t>& bytes) {
    // A 16-bit copy, so bytes placed at the top of memory continue at 0000h.
    std::uint16_t a = at;
    for (auto b : bytes) emu.Memory[a++].Value = b;
    MarkInstruction(at);
    // This nop overwrites whatever stood right behind the instruction. When two placed
    // instructions lie next to each other, place the lower one first, or its nop replaces the
    // other's opcode.
    Poke(a, {0x00});
    MarkInstruction(a);
  }

  // Sets PC as well, so Step can follow at once. It touches no register but PC, which lets tests
  // prepare the others before or after it.
  void Program(const std::vector<std::uint8_t>& bytes) {
    Place(0x0100, bytes);
    emu.State.PC = 0x0100;
  }

  // One step; returns what the instruction itself notified, between the cycle's clearing of the
  // listing selection and AfterStep. The step must end with AfterStep selecting PC's line.
  std::vector<std::string> Step() {
    // Drops what the preparation notified, so the events below come from this step alone.
    host.ClearRecords();
    emu.StepInstruction(true);
    const auto& events = host.Events;
    // Searches from the end for the last PC notification, which marks where AfterStep's own events
    // begin.
    const auto pc = std::find_if(events.rbegin(), events.rend(),
                                 [](const std::string& e) { return e.starts_with("Reg PC="); });
    // A completed step opens with the cleared selection and reports PC. Anything else is recorded
    // as a failure, and the raw events are returned so the caller's comparison shows them too.
    if (events.empty() || events.front() != "Select Listing -1" || pc == events.rend()) {
      ADD_FAILURE() << "not a completed step: " << ::testing::PrintToString(events);
      return events;
    }
    // The base of a reverse iterator points one element past the one found, so prev is needed to
    // land on the PC event itself.
    const auto afterStep = std::prev(pc.base());
    const std::vector<std::string> tail(afterStep, events.end());
    EXPECT_EQ(tail.size(), 2u) << ::testing::PrintToString(events);
    // A selection of -1 means that PC stands on no listed instruction. Tests must therefore place
    // an instruction at every address a step can land on.
    EXPECT_TRUE(tail.size() == 2 && tail[1].starts_with("Select Listing ") && tail[1] != "Select Listing -1")
        << "PC has no listing line: " << ::testing::PrintToString(events);
    // Cuts off the first event and the two-event tail. For lxi b the list is the cleared
    // selection, Reg B=12, Reg C=34, the PC event and the new selection; only the two B and C
    // events are returned.
    return {events.begin() + 1, afterStep};
  }

  // Reads the memory cell directly, without a bus access that could be refused.
  std::uint8_t At(std::uint16_t address) const { return emu.Memory[address].Value; }
};

// ---------------------------------------------------------------- moves between registers

// The register field of mov and mvi encodes B C D E H L M A; code 6 (M) is not a register.
constexpr Reg kRegField[8] = {Reg::B, Reg::C, Reg::D, Reg::E, Reg::H, Reg::L, Reg::PC, Reg::A};
// Leaves out code 6, so the Reg::PC that fills that slot of kRegField is never used as a register,
// and the opcode 76h, which is hlt, is never built.
constexpr int kRegCodes[7] = {0, 1, 2, 3, 4, 5, 7};

// Every pair must give exactly one event, or none when source and target are the same register.
TEST_F(TransfersTest, MovRegisterToRegisterNotifiesOnlyTheTarget) {
  for (int d : kRegCodes) {
    for (int s : kRegCodes) {
      const Reg dst = kRegField[d];
      const Reg src = kRegField[s];
      SCOPED_TRACE(std::string("mov ") + RegName(dst) + "," + RegName(src));
      // Reloaded for each pair, because the previous step has overwritten its target.
      LoadRegisters();
      // Taken before the step, since the expected text needs the source's value from then. Program
      // changes only memory and PC, so the copy stays valid.
      const ProcessorStateRecT before = emu.State;
      Program({static_cast<std::uint8_t>(0x40 | d << 3 | s)});
      const auto events = Step();
      if (dst == src) {
        EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);  // mov a,a and the like are silent
      } else {
        // For mov b,c the one event is Reg B=33, the value LoadRegisters gave C.
        EXPECT_EQ(events, std::vector<std::string>{std::string("Reg ") + RegName(dst) + "=" +
                                                   HexByteText(static_cast<std::uint8_t>(before.Get(src)))});
      }
    }
  }
}

TEST_F(TransfersTest, MviAndMovFromMemoryNotifyTheLoadedRegister) {
  for (int r : kRegCodes) {
    const Reg reg = kRegField[r];
    SCOPED_TRACE(RegName(reg));
    LoadRegisters();
    Program({static_cast<std::uint8_t>(0x06 | r << 3), 0xC4});  // mvi r,C4h
    EXPECT_EQ(Step(), std::vector<std::string>{std::string("Reg ") + RegName(reg) + "=C4"});

    // The mvi above may have changed HL: with r = 4 it sets H = C4h, and HL would point at C400h.
    // Reloading brings it back to 2000h.
    LoadRegisters();
    Program({static_cast<std::uint8_t>(0x46 | r << 3)});  // mov r,m with HL = 2000h holding 5Ah
    EXPECT_EQ(Step(), std::vector<std::string>{std::string("Reg ") + RegName(reg) + "=5A"});
    EXPECT_TRUE(host.Messages.empty());
  }
}

// ---------------------------------------------------------------- loads into registers

struct LoadCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // Changes the state after LoadRegisters has filled it; null keeps it.
  void (*setup)(ProcessorStateRecT&);
  // What Step must return, in this order and with nothing more.
  std::vector<std::string> events;
};

// Takes WithParamInterface and not TestWithParam, because TransfersTest already brings
// GoogleTest's Test class in through EmulatorTest; TestWithParam would add a second one. The other
// parameterised fixtures here follow the same pattern.
class TransfersLoadTest : public TransfersTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(TransfersLoadTest, NotifiesTheRegistersInOrder) {
  const auto& c = GetParam();
  LoadRegisters();
  // Has to run after LoadRegisters, which would otherwise overwrite the row's own values.
  if (c.setup != nullptr) c.setup(emu.State);
  Program(c.code);
  EXPECT_EQ(Step(), c.events);
  EXPECT_TRUE(host.Messages.empty());
}

// A pair is told high register first, whatever order its bytes lie in memory. Xchg tells HL before
// DE, each with its new value, and nop must tell nothing.
INSTANTIATE_TEST_SUITE_P(
    Transfers, TransfersLoadTest,
    ::testing::Values(
        LoadCase{"LxiB", {0x01, 0x34, 0x12}, nullptr, {"Reg B=12", "Reg C=34"}},
        LoadCase{"LxiD", {0x11, 0x34, 0x12}, nullptr, {"Reg D=12", "Reg E=34"}},
        LoadCase{"LxiH", {0x21, 0x34, 0x12}, nullptr, {"Reg H=12", "Reg L=34"}},
        LoadCase{"Lda", {0x3A, 0x34, 0x12}, nullptr, {"Reg A=99"}},
        LoadCase{"LdaxB", {0x0A}, nullptr, {"Reg A=88"}},
        LoadCase{"LdaxD", {0x1A}, nullptr, {"Reg A=66"}},
        LoadCase{"Lhld", {0x2A, 0x34, 0x12}, nullptr, {"Reg H=AB", "Reg L=99"}},
        LoadCase{"LhldAtTheTopWraps", {0x2A, 0xFF, 0xFF}, nullptr, {"Reg H=EF", "Reg L=CD"}},
        LoadCase{"Lhlx", {0xED}, nullptr, {"Reg H=77", "Reg L=66"}},
        LoadCase{"Ldhi", {0x28, 0x80}, nullptr, {"Reg D=20", "Reg E=80"}},
        LoadCase{"LdhiAddsUnsignedAndWraps", {0x28, 0xFF},
                 [](ProcessorStateRecT& s) {
                   // HL = FF80h, so adding FFh runs past FFFFh and the notified DE is 007Fh.
                   s.H = 0xFF;
                   s.L = 0x80;
                 },
                 {"Reg D=00", "Reg E=7F"}},
        LoadCase{"LdsiWraps", {0x38, 0x20}, [](ProcessorStateRecT& s) { s.SP = 0xFFF0; },
                 {"Reg D=00", "Reg E=10"}},
        LoadCase{"Xchg", {0xEB}, nullptr, {"Reg H=44", "Reg L=55", "Reg D=20", "Reg E=00"}},
        LoadCase{"Nop", {0x00}, nullptr, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- stores to memory

struct StoreCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // The address of the first byte stored, which the data window has to move to.
  std::uint16_t address;
  std::vector<std::uint8_t> bytes;
};

class TransfersStoreTest : public TransfersTest, public ::testing::WithParamInterface<StoreCase> {};

// A store tells the window about no register: the only events are the data window being filled
// again and its first line selected.
TEST_P(TransfersStoreTest, TheDataWindowShowsTheFirstByteStored) {
  const auto& c = GetParam();
  LoadRegisters();
  Program(c.code);
  // The extra parentheses keep the commas of the initializer list from splitting the macro's
  // arguments.
  EXPECT_EQ(Step(), (std::vector<std::string>{"Reset DataView", "Select DataView 0"}));
  // Stops the test here if the window is empty, as the next line indexes into it.
  ASSERT_FALSE(emu.DataView.Lines.empty());
  // A line is the address, two spaces and the byte: mov m,b gives "2000  22".
  EXPECT_EQ(emu.DataView.Lines[0], HexWordText(c.address) + "  " + HexByteText(c.bytes[0]));
  EXPECT_EQ(emu.DataViewAddress, c.address);
  EXPECT_TRUE(host.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Transfers, TransfersStoreTest,
                         ::testing::Values(StoreCase{"MovMB", {0x70}, 0x2000, {0x22}},
                                           StoreCase{"MovMC", {0x71}, 0x2000, {0x33}},
                                           StoreCase{"MovMD", {0x72}, 0x2000, {0x44}},
                                           StoreCase{"MovME", {0x73}, 0x2000, {0x55}},
                                           StoreCase{"MovMH", {0x74}, 0x2000, {0x20}},
                                           StoreCase{"MovML", {0x75}, 0x2000, {0x00}},
                                           StoreCase{"MovMA", {0x77}, 0x2000, {0x11}},
                                           StoreCase{"MviM", {0x36, 0xC3}, 0x2000, {0xC3}},
                                           StoreCase{"Sta", {0x32, 0x34, 0x12}, 0x1234, {0x11}},
                                           StoreCase{"StaxB", {0x02}, 0x2233, {0x11}},
                                           StoreCase{"StaxD", {0x12}, 0x4455, {0x11}},
                                           StoreCase{"Shld", {0x22, 0x34, 0x12}, 0x1234, {0x00, 0x20}},
                                           StoreCase{"Shlx", {0xD9}, 0x4455, {0x00, 0x20}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- stack instructions

struct StackCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // Includes the stack window's events, as their place among the register events is part of what
  // is tested.
  std::vector<std::string> events;
};

class TransfersStackTest : public TransfersTest, public ::testing::WithParamInterface<StackCase> {};

// SP = 3000h holds the word 5678h; the stack window is still empty, so its first refresh builds it
// with SP as the last line.
TEST_P(TransfersStackTest, NotifiesInOrderAndShowsSp) {
  const auto& c = GetParam();
  LoadRegisters();
  Program(c.code);
  EXPECT_EQ(Step(), c.events);
  // The window has 24 lines, so the selected index 23 is the last one. After push b it runs from
  // 2FE7h up to SP = 2FFEh.
  ASSERT_EQ(emu.StackView.Lines.size(), 24u);
  EXPECT_EQ(emu.StackView.Lines[23], HexWordText(emu.State.SP) + "  " + HexByteText(At(emu.State.SP)));
  // Only calls, restarts and returns may touch the call queue; a push or pop must not count as
  // one.
  EXPECT_EQ(emu.CallQueueCount, 0);
  EXPECT_TRUE(host.Messages.empty());
}

// The order differs by instruction and is fixed here. A push or lxi sp tells SP before the window
// refreshes; pops, xthl and sphl tell it last. Pop psw refreshes the window before it tells A and
// the flags, while the other pops tell their registers first. Xthl reports SP although it stays at
// 3000h. Flags=70 is the popped 78h without bit 3.
INSTANTIATE_TEST_SUITE_P(
    Transfers, TransfersStackTest,
    ::testing::Values(
        StackCase{"PushB", {0xC5}, {"Reg SP=2FFE", "Reset StackView", "Select StackView 23"}},
        StackCase{"PushD", {0xD5}, {"Reg SP=2FFE", "Reset StackView", "Select StackView 23"}},
        StackCase{"PushH", {0xE5}, {"Reg SP=2FFE", "Reset StackView", "Select StackView 23"}},
        StackCase{"PushPsw", {0xF5}, {"Reg SP=2FFE", "Reset StackView", "Select StackView 23"}},
        StackCase{"PopB", {0xC1}, {"Reg B=56", "Reg C=78", "Reset StackView", "Select StackView 23", "Reg SP=3002"}},
        StackCase{"PopD", {0xD1}, {"Reg D=56", "Reg E=78", "Reset StackView", "Select StackView 23", "Reg SP=3002"}},
        StackCase{"PopH", {0xE1}, {"Reg H=56", "Reg L=78", "Reset StackView", "Select StackView 23", "Reg SP=3002"}},
        StackCase{"PopPsw", {0xF1},
                  {"Reset StackView", "Select StackView 23", "Reg A=56", "Flags=70", "Reg SP=3002"}},
        StackCase{"Xthl", {0xE3}, {"Reg H=56", "Reg L=78", "Reset StackView", "Select StackView 23", "Reg SP=3000"}},
        StackCase{"Sphl", {0xF9}, {"Reset StackView", "Select StackView 23", "Reg SP=2000"}},
        StackCase{"LxiSp", {0x31, 0x34, 0x12}, {"Reg SP=1234", "Reset StackView", "Select StackView 23"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The boxes must change through the pop alone: FFh ticks all seven, and 08h clears all of them,
// since bit 3 belongs to no flag.
TEST_F(TransfersTest, PopPswTheFlagBoxesFollowAllSevenFlags) {
  struct Case { std::uint8_t low; FlagSet flags; };
  const FlagSet all{true, true, true, true, true, true, true};
  for (const Case c : {Case{0xFF, all}, Case{0x08, FlagSet{}}}) {
    SCOPED_TRACE(HexByteText(c.low));
    host.FlagBoxes = c.low == 0xFF ? FlagSet{} : all;  // the opposite of what the pop brings
    // Passes the opposite flags to the machine too, so boxes left untouched by the pop cannot
    // match the expected set.
    emu.FlagCheckBoxClick(host.FlagBoxes);
    emu.State.SP = 0x2000;
    Poke(0x2000, {c.low, 0x12});
    Program({0xF1});
    Step();
    EXPECT_EQ(host.FlagBoxes, c.flags);
  }
}

struct StackWindowCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // True for instructions that store bytes on the stack, which must rewrite the visible lines; the
  // others only move the selection.
  bool writesStack;
};

class TransfersStackWindowTest : public TransfersTest, public ::testing::WithParamInterface<StackWindowCase> {};

// The stack window shows 1FE9h..2000h and SP = 1FFCh stays inside it. A byte at 1FF0h changed
// behind the window's back: only an instruction that writes the stack rewrites the lines in place.
TEST_P(TransfersStackWindowTest, OnlyInstructionsThatWriteTheStackRewriteItsLines) {
  const auto& c = GetParam();
  emu.State.SP = 0x2000;
  emu.RefreshStackView(false);
  ASSERT_EQ(emu.StackView.Lines[7], "1FF0  00");
  // SP is moved without another refresh, so the window keeps its lines and the step finds SP
  // already inside it.
  emu.State.SP = 0x1FFC;
  // HL = 1FF8h is where sphl sends SP, the same address as the operand of the lxi sp row. Both lie
  // within the window.
  emu.State.H = 0x1F;
  emu.State.L = 0xF8;
  Poke(0x1FFC, {0x00, 0x03});  // return address 0300h
  Poke(0x1FF0, {0xEE});
  // Landing places for the call, the return and rst 1. Without a listed instruction there, Step
  // would record a failure.
  Place(0x0200, {0x00});
  Place(0x0300, {0x00});
  Place(0x0008, {0x00});
  Program(c.code);
  const auto events = Step();

  const int selected = emu.State.SP - 0x1FE9;
  ASSERT_EQ(emu.StackView.Lines.size(), 24u);
  EXPECT_EQ(emu.StackView.Lines[0], "1FE9  00");  // not rebuilt
  EXPECT_EQ(emu.StackView.Selected, selected);
  // No reset may occur, as SP stays within the 24 lines for every row, from 1FF8h after sphl to
  // 1FFEh after a pop.
  EXPECT_EQ(std::count(events.begin(), events.end(), "Reset StackView"), 0);
  EXPECT_NE(std::find(events.begin(), events.end(), "Select StackView " + std::to_string(selected)), events.end())
      << ::testing::PrintToString(events);
  if (c.writesStack) {
    // The stale line far below SP must be refreshed too, so a write rewrites more than the bytes
    // it has just stored.
    EXPECT_EQ(emu.StackView.Lines[7], "1FF0  EE");
    EXPECT_NE(std::find(events.begin(), events.end(), "Line StackView 7"), events.end());
    EXPECT_EQ(emu.StackView.Lines[static_cast<std::size_t>(selected)],
              HexWordText(emu.State.SP) + "  " + HexByteText(At(emu.State.SP)));
  } else {
    // The line still shows the old byte, which is expected: these instructions leave the texts
    // alone.
    EXPECT_EQ(emu.StackView.Lines[7], "1FF0  00");
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.starts_with("Line StackView"); }),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, TransfersStackWindowTest,
                         ::testing::Values(StackWindowCase{"PushB", {0xC5}, true},
                                           StackWindowCase{"PushPsw", {0xF5}, true},
                                           StackWindowCase{"Xthl", {0xE3}, true},
                                           StackWindowCase{"Call", {0xCD, 0x00, 0x02}, true},
                                           StackWindowCase{"Rst1", {0xCF}, true},
                                           StackWindowCase{"PopB", {0xC1}, false},
                                           StackWindowCase{"PopPsw", {0xF1}, false},
                                           StackWindowCase{"Ret", {0xC9}, false},
                                           StackWindowCase{"Sphl", {0xF9}, false},
                                           StackWindowCase{"LxiSp", {0x31, 0xF8, 0x1F}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransfersTest, XthlWithTheStackInRomReportsTheWrite) {
  MapMemory(0x3000, 0x3001, MemRom);
  LoadRegisters();
  Program({0xE3});
  Step();
  // The message says that data was written to an area that is not RAM. Both bytes of the exchange
  // fall into ROM, but one message appears, with the address of the high byte.
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis danych w obszar inny niż pamięć RAM: adres=3001"});
}

// ---------------------------------------------------------------- jumps, calls and returns

enum class Transfer { Jump, Call, Return };

struct ConditionCase {
  const char* name;
  std::uint8_t opcode;
  Transfer kind;
  // The expected condition, written out independently of the opcode.
  bool (*taken)(const FlagSet&);
};

class TransfersConditionTest : public TransfersTest, public ::testing::WithParamInterface<ConditionCase> {};

// With no flag and with every flag ticked, each conditional transfer is taken once and not taken
// once: taken, it keeps the call queue and tells the window about SP; not taken, it tells nothing.
TEST_P(TransfersConditionTest, KeepsTheCallQueueAndNotifiesOnlyWhenTaken) {
  const auto& c = GetParam();
  Program(c.kind == Transfer::Return ? std::vector<std::uint8_t>{c.opcode}
                                     : std::vector<std::uint8_t>{c.opcode, 0x00, 0x02});
  // Both targets need a listing line, the jump or call target at 0200h and the return target at
  // 0300h.
  Place(0x0200, {0x00});
  Place(0x0300, {0x00});
  // Each condition looks at a single flag, so one of these two sets satisfies it and the other
  // does not. The Always rows are taken both times.
  for (const FlagSet flags : {FlagSet{}, FlagSet{true, true, true, true, true, true, true}}) {
    const bool taken = c.taken(flags);
    SCOPED_TRACE(flags.S ? "every flag" : "no flag");
    host.FlagBoxes = flags;
    emu.FlagCheckBoxClick(host.FlagBoxes);
    // The previous round moved PC and SP, so both are set again. The program itself is still in
    // memory.
    emu.State.PC = 0x0100;
    emu.State.SP = 0x2000;
    Poke(0x2000, {0x00, 0x03});  // a return lands on 0300h
    // Starting with one entry gives a return something to remove and makes a call's new entry land
    // at index 1.
    emu.CallQueueCount = 1;
    // Clears the entry that the call of the previous round may have left, so the check below sees
    // only what this step stored.
    emu.CallQueue[1] = {};
    const auto events = Step();
    EXPECT_TRUE(host.Messages.empty());
    if (!taken) {
      EXPECT_EQ(emu.CallQueueCount, 1);
      // Not even SP may be told, since the instruction merely steps over itself.
      EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
      continue;
    }
    switch (c.kind) {
      case Transfer::Jump:
        // A taken jump is as silent as one not taken, and it never counts as a call.
        EXPECT_EQ(emu.CallQueueCount, 1);
        EXPECT_TRUE(events.empty()) << ::testing::PrintToString(events);
        break;
      case Transfer::Call:
        EXPECT_EQ(emu.CallQueueCount, 2);
        // The entry keeps the address of the call itself, 0100h, and not the return address 0103h
        // that goes on the stack.
        EXPECT_EQ(EntryText(emu.CallQueue[1]), "0100->0200 kind 0");
        ASSERT_FALSE(events.empty());
        // Only the first event is compared; what follows is the stack window's refresh, which may
        // differ between the two rounds.
        EXPECT_EQ(events.front(), "Reg SP=1FFE");
        break;
      case Transfer::Return:
        EXPECT_EQ(emu.CallQueueCount, 0);
        // Guards the front() call on the next line, which needs at least one event.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "Reg SP=2002");
        break;
    }
  }
}

// The condition of jmp, call and ret, which look at no flag.
bool Always(const FlagSet&) { return true; }

INSTANTIATE_TEST_SUITE_P(
    Transfers, TransfersConditionTest,
    ::testing::Values(
        ConditionCase{"Jmp", 0xC3, Transfer::Jump, Always},
        ConditionCase{"Jnz", 0xC2, Transfer::Jump, [](const FlagSet& f) { return !f.Z; }},
        ConditionCase{"Jz", 0xCA, Transfer::Jump, [](const FlagSet& f) { return f.Z; }},
        ConditionCase{"Jnc", 0xD2, Transfer::Jump, [](const FlagSet& f) { return !f.CY; }},
        ConditionCase{"Jc", 0xDA, Transfer::Jump, [](const FlagSet& f) { return f.CY; }},
        ConditionCase{"Jpo", 0xE2, Transfer::Jump, [](const FlagSet& f) { return !f.P; }},
        ConditionCase{"Jpe", 0xEA, Transfer::Jump, [](const FlagSet& f) { return f.P; }},
        ConditionCase{"Jp", 0xF2, Transfer::Jump, [](const FlagSet& f) { return !f.S; }},
        ConditionCase{"Jm", 0xFA, Transfer::Jump, [](const FlagSet& f) { return f.S; }},
        ConditionCase{"Jnui", 0xDD, Transfer::Jump, [](const FlagSet& f) { return !f.UI; }},
        ConditionCase{"Jui", 0xFD, Transfer::Jump, [](const FlagSet& f) { return f.UI; }},
        ConditionCase{"Call", 0xCD, Transfer::Call, Always},
        ConditionCase{"Cnz", 0xC4, Transfer::Call, [](const FlagSet& f) { return !f.Z; }},
        ConditionCase{"Cz", 0xCC, Transfer::Call, [](const FlagSet& f) { return f.Z; }},
        ConditionCase{"Cnc", 0xD4, Transfer::Call, [](const FlagSet& f) { return !f.CY; }},
        ConditionCase{"Cc", 0xDC, Transfer::Call, [](const FlagSet& f) { return f.CY; }},
        ConditionCase{"Cpo", 0xE4, Transfer::Call, [](const FlagSet& f) { return !f.P; }},
        ConditionCase{"Cpe", 0xEC, Transfer::Call, [](const FlagSet& f) { return f.P; }},
        ConditionCase{"Cp", 0xF4, Transfer::Call, [](const FlagSet& f) { return !f.S; }},
        ConditionCase{"Cm", 0xFC, Transfer::Call, [](const FlagSet& f) { return f.S; }},
        ConditionCase{"Ret", 0xC9, Transfer::Return, Always},
        ConditionCase{"Rnz", 0xC0, Transfer::Return, [](const FlagSet& f) { return !f.Z; }},
        ConditionCase{"Rz", 0xC8, Transfer::Return, [](const FlagSet& f) { return f.Z; }},
        ConditionCase{"Rnc", 0xD0, Transfer::Return, [](const FlagSet& f) { return !f.CY; }},
        ConditionCase{"Rc", 0xD8, Transfer::Return, [](const FlagSet& f) { return f.CY; }},
        ConditionCase{"Rpo", 0xE0, Transfer::Return, [](const FlagSet& f) { return !f.P; }},
        ConditionCase{"Rpe", 0xE8, Transfer::Return, [](const FlagSet& f) { return f.P; }},
        ConditionCase{"Rp", 0xF0, Transfer::Return, [](const FlagSet& f) { return !f.S; }},
        ConditionCase{"Rm", 0xF8, Transfer::Return, [](const FlagSet& f) { return f.S; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The stack window is rebuilt around SP each time, and the queue follows the call and the return.
TEST_F(TransfersTest, CallAndRetRoundTripThroughTheTopOfMemory) {
  emu.State.SP = 0x0000;
  Program({0xCD, 0x34, 0x12});
  // The ret that brings the program back to 0103h, where Program has already listed a nop.
  Place(0x1234, {0xC9});

  // SP goes from 0000h to FFFEh, and the word is pushed across the top of memory.
  EXPECT_EQ(Step(), (std::vector<std::string>{"Reg SP=FFFE", "Reset StackView", "Select StackView 23"}));
  ASSERT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(EntryText(emu.CallQueue[0]), "0100->1234 kind 0");

  // SP = 0000h lies outside the window built around FFFEh, so the window is rebuilt.
  EXPECT_EQ(Step(), (std::vector<std::string>{"Reg SP=0000", "Reset StackView", "Select StackView 23"}));
  // The return removes the entry that the call has stored, leaving the queue empty.
  EXPECT_EQ(emu.CallQueueCount, 0);
  EXPECT_TRUE(host.Messages.empty());
}

class TransfersRestartTest : public TransfersTest, public ::testing::WithParamInterface<int> {};

TEST_P(TransfersRestartTest, IsQueuedAsACallToItsVector) {
  const int n = GetParam();
  const auto vector = static_cast<std::uint16_t>(n * 8);
  emu.State.SP = 0x2000;
  // Placed at 1000h and not with Program, whose start at 0100h is used by the other tests; both
  // lie clear of the vectors 0000h to 0038h.
  Place(0x1000, {static_cast<std::uint8_t>(0xC7 | n << 3)});
  // The vector needs a listed instruction, or Step would report PC without a line.
  Place(vector, {0x00});
  emu.State.PC = 0x1000;
  EXPECT_EQ(Step(), (std::vector<std::string>{"Reg SP=1FFE", "Reset StackView", "Select StackView 23"}));
  ASSERT_EQ(emu.CallQueueCount, 1);
  // A restart is queued with the same kind as an ordinary call: rst 3 gives "1000->0018 kind 0".
  EXPECT_EQ(EntryText(emu.CallQueue[0]), "1000->" + HexWordText(vector) + " kind 0");
  EXPECT_TRUE(host.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Transfers, TransfersRestartTest, ::testing::Range(0, 8),
                         [](const auto& info) { return "Rst" + std::to_string(info.param); });

TEST_F(TransfersTest, PchlTellsNothingAndKeepsTheQueue) {
  LoadRegisters();
  // Points HL at 0300h, overriding the 2000h that LoadRegisters has set.
  emu.State.H = 0x03;
  emu.State.L = 0x00;
  Program({0xE9});
  Place(0x0300, {0x00});
  // Pchl changes only PC, and Step leaves the PC event out of its result, so nothing remains.
  EXPECT_TRUE(Step().empty());
  EXPECT_EQ(emu.CallQueueCount, 0);
}

TEST_F(TransfersTest, JumpIntoAnInstructionIsReportedByThePcCheck) {
  // Lxi h fills 0200h to 0202h, so the jump to 0201h lands on its first operand byte.
  Place(0x0200, {0x21, 0x34, 0x12});
  Program({0xC3, 0x01, 0x02});
  // Calls the emulator directly: Step would record a failure, as PC ends on an address without a
  // listing line.
  emu.StepInstruction(true);
  EXPECT_EQ(emu.State.PC, 0x0201);
  // The message names the instruction found at 0200h and says that PC points into the middle of
  // it.
  EXPECT_EQ(host.Messages,
            std::vector<std::string>{"Na adresie 0200 znajduje się instrukcja: lxi h,01234h   ; 04660\r\nPC wskazuje na jej środek [0201]"});
  // The jump is carried out, and only then does the check take the emulator out of stepping.
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(TransfersTest, RetWithAnEmptyQueueStillReturns) {
  emu.State.SP = 0x2000;
  Poke(0x2000, {0x00, 0x03});
  Program({0xC9});
  Place(0x0300, {0x00});
  Step();
  // The count must stay at 0 and not go negative, or the next call would not be stored at index 0
  // as checked below.
  EXPECT_EQ(emu.CallQueueCount, 0);
  EXPECT_TRUE(host.Messages.empty());

  // The next call is stored as the first entry.
  Place(0x0300, {0xCD, 0x00, 0x02});
  // Placed after the call at 0300h, to give it a listed target.
  Place(0x0200, {0x00});
  emu.State.PC = 0x0300;
  Step();
  ASSERT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(EntryText(emu.CallQueue[0]), "0300->0200 kind 0");
}

TEST_F(TransfersTest, RetWhosePopIsRefusedReportsTheRead) {
  MapMemory(0x9000, 0x90FF, MemNone);
  emu.State.SP = 0x8FFF;
  Poke(0x8FFF, {0x05});  // low byte in RAM, high byte refused
  Program({0xC9});
  // The refused high byte reads as FFh, so the return goes to FF05h, which needs a listing line.
  Place(0xFF05, {0x00});
  Step();
  // The message says that data was read from outside memory, at the address of the high byte.
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Odczyt danych spoza obszaru pamięci: adres=9000"});
}

TEST_F(TransfersTest, CallWhosePushIsRefusedIsQueuedAndReported) {
  MapMemory(0x9000, 0x90FF, MemNone);
  emu.State.SP = 0x9002;
  // The high byte of the return address is written to 9001h first and refused there; that is the
  // address the message names.
  Program({0xCD, 0x00, 0x02});
  Place(0x0200, {0x00});
  Step();
  ASSERT_EQ(emu.CallQueueCount, 1);
  // A refused push does not cancel the call: it jumps and is queued like any other.
  EXPECT_EQ(EntryText(emu.CallQueue[0]), "0100->0200 kind 0");
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis danych w obszar inny niż pamięć RAM: adres=9001"});
}

// ---------------------------------------------------------------- the call queue

TEST_F(TransfersTest, CallQueueStoresTheFirst512CallsAndCountsTheRest) {
  for (int i = 0; i < CallQueueCapacity; ++i) {
    // Gives every entry its own addresses and a changing kind, so a misplaced entry shows. Entry
    // 511 is 01FFh to 11FFh with kind 511 % 13 = 4.
    emu.CallQueuePush(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(0x1000 + i), i % 13);
  }
  EXPECT_EQ(emu.CallQueueCount, 512);
  EXPECT_TRUE(host.Messages.empty());

  emu.CallQueuePush(0xAAAA, 0xBBBB, 0);  // the 513th
  emu.CallQueuePush(0xCCCC, 0xDDDD, 0);  // the 514th
  // Calls above the capacity are counted but not stored, so that the same number of returns brings
  // the count back in step.
  EXPECT_EQ(emu.CallQueueCount, 514);
  EXPECT_EQ(host.Messages, std::vector<std::string>{kQueueFull});
  EXPECT_EQ(EntryText(emu.CallQueue[0]), "0000->1000 kind 0");
  // The last slot must still hold the 512th call: neither of the two calls after it may overwrite
  // it.
  EXPECT_EQ(EntryText(emu.CallQueue[511]), "01FF->11FF kind 4");

  // Returning below the capacity again leaves the stored calls as they were.
  for (int i = 0; i < 3; ++i) emu.CallQueuePop();
  // Three returns from 514 give 511: the first two belong to calls that were never stored, the
  // third removes entry 511.
  EXPECT_EQ(emu.CallQueueCount, 511);
  EXPECT_EQ(EntryText(emu.CallQueue[510]), "01FE->11FE kind 3");
}

// The message is armed again only when the count falls below 512. Returning to exactly 512 is not
// enough, so a program calling and returning around the limit does not show it over and over.
TEST_F(TransfersTest, CallQueueFullMessageIsShownOncePerExcursionAbove512) {
  for (int i = 0; i < CallQueueCapacity; ++i) emu.CallQueuePush(0x0100, 0x0200, 0);
  emu.CallQueuePush(0x0100, 0x0200, 0);  // 513: shown
  emu.CallQueuePush(0x0100, 0x0200, 0);  // 514: not again
  EXPECT_EQ(host.Messages.size(), 1u);

  emu.CallQueuePop();                    // back to 513
  emu.CallQueuePush(0x0100, 0x0200, 0);  // still the same excursion
  EXPECT_EQ(host.Messages.size(), 1u);

  emu.CallQueuePop();
  emu.CallQueuePop();                    // down to 512: full, but not below the capacity
  emu.CallQueuePush(0x0100, 0x0200, 0);  // 513: still the same excursion
  EXPECT_EQ(host.Messages.size(), 1u);

  for (int i = 0; i < 2; ++i) emu.CallQueuePop();  // down to 511
  // The addresses differ from all earlier pushes, which proves that slot 511 was written anew.
  emu.CallQueuePush(0x0300, 0x0400, 0);            // 512: stored
  EXPECT_EQ(EntryText(emu.CallQueue[511]), "0300->0400 kind 0");
  EXPECT_EQ(host.Messages.size(), 1u);
  emu.CallQueuePush(0x0100, 0x0200, 0);  // 513 again: shown again
  // This excursion began after the count had dropped to 511, so the message appears a second time.
  EXPECT_EQ(host.Messages, (std::vector<std::string>{kQueueFull, kQueueFull}));
  EXPECT_EQ(emu.CallQueueCount, 513);
}

TEST_F(TransfersTest, CallQueuePopOnEmptyQueueChangesNothing) {
  emu.CallQueuePop();
  EXPECT_EQ(emu.CallQueueCount, 0);
  emu.CallQueuePush(0x0100, 0x0200, 0);
  // A pop that took the count to -1 would leave 0 here instead of 1.
  EXPECT_EQ(emu.CallQueueCount, 1);
  EXPECT_EQ(EntryText(emu.CallQueue[0]), "0100->0200 kind 0");
}

TEST_F(TransfersTest, CallBeyondTheQueueCapacityShowsTheMessageButKeepsRunning) {
  // Sets the count to full directly instead of making 512 calls, so the program's single call is
  // the 513th.
  emu.CallQueueCount = 512;
  // Set so that the test can show the message leaves the run going.
  emu.Running = true;
  emu.State.SP = 0x2000;
  Program({0xCD, 0x00, 0x02});
  Place(0x0200, {0x00});
  Step();
  EXPECT_EQ(host.Messages, std::vector<std::string>{kQueueFull});
  EXPECT_EQ(emu.State.PC, 0x0200);
  EXPECT_EQ(emu.State.SP, 0x1FFE);
  EXPECT_EQ(emu.CallQueueCount, 513);
  EXPECT_TRUE(emu.Running);
  // Unlike a refused access, a full queue is only announced: the call completes and the state
  // stays at stepping.
  EXPECT_EQ(emu.UiState, UiStepping);
}

// ---------------------------------------------------------------- the cycle with real instructions

TEST_F(TransfersTest, LdaOutsideMemoryReportsTheReadAndShowsFFh) {
  MapMemory(0x9000, 0x9000, MemNone);
  // A byte at the unmapped address, so that A = FFh can only mean that the read was refused and
  // not that the cell held FFh.
  Poke(0x9000, {0x42});
  emu.State.A = 0x11;
  Program({0x3A, 0x00, 0x90});
  const auto events = Step();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Odczyt danych spoza obszaru pamięci: adres=9000"});
  // The instruction still finishes and tells the window the FFh it received.
  EXPECT_EQ(events.back(), "Reg A=FF");
  // The fixture started in UiStepping, so the refused read has ended the stepping.
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(TransfersTest, FlagTickedBeforeAStepIsUsedByThatStep) {
  emu.State.SP = 0x2000;
  emu.State.A = 0x12;
  // The jump skips the two nops at 0103h and 0104h and lands on push psw at 0105h. The final nop
  // gives the second step a listed instruction to end on.
  PlaceCode(0x0100, {0xCA, 0x05, 0x01, 0x00, 0x00, 0xF5, 0x00});  // jz 0105h; nop; nop; push psw; nop
  emu.State.PC = 0x0100;

  // Ticks Z just before the jz, which falls through to 0103h if the step still works with the old
  // flags.
  host.FlagBoxes.Z = true;
  emu.FlagCheckBoxClick(host.FlagBoxes);
  ASSERT_TRUE(emu.State.ZeroFlag);  // the machine took the tick at once
  Step();
  EXPECT_EQ(emu.State.PC, 0x0105);

  host.FlagBoxes = {true, true, true, true, true, true, true};
  emu.FlagCheckBoxClick(host.FlagBoxes);
  Step();
  // Push psw stores A at SP - 1 and F at SP - 2, so the byte at 1FFEh shows the flags exactly as
  // that step saw them.
  EXPECT_EQ(At(0x1FFF), 0x12);
  EXPECT_EQ(At(0x1FFE), 0xF7);  // all seven flags, bit 3 clear
  EXPECT_EQ(emu.State.SP, 0x1FFE);
}

// ---------------------------------------------------------------- ports

TEST_F(TransfersTest, InAndOutUseTheirOperandAsThePort) {
  // Declares 05h for input and 20h for output, and nothing else; 06h is used further down as an
  // undeclared port.
  emu.Project.InPortCount = 1;
  emu.Project.InPorts[0] = {0x05, 0x05};
  emu.Project.OutPortCount = 1;
  emu.Project.OutPorts[0] = {0x20, 0x20};
  emu.State.A = 0x11;

  Program({0xDB, 0x05});
  // The answer has to be queued before the step, because the IN asks its question while the step
  // is running. The dialog asks for the data read from port 05h, and 41h is typed in.
  host.ExpectInput("Wczytanie danych z portu: 05h", "Wartość", "", "41h");
  // The question comes with the line of the IN selected.
  EXPECT_EQ(Step(), (std::vector<std::string>{"Select Listing 0", "Input Wczytanie danych z portu: 05h | Wartość | ",
                                              "Reg A=41"}));
  EXPECT_EQ(emu.State.A, 0x41);
  EXPECT_EQ(emu.State.PC, 0x0102);

  // A value different from the port number, so that mixing up the two operands of the OUT would
  // show in the log.
  emu.State.A = 0x7E;
  Program({0xD3, 0x20});
  EXPECT_TRUE(Step().empty());
  // The log of port 20h holds the byte written and, in brackets, its character: 7Eh is the tilde.
  EXPECT_EQ(emu.PortLog.Text(0x20), "O:7E[~] ");
  // Nothing may be logged under 7Eh, which would mean that A had been taken as the port.
  EXPECT_EQ(emu.PortLog.Text(0x7E), "");
  EXPECT_EQ(emu.State.A, 0x7E);
  EXPECT_EQ(emu.State.PC, 0x0102);
  EXPECT_TRUE(host.Messages.empty());

  // A port the project does not declare: no dialog, A = FFh.
  Program({0xDB, 0x06});
  Step();
  // The message says that the port is not among the permitted ones.
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Operacja z portem spoza dopuszczalnych: adres=06"});
  // A held 7Eh before, so FFh comes from the refused input. PC still moves past the instruction.
  EXPECT_EQ(emu.State.A, 0xFF);
  EXPECT_EQ(emu.State.PC, 0x0102);
}

}  // namespace
}  // namespace i8085::testing
