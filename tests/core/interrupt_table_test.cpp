// The interrupt system over a flat bus: entry, priority and masks, EI and DI, RIM and SIM, HLT and
// RSTV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "cpu_fixture.h"

namespace i8085 {
namespace {

using namespace cputest;
using Src = InterruptSource;

// The first push from here writes 8FFF and 8FFE.
constexpr std::uint16_t kStack = 0x9000;

// GoogleTest finds PrintTo through the namespace of the row type and then prints a failing
// parameter by its name. The constraint keeps this template away from types without a name member.
template <typename Row>
  requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}
// GoogleTest builds test names from these strings, so they must be unique within a suite and free
// of dots and spaces, hence RST5_5 for RST 5.5.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

struct SourceInfo {
  const char* name;
  Src source;
  // The address is eight times the restart number: RST5 gives 28h and RST 5.5 gives 44 = 2Ch. TRAP
  // at 24h sits halfway between RST4 and RST5.
  std::uint16_t vector;
};

// Every source with a request latch and its restart address.
constexpr SourceInfo kSources[] = {
    {"TRAP", Src::TRAP, 0x24},     {"RST1", Src::RST1, 0x08},     {"RST2", Src::RST2, 0x10},
    {"RST3", Src::RST3, 0x18},     {"RST4", Src::RST4, 0x20},     {"RST5", Src::RST5, 0x28},
    {"RST6", Src::RST6, 0x30},     {"RST7", Src::RST7, 0x38},     {"RST5_5", Src::RST5_5, 0x2C},
    {"RST6_5", Src::RST6_5, 0x34}, {"RST7_5", Src::RST7_5, 0x3C},
};

// The source must be listed in kSources, since the search result is dereferenced directly. The
// reference points into a constant table and stays valid.
const SourceInfo& Info(Src s) {
  return *std::find_if(std::begin(kSources), std::end(kSources), [s](const SourceInfo& i) { return i.source == s; });
}

// RST 5.5, 6.5 and 7.5 masked as SIM's bits 0, 1 and 2 say.
void SetMasks(Cpu& cpu, std::uint8_t bits) {
  cpu.State.RST55Masked = bits & 0x01;
  cpu.State.RST65Masked = bits & 0x02;
  // Any nonzero result counts as true, so 04h masks RST 7.5 and Masks can shift that single bit
  // back into place.
  cpu.State.RST75Masked = bits & 0x04;
}
// The inverse of SetMasks, which lets a test compare all three masks as one byte: only RST 6.5 and
// 7.5 masked gives 02h | 04h = 06h.
std::uint8_t Masks(const Cpu& cpu) {
  return static_cast<std::uint8_t>(cpu.State.RST55Masked | cpu.State.RST65Masked << 1 | cpu.State.RST75Masked << 2);
}
bool Lit(const Cpu& cpu, Src s) { return cpu.State.IntRequest[static_cast<std::size_t>(s)]; }
// Reads the word at SP, low byte first: with 00h at 8FFE and 01h at 8FFF it returns 0100h. The
// cast makes the second address wrap from FFFF to 0000.
std::uint16_t StackTop(MappedBus& bus, const Cpu& cpu) {
  return static_cast<std::uint16_t>(bus[cpu.State.SP] | bus[static_cast<std::uint16_t>(cpu.State.SP + 1)] << 8);
}

// A machine with the program at 0100h, PC on it and the stack at 9000h.
struct Board {
  MappedBus bus;
  Cpu cpu;
  explicit Board(const std::vector<std::uint8_t>& program) {
    bus.Place(0x0100, program);
    // PC is left to the default of Regs, which is where the program was placed. Tests that call
    // Load again for other registers give SP again too.
    Load(cpu, Regs{.SP = kStack});
  }
};

// ---------------------------------------------------------------- entry

TEST(InterruptEntryTest, PushesTheUnchangedPcAndMovesToTheVectorInsteadOfAnInstruction) {
  Board m({0x3E, 0x55});  // mvi a,55h: must not run in the entry step
  // Flags are set beforehand so that the register comparison would show an entry that disturbs
  // them.
  Load(m.cpu, Regs{.F = Z | CY, .SP = kStack});
  m.cpu.State.IntEnabled = true;
  m.cpu.RaiseRequest(Src::TRAP);

  // The request is looked at before the fetch, so this one step is the entry alone and the mvi
  // stays unread at the pushed address.
  const StepResult result = m.cpu.Step(m.bus);

  EXPECT_EQ(result.Kind, StepResult::KindT::Interrupt);
  EXPECT_EQ(result.Source, Src::TRAP);
  EXPECT_EQ(result.Flow, ControlFlow::InterruptEntry);
  EXPECT_EQ(result.From, 0x0100);
  EXPECT_EQ(result.To, 0x0024);
  EXPECT_EQ(result.TStates, 12);
  EXPECT_EQ(Text(Read(m.cpu)), Text(Regs{.F = Z | CY, .SP = kStack - 2, .PC = 0x0024}));  // A not loaded
  EXPECT_EQ(m.bus[kStack - 1], 0x01);  // high byte first, at SP - 1
  EXPECT_EQ(m.bus[kStack - 2], 0x00);
  // Entry turns interrupts off for TRAP as well, although TRAP does not need them on to get in.
  EXPECT_FALSE(m.cpu.State.IntEnabled);
  EXPECT_FALSE(Lit(m.cpu, Src::TRAP));
}

class InterruptSourceTest : public ::testing::TestWithParam<SourceInfo> {};

// Latches a single source with interrupts enabled and nothing masked, so every row is acceptable
// and only the vector differs. The pushed address is that of the nop, which has not run.
TEST_P(InterruptSourceTest, EntersItsVector) {
  const auto& c = GetParam();
  Board m({0x00});
  m.cpu.State.IntEnabled = true;
  SetMasks(m.cpu, 0);
  m.cpu.RaiseRequest(c.source);

  const StepResult result = m.cpu.Step(m.bus);

  EXPECT_EQ(result.Source, c.source);
  EXPECT_EQ(result.To, c.vector);
  EXPECT_EQ(m.cpu.State.PC, c.vector);
  EXPECT_EQ(StackTop(m.bus, m.cpu), 0x0100);
  EXPECT_FALSE(Lit(m.cpu, c.source));
  EXPECT_FALSE(m.cpu.State.IntEnabled);
}

INSTANTIATE_TEST_SUITE_P(Sources, InterruptSourceTest, ::testing::ValuesIn(kSources), kCaseName);

// A request is a latch and not a counter: the second raise finds it already set, and one entry
// clears it.
TEST(InterruptEntryTest, ARequestRaisedTwiceIsEnteredOnce) {
  Board m({0x00});
  m.cpu.RaiseRequest(Src::RST6_5);
  m.cpu.RaiseRequest(Src::RST6_5);
  m.cpu.State.IntEnabled = true;
  SetMasks(m.cpu, 0);
  m.cpu.Step(m.bus);
  EXPECT_EQ(m.cpu.State.PC, 0x0034);
  // Entry switched interrupts off. Without this line a leftover request would merely wait, and the
  // next step would look right for the wrong reason.
  m.cpu.State.IntEnabled = true;
  EXPECT_EQ(m.cpu.Step(m.bus).Kind, StepResult::KindT::Instruction);
  EXPECT_EQ(m.cpu.State.PC, 0x0035);
}

// The stack in ROM: the push is refused, and the entry still completes.
TEST(InterruptEntryTest, RefusedPushIsRecordedAndTheEntryCompletes) {
  Board m({0x00});
  // Covers both bytes of the push, 8FFE and 8FFF.
  m.bus.Map(kStack - 2, kStack - 1, MappedBus::Kind::Rom);
  m.cpu.RaiseRequest(Src::TRAP);
  const StepResult result = m.cpu.Step(m.bus);
  // One refusal is listed although both bytes lie in ROM; it carries the address of the high byte,
  // which is pushed first.
  EXPECT_EQ(Texts(RefusedOf(result)), (std::vector<std::string>{"memory write 8FFF"}));
  EXPECT_EQ(m.cpu.State.PC, 0x0024);
  // SP moves down by two even though nothing was stored.
  EXPECT_EQ(m.cpu.State.SP, kStack - 2);
  EXPECT_FALSE(Lit(m.cpu, Src::TRAP));
}

struct PriorityCase {
  const char* name;
  std::vector<Src> latched;
  bool enabled;
  std::uint8_t masks;          // SIM bits 0..2: RST 5.5, 6.5, 7.5 masked
  std::optional<Src> entered;  // none: the instruction at PC runs
};

class InterruptPriorityTest : public ::testing::TestWithParam<PriorityCase> {};

// Latches several requests, takes one step and checks both the winner and the losers. An entry may
// clear the winner's latch only, and without an entry the nop runs and IE keeps its value.
TEST_P(InterruptPriorityTest, OneStepEntersTheFirstAcceptableSourceOnly) {
  const auto& c = GetParam();
  Board m({0x00, 0x00});
  m.cpu.State.IntEnabled = c.enabled;
  SetMasks(m.cpu, c.masks);
  // In the cases named Before, the source of lower priority is raised first, so the order of
  // raising cannot explain the result.
  for (Src s : c.latched) m.cpu.RaiseRequest(s);

  const StepResult result = m.cpu.Step(m.bus);

  if (c.entered) {
    EXPECT_EQ(result.Kind, StepResult::KindT::Interrupt);
    EXPECT_EQ(m.cpu.State.PC, Info(*c.entered).vector);
    EXPECT_FALSE(m.cpu.State.IntEnabled);
  } else {
    EXPECT_EQ(result.Kind, StepResult::KindT::Instruction);
    EXPECT_EQ(m.cpu.State.PC, 0x0101);
    EXPECT_EQ(m.cpu.State.IntEnabled, c.enabled);
  }
  for (Src s : c.latched) {
    SCOPED_TRACE(Info(s).name);
    // True for each source that was not entered: a request that loses, is masked or meets disabled
    // interrupts stays latched for a later step.
    EXPECT_EQ(Lit(m.cpu, s), !(c.entered && *c.entered == s));
  }
  // Entry clears IE but leaves the individual masks alone.
  EXPECT_EQ(Masks(m.cpu), c.masks);
}

// The Before cases compare neighbours, which together fix the whole order: TRAP, 7.5, 6.5, 5.5,
// then 7 down to 1. The masked cases show that a closed source is passed over and does not block
// the ones below it; 04h, for instance, shuts out RST 7.5 and RST 6.5 gets in.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptPriorityTest,
    ::testing::Values(
        PriorityCase{"TrapIgnoresDisabledInterrupts", {Src::RST7_5, Src::TRAP, Src::RST1}, false, 0, Src::TRAP},
        PriorityCase{"TrapBeforeRst75", {Src::RST7_5, Src::TRAP}, true, 0, Src::TRAP},
        PriorityCase{"Rst75BeforeRst65", {Src::RST6_5, Src::RST7_5}, true, 0, Src::RST7_5},
        PriorityCase{"Rst65BeforeRst55", {Src::RST5_5, Src::RST6_5}, true, 0, Src::RST6_5},
        PriorityCase{"Rst55BeforeRst7", {Src::RST7, Src::RST5_5}, true, 0, Src::RST5_5},
        PriorityCase{"Rst7BeforeRst6", {Src::RST6, Src::RST7}, true, 0, Src::RST7},
        PriorityCase{"Rst6BeforeRst5", {Src::RST5, Src::RST6}, true, 0, Src::RST6},
        PriorityCase{"Rst5BeforeRst4", {Src::RST4, Src::RST5}, true, 0, Src::RST5},
        PriorityCase{"Rst4BeforeRst3", {Src::RST3, Src::RST4}, true, 0, Src::RST4},
        PriorityCase{"Rst3BeforeRst2", {Src::RST2, Src::RST3}, true, 0, Src::RST3},
        PriorityCase{"Rst2BeforeRst1", {Src::RST1, Src::RST2}, true, 0, Src::RST2},
        PriorityCase{"MaskedRst75LetsRst65In", {Src::RST7_5, Src::RST6_5}, true, 0x04, Src::RST6_5},
        PriorityCase{"MaskedRst65LetsRst55In", {Src::RST6_5, Src::RST5_5}, true, 0x02, Src::RST5_5},
        PriorityCase{"MaskedRst55LetsRst1In", {Src::RST5_5, Src::RST1}, true, 0x01, Src::RST1},
        PriorityCase{"MasksDoNotGateRst7", {Src::RST7}, true, 0x07, Src::RST7},
        PriorityCase{"AllMaskedNothingEntered", {Src::RST5_5, Src::RST6_5, Src::RST7_5}, true, 0x07, std::nullopt},
        PriorityCase{"DisabledKeepsRequestsLatched", {Src::RST7_5, Src::RST7, Src::RST1}, false, 0, std::nullopt}),
    kCaseName);

