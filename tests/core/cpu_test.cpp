// The processor alone over a flat bus: bytes in, registers, flags, memory and the step's record
// out, as tables. Nothing here builds an emulator, a host, a memory map or a listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/flat_bus.h"
#include "cpu_fixture.h"

namespace i8085 {
namespace {

using namespace cputest;

// One instruction at 0100h: the code bytes, the registers before and after, memory set before and
// expected after, and the T-states of the step.
struct InstructionCase {
  // Names a case in failure output through PrintTo. No name generator is passed to the suites
  // below, so spaces, colons and plus signs are allowed here.
  const char* Name;
  // Must hold at least the opcode: the test compares Code[0] with the opcode the step recorded.
  std::vector<std::uint8_t> Code;
  // PC has to stay at its default of 0100h, because the test places the code there whatever this
  // field says.
  Regs Before;
  // Compared in full, SP, PC and flags included, so a register that an instruction should leave
  // alone must be given here with its old value.
  Regs After;
  int TStates;
  // Written after the code bytes, so an address inside the instruction would overwrite it.
  std::vector<Poke> MemoryBefore = {};
  // Just the listed addresses are compared. An instruction that stores a word needs an entry for
  // each of its two bytes.
  std::vector<Poke> MemoryAfter = {};
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the struct. Without it a failing case would be dumped as raw bytes.
void PrintTo(const InstructionCase& c, std::ostream* os) { *os << c.Name; }

class InstructionTest : public ::testing::TestWithParam<InstructionCase> {};

// Runs a single step on a fresh bus and processor, so no case depends on what another left behind.
TEST_P(InstructionTest, RegistersFlagsAndMemory) {
  const auto& c = GetParam();
  FlatBus bus;
  for (std::size_t i = 0; i < c.Code.size(); ++i) bus.Memory[0x0100 + i] = c.Code[i];
  for (const auto& poke : c.MemoryBefore) bus.Memory[poke.Address] = poke.Value;
  Cpu cpu;
  Load(cpu, c.Before);
  const StepResult result = cpu.Step(bus);
  // Comparing the text forms makes a failure show register values and flag names. Read also checks
  // that the step recomposed F from the separate flags, so a stale F fails even where the flags
  // themselves are right.
  EXPECT_EQ(Text(Read(cpu)), Text(c.After));
  for (const auto& poke : c.MemoryAfter) {
    EXPECT_EQ(bus.Memory[poke.Address], poke.Value) << "at " << poke.Address;
  }
  EXPECT_EQ(result.Kind, StepResult::KindT::Instruction);
  EXPECT_EQ(result.Opcode, c.Code[0]);
  EXPECT_EQ(result.TStates, c.TStates);
  EXPECT_FALSE(result.Refusal());
}

// The cases lean on these values: HL points at 2040h, DE at 5678h, and the defaults add SP=F000h,
// PC=0100h and no flags set. Changing one means recomputing the expected results, such as A+B =
// 3Ch+12h = 4Eh.
const Regs kBase{.A = 0x3C, .B = 0x12, .C = 0x34, .D = 0x56, .E = 0x78, .H = 0x20, .L = 0x40};

// Expected registers start from kBase, not from the case's Before, so whatever Before changed and
// the instruction keeps is set again, as SP is in dad sp. F starts at 0 there, so each expected F
// is the complete set. For sub c, 10h-34h gives DCh with CY as the borrow; the low digits 0-4
// borrow too, which leaves AC clear, and five one bits leave P clear. For daa, 7Dh+06h gives 83h,
// while 9Ah takes both corrections: 9Ah+66h = 100h, so A=00h with CY.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, InstructionTest,
    ::testing::Values(
        // add: AC from bit 3, V from the signs, UI cleared
        InstructionCase{"add b: 3C+12", {0x80}, With(kBase, [](Regs& r) { r.F = UI; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0x4E; r.F = P; }), 4},
        InstructionCase{"adi 7F+01 overflows", {0xC6, 0x01}, With(kBase, [](Regs& r) { r.A = 0x7F; }),
                        With(After(kBase, 2), [](Regs& r) { r.A = 0x80; r.F = S | AC | V; }), 7},
        InstructionCase{"adc with carry wraps to 0", {0xCE, 0xFF}, With(kBase, [](Regs& r) { r.A = 0x00; r.F = CY; }),
                        With(After(kBase, 2), [](Regs& r) { r.A = 0x00; r.F = Z | AC | P | CY; }), 7},
        InstructionCase{"add m reads (HL)", {0x86}, kBase,
                        With(After(kBase, 1), [](Regs& r) { r.A = 0x3D; r.F = 0; }), 7, {{0x2040, 0x01}}},
        // sub: AC from the operand as fetched, CY as borrow
        InstructionCase{"sub c borrows", {0x91}, With(kBase, [](Regs& r) { r.A = 0x10; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0xDC; r.F = S | CY; }), 4},
        InstructionCase{"sbb with borrow in", {0xDE, 0x01}, With(kBase, [](Regs& r) { r.A = 0x02; r.F = CY; }),
                        With(After(kBase, 2), [](Regs& r) { r.A = 0x00; r.F = Z | P; }), 7},
        InstructionCase{"cmp keeps A", {0xFE, 0x3C}, kBase, With(After(kBase, 2), [](Regs& r) { r.F = Z | AC | P; }),
                        7},
        // logic: ANA sets AC, the others clear it; CY, V, UI cleared
        InstructionCase{"ana sets AC", {0xE6, 0x0F}, With(kBase, [](Regs& r) { r.F = CY | V | UI; }),
                        With(After(kBase, 2), [](Regs& r) { r.A = 0x0C; r.F = AC | P; }), 7},
        InstructionCase{"xra a", {0xAF}, With(kBase, [](Regs& r) { r.F = CY | AC; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0; r.F = Z | P; }), 4},
        InstructionCase{"ora d", {0xB2}, kBase, With(After(kBase, 1), [](Regs& r) { r.A = 0x7E; r.F = P; }), 4},
        // inr/dcr: AC always 1, CY and V kept
        InstructionCase{"inr b keeps CY and V", {0x04}, With(kBase, [](Regs& r) { r.F = CY | V; }),
                        With(After(kBase, 1), [](Regs& r) { r.B = 0x13; r.F = AC | V | CY; }), 4},
        InstructionCase{"dcr a to zero", {0x3D}, With(kBase, [](Regs& r) { r.A = 0x01; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0; r.F = Z | AC | P; }), 4},
        InstructionCase{"inr m", {0x34}, kBase, With(After(kBase, 1), [](Regs& r) { r.F = S | AC | P; }), 10,
                        {{0x2040, 0xFE}}, {{0x2040, 0xFF}}},
        // 16-bit arithmetic
        InstructionCase{"dad sp carries", {0x39}, With(kBase, [](Regs& r) { r.H = 0xF0; r.L = 0; r.SP = 0x1001; }),
                        With(After(kBase, 1), [](Regs& r) { r.H = 0x00; r.L = 0x01; r.SP = 0x1001; r.F = CY; }), 10},
        InstructionCase{"dsub", {0x08}, kBase,
                        With(After(kBase, 1), [](Regs& r) { r.H = 0x0E; r.L = 0x0C; }), 10},
        InstructionCase{"arhl keeps bit 15", {0x10}, With(kBase, [](Regs& r) { r.H = 0x80; r.L = 0x03; }),
                        With(After(kBase, 1), [](Regs& r) { r.H = 0xC0; r.L = 0x01; r.F = CY; }), 7},
        InstructionCase{"rdel through carry", {0x18}, With(kBase, [](Regs& r) { r.D = 0x80; r.E = 0x00; r.F = CY; }),
                        With(After(kBase, 1), [](Regs& r) { r.D = 0x00; r.E = 0x01; r.F = CY; }), 10},
        InstructionCase{"inx h wraps", {0x23}, With(kBase, [](Regs& r) { r.H = 0xFF; r.L = 0xFF; }),
                        With(After(kBase, 1), [](Regs& r) { r.H = 0; r.L = 0; }), 6},
        // rotates and carry
        InstructionCase{"rlc", {0x07}, With(kBase, [](Regs& r) { r.A = 0x81; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0x03; r.F = CY; }), 4},
        InstructionCase{"rar shifts the carry in", {0x1F}, With(kBase, [](Regs& r) { r.A = 0x02; r.F = CY; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0x81; r.F = 0; }), 4},
        InstructionCase{"cmc", {0x3F}, With(kBase, [](Regs& r) { r.F = CY | Z; }),
                        With(After(kBase, 1), [](Regs& r) { r.F = Z; }), 4},
        InstructionCase{"cma leaves flags", {0x2F}, With(kBase, [](Regs& r) { r.F = CY; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0xC3; r.F = CY; }), 4},
        // daa: +06h when the low digit is above 9, +60h when A is above 99h; V and UI stay
        InstructionCase{"daa 38h+45h", {0x27}, With(kBase, [](Regs& r) { r.A = 0x7D; r.F = V; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0x83; r.F = S | AC | V; }), 4},
        InstructionCase{"daa above 99h", {0x27}, With(kBase, [](Regs& r) { r.A = 0x9A; }),
                        With(After(kBase, 1), [](Regs& r) { r.A = 0x00; r.F = Z | AC | P | CY; }), 4}));

// Words lie low byte first: shlx stores L=40h at DE=5678h and H=20h at 5679h. push psw puts A at
// SP-1 and F at SP-2, so S and CY appear as 81h at EFFEh. pop psw reads FFh and keeps F7h, bit 3
// being dropped. ldsi adds its operand to SP: F000h+10h = F010h in DE. The untaken cases pin the
// shorter timing, 7 T-states for jnz against 10 for the taken jui.
INSTANTIATE_TEST_SUITE_P(
    Transfers, InstructionTest,
    ::testing::Values(
        InstructionCase{"mov m,a", {0x77}, kBase, After(kBase, 1), 7, {}, {{0x2040, 0x3C}}},
        InstructionCase{"mvi m", {0x36, 0x5A}, kBase, After(kBase, 2), 10, {}, {{0x2040, 0x5A}}},
        InstructionCase{"lhld", {0x2A, 0x00, 0x30}, kBase,
                        With(After(kBase, 3), [](Regs& r) { r.L = 0xCD; r.H = 0xAB; }), 16,
                        {{0x3000, 0xCD}, {0x3001, 0xAB}}},
        InstructionCase{"shlx", {0xD9}, kBase, After(kBase, 1), 10, {}, {{0x5678, 0x40}, {0x5679, 0x20}}},
        InstructionCase{"ldsi", {0x38, 0x10}, kBase, With(After(kBase, 2), [](Regs& r) { r.D = 0xF0; r.E = 0x10; }),
                        10},
        InstructionCase{"xchg", {0xEB}, kBase,
                        With(After(kBase, 1), [](Regs& r) { r.D = 0x20; r.E = 0x40; r.H = 0x56; r.L = 0x78; }), 4},
        InstructionCase{"push psw stores F with bit 3 clear", {0xF5}, With(kBase, [](Regs& r) { r.F = S | CY; }),
                        With(After(kBase, 1), [](Regs& r) { r.F = S | CY; r.SP = 0xEFFE; }), 12, {},
                        {{0xEFFF, 0x3C}, {0xEFFE, 0x81}}},
        InstructionCase{"pop psw drops bit 3", {0xF1}, kBase,
                        With(After(kBase, 1), [](Regs& r) { r.A = 0x99; r.F = 0xF7; r.SP = 0xF002; }), 10,
                        {{0xF000, 0xFF}, {0xF001, 0x99}}},
        InstructionCase{"xthl", {0xE3}, kBase, With(After(kBase, 1), [](Regs& r) { r.H = 0x12; r.L = 0x34; }), 16,
                        {{0xF000, 0x34}, {0xF001, 0x12}}, {{0xF000, 0x40}, {0xF001, 0x20}}},
        InstructionCase{"in reads the port", {0xDB, 0x07}, kBase, With(After(kBase, 2), [](Regs& r) { r.A = 0; }),
                        10},
        InstructionCase{"hlt stays", {0x76}, kBase, kBase, 5},
        InstructionCase{"jnz not taken", {0xC2, 0x00, 0x20}, With(kBase, [](Regs& r) { r.F = Z; }),
                        With(After(kBase, 3), [](Regs& r) { r.F = Z; }), 7},
        InstructionCase{"jui taken", {0xFD, 0x00, 0x20}, With(kBase, [](Regs& r) { r.F = UI; }),
                        With(kBase, [](Regs& r) { r.F = UI; r.PC = 0x2000; }), 10},
        InstructionCase{"pchl", {0xE9}, kBase, With(kBase, [](Regs& r) { r.PC = 0x2040; }), 6},
        InstructionCase{"rz not taken", {0xC8}, kBase, After(kBase, 1), 6},
        InstructionCase{"rstv not taken without V", {0xCB}, kBase, After(kBase, 1), 6}));

// ---------------------------------------------------------------- control flow in the record

struct FlowCase {
  const char* Name;
  std::vector<std::uint8_t> Code;
  // The F register before the step, which decides whether a conditional opcode transfers.
  std::uint8_t Flags;
  // None covers untaken conditionals and also plain jumps, because the record marks just calls,
  // returns, restarts and interrupt entries.
  ControlFlow Flow;
  // Where PC must end up, also when nothing transfers: an untaken three-byte call gives 0103h.
  std::uint16_t To;
  // Starting from F000h, a call or restart pushes two bytes and gives EFFEh, a return pops two and
  // gives F002h, and a jump or untaken call leaves it.
  std::uint16_t Sp;
  // Independent of Flow: jmp is taken although its Flow is None.
  bool Taken;
};
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.Name; }

class FlowTest : public ::testing::TestWithParam<FlowCase> {};

// Each case gets the same stack contents and differs in code and flags, so one body can check
// calls, returns and jumps alike.
TEST_P(FlowTest, RecordsCallsReturnsAndRestarts) {
  const auto& c = GetParam();
  FlatBus bus;
  for (std::size_t i = 0; i < c.Code.size(); ++i) bus.Memory[0x0100 + i] = c.Code[i];
  // A return address of 1234h, low byte at SP, for the return cases to pop. Calls and restarts
  // push below F000h and leave it untouched.
  bus.Memory[0xF000] = 0x34;
  bus.Memory[0xF001] = 0x12;
  Cpu cpu;
  Load(cpu, With(kBase, [&](Regs& r) { r.F = c.Flags; }));
  const StepResult result = cpu.Step(bus);
  EXPECT_EQ(result.Flow, c.Flow);
  EXPECT_EQ(result.Taken, c.Taken);
  EXPECT_EQ(result.From, 0x0100);
  // PC is checked in every case, since for an untaken conditional or a plain jump it is the
  // evidence of where execution went.
  EXPECT_EQ(cpu.State.PC, c.To);
  // The record's To is compared just for the flows it names. With Flow None the test makes no
  // demand on that field.
  if (c.Flow != ControlFlow::None) {
    EXPECT_EQ(result.To, c.To);
  }
  EXPECT_EQ(cpu.State.SP, c.Sp);
}

// The restart targets come from the vector number times 8: rst 5 goes to 5*8 = 28h, and rstv goes
// to 40h, as a vector 8 would. cz with Z clear must leave SP at F000h, which shows that an untaken
// call pushes nothing.
INSTANTIATE_TEST_SUITE_P(
    All, FlowTest,
    ::testing::Values(FlowCase{"call", {0xCD, 0x00, 0x30}, 0, ControlFlow::Call, 0x3000, 0xEFFE, true},
                      FlowCase{"cz not taken", {0xCC, 0x00, 0x30}, 0, ControlFlow::None, 0x0103, 0xF000, false},
                      FlowCase{"cm taken", {0xFC, 0x00, 0x30}, S, ControlFlow::Call, 0x3000, 0xEFFE, true},
                      FlowCase{"ret", {0xC9}, 0, ControlFlow::Return, 0x1234, 0xF002, true},
                      FlowCase{"rpe taken", {0xE8}, P, ControlFlow::Return, 0x1234, 0xF002, true},
                      FlowCase{"rst 5", {0xEF}, 0, ControlFlow::Restart, 0x0028, 0xEFFE, true},
                      FlowCase{"rstv taken", {0xCB}, V, ControlFlow::Restart, 0x0040, 0xEFFE, true},
                      FlowCase{"jmp is no call", {0xC3, 0x00, 0x30}, 0, ControlFlow::None, 0x3000, 0xF000, true}));

// Every opcode, under no flag and under all of them: one that does not transfer control moves PC
// past itself by its length in the opcode table (HLT stays on itself).
TEST(CpuTest, EveryInstructionThatDoesNotTransferAdvancesByItsLength) {
  for (int op = 0; op < 256; ++op) {
    // A condition that holds under one of the two states fails under the other, so each
    // conditional opcode also runs untaken: jz with no flags, jnz with all of them.
    for (const std::uint8_t flags : {std::uint8_t{0}, kAllFlags}) {
      SCOPED_TRACE(::testing::Message() << OpcodeTable[static_cast<std::size_t>(op)].TextView() << " F=" << FlagNames(flags));
      // A new bus for each run keeps bytes stored by one opcode from becoming operands of the
      // next.
      FlatBus bus;
      bus.Memory[0x0100] = static_cast<std::uint8_t>(op);
      Cpu cpu;
      Load(cpu, With(kBase, [flags](Regs& r) { r.F = flags; }));
      const StepResult result = cpu.Step(bus);
      const OpcodeDescrRecT& row = OpcodeTable[static_cast<std::size_t>(op)];
      // Calls, returns and restarts show in the record's Flow. Jumps leave that at None, so they
      // are recognised by the table row's Flow together with Taken. Without the Taken condition an
      // untaken jump would be skipped instead of having its length checked.
      const bool transfers = result.Flow != ControlFlow::None ||
                             (result.Taken && (row.Flow == FlowJump || row.Flow == FlowBranch || row.Flow == FlowEnd));
      if (transfers) continue;
      // For example, an untaken jz has length 3 and must end at 0103h. HLT is the exception
      // because PC stays on it while the processor is halted.
      EXPECT_EQ(cpu.State.PC, op == 0x76 ? 0x0100 : 0x0100 + row.Length);
    }
  }
}

// Complements the flow cases, which check SP and PC after a call but not the bytes pushed.
TEST(CpuTest, CallPushesTheReturnAddress) {
  FlatBus bus;
  bus.Memory[0x0100] = 0xCD;  // call 3000h
  bus.Memory[0x0101] = 0x00;
  bus.Memory[0x0102] = 0x30;
  Cpu cpu;
  Load(cpu, kBase);
  cpu.Step(bus);
  // The return address is 0100h+3 = 0103h. The high byte goes to SP-1 and the low byte to SP-2, so
  // it reads back low byte first.
  EXPECT_EQ(bus.Memory[0xEFFF], 0x01);
  EXPECT_EQ(bus.Memory[0xEFFE], 0x03);
}

TEST(CpuTest, RstvDisabledDoesNotTransfer) {
  FlatBus bus;
  bus.Memory[0x0100] = 0xCB;
  Cpu cpu;
  // V is set below, so this switch alone prevents the restart that the "rstv taken" case expects.
  cpu.RstvEnabled = false;
  Load(cpu, With(kBase, [](Regs& r) { r.F = V; }));
  const StepResult result = cpu.Step(bus);
  EXPECT_FALSE(result.Taken);
  // The opcode is stepped over as one byte, with the 6 T-states of an untaken rstv.
  EXPECT_EQ(cpu.State.PC, 0x0101);
  EXPECT_EQ(result.TStates, 6);
}

TEST(CpuTest, PortsGoThroughTheBus) {
  FlatBus bus;
  const std::vector<std::uint8_t> code = {0xDB, 0x20, 0xD3, 0x01};  // in 20h; out 01h
  // The code goes to address 0 because this test does not call Load, so the new Cpu runs from its
  // initial PC of 0.
  std::copy(code.begin(), code.end(), bus.Memory.begin());
  bus.InputPorts[0x20] = 0x5A;
  std::vector<std::pair<int, int>> sent;
  // The lambda holds a reference to sent, which therefore has to outlive the steps that call it.
  bus.Output = [&sent](std::uint8_t port, std::uint8_t value) { sent.emplace_back(port, value); };
  Cpu cpu;
  // The order matters: in puts 5Ah from port 20h into A, and out then sends that same A to port
  // 01h.
  cpu.Step(bus);
  cpu.Step(bus);
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{0x01, 0x5A}}));
}

