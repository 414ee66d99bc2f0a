// Arithmetic, logic, compare, increment/decrement, 16-bit arithmetic, rotates, carry instructions
// and the decimal adjust: results, all seven flags (and F packed from them), which flags an
// instruction leaves alone, the notifications each family emits, and what happens when the memory
// operand is refused.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

// ---------------------------------------------------------------- flag texts

// Flags are written as the names of the set ones, e.g. "Z AC P CY"; the order does not matter.
FlagSet ParseFlags(const std::string& names) {
  FlagSet f;
  std::istringstream in(names);
  std::string name;
  while (in >> name) {
    if (name == "S") f.S = true;
    else if (name == "Z") f.Z = true;
    else if (name == "UI") f.UI = true;
    else if (name == "AC") f.AC = true;
    else if (name == "P") f.P = true;
    else if (name == "V") f.V = true;
    else if (name == "CY") f.CY = true;
    else ADD_FAILURE() << "unknown flag name " << name;
  }
  return f;
}

std::string FlagsText(const FlagSet& f) {
  std::string text;
  const auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!text.empty()) text += ' ';
    text += name;
  };
  add(f.S, "S");
  add(f.Z, "Z");
  add(f.UI, "UI");
  add(f.AC, "AC");
  add(f.P, "P");
  add(f.V, "V");
  add(f.CY, "CY");
  return text;
}

// The flag byte as PUSH PSW stores it: S Z UI AC 0 P V CY.
int PackedFlags(const FlagSet& f) {
  return f.S << 7 | f.Z << 6 | f.UI << 5 | f.AC << 4 | f.P << 2 | f.V << 1 | static_cast<int>(f.CY);
}

FlagSet Complement(const FlagSet& f) { return {!f.S, !f.Z, !f.UI, !f.AC, !f.P, !f.V, !f.CY}; }

std::string Hex(std::uint8_t v) { return HexByteText(v); }

// ---------------------------------------------------------------- registers

struct Regs {
  std::uint8_t A = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
  std::uint16_t SP = 0;
};

std::string RegsText(const Regs& r) {
  return "A=" + Hex(r.A) + " B=" + Hex(r.B) + " C=" + Hex(r.C) + " D=" + Hex(r.D) + " E=" + Hex(r.E) +
         " H=" + Hex(r.H) + " L=" + Hex(r.L) + " SP=" + HexWordText(r.SP);
}

// Operand sources of the 8-bit instructions, in the order of the opcode's low three bits (A, with
// its own table below, is 7).
enum Source { SrcB, SrcC, SrcD, SrcE, SrcH, SrcL, SrcM, SrcImm };
constexpr const char* kSourceNames[] = {"b", "c", "d", "e", "h", "l", "m", "immediate"};

// ---------------------------------------------------------------- fixture

// The map: RAM 0000-7FFF, ROM 8000-BFFF, no memory from C000 up. Code runs at 0100h; HL points at
// 2040h wherever an instruction uses m.
constexpr std::uint16_t kOrigin = 0x0100;
constexpr std::uint16_t kHl = 0x2040;
constexpr std::uint8_t kHlHigh = kHl >> 8;
constexpr std::uint8_t kHlLow = kHl & 0xFF;
constexpr std::uint16_t kRom = 0x9000;
constexpr std::uint16_t kNowhere = 0xC000;

class ArithmeticTest : public EmulatorTest {
 protected:
  ArithmeticTest() {
    MapMemory(0x0000, 0x7FFF, MemRam);
    MapMemory(0x8000, 0xBFFF, MemRom);
    emu.SetUiState(UiStepping);
  }

  // The instruction at the origin followed by a NOP, so the step ends on a listed instruction.
  void Load(std::uint8_t op, std::uint8_t imm = 0) {
    if (OpcodeTable[op].Length == 2) {
      PlaceCode(kOrigin, {op, imm, 0x00});
    } else {
      PlaceCode(kOrigin, {op, 0x00});
    }
  }