// ---------------------------------------------------------------- EI and DI

TEST(InterruptEnableTest, TrapHandlerRunsFirstAndRst75ComesRightAfterItsEi) {
  // The nop at 0100h is never reached, since TRAP is already latched at the first step.
  Board m({0x00});
  m.bus.Place(0x0024, {0x00, 0xFB, 0x3E, 0x55});  // TRAP handler: nop; ei; mvi a,55h
  m.cpu.State.IntEnabled = true;
  SetMasks(m.cpu, 0);
  m.cpu.RaiseRequest(Src::TRAP);
  // Both requests are latched before the first step; TRAP wins and this one waits until the
  // handler enables interrupts.
  m.cpu.RaiseRequest(Src::RST7_5);

  m.cpu.Step(m.bus);
  EXPECT_EQ(m.cpu.State.PC, 0x0024);
  EXPECT_FALSE(m.cpu.State.IntEnabled);
  EXPECT_TRUE(Lit(m.cpu, Src::RST7_5));

  m.cpu.Step(m.bus);  // nop: RST 7.5 waits while IE is off
  EXPECT_EQ(m.cpu.State.PC, 0x0025);
  EXPECT_TRUE(Lit(m.cpu, Src::RST7_5));

  EXPECT_EQ(m.cpu.Step(m.bus).TStates, 4);  // ei
  EXPECT_EQ(m.cpu.State.PC, 0x0026);
  // IE is on as soon as ei ends, with no delay of one instruction, which is why the next step can
  // already be an entry.
  EXPECT_TRUE(m.cpu.State.IntEnabled);

  const StepResult entry = m.cpu.Step(m.bus);  // entered before the mvi after EI can run
  EXPECT_EQ(entry.Source, Src::RST7_5);
  EXPECT_EQ(entry.From, 0x0026);
  EXPECT_EQ(m.cpu.State.PC, 0x003C);
  EXPECT_EQ(m.cpu.State.A, 0x00);
  // The interrupted code is the TRAP handler itself, so the return address is its mvi and a return
  // would go on from there.
  EXPECT_EQ(StackTop(m.bus, m.cpu), 0x0026);
  EXPECT_FALSE(Lit(m.cpu, Src::RST7_5));
}

