// Arithmetic, logic, compare, increment/decrement, 16-bit arithmetic, rotates, carry instructions
// and the decimal adjust over a flat bus: results, all seven flags (and F packed from them), which
// flags an instruction leaves alone, the T-states, and what a refused memory operand does.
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

// HL points at 2040h wherever an instruction uses m.
constexpr std::uint16_t kHl = 0x2040;
constexpr std::uint8_t kHlHigh = kHl >> 8;
constexpr std::uint8_t kHlLow = kHl & 0xFF;

std::string Hex(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", v);
  return text;
}

// ---------------------------------------------------------------- 8-bit arithmetic, logic, compare

struct Family {
  const char* name;
  std::uint8_t regBase;  // the "b" form; c .. m follow
  std::uint8_t imm;
};
constexpr Family kAdd{"Add", 0x80, 0xC6};
constexpr Family kAdc{"Adc", 0x88, 0xCE};
constexpr Family kSub{"Sub", 0x90, 0xD6};
constexpr Family kSbb{"Sbb", 0x98, 0xDE};
constexpr Family kAna{"Ana", 0xA0, 0xE6};
constexpr Family kXra{"Xra", 0xA8, 0xEE};
constexpr Family kOra{"Ora", 0xB0, 0xF6};
constexpr Family kCmp{"Cmp", 0xB8, 0xFE};

// Operand sources in the order of the opcode's low three bits (A, with its own table below, is 7).
enum Source { SrcB, SrcC, SrcD, SrcE, SrcH, SrcL, SrcM, SrcImm };
constexpr const char* kSourceNames[] = {"b", "c", "d", "e", "h", "l", "m", "immediate"};

struct AluCase {
  Family family;
  std::uint8_t a, x;
  bool cy;               // CY before the instruction
  std::uint8_t resultA;  // A afterwards (unchanged for compare)
  const char* flags;
};

void PrintTo(const AluCase& c, std::ostream* os) {
  *os << c.family.name << " a=" << Hex(c.a) << " x=" << Hex(c.x) << " cy=" << c.cy;
}

// The flags before an instruction: the opposite of the expected ones, so that a flag the
// instruction fails to write shows, with CY as given.
std::uint8_t OppositeFlags(const char* expected, bool cy) {
  return static_cast<std::uint8_t>((~Flags(expected) & kAllFlags & ~CY) | (cy ? CY : 0));
}

class AluTest : public ::testing::TestWithParam<AluCase> {};