  // Executes one instruction at the origin with the flags the flag boxes show.
  void Run(std::uint8_t op, std::uint8_t imm, const FlagSet& flags) {
    Load(op, imm);
    emu.State.PC = kOrigin;
    host.FlagBoxes = flags;
    emu.FlagCheckBoxClick(host.FlagBoxes);
    host.ClearRecords();
    emu.StepInstruction(true);
  }

  void SetRegs(const Regs& r) {
    auto& s = emu.State;
    s.A = r.A;
    s.B = r.B;
    s.C = r.C;
    s.D = r.D;
    s.E = r.E;
    s.H = r.H;
    s.L = r.L;
    s.SP = r.SP;
  }

  Regs GetRegs() const {
    const auto& s = emu.State;
    return {s.A, s.B, s.C, s.D, s.E, s.H, s.L, s.SP};
  }

  // The flags, F packed from them, and the flag boxes refreshed with them.
  void ExpectFlags(const std::string& expected) {
    const FlagSet want = ParseFlags(expected);
    EXPECT_EQ(FlagsText(emu.State.Flags()), FlagsText(want));
    EXPECT_EQ(static_cast<int>(emu.State.F), PackedFlags(want)) << "F not recomposed";
    EXPECT_EQ(FlagsText(host.FlagBoxes), FlagsText(want)) << "flag boxes not refreshed";
  }

  // The notifications that show registers, flags, messages and the memory windows' highlight.
  std::vector<std::string> VisibleEvents() const {
    std::vector<std::string> out;
    for (const auto& e : host.Events) {
      if (e.starts_with("Reg ") || e.starts_with("Flags") || e.starts_with("Msg ") ||
          e.starts_with("Select DataView") || e.starts_with("Select StackView")) {
        out.push_back(e);
      }
    }
    return out;
  }
};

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

class AluTest : public ArithmeticTest, public ::testing::WithParamInterface<AluCase> {};