TEST(InterruptEnableTest, DiKeepsLaterRequestsWaiting) {
  Board m({0xF3, 0x00});  // di; nop
  m.cpu.State.IntEnabled = true;
  EXPECT_EQ(m.cpu.Step(m.bus).TStates, 4);
  EXPECT_FALSE(m.cpu.State.IntEnabled);

  // Raised only after di has run, so the step that follows has a request to hold back. The nop at
  // 0101h runs instead and PC reaches 0102h.
  m.cpu.RaiseRequest(Src::RST7);
  m.cpu.Step(m.bus);
  EXPECT_EQ(m.cpu.State.PC, 0x0102);
  EXPECT_TRUE(Lit(m.cpu, Src::RST7));
}

// ---------------------------------------------------------------- RIM and SIM

struct RimCase {
  const char* name;
  bool enabled;
  std::uint8_t masks;
  std::vector<Src> latched;
  bool sid;
  // A expected after rim: bits 0 to 2 are the masks, bit 3 is IE, bits 4 to 6 are pending RST 5.5,
  // 6.5 and 7.5, and bit 7 is the serial input.
  std::uint8_t a;
};

class RimTest : public ::testing::TestWithParam<RimCase> {};

TEST_P(RimTest, ReadsMasksEnablePendingRequestsAndSid) {
  const auto& c = GetParam();
  Board m({0x20});
  // A starts with a value that no case expects, so bits left over from it would show. The flags
  // are set because rim must not change them.
  const Regs before{.A = 0x5A, .F = Z | CY, .SP = kStack};
  Load(m.cpu, before);
  m.cpu.State.IntEnabled = c.enabled;
  SetMasks(m.cpu, c.masks);
  for (Src s : c.latched) m.cpu.RaiseRequest(s);
  m.bus.Flat.SidLevel = c.sid;

  const StepResult result = m.cpu.Step(m.bus);

  // Expected registers are the old ones with PC moved on by one byte and A replaced; a change in
  // another register would make the texts differ.
  EXPECT_EQ(Text(Read(m.cpu)), Text(With(After(before, 1), [&](Regs& r) { r.A = c.a; })));
  EXPECT_EQ(result.TStates, 4);
  for (Src s : c.latched) EXPECT_TRUE(Lit(m.cpu, s));  // reading does not clear a request
}