// ---------------------------------------------------------------- interrupts

TEST(CpuInterruptTest, TrapEntersEvenWithInterruptsDisabled) {
  FlatBus bus;
  Cpu cpu;
  Load(cpu, kBase);
  // Set explicitly because it is the point of the test: this is the state in which the RST1
  // request of the next test has to wait.
  cpu.State.IntEnabled = false;
  cpu.RaiseRequest(InterruptSource::TRAP);
  const StepResult result = cpu.Step(bus);
  EXPECT_EQ(result.Kind, StepResult::KindT::Interrupt);
  EXPECT_EQ(result.Source, InterruptSource::TRAP);
  EXPECT_EQ(result.Flow, ControlFlow::InterruptEntry);
  EXPECT_EQ(result.From, 0x0100);
  // TRAP's vector lies halfway between those of RST 4 and RST 5: 4.5*8 = 36 = 24h.
  EXPECT_EQ(result.To, 0x0024);
  // Six T-states for the acknowledge plus two stack writes of three each.
  EXPECT_EQ(result.TStates, 12);
  EXPECT_EQ(cpu.State.PC, 0x0024);
  EXPECT_EQ(bus.Memory[0xEFFF], 0x01);  // the interrupted address, not the one behind it
  EXPECT_EQ(bus.Memory[0xEFFE], 0x00);
  // Entering the service routine consumes the request. Left standing, it would be accepted again
  // on the next step, since disabling interrupts does not hold TRAP back.
  EXPECT_FALSE(cpu.State.IntRequest[static_cast<std::size_t>(InterruptSource::TRAP)]);
}

