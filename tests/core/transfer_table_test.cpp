// Moves, loads, stores, the stack, jumps, calls, returns and restarts over a flat bus: registers,
// flags, memory, T-states, taken or not, and the accesses the bus refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "cpu_fixture.h"

namespace i8085 {
namespace {

using namespace cputest;
using Dir = RefusedAccess::Direction;
using Space = RefusedAccess::Space;

// Every table row below carries a name; failures show it instead of the row's bytes.
template <typename Row>
  requires requires(const Row& row) { row.name; }
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// row types. The constraint limits it to types with a name member; the plain int parameter of
// RestartTest keeps the default printing.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}
// Turns a row's name into the test's suffix. GoogleTest accepts only letters, digits and
// underscores there and needs the names unique within a suite, so a new row needs a fresh name
// without spaces.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// A register file in which every register differs (F = Z CY), and a byte behind every pointer it
// holds.
const Regs kLoaded{.A = 0x11, .B = 0x22, .C = 0x33, .D = 0x44, .E = 0x55, .H = 0x20, .L = 0x00, .F = Z | CY,
                   .SP = 0x3000};

// The bytes differ from each other and from the registers in kLoaded, so a load through the wrong
// pointer gives a visibly wrong value. The stores also rely on this: movml writes 00h at 2000h,
// which is told apart from untouched memory because 5Ah stood there.
void PokePointees(MappedBus& bus) {
  bus.Place(0x2000, {0x5A, 0xA5});  // at HL
  bus.Place(0x2233, {0x88});        // at BC
  bus.Place(0x4455, {0x66, 0x77});  // at DE
  // The operand 34h 12h of the direct-address rows names this word, low byte first: lda reads 99h,
  // lhld takes L = 99h and H = ABh.
  bus.Place(0x1234, {0x99, 0xAB});
  // FFFFh and 0000h are neighbours once a 16-bit address wraps: lhld FFFFh takes L = CDh here and
  // H = EFh from 0000h.
  bus.Place(0xFFFF, {0xCD});
  bus.Place(0x0000, {0xEF});
  bus.Place(0x3000, {0x78, 0x56});  // at SP
}

// The registers without F and PC, as the tables write them.
std::string RegistersText(const Cpu& cpu) {
  const auto& s = cpu.State;
  // The text needs 43 bytes with its terminator: seven registers of five characters each, then SP=
  // and four digits.
  char text[64];
  std::snprintf(text, sizeof text, "A=%02X B=%02X C=%02X D=%02X E=%02X H=%02X L=%02X SP=%04X", s.A, s.B, s.C, s.D,
                s.E, s.H, s.L, s.SP);
  return text;
}

// Two digits is a minimum, not a limit: a byte prints as 0A and an address as 2FFE. Comparing
// these texts makes a failure show hex instead of a character or a decimal number. The buffer
// holds seven digits, enough for the bytes and 16-bit addresses passed here.
std::string Hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", v);
  return text;
}

// ---------------------------------------------------------------- moves between registers

// The register field of mov and mvi encodes B C D E H L M A; code 6 (M) is not a register.
constexpr std::uint8_t Regs::*kRegField[8] = {&Regs::B, &Regs::C, &Regs::D, &Regs::E,
                                               &Regs::H, &Regs::L, nullptr,  &Regs::A};
// Indexed by the same register codes as kRegField; used only to label failures.
constexpr const char* kRegName[8] = {"b", "c", "d", "e", "h", "l", "m", "a"};
// Skipping 6 keeps the loops away from the null member pointer in kRegField. It also leaves out
// 40h | 6 << 3 | 6 = 76h, which is hlt and not a move; the moves to and from memory are tested
// separately.
constexpr int kRegCodes[7] = {0, 1, 2, 3, 4, 5, 7};

// Runs all 49 register pairs, each on a fresh bus and processor so that no result carries over.
// Comparing the whole register file catches a move that also touches another register or a flag.
TEST(MoveTest, MovRegisterToRegisterCopiesOnlyIntoTheTarget) {
  for (int d : kRegCodes) {
    for (int s : kRegCodes) {
      SCOPED_TRACE(std::string("mov ") + kRegName[d] + "," + kRegName[s]);
      MappedBus bus;
      Cpu cpu;
      // The target code sits in bits 3 to 5 and the source code in bits 0 to 2: mov a,b has d = 7
      // and s = 0, so 40h | 38h | 0 = 78h.
      const StepResult result = StepOne(cpu, bus, {static_cast<std::uint8_t>(0x40 | d << 3 | s)}, kLoaded);
      Regs expected = After(kLoaded, 1);
      // The source value comes from kLoaded, the state before the step. For d == s this assignment
      // changes nothing, so mov b,b is expected to advance PC and do no more.
      expected.*kRegField[d] = kLoaded.*kRegField[s];
      EXPECT_EQ(Text(Read(cpu)), Text(expected));
      EXPECT_EQ(result.TStates, 4);
    }
  }
}

// Both forms carry the target in bits 3 to 5: for a (code 7) mvi is 06h | 38h = 3Eh and mov a,m is
// 46h | 38h = 7Eh. The loaded values C4h and 5Ah occur in no register of kLoaded, so a load that
// did nothing cannot pass.
TEST(MoveTest, MviAndMovFromMemoryLoadEveryRegister) {
  for (int r : kRegCodes) {
    SCOPED_TRACE(kRegName[r]);
    {
      MappedBus bus;
      Cpu cpu;
      const StepResult result = StepOne(cpu, bus, {static_cast<std::uint8_t>(0x06 | r << 3), 0xC4}, kLoaded);
      EXPECT_EQ(Text(Read(cpu)), Text(With(After(kLoaded, 2), [r](Regs& x) { x.*kRegField[r] = 0xC4; })));
      EXPECT_EQ(result.TStates, 7);
    }
    {
      MappedBus bus;
      PokePointees(bus);
      Cpu cpu;
      const StepResult result = StepOne(cpu, bus, {static_cast<std::uint8_t>(0x46 | r << 3)}, kLoaded);  // 5Ah at HL
      EXPECT_EQ(Text(Read(cpu)), Text(With(After(kLoaded, 1), [r](Regs& x) { x.*kRegField[r] = 0x5A; })));
      EXPECT_EQ(result.TStates, 7);
      // Holds for mov h,m and mov l,m too, although they change HL: the reported address has to be
      // the one the byte was read from, not HL after the step.
      EXPECT_EQ(result.Address, 0x2000);
      EXPECT_FALSE(result.Refusal());
    }
  }
}

// ---------------------------------------------------------------- loads into registers

struct LoadCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // Adjusts the copy of kLoaded before the step; null leaves it as it is. It is a plain function
  // pointer, so a row's lambda cannot capture anything.
  void (*setup)(Regs&);
  // The whole expected text of RegistersText, unchanged registers included, so a stray write to
  // any of them or to SP fails the row.
  std::string registers;
  int tStates;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

// F and PC are missing from RegistersText, so they are checked on their own: PC must have moved
// from 0100h by the instruction's length, and F must still be the Z CY of kLoaded, as none of
// these instructions sets a flag.
TEST_P(LoadTest, SetsTheRegistersAndNoFlag) {
  const auto& c = GetParam();
  Regs before = kLoaded;
  if (c.setup != nullptr) c.setup(before);
  MappedBus bus;
  PokePointees(bus);
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, c.code, before);
  EXPECT_EQ(RegistersText(cpu), c.registers);
  EXPECT_EQ(cpu.State.PC, static_cast<std::uint16_t>(0x0100 + c.code.size()));
  EXPECT_EQ(FlagNames(Read(cpu).F), "Z CY");
  EXPECT_EQ(result.TStates, c.tStates);
  EXPECT_FALSE(result.Refusal());
}