// PendingRst65WhileMasked adds 07h for the masks, 08h for IE and 20h for the request, giving 2Fh:
// a masked request still shows as pending. With RST 5.5 and 7.5 latched and the rest off, the
// result is 10h + 40h = 50h.
INSTANTIATE_TEST_SUITE_P(
    Cases, RimTest,
    ::testing::Values(RimCase{"AllMasked", false, 0x07, {}, false, 0x07},
                      RimCase{"OnlyRst65Masked", false, 0x02, {}, false, 0x02},
                      RimCase{"EnabledUnmasked", true, 0x00, {}, false, 0x08},
                      RimCase{"PendingRst65WhileMasked", true, 0x07, {Src::RST6_5}, false, 0x2F},
                      RimCase{"PendingRst55AndRst75WhileDisabled", false, 0x00, {Src::RST5_5, Src::RST7_5}, false,
                              0x50},
                      RimCase{"OtherRequestsAreNotShown", false, 0x00, {Src::RST1, Src::RST7}, false, 0x00},
                      RimCase{"SerialInput", false, 0x00, {}, true, 0x80},
                      RimCase{"Everything", true, 0x07, {Src::RST5_5, Src::RST6_5, Src::RST7_5}, true, 0xFF}),
    kCaseName);

struct SimCase {
  const char* name;
  // Command byte for sim: bits 0 to 2 are the new masks and count only when bit 3 is set, bit 4
  // drops the RST 7.5 request, and bit 7 goes to the serial output only when bit 6 is set. Bit 5
  // does nothing.
  std::uint8_t a;
  std::uint8_t masksBefore;
  bool rst75Before;
  bool sodBefore;
  std::uint8_t masksAfter;
  bool rst75After;
  bool sodAfter;
};