// The steps build on each other. A request that cannot be accepted stays pending while ordinary
// instructions run, and the test opens first the enable flag and then the mask.
TEST(CpuInterruptTest, MaskedAndDisabledRequestsWaitInPriorityOrder) {
  FlatBus bus;  // all NOPs
  Cpu cpu;
  Load(cpu, kBase);
  cpu.RaiseRequest(InterruptSource::RST5_5);  // masked since reset
  cpu.RaiseRequest(InterruptSource::RST1);
  EXPECT_EQ(cpu.Step(bus).Kind, StepResult::KindT::Instruction);  // interrupts disabled
  cpu.State.IntEnabled = true;
  // Both requests are pending, but the mask holds RST 5.5 back, so RST1 is accepted.
  StepResult result = cpu.Step(bus);
  EXPECT_EQ(result.Source, InterruptSource::RST1);
  // Accepting an interrupt disables further ones, which is why the test enables them again by hand
  // before the next step.
  EXPECT_FALSE(cpu.State.IntEnabled);
  cpu.State.IntEnabled = true;
  // An ordinary instruction here also shows that the RST1 request was consumed by its entry.
  EXPECT_EQ(cpu.Step(bus).Kind, StepResult::KindT::Instruction);  // RST 5.5 still masked
  cpu.State.RST55Masked = false;
  cpu.State.IntEnabled = true;
  // The request raised at the start is still there and is accepted once unmasked: 5.5*8 = 44 =
  // 2Ch.
  EXPECT_EQ(cpu.Step(bus).To, 0x002C);
}