// Operands are stored low byte first, so 34h 12h loads B = 12h and C = 34h. Ldhi puts HL plus its
// operand into DE: 2000h + 80h = 2080h. Ldsi does the same with SP, and its row wraps: FFF0h + 20h
// = 10010h, of which DE keeps 0010h.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTest,
    ::testing::Values(
        LoadCase{"LxiB", {0x01, 0x34, 0x12}, nullptr, "A=11 B=12 C=34 D=44 E=55 H=20 L=00 SP=3000", 10},
        LoadCase{"LxiD", {0x11, 0x34, 0x12}, nullptr, "A=11 B=22 C=33 D=12 E=34 H=20 L=00 SP=3000", 10},
        LoadCase{"LxiH", {0x21, 0x34, 0x12}, nullptr, "A=11 B=22 C=33 D=44 E=55 H=12 L=34 SP=3000", 10},
        LoadCase{"Lda", {0x3A, 0x34, 0x12}, nullptr, "A=99 B=22 C=33 D=44 E=55 H=20 L=00 SP=3000", 13},
        LoadCase{"LdaxB", {0x0A}, nullptr, "A=88 B=22 C=33 D=44 E=55 H=20 L=00 SP=3000", 7},
        LoadCase{"LdaxD", {0x1A}, nullptr, "A=66 B=22 C=33 D=44 E=55 H=20 L=00 SP=3000", 7},
        LoadCase{"Lhld", {0x2A, 0x34, 0x12}, nullptr, "A=11 B=22 C=33 D=44 E=55 H=AB L=99 SP=3000", 16},
        LoadCase{"LhldAtTheTopWraps", {0x2A, 0xFF, 0xFF}, nullptr, "A=11 B=22 C=33 D=44 E=55 H=EF L=CD SP=3000", 16},
        LoadCase{"Lhlx", {0xED}, nullptr, "A=11 B=22 C=33 D=44 E=55 H=77 L=66 SP=3000", 10},
        LoadCase{"Ldhi", {0x28, 0x80}, nullptr, "A=11 B=22 C=33 D=20 E=80 H=20 L=00 SP=3000", 10},
        LoadCase{"LdhiAddsUnsignedAndWraps", {0x28, 0xFF},
                 [](Regs& r) {
                   // FF80h + FFh = 1007Fh, and DE keeps 007Fh. An operand taken as signed would be
                   // -1 and give FF7Fh, so this row tells the two readings apart.
                   r.H = 0xFF;
                   r.L = 0x80;
                 },
                 "A=11 B=22 C=33 D=00 E=7F H=FF L=80 SP=3000", 10},
        LoadCase{"LdsiWraps", {0x38, 0x20}, [](Regs& r) { r.SP = 0xFFF0; }, "A=11 B=22 C=33 D=00 E=10 H=20 L=00 SP=FFF0",
                 10},
        LoadCase{"Xchg", {0xEB}, nullptr, "A=11 B=22 C=33 D=20 E=00 H=44 L=55 SP=3000", 4},
        LoadCase{"Nop", {0x00}, nullptr, "A=11 B=22 C=33 D=44 E=55 H=20 L=00 SP=3000", 4}),
    kCaseName);