class SimTest : public ::testing::TestWithParam<SimCase> {};

// Sets the masks, the RST 7.5 latch and SOD to known values first, because sim may change each
// part on its own and must keep the parts its byte does not select.
TEST_P(SimTest, SetsMasksResetsRst75AndDrivesSod) {
  const auto& c = GetParam();
  Board m({0x30});
  const Regs before{.A = c.a, .F = S | P, .SP = kStack};
  Load(m.cpu, before);
  SetMasks(m.cpu, c.masksBefore);
  if (c.rst75Before) m.cpu.RaiseRequest(Src::RST7_5);
  m.cpu.State.SODLine = c.sodBefore;

  const StepResult result = m.cpu.Step(m.bus);

  EXPECT_EQ(Masks(m.cpu), c.masksAfter);
  EXPECT_EQ(Lit(m.cpu, Src::RST7_5), c.rst75After);
  EXPECT_EQ(m.cpu.State.SODLine, c.sodAfter);
  // A is read and not altered, and no flag moves; PC alone advances.
  EXPECT_EQ(Text(Read(m.cpu)), Text(After(before, 1)));
  EXPECT_FALSE(m.cpu.State.IntEnabled);
  EXPECT_EQ(result.TStates, 4);
}

// Rst75ResetWithMaskSet sends 1Bh = 10h + 08h + 03h: the request is dropped and the masks go from
// 04h to 03h, replaced and not merged. SodSet sends C0h, enable plus level one, while 80h alone
// leaves the line low. SodKeptWithoutEnable sends zero and keeps everything.
INSTANTIATE_TEST_SUITE_P(Cases, SimTest,
                         ::testing::Values(SimCase{"MaskSetEnable0E", 0x0E, 0x00, false, false, 0x06, false, false},
                                           SimCase{"MaskSetEnableClearsAll", 0x08, 0x07, false, false, 0x00, false,
                                                   false},
                                           SimCase{"MaskBitsIgnoredWithoutEnable", 0x07, 0x00, false, false, 0x00,
                                                   false, false},
                                           SimCase{"Rst75Reset", 0x10, 0x07, true, true, 0x07, false, true},
                                           SimCase{"Rst75ResetWithMaskSet", 0x1B, 0x04, true, false, 0x03, false,
                                                   false},
                                           SimCase{"Bit5Ignored", 0x20, 0x07, true, false, 0x07, true, false},
                                           SimCase{"SodBitWithoutEnable", 0x80, 0x07, false, false, 0x07, false,
                                                   false},
                                           SimCase{"SodSet", 0xC0, 0x07, false, false, 0x07, false, true},
                                           SimCase{"SodCleared", 0x40, 0x07, false, true, 0x07, false, false},
                                           SimCase{"SodKeptWithoutEnable", 0x00, 0x07, true, true, 0x07, true, true}),
                         kCaseName);