// Checks both directions: sim writes masks and the serial output from A, and rim gathers masks,
// pending requests and the serial input back into A.
TEST(CpuInterruptTest, SimAndRimCarryMasksRequestsAndSerialLines) {
  FlatBus bus;
  bus.SidLevel = true;
  // DAh is 1101 1010: bit 7 is the serial output level and bit 6 lets it through, bit 4 clears the
  // RST 7.5 request, bit 3 lets the masks be written, and bits 2 to 0 are the masks for 7.5, 6.5
  // and 5.5.
  const std::vector<std::uint8_t> code = {0x3E, 0xDA, 0x30, 0x20};  // mvi a,DAh; sim; rim
  std::copy(code.begin(), code.end(), bus.Memory.begin());
  Cpu cpu;
  // Both requests are raised before the first step, yet mvi runs: a new Cpu has interrupts
  // disabled, so they just wait. RST 7.5 is there for sim to clear and RST 6.5 for rim to report.
  cpu.RaiseRequest(InterruptSource::RST7_5);
  cpu.RaiseRequest(InterruptSource::RST6_5);
  cpu.Step(bus);
  cpu.Step(bus);  // masks 010 set, RST 7.5 cleared, SOD := 1
  EXPECT_FALSE(cpu.State.RST55Masked);
  EXPECT_TRUE(cpu.State.RST65Masked);
  EXPECT_FALSE(cpu.State.RST75Masked);
  EXPECT_TRUE(cpu.State.SODLine);
  EXPECT_FALSE(cpu.State.IntRequest[static_cast<std::size_t>(InterruptSource::RST7_5)]);
  cpu.Step(bus);
  // The sum is A2h. Bit 3, the interrupt enable, is clear because no ei has run, and bit 6 is
  // clear because sim removed the RST 7.5 request.
  EXPECT_EQ(cpu.State.A, 0x80 | 0x20 | 0x02);  // SID, pending 6.5, mask 6.5
}