// ---------------------------------------------------------------- stores to memory

struct StoreCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // Where the first byte goes; for the two-byte stores that is the low byte's address, and also
  // the one the step result must name.
  std::uint16_t address;
  // Expected bytes in ascending address order, so shld and shlx list L (00h) before H (20h).
  std::vector<std::uint8_t> bytes;
  int tStates;
};

class StoreTest : public ::testing::TestWithParam<StoreCase> {};

// The register file is compared as a whole against kLoaded with only PC advanced, so a store that
// changed a register or a flag fails here.
TEST_P(StoreTest, WritesTheBytesAndNamesTheirAddress) {
  const auto& c = GetParam();
  MappedBus bus;
  PokePointees(bus);
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, c.code, kLoaded);
  for (std::size_t i = 0; i < c.bytes.size(); ++i) {
    // The sum is an int, so the cast brings it back to a 16-bit bus address.
    EXPECT_EQ(Hex(bus[static_cast<std::uint16_t>(c.address + i)]), Hex(c.bytes[i])) << i;
  }
  // Shld writes 1234h and 1235h, yet the result must name 1234h whichever byte was written last.
  EXPECT_EQ(result.Address, c.address);
  EXPECT_EQ(Text(Read(cpu)), Text(After(kLoaded, static_cast<std::uint16_t>(c.code.size()))));
  EXPECT_EQ(result.TStates, c.tStates);
  EXPECT_FALSE(result.Refusal());
}

// The opcodes 70h to 77h encode mov m,r with the source in the low three bits; 76h is left out
// because it is hlt.
INSTANTIATE_TEST_SUITE_P(Cases, StoreTest,
                         ::testing::Values(StoreCase{"MovMB", {0x70}, 0x2000, {0x22}, 7},
                                           StoreCase{"MovMC", {0x71}, 0x2000, {0x33}, 7},
                                           StoreCase{"MovMD", {0x72}, 0x2000, {0x44}, 7},
                                           StoreCase{"MovME", {0x73}, 0x2000, {0x55}, 7},
                                           StoreCase{"MovMH", {0x74}, 0x2000, {0x20}, 7},
                                           StoreCase{"MovML", {0x75}, 0x2000, {0x00}, 7},
                                           StoreCase{"MovMA", {0x77}, 0x2000, {0x11}, 7},
                                           StoreCase{"MviM", {0x36, 0xC3}, 0x2000, {0xC3}, 10},
                                           StoreCase{"Sta", {0x32, 0x34, 0x12}, 0x1234, {0x11}, 13},
                                           StoreCase{"StaxB", {0x02}, 0x2233, {0x11}, 7},
                                           StoreCase{"StaxD", {0x12}, 0x4455, {0x11}, 7},
                                           StoreCase{"Shld", {0x22, 0x34, 0x12}, 0x1234, {0x00, 0x20}, 16},
                                           StoreCase{"Shlx", {0xD9}, 0x4455, {0x00, 0x20}, 10}),
                         kCaseName);