// The value returned equals the one sent, but bit 3 changes its meaning. In sim it enables the
// mask bits, leaving masks of 06h; in rim it reports IE, which ei set, so 06h + 08h = 0Eh. Without
// the ei, A would be 06h.
TEST(SimTest, MasksReadBackByRim) {
  Board m({0x3E, 0x0E, 0x30, 0xFB, 0x20});  // mvi a,0Eh; sim; ei; rim
  // Four instructions, of which mvi takes two bytes, so PC ends at 0105h.
  for (int i = 0; i < 4; ++i) m.cpu.Step(m.bus);
  EXPECT_EQ(m.cpu.State.PC, 0x0105);
  EXPECT_EQ(m.cpu.State.A, 0x0E);  // RST 5.5 open, 6.5 and 7.5 masked, IE set
}

// ---------------------------------------------------------------- HLT

TEST(HaltTest, InterruptOnAHltReturnsToTheHlt) {
  Board m({0x76});
  m.bus.Place(0x0038, {0xC9});  // RST 7 handler: ret
  m.cpu.State.IntEnabled = true;
  EXPECT_EQ(m.cpu.Step(m.bus).Opcode, 0x76);
  // A step on hlt leaves PC where it is, so the machine halts by running the same instruction
  // again on every step.
  EXPECT_EQ(m.cpu.State.PC, 0x0100);

  m.cpu.RaiseRequest(Src::RST7);
  EXPECT_EQ(m.cpu.Step(m.bus).Kind, StepResult::KindT::Interrupt);
  EXPECT_EQ(m.cpu.State.PC, 0x0038);
  // The pushed address is that of the hlt and not the byte after it, so the handler's ret leads
  // back into the halt.
  EXPECT_EQ(StackTop(m.bus, m.cpu), 0x0100);

  m.cpu.Step(m.bus);  // ret
  EXPECT_EQ(m.cpu.State.PC, 0x0100);
  // The entry cleared both the request and IE, and the handler has no ei, so nothing interrupts
  // this step and hlt runs again.
  const StepResult again = m.cpu.Step(m.bus);
  EXPECT_EQ(again.Opcode, 0x76);
  EXPECT_EQ(again.TStates, 5);
  EXPECT_EQ(m.cpu.State.PC, 0x0100);
}