// ---------------------------------------------------------------- refused accesses

// RAM below 8000h, ROM from 8000h to BFFFh, nothing above; port 10h answers 42h, 11h and 20h are
// missing.
MappedBus CheckedBus() {
  // A new MappedBus has its refusal bits clear, meaning RAM and ports everywhere, so just the
  // exceptions need mapping.
  MappedBus bus;
  bus.Map(0x8000, 0xBFFF, MappedBus::Kind::Rom);
  bus.Map(0xC000, 0xFFFF, MappedBus::Kind::None);
  bus.RemovePort(0x11);
  bus.RemovePort(0x20);
  // Set on the inner flat bus, which supplies the value once the port check of MappedBus has
  // passed.
  bus.Flat.InputPorts[0x10] = 0x42;
  return bus;
}

using Dir = RefusedAccess::Direction;
using Space = RefusedAccess::Space;

struct RefusalCase {
  const char* Name;
  std::vector<std::uint8_t> Code;
  Regs Before;
  // In the order the processor reports them. An empty list demands that nothing was refused.
  std::vector<RefusedAccess> Refused;
  // Where the instruction does not load A, this is the 3Ch of kBase and shows that a refusal left
  // A alone.
  std::uint8_t A;  // A afterwards: FFh for a refused read
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ReportsTheRefusedAddressesInOrder) {
  const auto& c = GetParam();
  MappedBus bus = CheckedBus();
  // Place writes the flat memory directly, bypassing the map, and fetches bypass it as well. The
  // refusals seen therefore come from the instruction's data accesses.
  bus.Place(0x0100, c.Code);
  Cpu cpu;
  Load(cpu, c.Before);
  const StepResult result = cpu.Step(bus);
  // Only the first RefusedCount entries belong to this step, so the record is cut to that length
  // before it is compared.
  std::vector<RefusedAccess> refused(result.Refused.begin(), result.Refused.begin() + result.RefusedCount);
  // An ASSERT rather than an EXPECT, because the loop below indexes both lists by the same i and
  // would run past the shorter one.
  ASSERT_EQ(refused.size(), c.Refused.size());
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(refused[i].Address, c.Refused[i].Address) << i;
    EXPECT_EQ(refused[i].Dir, c.Refused[i].Dir) << i;
    EXPECT_EQ(refused[i].Where, c.Refused[i].Where) << i;
  }
  EXPECT_EQ(cpu.State.A, c.A);
}