TEST(StoreTest, MviMOverwritingItsOwnOpcodeStillAdvancesByTwo) {
  MappedBus bus;
  Cpu cpu;
  // HL = 0100h points at the instruction itself, so storing the operand 00h turns the opcode 36h
  // into a nop. Working out the length again from memory after the store would give 1 and leave PC
  // at 0101h.
  StepOne(cpu, bus, {0x36, 0x00}, With(kLoaded, [](Regs& r) { r.H = 0x01; r.L = 0x00; }));
  EXPECT_EQ(bus[0x0100], 0x00);
  EXPECT_EQ(cpu.State.PC, 0x0102);
}

// ---------------------------------------------------------------- stack instructions

struct StackCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // SP is the last item of this text, so the row also states by how much the stack moved.
  std::string registers;
  // Bytes expected on the stack after the step; empty for the rows that write nothing there.
  std::vector<Poke> memory;
  // The expected FlagNames text. Only pop psw changes it; the other rows keep the Z CY of kLoaded.
  const char* flags;
  int tStates;
};

class StackTest : public ::testing::TestWithParam<StackCase> {};

// SP = 3000h holds the word 5678h.
TEST_P(StackTest, MovesSpAndTheWords) {
  const auto& c = GetParam();
  MappedBus bus;
  PokePointees(bus);
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, c.code, kLoaded);
  EXPECT_EQ(RegistersText(cpu), c.registers);
  for (const auto& poke : c.memory) EXPECT_EQ(Hex(bus[poke.Address]), Hex(poke.Value)) << Hex(poke.Address);
  EXPECT_EQ(FlagNames(Read(cpu).F), c.flags);
  EXPECT_EQ(cpu.State.PC, static_cast<std::uint16_t>(0x0100 + c.code.size()));
  EXPECT_EQ(result.TStates, c.tStates);
  // Push and pop move SP as calls and returns do, but must not be reported as either.
  EXPECT_EQ(result.Flow, ControlFlow::None);
  EXPECT_FALSE(result.Refusal());
}

// A push stores the high byte at SP - 1 and the low byte at SP - 2: push b leaves 22h at 2FFFh and
// 33h at 2FFEh. Push psw uses A as the high byte and F as the low one, and Z CY is 40h | 01h =
// 41h. Xthl swaps HL with the word at SP, so 5678h goes to HL and 2000h to memory while SP stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, StackTest,
    ::testing::Values(
        StackCase{"PushB", {0xC5}, "A=11 B=22 C=33 D=44 E=55 H=20 L=00 SP=2FFE", {{0x2FFF, 0x22}, {0x2FFE, 0x33}},
                  "Z CY", 12},
        StackCase{"PushD", {0xD5}, "A=11 B=22 C=33 D=44 E=55 H=20 L=00 SP=2FFE", {{0x2FFF, 0x44}, {0x2FFE, 0x55}},
                  "Z CY", 12},
        StackCase{"PushH", {0xE5}, "A=11 B=22 C=33 D=44 E=55 H=20 L=00 SP=2FFE", {{0x2FFF, 0x20}, {0x2FFE, 0x00}},
                  "Z CY", 12},
        StackCase{"PushPsw", {0xF5}, "A=11 B=22 C=33 D=44 E=55 H=20 L=00 SP=2FFE", {{0x2FFF, 0x11}, {0x2FFE, 0x41}},
                  "Z CY", 12},
        StackCase{"PopB", {0xC1}, "A=11 B=56 C=78 D=44 E=55 H=20 L=00 SP=3002", {}, "Z CY", 10},
        StackCase{"PopD", {0xD1}, "A=11 B=22 C=33 D=56 E=78 H=20 L=00 SP=3002", {}, "Z CY", 10},
        StackCase{"PopH", {0xE1}, "A=11 B=22 C=33 D=44 E=55 H=56 L=78 SP=3002", {}, "Z CY", 10},
        // 78h has bit 3 set: it is dropped, and CY and Z of the flags before are gone.
        StackCase{"PopPsw", {0xF1}, "A=56 B=22 C=33 D=44 E=55 H=20 L=00 SP=3002", {}, "Z UI AC", 10},
        StackCase{"Xthl", {0xE3}, "A=11 B=22 C=33 D=44 E=55 H=56 L=78 SP=3000", {{0x3000, 0x00}, {0x3001, 0x20}},
                  "Z CY", 16},
        StackCase{"Sphl", {0xF9}, "A=11 B=22 C=33 D=44 E=55 H=20 L=00 SP=2000", {}, "Z CY", 6},
        StackCase{"LxiSp", {0x31, 0x34, 0x12}, "A=11 B=22 C=33 D=44 E=55 H=20 L=00 SP=1234", {}, "Z CY", 10}),
    kCaseName);