// Every operand source gives the same result; m and the immediate form take 7 T-states, a
// register 4.
TEST_P(AluTest, SameResultFromEveryOperandSource) {
  const auto& c = GetParam();
  for (int src = SrcB; src <= SrcImm; ++src) {
    SCOPED_TRACE(kSourceNames[src]);
    Regs before{.A = c.a, .B = 0x0B, .C = 0x0C, .D = 0x0D, .E = 0x0E, .H = kHlHigh, .L = kHlLow,
                .F = OppositeFlags(c.flags, c.cy), .SP = 0x7000};
    MappedBus bus;
    bus[kHl] = 0xEE;
    std::vector<std::uint8_t> code{static_cast<std::uint8_t>(c.family.regBase + src)};
    switch (src) {
      case SrcB: before.B = c.x; break;
      case SrcC: before.C = c.x; break;
      case SrcD: before.D = c.x; break;
      case SrcE: before.E = c.x; break;
      case SrcH: before.H = c.x; break;
      case SrcL: before.L = c.x; break;
      case SrcM: bus[kHl] = c.x; break;
      case SrcImm: code = {c.family.imm, c.x}; break;
    }
    Cpu cpu;
    const StepResult result = StepOne(cpu, bus, code, before);

    Regs expected = After(before, src == SrcImm ? 2 : 1);
    expected.A = c.resultA;
    expected.F = Flags(c.flags);
    EXPECT_EQ(Text(Read(cpu)), Text(expected));
    EXPECT_EQ(Hex(bus[kHl]), Hex(src == SrcM ? c.x : 0xEE));
    EXPECT_EQ(result.TStates, src >= SrcM ? 7 : 4);
    EXPECT_FALSE(result.Refusal());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AluTest,
    ::testing::Values(
        // add: CY in is ignored
        AluCase{kAdd, 0xFF, 0x01, false, 0x00, "Z AC P CY"},
        AluCase{kAdd, 0x80, 0x80, false, 0x00, "Z P V CY"},
        AluCase{kAdd, 0x0F, 0x01, false, 0x10, "AC"},
        AluCase{kAdd, 0x38, 0x45, true, 0x7D, "P"},
        AluCase{kAdd, 0x7F, 0x01, false, 0x80, "S AC V"},
        // adc: CY in is added; V and AC look at the operand as fetched
        AluCase{kAdc, 0xFF, 0x00, true, 0x00, "Z AC P CY"},
        AluCase{kAdc, 0x12, 0xFF, true, 0x12, "AC P CY"},
        AluCase{kAdc, 0x3C, 0x42, false, 0x7E, "P"},
        AluCase{kAdc, 0x3C, 0x42, true, 0x7F, ""},
        AluCase{kAdc, 0x7F, 0x00, true, 0x80, "S AC V"},
        // sub: AC from the operand itself, not its complement (08h - 00h gives AC 0)
        AluCase{kSub, 0x00, 0x01, false, 0xFF, "S P CY"},
        AluCase{kSub, 0x80, 0x01, true, 0x7F, "V"},
        AluCase{kSub, 0x3E, 0x3E, true, 0x00, "Z AC P"},
        AluCase{kSub, 0x08, 0x00, false, 0x08, ""},
        // sbb: the borrow is added to the operand before comparing, in more than 8 bits
        AluCase{kSbb, 0x05, 0x05, true, 0xFF, "S P CY"},
        AluCase{kSbb, 0x05, 0xFF, true, 0x05, "AC P CY"},
        AluCase{kSbb, 0x50, 0x20, false, 0x30, "P"},
        AluCase{kSbb, 0x50, 0x20, true, 0x2F, ""},
        AluCase{kSbb, 0x80, 0x00, true, 0x7F, "V"},
        // cmp: flags of the subtraction, A kept
        AluCase{kCmp, 0x05, 0x05, true, 0x05, "Z P"},
        AluCase{kCmp, 0x05, 0x06, false, 0x05, "S P CY"},
        AluCase{kCmp, 0x80, 0x01, false, 0x80, "V"},
        AluCase{kCmp, 0x0F, 0x08, true, 0x0F, "AC"},
        // logic: ana always sets AC; all three clear CY and V
        AluCase{kAna, 0xF0, 0x0F, true, 0x00, "Z AC P"},
        AluCase{kAna, 0xFF, 0x81, false, 0x81, "S AC P"},
        AluCase{kAna, 0x3C, 0x1F, true, 0x1C, "AC"},
        AluCase{kXra, 0xFF, 0xFF, true, 0x00, "Z P"},
        AluCase{kXra, 0x5A, 0x0F, false, 0x55, "P"},
        AluCase{kXra, 0x01, 0x03, true, 0x02, ""},
        AluCase{kOra, 0x00, 0x00, true, 0x00, "Z P"},
        AluCase{kOra, 0x80, 0x01, false, 0x81, "S P"},
        AluCase{kOra, 0x10, 0x03, true, 0x13, ""}),
    [](const auto& info) {
      const auto& c = info.param;
      return std::string(c.family.name) + "_" + Hex(c.a) + "_" + Hex(c.x) + (c.cy ? "_Cy" : "");
    });

// The A forms: the operand is the accumulator itself.
struct AccumulatorCase {
  const char* name;
  std::uint8_t op;
  std::uint8_t a;
  bool cy;
  std::uint8_t resultA;
  const char* flags;
};

void PrintTo(const AccumulatorCase& c, std::ostream* os) { *os << c.name; }

class AccumulatorOperandTest : public ::testing::TestWithParam<AccumulatorCase> {};

TEST_P(AccumulatorOperandTest, UsesAAsTheOperand) {
  const auto& c = GetParam();
  const Regs before{.A = c.a, .B = 0x0B, .C = 0x0C, .D = 0x0D, .E = 0x0E, .H = 0x20, .L = 0x40,
                    .F = OppositeFlags(c.flags, c.cy)};
  MappedBus bus;
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, {c.op}, before);
  Regs expected = After(before, 1);
  expected.A = c.resultA;
  expected.F = Flags(c.flags);
  EXPECT_EQ(Text(Read(cpu)), Text(expected));
  EXPECT_EQ(result.TStates, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccumulatorOperandTest,
    ::testing::Values(AccumulatorCase{"AddA", 0x87, 0x81, false, 0x02, "V CY"},
                      AccumulatorCase{"AdcA", 0x8F, 0x81, true, 0x03, "P V CY"},
                      // sub a: AC is bit 3 of the old A
                      AccumulatorCase{"SubABit3Set", 0x97, 0x2A, false, 0x00, "Z AC P"},
                      AccumulatorCase{"SubABit3Clear", 0x97, 0x22, true, 0x00, "Z P"},
                      AccumulatorCase{"SbbA", 0x9F, 0x2A, true, 0xFF, "S AC P CY"},
                      AccumulatorCase{"AnaA", 0xA7, 0x3C, false, 0x3C, "AC P"},
                      AccumulatorCase{"XraA", 0xAF, 0x5A, true, 0x00, "Z P"},
                      AccumulatorCase{"OraA", 0xB7, 0x81, false, 0x81, "S P"},
                      AccumulatorCase{"CmpA", 0xBF, 0x99, false, 0x99, "Z AC P"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- inr, dcr

struct IncDecCase {
  const char* name;
  bool increment;
  std::uint8_t x, result;
  const char* before;  // CY and V must survive
  const char* flags;
};

void PrintTo(const IncDecCase& c, std::ostream* os) { *os << c.name; }

class IncDecTest : public ::testing::TestWithParam<IncDecCase> {};

TEST_P(IncDecTest, EveryTargetRegisterAndMemory) {
  const auto& c = GetParam();
  // Targets in opcode order: b c d e h l m a.
  static constexpr const char* kTargets[] = {"b", "c", "d", "e", "h", "l", "m", "a"};
  static constexpr std::uint8_t Regs::*kTarget[] = {&Regs::B, &Regs::C, &Regs::D, &Regs::E,
                                                     &Regs::H, &Regs::L, nullptr,  &Regs::A};
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(kTargets[t]);
    Regs before{.A = 0x0A, .B = 0x0B, .C = 0x0C, .D = 0x0D, .E = 0x0E, .H = kHlHigh, .L = kHlLow,
                .F = Flags(c.before), .SP = 0x7000};
    MappedBus bus;
    bus[kHl] = 0xEE;
    if (t == 6) {
      bus[kHl] = c.x;
    } else {
      before.*kTarget[t] = c.x;
    }
    Cpu cpu;
    const StepResult result =
        StepOne(cpu, bus, {static_cast<std::uint8_t>(0x04 + 8 * t + (c.increment ? 0 : 1))}, before);

    Regs expected = After(before, 1);
    expected.F = Flags(c.flags);
    if (t == 6) {
      EXPECT_EQ(Hex(bus[kHl]), Hex(c.result));
      EXPECT_EQ(result.Address, kHl);  // where the data window follows the stored byte
      EXPECT_EQ(result.TStates, 10);
    } else {
      expected.*kTarget[t] = c.result;
      EXPECT_EQ(Hex(bus[kHl]), "EE");
      EXPECT_EQ(result.TStates, 4);
    }
    EXPECT_EQ(Text(Read(cpu)), Text(expected));
    EXPECT_FALSE(result.Refusal());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IncDecTest,
                         ::testing::Values(IncDecCase{"IncFF", true, 0xFF, 0x00, "S UI V", "Z AC P V"},
                                           IncDecCase{"Inc7F", true, 0x7F, 0x80, "Z P CY UI", "S AC CY"},
                                           IncDecCase{"Inc0F", true, 0x0F, 0x10, "S Z P UI", "AC"},
                                           IncDecCase{"Inc02", true, 0x02, 0x03, "UI CY V", "AC P V CY"},
                                           IncDecCase{"Dec00", false, 0x00, 0xFF, "Z UI CY", "S AC P CY"},
                                           IncDecCase{"Dec01", false, 0x01, 0x00, "S V UI", "Z AC P V"},
                                           IncDecCase{"Dec80", false, 0x80, 0x7F, "S Z P UI V CY", "AC V CY"},
                                           IncDecCase{"Dec10", false, 0x10, 0x0F, "UI", "AC P"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- one-byte instructions without an operand source

struct SingleCase {
  const char* name;
  std::uint8_t op;
  Regs before;  // F and PC not used: the flags are named beside
  const char* flagsBefore;
  Regs after;
  const char* flags;
  int tStates;
};

void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class NoOperandSourceTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(NoOperandSourceTest, RegistersFlagsAndTStates) {
  const auto& c = GetParam();
  Regs before = c.before;
  before.F = Flags(c.flagsBefore);
  Regs expected = After(c.after, 1);
  expected.F = Flags(c.flags);
  MappedBus bus;
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, {c.op}, before);
  EXPECT_EQ(Text(Read(cpu)), Text(expected));
  EXPECT_EQ(result.TStates, c.tStates);
}

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// inx and dcx wrap and touch no flag, not even UI or Z on reaching zero.
INSTANTIATE_TEST_SUITE_P(
    PairStep, NoOperandSourceTest,
    ::testing::Values(
        SingleCase{"InxB", 0x03, {.B = 0x12, .C = 0xFF}, "Z UI AC V", {.B = 0x13, .C = 0x00}, "Z UI AC V", 6},
        SingleCase{"InxDWraps", 0x13, {.D = 0xFF, .E = 0xFF}, "S UI", {.D = 0x00, .E = 0x00}, "S UI", 6},
        SingleCase{"InxH", 0x23, {.H = 0x7F, .L = 0xFF}, "P CY", {.H = 0x80, .L = 0x00}, "P CY", 6},
        SingleCase{"InxSpWraps", 0x33, {.SP = 0xFFFF}, "UI", {.SP = 0x0000}, "UI", 6},
        SingleCase{"DcxB", 0x0B, {.B = 0x13, .C = 0x00}, "S Z UI AC P V CY", {.B = 0x12, .C = 0xFF},
                   "S Z UI AC P V CY", 6},
        SingleCase{"DcxDWraps", 0x1B, {.D = 0x00, .E = 0x00}, "", {.D = 0xFF, .E = 0xFF}, "", 6},
        SingleCase{"DcxH", 0x2B, {.H = 0x80, .L = 0x00}, "UI V", {.H = 0x7F, .L = 0xFF}, "UI V", 6},
        SingleCase{"DcxSpWraps", 0x3B, {.SP = 0x0000}, "Z", {.SP = 0xFFFF}, "Z", 6}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    WideArithmetic, NoOperandSourceTest,
    ::testing::Values(
        // dad: CY, V and UI only
        SingleCase{"DadB", 0x09, {.B = 0x0F, .C = 0xFF, .H = 0x12, .L = 0x34}, "S Z UI AC P V CY",
                   {.B = 0x0F, .C = 0xFF, .H = 0x22, .L = 0x33}, "S Z AC P", 10},
        SingleCase{"DadDOverflows", 0x19, {.D = 0x00, .E = 0x01, .H = 0x7F, .L = 0xFF}, "UI",
                   {.D = 0x00, .E = 0x01, .H = 0x80, .L = 0x00}, "V", 10},
        SingleCase{"DadHDoubles8000", 0x29, {.H = 0x80, .L = 0x00}, "UI", {.H = 0x00, .L = 0x00}, "V CY", 10},
        SingleCase{"DadSp", 0x39, {.H = 0xFF, .L = 0xFF, .SP = 0x0002}, "Z P V",
                   {.H = 0x00, .L = 0x01, .SP = 0x0002}, "Z P CY", 10},
        // dsub: S Z P of the 16-bit result, V and UI cleared, AC kept
        SingleCase{"DsubBorrows", 0x08, {.B = 0x00, .C = 0x01}, "Z UI V AC",
                   {.B = 0x00, .C = 0x01, .H = 0xFF, .L = 0xFF}, "S AC P CY", 10},
        SingleCase{"DsubSingleOneBit", 0x08, {.B = 0x02, .C = 0x00, .H = 0x03, .L = 0x00}, "S Z P UI V CY",
                   {.B = 0x02, .C = 0x00, .H = 0x01, .L = 0x00}, "", 10},
        SingleCase{"DsubZero", 0x08, {.B = 0x12, .C = 0x34, .H = 0x12, .L = 0x34}, "S UI",
                   {.B = 0x12, .C = 0x34, .H = 0x00, .L = 0x00}, "Z P", 10},
        SingleCase{"DsubClearsV", 0x08, {.B = 0x00, .C = 0x01, .H = 0x80, .L = 0x00}, "UI V",
                   {.B = 0x00, .C = 0x01, .H = 0x7F, .L = 0xFF}, "", 10},
        // arhl: only CY, bit 15 kept
        SingleCase{"ArhlKeepsSign", 0x10, {.H = 0x80, .L = 0x01}, "UI V", {.H = 0xC0, .L = 0x00}, "UI V CY", 7},
        SingleCase{"ArhlPositive", 0x10, {.H = 0x40, .L = 0x02}, "S Z AC P CY", {.H = 0x20, .L = 0x01},
                   "S Z AC P", 7},
        // rdel: CY in at bit 0, old bit 15 out; S Z P of the new DE; AC V UI kept
        SingleCase{"RdelCarriesThrough", 0x18, {.D = 0x80, .E = 0x00}, "S Z P CY AC V UI", {.D = 0x00, .E = 0x01},
                   "AC V UI CY", 10},
        SingleCase{"RdelToSign", 0x18, {.D = 0x40, .E = 0x00}, "Z P", {.D = 0x80, .E = 0x00}, "S", 10},
        SingleCase{"RdelToZero", 0x18, {.D = 0x80, .E = 0x00}, "S", {.D = 0x00, .E = 0x00}, "Z P CY", 10},
        SingleCase{"RdelEvenParity", 0x18, {.D = 0x12, .E = 0x34}, "CY", {.D = 0x24, .E = 0x69}, "P", 10}),
    kCaseName);

// Rotates change CY only; the other flags keep whatever they were, even when they disagree with A.
INSTANTIATE_TEST_SUITE_P(
    Rotates, NoOperandSourceTest,
    ::testing::Values(SingleCase{"RlcBit7", 0x07, {.A = 0x80}, "S Z P UI", {.A = 0x01}, "S Z P UI CY", 4},
                      SingleCase{"RlcBit7Clear", 0x07, {.A = 0x41}, "CY AC V", {.A = 0x82}, "AC V", 4},
                      SingleCase{"RrcBit0", 0x0F, {.A = 0x01}, "", {.A = 0x80}, "CY", 4},
                      SingleCase{"RrcBit0Clear", 0x0F, {.A = 0x82}, "CY Z", {.A = 0x41}, "Z", 4},
                      SingleCase{"RalToZero", 0x17, {.A = 0x80}, "S P V", {.A = 0x00}, "S P V CY", 4},
                      SingleCase{"RalCarryIn", 0x17, {.A = 0x41}, "CY", {.A = 0x83}, "", 4},
                      SingleCase{"RarToZero", 0x1F, {.A = 0x01}, "UI", {.A = 0x00}, "UI CY", 4},
                      SingleCase{"RarCarryIn", 0x1F, {.A = 0x82}, "CY AC", {.A = 0xC1}, "AC", 4}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    CarryAndComplement, NoOperandSourceTest,
    ::testing::Values(SingleCase{"Cma", 0x2F, {.A = 0x51}, "S Z UI AC P V CY", {.A = 0xAE}, "S Z UI AC P V CY", 4},
                      SingleCase{"CmaToZero", 0x2F, {.A = 0xFF}, "", {.A = 0x00}, "", 4},
                      SingleCase{"StcSets", 0x37, {}, "", {}, "CY", 4},
                      SingleCase{"StcKeepsTheRest", 0x37, {}, "S Z UI AC P V CY", {}, "S Z UI AC P V CY", 4},
                      SingleCase{"CmcSets", 0x3F, {}, "", {}, "CY", 4},
                      SingleCase{"CmcClears", 0x3F, {}, "S Z UI AC P V CY", {}, "S Z UI AC P V", 4}),
    kCaseName);

// daa: +06h when the low digit is above 9 or AC (AC := carry out of bit 3), +60h when A before any
// adjustment is above 99h or CY (CY := 1, else kept); S Z P from the result; V and UI kept.
INSTANTIATE_TEST_SUITE_P(
    DecimalAdjust, NoOperandSourceTest,
    ::testing::Values(SingleCase{"BothDigits", 0x27, {.A = 0x9B}, "S Z UI V", {.A = 0x01}, "UI AC V CY", 4},
                      SingleCase{"LowDigitByAc", 0x27, {.A = 0x12}, "S Z AC", {.A = 0x18}, "P", 4},
                      SingleCase{"BothByFlags", 0x27, {.A = 0x00}, "AC CY", {.A = 0x66}, "P CY", 4},
                      SingleCase{"NothingToAdjust", 0x27, {.A = 0x45}, "UI P", {.A = 0x45}, "UI", 4},
                      SingleCase{"HighDigitOnly", 0x27, {.A = 0xA0}, "", {.A = 0x00}, "Z P CY", 4},
                      // 99h is not above 99h: the high digit is judged before the low adjustment;
                      // 9 + 6 carries nothing out of bit 3
                      SingleCase{"HighJudgedBeforeLowAdjust", 0x27, {.A = 0x99}, "AC", {.A = 0x9F}, "S P", 4}),
    kCaseName);

// A student adding two-digit BCD numbers with add followed by daa gets the BCD sum; V is add's.
TEST(DecimalAdjustTest, AddThenDaaGivesBcdSums) {
  struct Case {
    std::uint8_t x, y, sum;
    const char* flags;
  };
  for (const Case c : {Case{0x38, 0x45, 0x83, "S AC"}, Case{0x99, 0x01, 0x00, "Z AC P CY"},
                       Case{0x15, 0x27, 0x42, "AC P"}, Case{0x19, 0x28, 0x47, "P"},
                       Case{0x90, 0x90, 0x80, "S V CY"}, Case{0x50, 0x50, 0x00, "Z P V CY"}}) {
    SCOPED_TRACE(Hex(c.x) + "+" + Hex(c.y));
    const Regs before{.A = c.x, .B = c.y};
    MappedBus bus;
    Cpu cpu;
    StepOne(cpu, bus, {0x80, 0x27}, before);  // add b; daa
    cpu.Step(bus);
    const Regs expected = With(After(before, 2), [&](Regs& r) { r.A = c.sum; r.F = Flags(c.flags); });
    EXPECT_EQ(Text(Read(cpu)), Text(expected));
  }
}

// ---------------------------------------------------------------- refused memory operands

// The map: RAM 0000-7FFF, ROM 8000-BFFF, no memory from C000 up. A refused read gives FFh, a
// refused write stores nothing, and the instruction completes on those bytes.
struct RefusedOperandCase {
  const char* name;
  std::uint8_t op;
  std::uint16_t hl;
  std::uint8_t byte;  // at HL before; still there afterwards
  std::uint8_t a, resultA;
  const char* flagsBefore;
  const char* flags;
  std::vector<RefusedAccess> refused;
  int tStates;
};

void PrintTo(const RefusedOperandCase& c, std::ostream* os) { *os << c.name; }

class RefusedOperandTest : public ::testing::TestWithParam<RefusedOperandCase> {};

TEST_P(RefusedOperandTest, CompletesOnWhatTheBusGave) {
  const auto& c = GetParam();
  MappedBus bus;
  bus.Map(0x8000, 0xBFFF, MappedBus::Kind::Rom);
  bus.Map(0xC000, 0xFFFF, MappedBus::Kind::None);
  bus[c.hl] = c.byte;
  const Regs before{.A = c.a, .H = static_cast<std::uint8_t>(c.hl >> 8), .L = static_cast<std::uint8_t>(c.hl),
                    .F = Flags(c.flagsBefore)};
  Cpu cpu;
  const StepResult result = StepOne(cpu, bus, {c.op}, before);
  EXPECT_EQ(Texts(RefusedOf(result)), Texts(c.refused));
  EXPECT_EQ(Text(Read(cpu)), Text(With(After(before, 1), [&](Regs& r) { r.A = c.resultA; r.F = Flags(c.flags); })));
  EXPECT_EQ(Hex(bus[c.hl]), Hex(c.byte));
  EXPECT_EQ(result.TStates, c.tStates);
}

using Dir = RefusedAccess::Direction;
using Space = RefusedAccess::Space;

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOperandTest,
    ::testing::Values(
        // where there is no memory the read and then the write are refused; FFh is stepped
        RefusedOperandCase{"InrMNowhere", 0x34, 0xC000, 0x12, 0x00, 0x00, "UI CY", "Z AC P CY",
                           {{0xC000, Dir::Read, Space::Memory}, {0xC000, Dir::Write, Space::Memory}}, 10},
        RefusedOperandCase{"DcrMNowhere", 0x35, 0xC000, 0x12, 0x00, 0x00, "UI CY", "S AC CY",
                           {{0xC000, Dir::Read, Space::Memory}, {0xC000, Dir::Write, Space::Memory}}, 10},
        // in ROM only the write is refused: the flags are those of 7Fh + 1
        RefusedOperandCase{"InrMInRom", 0x34, 0x9000, 0x7F, 0x00, 0x00, "Z P UI", "S AC",
                           {{0x9000, Dir::Write, Space::Memory}}, 10},
        RefusedOperandCase{"AddMNowhereAddsFF", 0x86, 0xC000, 0x12, 0x01, 0x00, "UI V", "Z AC P CY",
                           {{0xC000, Dir::Read, Space::Memory}}, 7}),
    kCaseName);

}  // namespace
}  // namespace i8085