// C000h is the first address above the ROM, where CheckedBus refuses reads and writes alike.
const Regs kHlNowhere = With(kBase, [](Regs& r) { r.H = 0xC0; r.L = 0x00; });

// lhld at BFFFh reads its low byte from ROM and is refused at C000h, yet the report says BFFFh,
// the word's address. pop with SP=BFFFh is refused at the same place and reports C000h. A push
// from 8001h is refused at 8000h while its second byte lands in RAM at 7FFFh. For xthl all four
// byte accesses are refused, but one read and one write are recorded, each naming the first byte
// tried: D000h when reading upwards, D001h because the high byte is written first.
INSTANTIATE_TEST_SUITE_P(
    All, RefusalTest,
    ::testing::Values(
        RefusalCase{"mov a,m nowhere", {0x7E}, kHlNowhere, {{0xC000, Dir::Read, Space::Memory}}, 0xFF},
        RefusalCase{"sta into ROM", {0x32, 0x00, 0x90}, kBase, {{0x9000, Dir::Write, Space::Memory}}, 0x3C},
        RefusalCase{"lda from RAM", {0x3A, 0x00, 0x10}, kBase, {}, 0x00},
        // a word names its own address, whichever byte was refused
        RefusalCase{"lhld across the end of ROM", {0x2A, 0xFF, 0xBF}, kBase, {{0xBFFF, Dir::Read, Space::Memory}},
                    0x3C},
        RefusalCase{"shld across the start of ROM", {0x22, 0xFF, 0x7F}, kBase, {{0x7FFF, Dir::Write, Space::Memory}},
                    0x3C},
        // the stack names the byte refused
        RefusalCase{"push into ROM from its start", {0xC5}, With(kBase, [](Regs& r) { r.SP = 0x8001; }),
                    {{0x8000, Dir::Write, Space::Memory}}, 0x3C},
        RefusalCase{"pop across the end of ROM", {0xC1}, With(kBase, [](Regs& r) { r.SP = 0xBFFF; }),
                    {{0xC000, Dir::Read, Space::Memory}}, 0x3C},
        // a read and a write in one instruction are refused once each
        RefusalCase{"inr m nowhere", {0x34}, kHlNowhere,
                    {{0xC000, Dir::Read, Space::Memory}, {0xC000, Dir::Write, Space::Memory}}, 0x3C},
        RefusalCase{"xthl with the stack nowhere", {0xE3}, With(kBase, [](Regs& r) { r.SP = 0xD000; }),
                    {{0xD000, Dir::Read, Space::Memory}, {0xD001, Dir::Write, Space::Memory}}, 0x3C},
        RefusalCase{"in from a missing port", {0xDB, 0x11}, kBase, {{0x11, Dir::Read, Space::Port}}, 0xFF},
        RefusalCase{"in from a port", {0xDB, 0x10}, kBase, {}, 0x42},
        RefusalCase{"out to a missing port", {0xD3, 0x20}, kBase, {{0x20, Dir::Write, Space::Port}}, 0x3C}));

}  // namespace
}  // namespace i8085