// FFh must come back as F7h and 08h as 00h, because bit 3 of the popped byte is no flag.
TEST(StackTest, PopPswSetsAllSevenFlagsFromTheByte) {
  struct Case {
    std::uint8_t low;
    std::uint8_t f;
  };
  for (const Case c : {Case{0xFF, 0xF7}, Case{0x08, 0x00}}) {
    SCOPED_TRACE(Hex(c.low));
    MappedBus bus;
    // The low byte goes to F and the 12h above it to A.
    bus.Place(0x2000, {c.low, 0x12});
    // the flags before are the opposite of what the pop brings
    const Regs before{.F = static_cast<std::uint8_t>(c.f ^ kAllFlags), .SP = 0x2000};
    Cpu cpu;
    StepOne(cpu, bus, {0xF1}, before);
    EXPECT_EQ(Text(Read(cpu)), Text(With(After(before, 1), [&](Regs& r) { r.A = 0x12; r.F = c.f; r.SP = 0x2002; })));
  }
}

// ---------------------------------------------------------------- jumps, calls and returns

enum class Transfer { Jump, Call, Return };

struct ConditionCase {
  const char* name;
  std::uint8_t opcode;
  Transfer kind;
  // States the expected condition in plain code, independent of how the opcode encodes it.
  bool (*taken)(const FlagSet&);
  // The Always rows are taken for every mask, so their second number is never compared; they
  // repeat the first.
  int tStatesTaken, tStatesNotTaken;
};

class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

// Every combination of the seven flags: taken exactly when the condition holds, and then with the
// whole effect and its T-states; not taken, the instruction only steps over itself.
TEST_P(ConditionTest, IsTakenExactlyWhenItsConditionHolds) {
  const auto& c = GetParam();
  // Returns have no operand. The same length gives the address a transfer that is not taken must
  // fall through to: 0101h for a return, 0103h for a jump or call.
  const int length = c.kind == Transfer::Return ? 1 : 3;
  const std::vector<std::uint8_t> code =
      c.kind == Transfer::Return ? std::vector<std::uint8_t>{c.opcode} : std::vector<std::uint8_t>{c.opcode, 0x00, 0x02};
  for (int mask = 0; mask < 128; ++mask) {
    // The mask's bit order is just a way to count through the combinations and is not the layout
    // of F. Mask 2 means Z alone; ComposeFlags below turns that into F = 40h.
    const FlagSet flags{.S = (mask & 1) != 0, .Z = (mask & 2) != 0, .UI = (mask & 4) != 0, .AC = (mask & 8) != 0,
                        .P = (mask & 16) != 0, .V = (mask & 32) != 0, .CY = (mask & 64) != 0};
    const bool taken = c.taken(flags);
    ProcessorStateRecT composed;
    composed.SetFlags(flags);
    composed.ComposeFlags();
    SCOPED_TRACE(::testing::Message() << "flags " << FlagNames(composed.F));
    MappedBus bus;
    // A marker in the two cells a call would push to, so the checks at the end can tell a push
    // from no push.
    bus.Place(0x1FFE, {0xAA, 0xAA});
    bus.Place(0x2000, {0x00, 0x03});  // a return lands on 0300h
    const Regs before{.F = composed.F, .SP = 0x2000};
    Cpu cpu;
    const StepResult result = StepOne(cpu, bus, code, before);

    // Unconditional transfers must report Taken as well, since their rows use Always.
    EXPECT_EQ(result.Taken, taken);
    EXPECT_EQ(result.TStates, taken ? c.tStatesTaken : c.tStatesNotTaken);
    Regs expected = before;
    if (!taken) {
      expected = After(before, static_cast<std::uint16_t>(length));
      EXPECT_EQ(result.Flow, ControlFlow::None);
    } else if (c.kind == Transfer::Jump) {
      expected.PC = 0x0200;
      // Flow tells calls and returns apart from the rest; a taken jump shows only in Taken and PC.
      EXPECT_EQ(result.Flow, ControlFlow::None);
    } else if (c.kind == Transfer::Call) {
      expected.PC = 0x0200;
      expected.SP = 0x1FFE;
      EXPECT_EQ(result.Flow, ControlFlow::Call);
    } else {
      expected.PC = 0x0300;
      expected.SP = 0x2002;
      EXPECT_EQ(result.Flow, ControlFlow::Return);
    }
    EXPECT_EQ(Text(Read(cpu)), Text(expected));
    const bool pushed = taken && c.kind == Transfer::Call;
    // A call pushes the address after itself, 0100h + 3 = 0103h: 01h at 1FFFh and 03h at 1FFEh. In
    // all other cases the marker must survive.
    EXPECT_EQ(Hex(bus[0x1FFF]), pushed ? "01" : "AA");
    EXPECT_EQ(Hex(bus[0x1FFE]), pushed ? "03" : "AA");
  }
}