// ---------------------------------------------------------------- RSTV

struct RstvCase {
  const char* name;
  bool available;  // a handler for it exists
  bool overflow;
  bool enabled;
  bool taken;
};

class RstvTest : public ::testing::TestWithParam<RstvCase> {};

// Runs the one-byte opcode CBh with V set or clear. It acts as a call to 0040h when RstvEnabled
// and V are both true, and otherwise only moves PC on.
TEST_P(RstvTest, CallsFortyHexOnlyWhenAvailableAndVSet) {
  const auto& c = GetParam();
  Board m({0xCB, 0x00});
  m.cpu.RstvEnabled = c.available;
  const Regs before{.F = c.overflow ? V : std::uint8_t{0}, .SP = kStack};
  Load(m.cpu, before);
  m.cpu.State.IntEnabled = c.enabled;

  const StepResult result = m.cpu.Step(m.bus);

  EXPECT_EQ(result.Taken, c.taken);
  // Unlike an interrupt entry, a taken rstv leaves IE as it was.
  EXPECT_EQ(m.cpu.State.IntEnabled, c.enabled);
  if (c.taken) {
    EXPECT_EQ(Text(Read(m.cpu)), Text(With(before, [](Regs& r) { r.PC = 0x0040; r.SP = kStack - 2; })));
    // The return address is the byte after the opcode, whereas an interrupt entry pushes the
    // address of the instruction it displaced.
    EXPECT_EQ(StackTop(m.bus, m.cpu), 0x0101);
    EXPECT_EQ(result.Flow, ControlFlow::Restart);
    EXPECT_EQ(result.To, 0x0040);
    EXPECT_EQ(result.TStates, 12);
  } else {
    EXPECT_EQ(Text(Read(m.cpu)), Text(After(before, 1)));
    EXPECT_EQ(result.Flow, ControlFlow::None);
    // An untaken rstv costs half the T-states of a taken one, whichever of the two conditions
    // failed.
    EXPECT_EQ(result.TStates, 6);
  }
}

// NotAvailableVSet and TakenKeepsInterruptsEnabled differ only in availability, and VClear differs
// from the latter only in V, so each condition is shown to be necessary. The last two rows differ
// only in IE, which does not affect whether the call is taken.
INSTANTIATE_TEST_SUITE_P(Cases, RstvTest,
                         ::testing::Values(RstvCase{"NotAvailableVClear", false, false, false, false},
                                           RstvCase{"NotAvailableVSet", false, true, true, false},
                                           RstvCase{"VClear", true, false, true, false},
                                           RstvCase{"TakenKeepsInterruptsEnabled", true, true, true, true},
                                           RstvCase{"TakenKeepsInterruptsDisabled", true, true, false, true}),
                         kCaseName);

}  // namespace
}  // namespace i8085