// Every operand source gives the same result. The flags start as the opposite of the expected
// ones (CY as the case says), so a flag the instruction fails to write shows.
TEST_P(AluTest, SameResultFromEveryOperandSource) {
  const auto& c = GetParam();
  FlagSet before = Complement(ParseFlags(c.flags));
  before.CY = c.cy;
  for (int src = SrcB; src <= SrcImm; ++src) {
    SCOPED_TRACE(kSourceNames[src]);
    Regs regs{.A = c.a, .B = 0x0B, .C = 0x0C, .D = 0x0D, .E = 0x0E, .H = kHlHigh, .L = kHlLow,
              .SP = 0x7000};
    Poke(kHl, {0xEE});
    std::uint8_t op = static_cast<std::uint8_t>(c.family.regBase + src);
    switch (src) {
      case SrcB: regs.B = c.x; break;
      case SrcC: regs.C = c.x; break;
      case SrcD: regs.D = c.x; break;
      case SrcE: regs.E = c.x; break;
      case SrcH: regs.H = c.x; break;
      case SrcL: regs.L = c.x; break;
      case SrcM: Poke(kHl, {c.x}); break;
      case SrcImm: op = c.family.imm; break;
    }
    SetRegs(regs);
    Run(op, c.x, before);

    Regs expected = regs;
    expected.A = c.resultA;
    EXPECT_EQ(RegsText(GetRegs()), RegsText(expected));
    ExpectFlags(c.flags);
    EXPECT_EQ(emu.State.PC, src == SrcImm ? kOrigin + 2 : kOrigin + 1);
    EXPECT_EQ(emu.Memory[kHl].Value, src == SrcM ? c.x : 0xEE);
    EXPECT_TRUE(host.Messages.empty());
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

class AccumulatorOperandTest : public ArithmeticTest, public ::testing::WithParamInterface<AccumulatorCase> {};

TEST_P(AccumulatorOperandTest, UsesAAsTheOperand) {
  const auto& c = GetParam();
  FlagSet before = Complement(ParseFlags(c.flags));
  before.CY = c.cy;
  const Regs regs{.A = c.a, .B = 0x0B, .C = 0x0C, .D = 0x0D, .E = 0x0E, .H = 0x20, .L = 0x40};
  SetRegs(regs);
  Run(c.op, 0, before);
  Regs expected = regs;
  expected.A = c.resultA;
  EXPECT_EQ(RegsText(GetRegs()), RegsText(expected));
  ExpectFlags(c.flags);
  EXPECT_EQ(emu.State.PC, kOrigin + 1);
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

class IncDecTest : public ArithmeticTest, public ::testing::WithParamInterface<IncDecCase> {};

TEST_P(IncDecTest, EveryTargetRegisterAndMemory) {
  const auto& c = GetParam();
  // Targets in opcode order: b c d e h l m a.
  static constexpr const char* kTargets[] = {"b", "c", "d", "e", "h", "l", "m", "a"};
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(kTargets[t]);
    Regs regs{.A = 0x0A, .B = 0x0B, .C = 0x0C, .D = 0x0D, .E = 0x0E, .H = kHlHigh, .L = kHlLow,
              .SP = 0x7000};
    Poke(kHl, {0xEE});
    static constexpr std::uint8_t Regs::*kTarget[] = {&Regs::B, &Regs::C, &Regs::D, &Regs::E,
                                                       &Regs::H, &Regs::L, nullptr,  &Regs::A};
    if (t == 6) {
      Poke(kHl, {c.x});
    } else {
      regs.*kTarget[t] = c.x;
    }
    SetRegs(regs);
    Run(static_cast<std::uint8_t>(0x04 + 8 * t + (c.increment ? 0 : 1)), 0, ParseFlags(c.before));

    Regs expected = regs;
    if (t == 6) {
      EXPECT_EQ(Hex(emu.Memory[kHl].Value), Hex(c.result));
      EXPECT_EQ(emu.DataViewAddress, kHl) << "the data window follows the stored byte";
    } else {
      expected.*kTarget[t] = c.result;
      EXPECT_EQ(Hex(emu.Memory[kHl].Value), "EE");
    }
    EXPECT_EQ(RegsText(GetRegs()), RegsText(expected));
    ExpectFlags(c.flags);
    EXPECT_EQ(emu.State.PC, kOrigin + 1);
    EXPECT_TRUE(host.Messages.empty());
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
  Regs before;
  const char* flagsBefore;
  Regs after;
  const char* flags;
};

void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class NoOperandSourceTest : public ArithmeticTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(NoOperandSourceTest, RegistersAndFlags) {
  const auto& c = GetParam();
  SetRegs(c.before);
  Run(c.op, 0, ParseFlags(c.flagsBefore));
  EXPECT_EQ(RegsText(GetRegs()), RegsText(c.after));
  ExpectFlags(c.flags);
  EXPECT_EQ(emu.State.PC, kOrigin + 1);
  EXPECT_TRUE(host.Messages.empty());
}

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

// inx and dcx wrap and touch no flag, not even UI or Z on reaching zero.
INSTANTIATE_TEST_SUITE_P(
    PairStep, NoOperandSourceTest,
    ::testing::Values(
        SingleCase{"InxB", 0x03, {.B = 0x12, .C = 0xFF}, "Z UI AC V", {.B = 0x13, .C = 0x00}, "Z UI AC V"},
        SingleCase{"InxDWraps", 0x13, {.D = 0xFF, .E = 0xFF}, "S UI", {.D = 0x00, .E = 0x00}, "S UI"},
        SingleCase{"InxH", 0x23, {.H = 0x7F, .L = 0xFF}, "P CY", {.H = 0x80, .L = 0x00}, "P CY"},
        SingleCase{"InxSpWraps", 0x33, {.SP = 0xFFFF}, "UI", {.SP = 0x0000}, "UI"},
        SingleCase{"DcxB", 0x0B, {.B = 0x13, .C = 0x00}, "S Z UI AC P V CY", {.B = 0x12, .C = 0xFF},
                   "S Z UI AC P V CY"},
        SingleCase{"DcxDWraps", 0x1B, {.D = 0x00, .E = 0x00}, "", {.D = 0xFF, .E = 0xFF}, ""},
        SingleCase{"DcxH", 0x2B, {.H = 0x80, .L = 0x00}, "UI V", {.H = 0x7F, .L = 0xFF}, "UI V"},
        SingleCase{"DcxSpWraps", 0x3B, {.SP = 0x0000}, "Z", {.SP = 0xFFFF}, "Z"}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    WideArithmetic, NoOperandSourceTest,
    ::testing::Values(
        // dad: CY, V and UI only
        SingleCase{"DadB", 0x09, {.B = 0x0F, .C = 0xFF, .H = 0x12, .L = 0x34}, "S Z UI AC P V CY",
                   {.B = 0x0F, .C = 0xFF, .H = 0x22, .L = 0x33}, "S Z AC P"},
        SingleCase{"DadDOverflows", 0x19, {.D = 0x00, .E = 0x01, .H = 0x7F, .L = 0xFF}, "UI",
                   {.D = 0x00, .E = 0x01, .H = 0x80, .L = 0x00}, "V"},
        SingleCase{"DadHDoubles8000", 0x29, {.H = 0x80, .L = 0x00}, "UI", {.H = 0x00, .L = 0x00}, "V CY"},
        SingleCase{"DadSp", 0x39, {.H = 0xFF, .L = 0xFF, .SP = 0x0002}, "Z P V",
                   {.H = 0x00, .L = 0x01, .SP = 0x0002}, "Z P CY"},
        // dsub: S Z P of the 16-bit result, V and UI cleared, AC kept
        SingleCase{"DsubBorrows", 0x08, {.B = 0x00, .C = 0x01}, "Z UI V AC", {.B = 0x00, .C = 0x01, .H = 0xFF,
                   .L = 0xFF}, "S AC P CY"},
        SingleCase{"DsubSingleOneBit", 0x08, {.B = 0x02, .C = 0x00, .H = 0x03, .L = 0x00}, "S Z P UI V CY",
                   {.B = 0x02, .C = 0x00, .H = 0x01, .L = 0x00}, ""},
        SingleCase{"DsubZero", 0x08, {.B = 0x12, .C = 0x34, .H = 0x12, .L = 0x34}, "S UI",
                   {.B = 0x12, .C = 0x34, .H = 0x00, .L = 0x00}, "Z P"},
        SingleCase{"DsubClearsV", 0x08, {.B = 0x00, .C = 0x01, .H = 0x80, .L = 0x00}, "UI V",
                   {.B = 0x00, .C = 0x01, .H = 0x7F, .L = 0xFF}, ""},
        // arhl: only CY, bit 15 kept
        SingleCase{"ArhlKeepsSign", 0x10, {.H = 0x80, .L = 0x01}, "UI V", {.H = 0xC0, .L = 0x00}, "UI V CY"},
        SingleCase{"ArhlPositive", 0x10, {.H = 0x40, .L = 0x02}, "S Z AC P CY", {.H = 0x20, .L = 0x01},
                   "S Z AC P"},
        // rdel: CY in at bit 0, old bit 15 out; S Z P of the new DE; AC V UI kept
        SingleCase{"RdelCarriesThrough", 0x18, {.D = 0x80, .E = 0x00}, "S Z P CY AC V UI",
                   {.D = 0x00, .E = 0x01}, "AC V UI CY"},
        SingleCase{"RdelToSign", 0x18, {.D = 0x40, .E = 0x00}, "Z P", {.D = 0x80, .E = 0x00}, "S"},
        SingleCase{"RdelToZero", 0x18, {.D = 0x80, .E = 0x00}, "S", {.D = 0x00, .E = 0x00}, "Z P CY"},
        SingleCase{"RdelEvenParity", 0x18, {.D = 0x12, .E = 0x34}, "CY", {.D = 0x24, .E = 0x69}, "P"}),
    kCaseName);

// Rotates change CY only; the other flags keep whatever they were, even when they disagree with A.
INSTANTIATE_TEST_SUITE_P(
    Rotates, NoOperandSourceTest,
    ::testing::Values(SingleCase{"RlcBit7", 0x07, {.A = 0x80}, "S Z P UI", {.A = 0x01}, "S Z P UI CY"},
                      SingleCase{"RlcBit7Clear", 0x07, {.A = 0x41}, "CY AC V", {.A = 0x82}, "AC V"},
                      SingleCase{"RrcBit0", 0x0F, {.A = 0x01}, "", {.A = 0x80}, "CY"},
                      SingleCase{"RrcBit0Clear", 0x0F, {.A = 0x82}, "CY Z", {.A = 0x41}, "Z"},
                      SingleCase{"RalToZero", 0x17, {.A = 0x80}, "S P V", {.A = 0x00}, "S P V CY"},
                      SingleCase{"RalCarryIn", 0x17, {.A = 0x41}, "CY", {.A = 0x83}, ""},
                      SingleCase{"RarToZero", 0x1F, {.A = 0x01}, "UI", {.A = 0x00}, "UI CY"},
                      SingleCase{"RarCarryIn", 0x1F, {.A = 0x82}, "CY AC", {.A = 0xC1}, "AC"}),
    kCaseName);

INSTANTIATE_TEST_SUITE_P(
    CarryAndComplement, NoOperandSourceTest,
    ::testing::Values(SingleCase{"Cma", 0x2F, {.A = 0x51}, "S Z UI AC P V CY", {.A = 0xAE}, "S Z UI AC P V CY"},
                      SingleCase{"CmaToZero", 0x2F, {.A = 0xFF}, "", {.A = 0x00}, ""},
                      SingleCase{"StcSets", 0x37, {}, "", {}, "CY"},
                      SingleCase{"StcKeepsTheRest", 0x37, {}, "S Z UI AC P V CY", {}, "S Z UI AC P V CY"},
                      SingleCase{"CmcSets", 0x3F, {}, "", {}, "CY"},
                      SingleCase{"CmcClears", 0x3F, {}, "S Z UI AC P V CY", {}, "S Z UI AC P V"}),
    kCaseName);

// daa: +06h when the low digit is above 9 or AC (AC := carry out of bit 3), +60h when A before any
// adjustment is above 99h or CY (CY := 1, else kept); S Z P from the result; V and UI kept.
INSTANTIATE_TEST_SUITE_P(
    DecimalAdjust, NoOperandSourceTest,
    ::testing::Values(SingleCase{"BothDigits", 0x27, {.A = 0x9B}, "S Z UI V", {.A = 0x01}, "UI AC V CY"},
                      SingleCase{"LowDigitByAc", 0x27, {.A = 0x12}, "S Z AC", {.A = 0x18}, "P"},
                      SingleCase{"BothByFlags", 0x27, {.A = 0x00}, "AC CY", {.A = 0x66}, "P CY"},
                      SingleCase{"NothingToAdjust", 0x27, {.A = 0x45}, "UI P", {.A = 0x45}, "UI"},
                      SingleCase{"HighDigitOnly", 0x27, {.A = 0xA0}, "", {.A = 0x00}, "Z P CY"},
                      // 99h is not above 99h: the high digit is judged before the low adjustment;
                      // 9 + 6 carries nothing out of bit 3
                      SingleCase{"HighJudgedBeforeLowAdjust", 0x27, {.A = 0x99}, "AC", {.A = 0x9F}, "S P"}),
    kCaseName);

// A student adding two-digit BCD numbers with add followed by daa gets the BCD sum; V is add's.
TEST_F(ArithmeticTest, AddThenDaaGivesBcdSums) {
  struct Case {
    std::uint8_t x, y, sum;
    const char* flags;
  };
  for (const Case c : {Case{0x38, 0x45, 0x83, "S AC"}, Case{0x99, 0x01, 0x00, "Z AC P CY"},
                       Case{0x15, 0x27, 0x42, "AC P"}, Case{0x19, 0x28, 0x47, "P"},
                       Case{0x90, 0x90, 0x80, "S V CY"}, Case{0x50, 0x50, 0x00, "Z P V CY"}}) {
    SCOPED_TRACE(Hex(c.x) + "+" + Hex(c.y));
    PlaceCode(kOrigin, {0x80, 0x27, 0x00});  // add b; daa; nop
    emu.State.PC = kOrigin;
    emu.State.A = c.x;
    emu.State.B = c.y;
    host.FlagBoxes = {};
    emu.FlagCheckBoxClick(host.FlagBoxes);
    emu.StepInstruction(true);
    emu.StepInstruction(true);
    EXPECT_EQ(Hex(emu.State.A), Hex(c.sum));
    ExpectFlags(c.flags);
    EXPECT_EQ(emu.State.PC, kOrigin + 2);
  }
}

// ---------------------------------------------------------------- notification order

struct NotifyCase {
  const char* name;
  std::uint8_t op, imm;
  Regs regs;
  std::uint8_t memory;  // at HL
  std::vector<std::string> events;
};

void PrintTo(const NotifyCase& c, std::ostream* os) { *os << c.name; }

class ArithmeticNotificationTest : public ArithmeticTest, public ::testing::WithParamInterface<NotifyCase> {};

// One representative per family; the flag byte in "Flags=" shows F was recomposed before it was
// announced.
TEST_P(ArithmeticNotificationTest, EmitsItsNotificationsInOrder) {
  const auto& c = GetParam();
  SetRegs(c.regs);
  Poke(kHl, {c.memory});
  Run(c.op, c.imm, {});
  EXPECT_EQ(VisibleEvents(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ArithmeticNotificationTest,
    ::testing::Values(
        NotifyCase{"AddB", 0x80, 0, {.A = 0xFF, .B = 0x01}, 0, {"Reg A=00", "Flags=55", "Reg PC=0101"}},
        NotifyCase{"OraImmediate", 0xF6, 0x80, {.A = 0x01}, 0, {"Reg A=81", "Flags=84", "Reg PC=0102"}},
        NotifyCase{"CmpDoesNotAnnounceA", 0xFE, 0x05, {.A = 0x05}, 0, {"Flags=44", "Reg PC=0102"}},
        NotifyCase{"InrRegisterBeforeFlags", 0x04, 0, {.B = 0xFF}, 0, {"Reg B=00", "Flags=54", "Reg PC=0101"}},
        NotifyCase{"InrMShowsTheByte", 0x34, 0, {.H = kHlHigh, .L = kHlLow}, 0x7F,
                   {"Select DataView 0", "Flags=90", "Reg PC=0101"}},
        NotifyCase{"InxPairHighFirst", 0x03, 0, {.B = 0x12, .C = 0xFF}, 0, {"Reg B=13", "Reg C=00", "Reg PC=0101"}},
        NotifyCase{"InxSpStackWindowFirst", 0x33, 0, {.SP = 0xFFFF}, 0,
                   {"Select StackView 23", "Reg SP=0000", "Reg PC=0101"}},
        NotifyCase{"Dad", 0x09, 0, {.B = 0x80, .C = 0x00, .H = 0x80, .L = 0x00}, 0,
                   {"Reg H=00", "Reg L=00", "Flags=03", "Reg PC=0101"}},
        NotifyCase{"Dsub", 0x08, 0, {.B = 0x00, .C = 0x01}, 0, {"Reg H=FF", "Reg L=FF", "Flags=85", "Reg PC=0101"}},
        NotifyCase{"Arhl", 0x10, 0, {.H = 0x80, .L = 0x01}, 0, {"Reg H=C0", "Reg L=00", "Flags=01", "Reg PC=0101"}},
        NotifyCase{"Rdel", 0x18, 0, {.D = 0x40, .E = 0x00}, 0, {"Reg D=80", "Reg E=00", "Flags=80", "Reg PC=0101"}},
        NotifyCase{"Rotate", 0x07, 0, {.A = 0x80}, 0, {"Reg A=01", "Flags=01", "Reg PC=0101"}},
        NotifyCase{"CmaAnnouncesOnlyA", 0x2F, 0, {.A = 0x51}, 0, {"Reg A=AE", "Reg PC=0101"}},
        NotifyCase{"Stc", 0x37, 0, {}, 0, {"Flags=01", "Reg PC=0101"}},
        NotifyCase{"Cmc", 0x3F, 0, {}, 0, {"Flags=01", "Reg PC=0101"}},
        NotifyCase{"Daa", 0x27, 0, {.A = 0x9B}, 0, {"Reg A=01", "Flags=11", "Reg PC=0101"}}),
    kCaseName);

// The stack window, refreshed by inx sp before SP is announced, highlights the new SP.
TEST_F(ArithmeticTest, InxSpMovesTheStackWindowHighlight) {
  emu.State.SP = 0x1FFF;
  Run(0x33, 0, {});
  ASSERT_GE(emu.StackView.Selected, 0);
  EXPECT_TRUE(emu.StackView.Lines[static_cast<std::size_t>(emu.StackView.Selected)].starts_with("2000"));
}

// ---------------------------------------------------------------- refused memory operands

const std::string kReadRefused = "Odczyt danych spoza obszaru pamięci: adres=C000";
const std::string kWriteRefused = "Zapis danych w obszar inny niż pamięć RAM: adres=C000";

// Where there is no memory the read and then the write are reported; the instruction still works
// on FFh and completes.
TEST_F(ArithmeticTest, IncDecMWhereThereIsNoMemoryReportsReadThenWrite) {
  struct Case {
    std::uint8_t op;
    const char* flags;
    const char* flagsByte;
  };
  for (const Case c : {Case{0x34, "Z AC P CY", "55"}, Case{0x35, "S AC CY", "91"}}) {
    SCOPED_TRACE(Hex(c.op));
    emu.SetUiState(UiStepping);
    Poke(kNowhere, {0x12});
    emu.State.H = kNowhere >> 8;
    emu.State.L = kNowhere & 0xFF;
    Run(c.op, 0, ParseFlags("UI CY"));
    EXPECT_EQ(host.Messages, (std::vector<std::string>{kReadRefused, kWriteRefused}));
    EXPECT_EQ(VisibleEvents(), (std::vector<std::string>{"Msg " + kReadRefused, "Msg " + kWriteRefused,
                                                         "Select DataView 0", std::string("Flags=") + c.flagsByte,
                                                         "Reg PC=0101"}));
    ExpectFlags(c.flags);
    EXPECT_EQ(Hex(emu.Memory[kNowhere].Value), "12");
    EXPECT_EQ(emu.State.PC, kOrigin + 1);
    EXPECT_EQ(emu.UiState, UiStopped);
  }
}

TEST_F(ArithmeticTest, InrMInRomReportsOnlyTheWriteAndKeepsTheByte) {
  Poke(kRom, {0x7F});
  emu.State.H = kRom >> 8;
  emu.State.L = kRom & 0xFF;
  Run(0x34, 0, ParseFlags("Z P UI"));
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis danych w obszar inny niż pamięć RAM: adres=9000"});
  EXPECT_EQ(Hex(emu.Memory[kRom].Value), "7F");
  ExpectFlags("S AC");  // of 7Fh + 1
  EXPECT_EQ(emu.State.PC, kOrigin + 1);
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(ArithmeticTest, AddMOutsideMemoryAddsFFAndCompletes) {
  Poke(kNowhere, {0x12});
  emu.State.A = 0x01;
  emu.State.H = kNowhere >> 8;
  emu.State.L = kNowhere & 0xFF;
  Run(0x86, 0, ParseFlags("UI V"));
  EXPECT_EQ(host.Messages, std::vector<std::string>{kReadRefused});
  EXPECT_EQ(Hex(emu.State.A), "00");
  ExpectFlags("Z AC P CY");
  EXPECT_EQ(emu.State.PC, kOrigin + 1);
  EXPECT_EQ(emu.UiState, UiStopped);
}

}  // namespace
}  // namespace i8085::testing