bool Always(const FlagSet&) { return true; }

// Within a kind the T-states depend only on taken or not: 10 or 7 for jumps, 18 or 9 for calls, 12
// or 6 for conditional returns. The plain ret takes 10, less than a conditional one that is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionTest,
    ::testing::Values(
        ConditionCase{"Jmp", 0xC3, Transfer::Jump, Always, 10, 10},
        ConditionCase{"Jnz", 0xC2, Transfer::Jump, [](const FlagSet& f) { return !f.Z; }, 10, 7},
        ConditionCase{"Jz", 0xCA, Transfer::Jump, [](const FlagSet& f) { return f.Z; }, 10, 7},
        ConditionCase{"Jnc", 0xD2, Transfer::Jump, [](const FlagSet& f) { return !f.CY; }, 10, 7},
        ConditionCase{"Jc", 0xDA, Transfer::Jump, [](const FlagSet& f) { return f.CY; }, 10, 7},
        ConditionCase{"Jpo", 0xE2, Transfer::Jump, [](const FlagSet& f) { return !f.P; }, 10, 7},
        ConditionCase{"Jpe", 0xEA, Transfer::Jump, [](const FlagSet& f) { return f.P; }, 10, 7},
        ConditionCase{"Jp", 0xF2, Transfer::Jump, [](const FlagSet& f) { return !f.S; }, 10, 7},
        ConditionCase{"Jm", 0xFA, Transfer::Jump, [](const FlagSet& f) { return f.S; }, 10, 7},
        ConditionCase{"Jnui", 0xDD, Transfer::Jump, [](const FlagSet& f) { return !f.UI; }, 10, 7},
        ConditionCase{"Jui", 0xFD, Transfer::Jump, [](const FlagSet& f) { return f.UI; }, 10, 7},
        ConditionCase{"Call", 0xCD, Transfer::Call, Always, 18, 18},
        ConditionCase{"Cnz", 0xC4, Transfer::Call, [](const FlagSet& f) { return !f.Z; }, 18, 9},
        ConditionCase{"Cz", 0xCC, Transfer::Call, [](const FlagSet& f) { return f.Z; }, 18, 9},
        ConditionCase{"Cnc", 0xD4, Transfer::Call, [](const FlagSet& f) { return !f.CY; }, 18, 9},
        ConditionCase{"Cc", 0xDC, Transfer::Call, [](const FlagSet& f) { return f.CY; }, 18, 9},
        ConditionCase{"Cpo", 0xE4, Transfer::Call, [](const FlagSet& f) { return !f.P; }, 18, 9},
        ConditionCase{"Cpe", 0xEC, Transfer::Call, [](const FlagSet& f) { return f.P; }, 18, 9},
        ConditionCase{"Cp", 0xF4, Transfer::Call, [](const FlagSet& f) { return !f.S; }, 18, 9},
        ConditionCase{"Cm", 0xFC, Transfer::Call, [](const FlagSet& f) { return f.S; }, 18, 9},
        ConditionCase{"Ret", 0xC9, Transfer::Return, Always, 10, 10},
        ConditionCase{"Rnz", 0xC0, Transfer::Return, [](const FlagSet& f) { return !f.Z; }, 12, 6},
        ConditionCase{"Rz", 0xC8, Transfer::Return, [](const FlagSet& f) { return f.Z; }, 12, 6},
        ConditionCase{"Rnc", 0xD0, Transfer::Return, [](const FlagSet& f) { return !f.CY; }, 12, 6},
        ConditionCase{"Rc", 0xD8, Transfer::Return, [](const FlagSet& f) { return f.CY; }, 12, 6},
        ConditionCase{"Rpo", 0xE0, Transfer::Return, [](const FlagSet& f) { return !f.P; }, 12, 6},
        ConditionCase{"Rpe", 0xE8, Transfer::Return, [](const FlagSet& f) { return f.P; }, 12, 6},
        ConditionCase{"Rp", 0xF0, Transfer::Return, [](const FlagSet& f) { return !f.S; }, 12, 6},
        ConditionCase{"Rm", 0xF8, Transfer::Return, [](const FlagSet& f) { return f.S; }, 12, 6}),
    kCaseName);

