// Arithmetic, logic, compare, increment and decrement, 16-bit arithmetic, rotates and the carry
// instructions, with their exact flag rules and notifications. The register, memory and immediate
// forms of a family share one implementation; the dispatch passes the operand.
#include "app/emulator.h"
#include "core/flags.h"

namespace i8085 {

std::uint16_t Emulator::PairValue(Pair pair) const {
  switch (pair) {
    case Pair::BC: return State.BC();
    case Pair::DE: return State.DE();
    case Pair::HL: return State.HL();
    case Pair::SP: return State.SP;
  }
  return 0;
}

// BC, DE and HL notify both halves, high first. SP is set silently: its callers notify it in the
// order their instruction requires.
void Emulator::SetPair(Pair pair, std::uint16_t value) {
  switch (pair) {
    case Pair::BC: SetBC(value); break;
    case Pair::DE: SetDE(value); break;
    case Pair::HL: SetHL(value); break;
    case Pair::SP: State.SP = value; break;
  }
}

void Emulator::SetResultFlags(std::uint8_t r) {
  State.SignumFlag = Sign(r);
  State.ZeroFlag = Zero(r);
  State.ParityFlag = Parity(r);
}

// The common end of the accumulator instructions.
void Emulator::FinishAccumulator(std::uint8_t r) {
  State.A = r;
  State.ComposeFlags();
  NotifyRegister(Reg::A);
  NotifyFlags();
}

void Emulator::Add(std::uint8_t x, bool withCarry) {
  const std::uint8_t a = State.A;
  const unsigned sum = a + x + (withCarry && State.CarryFlag ? 1u : 0u);
  const auto r = static_cast<std::uint8_t>(sum);
  State.CarryFlag = sum >= 256;
  State.AuxCarryFlag = carry3(a, x, r);
  State.OverflowFlag = ovAdd(a, x, r);
  SetResultFlags(r);
  State.UIFlag = false;
  FinishAccumulator(r);
}

// sub, sbb and (store false) cmp.
void Emulator::Sub(std::uint8_t x, bool withBorrow, bool store) {
  const std::uint8_t a = State.A;
  const unsigned subtrahend = x + (withBorrow && State.CarryFlag ? 1u : 0u);
  const auto r = static_cast<std::uint8_t>(a - subtrahend);
  State.CarryFlag = a < subtrahend;
  State.AuxCarryFlag = carry3(a, x, r);
  State.OverflowFlag = ovSub(a, x, r);
  SetResultFlags(r);
  State.UIFlag = false;
  if (store) {
    FinishAccumulator(r);
  } else {
    State.ComposeFlags();
    NotifyFlags();
  }
}

void Emulator::And(std::uint8_t x) {
  const auto r = static_cast<std::uint8_t>(State.A & x);
  State.CarryFlag = false;
  State.AuxCarryFlag = true;
  State.OverflowFlag = false;
  State.UIFlag = false;
  SetResultFlags(r);
  FinishAccumulator(r);
}

void Emulator::Xor(std::uint8_t x) {
  const auto r = static_cast<std::uint8_t>(State.A ^ x);
  State.CarryFlag = State.AuxCarryFlag = State.OverflowFlag = State.UIFlag = false;
  SetResultFlags(r);
  FinishAccumulator(r);
}

void Emulator::Or(std::uint8_t x) {
  const auto r = static_cast<std::uint8_t>(State.A | x);
  State.CarryFlag = State.AuxCarryFlag = State.OverflowFlag = State.UIFlag = false;
  SetResultFlags(r);
  FinishAccumulator(r);
}

// inr and dcr: AC is always 1, CY and V stay.
std::uint8_t Emulator::IncDecValue(std::uint8_t x, int delta) {
  const auto r = static_cast<std::uint8_t>(x + delta);
  State.AuxCarryFlag = true;
  State.UIFlag = false;
  SetResultFlags(r);
  return r;
}

void Emulator::IncDecR(Reg reg, int delta) {
  std::uint8_t& r = State.Reg8(reg);
  r = IncDecValue(r, delta);
  NotifyRegister(reg);
  State.ComposeFlags();
  NotifyFlags();
}

void Emulator::IncDecM(int delta) {
  const std::uint16_t hl = State.HL();
  const std::uint8_t r = IncDecValue(ReadMem(hl), delta);
  WriteMem(hl, r);
  ShowDataAt(hl);
  State.ComposeFlags();
  NotifyFlags();
}

void Emulator::StepPair(Pair pair, int delta) {
  SetPair(pair, static_cast<std::uint16_t>(PairValue(pair) + delta));
  if (pair == Pair::SP) {
    RefreshStackView(false);
    NotifyRegister(Reg::SP);
  }
}

namespace {
constexpr std::uint16_t Word(unsigned v) { return static_cast<std::uint16_t>(v); }
}  // namespace

void Emulator::Dad(std::uint16_t value) {
  const std::uint16_t hl = State.HL();
  const unsigned sum = hl + value;
  State.CarryFlag = sum >= 65536;
  State.OverflowFlag = ov16Add(hl, value, Word(sum));
  State.UIFlag = false;
  SetHL(Word(sum));
  State.ComposeFlags();
  NotifyFlags();
}

void Emulator::Dsub() {
  const std::uint16_t hl = State.HL();
  const std::uint16_t bc = State.BC();
  const std::uint16_t r = Word(hl - bc);
  State.CarryFlag = hl < bc;
  State.SignumFlag = Sign16(r);
  State.ZeroFlag = Zero16(r);
  State.ParityFlag = Parity16(r);
  State.OverflowFlag = false;
  State.UIFlag = false;
  SetHL(r);
  State.ComposeFlags();
  NotifyFlags();
}

void Emulator::Arhl() {
  const std::uint16_t hl = State.HL();
  State.CarryFlag = hl & 1u;
  SetHL(Word((hl >> 1) | (hl & 0x8000u)));
  State.ComposeFlags();
  NotifyFlags();
}

void Emulator::Rdel() {
  const std::uint16_t de = State.DE();
  const std::uint16_t r = Word(de * 2u + (State.CarryFlag ? 1u : 0u));
  State.CarryFlag = Bit(de, 15);
  State.SignumFlag = Sign16(r);
  State.ZeroFlag = Zero16(r);
  State.ParityFlag = Parity16(r);
  SetDE(r);
  State.ComposeFlags();
  NotifyFlags();
}

void Emulator::Rlc() {
  const std::uint8_t a = State.A;
  State.CarryFlag = Bit(a, 7);
  FinishAccumulator(static_cast<std::uint8_t>(a << 1 | a >> 7));
}

void Emulator::Rrc() {
  const std::uint8_t a = State.A;
  State.CarryFlag = Bit(a, 0);
  FinishAccumulator(static_cast<std::uint8_t>(a >> 1 | a << 7));
}

void Emulator::Ral() {
  const std::uint8_t a = State.A;
  const unsigned carryIn = State.CarryFlag ? 1u : 0u;
  State.CarryFlag = Bit(a, 7);
  FinishAccumulator(static_cast<std::uint8_t>(a << 1 | carryIn));
}

void Emulator::Rar() {
  const std::uint8_t a = State.A;
  const unsigned carryIn = State.CarryFlag ? 0x80u : 0u;
  State.CarryFlag = Bit(a, 0);
  FinishAccumulator(static_cast<std::uint8_t>(a >> 1 | carryIn));
}

void Emulator::Cma() {
  State.A = static_cast<std::uint8_t>(State.A ^ 0xFF);
  NotifyRegister(Reg::A);
}

void Emulator::Stc() {
  State.CarryFlag = true;
  State.ComposeFlags();
  NotifyFlags();
}

void Emulator::Cmc() {
  State.CarryFlag = !State.CarryFlag;
  State.ComposeFlags();
  NotifyFlags();
}

// The decimal adjust a student adding BCD numbers needs: +06h when the low digit is above 9 or AC
// is set (AC := carry out of bit 3 of that addition), +60h when A was above 99h or CY is set
// (CY := 1, else kept). V and UI stay.
void Emulator::Daa() {
  const std::uint8_t a = State.A;
  unsigned correction = 0;
  if ((a & 0x0F) > 9 || State.AuxCarryFlag) {
    correction += 0x06;
    State.AuxCarryFlag = (a & 0x0F) + 0x06 > 0x0F;
  } else {
    State.AuxCarryFlag = false;
  }
  if (a > 0x99 || State.CarryFlag) {
    correction += 0x60;
    State.CarryFlag = true;
  }
  const auto r = static_cast<std::uint8_t>(a + correction);
  SetResultFlags(r);
  FinishAccumulator(r);
}

}  // namespace i8085