TEST(CallTest, CallAndRetRoundTripThroughTheTopOfMemory) {
  MappedBus bus;
  bus.Place(0x1234, {0xC9});
  // With SP = 0000h the push wraps to FFFFh and FFFEh, and the ret has to wrap back to 0000h.
  const Regs before{.SP = 0x0000};
  Cpu cpu;
  StepOne(cpu, bus, {0xCD, 0x34, 0x12}, before);
  EXPECT_EQ(Text(Read(cpu)), Text(With(before, [](Regs& r) { r.PC = 0x1234; r.SP = 0xFFFE; })));
  EXPECT_EQ(Hex(bus[0xFFFF]), "01");
  EXPECT_EQ(Hex(bus[0xFFFE]), "03");
  // Steps on with the same bus and processor, so it runs the ret at 1234h on the word the call has
  // just pushed.
  const StepResult ret = cpu.Step(bus);
  EXPECT_EQ(ret.Flow, ControlFlow::Return);
  EXPECT_EQ(Text(Read(cpu)), Text(With(before, [](Regs& r) { r.PC = 0x0103; r.SP = 0x0000; })));
}

class RestartTest : public ::testing::TestWithParam<int> {};

TEST_P(RestartTest, PushesTheNextAddressAndJumpsToItsVector) {
  const int n = GetParam();
  // Rst 7 goes to 38h, rst 0 to 0000h.
  const auto vector = static_cast<std::uint16_t>(n * 8);
  MappedBus bus;
  // PC = 1000h keeps the instruction clear of the vectors 0000h to 0038h and makes the pushed
  // address 1001h, whose two bytes differ, so a swapped push would show.
  const Regs before{.SP = 0x2000, .PC = 0x1000};
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, {static_cast<std::uint8_t>(0xC7 | n << 3)}, before);
  EXPECT_EQ(Text(Read(cpu)), Text(With(before, [&](Regs& r) { r.PC = vector; r.SP = 0x1FFE; })));
  EXPECT_EQ(Hex(bus[0x1FFF]), "10");
  EXPECT_EQ(Hex(bus[0x1FFE]), "01");
  EXPECT_EQ(result.Flow, ControlFlow::Restart);
  EXPECT_EQ(result.To, vector);
  EXPECT_EQ(result.TStates, 12);
}

// Range leaves out its upper end, giving rst 0 to rst 7. The parameter is an int without a name
// member, so kCaseName does not fit here.
INSTANTIATE_TEST_SUITE_P(Cases, RestartTest, ::testing::Range(0, 8),
                         [](const auto& info) { return "Rst" + std::to_string(info.param); });

// ---------------------------------------------------------------- wrapping at the top of memory

TEST(WrapTest, ThreeByteInstructionAtFFFEhTakesItsOperandsAcrossTheWrap) {
  struct Case {
    const char* name;
    std::uint8_t opcode;
    // Expected values after the step, not inputs: every case starts with HL = SP = 2000h and PC =
    // FFFEh.
    std::uint16_t pc, hl, sp;
  };
  // Falling through gives FFFEh + 3 = 10001h, cut to 0001h. Jmp and call can reach 1234h only if
  // their second operand byte was read from 0000h.
  for (const Case c : {Case{"lxi h", 0x21, 0x0001, 0x1234, 0x2000}, Case{"jz not taken", 0xCA, 0x0001, 0x2000, 0x2000},
                       Case{"jmp", 0xC3, 0x1234, 0x2000, 0x2000}, Case{"call", 0xCD, 0x1234, 0x2000, 0x1FFE}}) {
    SCOPED_TRACE(c.name);
    MappedBus bus;
    const Regs before{.H = 0x20, .L = 0x00, .SP = 0x2000, .PC = 0xFFFE};
    Cpu cpu;
    const StepResult result = StepOne(cpu, bus, {c.opcode, 0x34, 0x12}, before);  // operands at FFFFh and 0000h
    EXPECT_EQ(cpu.State.PC, c.pc);
    EXPECT_EQ(cpu.State.HL(), c.hl);
    EXPECT_EQ(cpu.State.SP, c.sp);
    // True only for the call row, which pushes 0001h, the wrapped address after itself.
    if (c.sp != 0x2000) {  // the return address wrapped too
      EXPECT_EQ(Hex(bus[0x1FFF]), "00");
      EXPECT_EQ(Hex(bus[0x1FFE]), "01");
    }
    EXPECT_FALSE(result.Refusal());
  }
}

TEST(WrapTest, PcWrapsFromTheTopOfMemory) {
  MappedBus bus;  // a nop at FFFFh
  Cpu cpu;
  StepOne(cpu, bus, {0x00}, Regs{.PC = 0xFFFF});
  EXPECT_EQ(cpu.State.PC, 0x0000);
}

// ---------------------------------------------------------------- refused accesses

// One step over a bus on which one range is ROM or has no memory; the rest is RAM.
struct RefusedStepCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // Both ends belong to the range: the lda row maps the single address 9000h.
  std::uint16_t from, to;
  MappedBus::Kind kind;
  Regs before;
  std::vector<Poke> memoryBefore;
  Regs after;
  std::vector<Poke> memoryAfter;
  // All refusals the step must report, compared as a list, so an extra one fails the row too.
  std::vector<RefusedAccess> refused;
};

class RefusedStepTest : public ::testing::TestWithParam<RefusedStepCase> {};

TEST_P(RefusedStepTest, CompletesOnWhatTheBusGaveAndRecordsTheRefusal) {
  const auto& c = GetParam();
  MappedBus bus;
  bus.Map(c.from, c.to, c.kind);
  // Indexing the bus writes the cell whatever its mapping, which lets rows put bytes into ROM. The
  // lda row puts 42h where there is no memory: a read that ignored the mapping would load 42h
  // instead of FFh.
  for (const auto& poke : c.memoryBefore) bus[poke.Address] = poke.Value;
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, c.code, c.before);
  EXPECT_EQ(Texts(RefusedOf(result)), Texts(c.refused));
  EXPECT_EQ(Text(Read(cpu)), Text(c.after));
  for (const auto& poke : c.memoryAfter) EXPECT_EQ(Hex(bus[poke.Address]), Hex(poke.Value)) << Hex(poke.Address);
}

using Kind = MappedBus::Kind;

// A refused access does not undo the step: registers, SP and PC end as if it had gone through,
// with FFh for a refused read. The call and xthl rows have both stack bytes in the refused range
// but expect one entry, for the high byte at SP - 1 = 9001h and SP + 1 = 3001h. Xthl still loads
// HL, as ROM can be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStepTest,
    ::testing::Values(
        // the low byte came from RAM, the high byte was refused: the return goes to FF05h
        RefusedStepCase{"RetWhosePopIsRefusedHalfway", {0xC9}, 0x9000, 0x90FF, Kind::None,
                        With(kLoaded, [](Regs& r) { r.SP = 0x8FFF; }), {{0x8FFF, 0x05}},
                        With(kLoaded, [](Regs& r) { r.SP = 0x9001; r.PC = 0xFF05; }), {},
                        {{0x9000, Dir::Read, Space::Memory}}},
        RefusedStepCase{"CallWhosePushIsRefusedStillJumps", {0xCD, 0x00, 0x02}, 0x9000, 0x90FF, Kind::None,
                        With(kLoaded, [](Regs& r) { r.SP = 0x9002; }), {},
                        With(kLoaded, [](Regs& r) { r.SP = 0x9000; r.PC = 0x0200; }), {{0x9000, 0x00}, {0x9001, 0x00}},
                        {{0x9001, Dir::Write, Space::Memory}}},
        RefusedStepCase{"XthlWithTheStackInRomReadsTheWord", {0xE3}, 0x3000, 0x3001, Kind::Rom, kLoaded,
                        {{0x3000, 0x78}, {0x3001, 0x56}},
                        With(After(kLoaded, 1), [](Regs& r) { r.H = 0x56; r.L = 0x78; }),
                        {{0x3000, 0x78}, {0x3001, 0x56}}, {{0x3001, Dir::Write, Space::Memory}}},
        RefusedStepCase{"LdaOutsideMemoryReadsFF", {0x3A, 0x00, 0x90}, 0x9000, 0x9000, Kind::None, kLoaded,
                        {{0x9000, 0x42}}, With(After(kLoaded, 3), [](Regs& r) { r.A = 0xFF; }), {},
                        {{0x9000, Dir::Read, Space::Memory}}}),
    kCaseName);

}  // namespace
}  // namespace i8085
