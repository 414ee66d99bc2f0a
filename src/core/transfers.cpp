// Moves, loads and stores, stack instructions, jumps, calls, returns, restarts and port
// instructions. Every data access goes through the checked accesses; stores report to the data
// window, stack changes to the stack window, calls and returns to the call queue.
#include "app/emulator.h"

namespace i8085 {

void Emulator::MovRR(Reg dst, Reg src) {
  if (dst == src) return;  // mov a,a and the like change nothing and say nothing
  State.Reg8(dst) = State.Reg8(src);
  NotifyRegister(dst);
}

void Emulator::MovFromM(Reg dst) {
  State.Reg8(dst) = ReadMem(State.HL());
  NotifyRegister(dst);
}

void Emulator::MovToM(std::uint8_t value) {
  const std::uint16_t hl = State.HL();
  WriteMem(hl, value);
  ShowDataAt(hl);
}

void Emulator::MviR(Reg dst) {
  State.Reg8(dst) = Imm8();
  NotifyRegister(dst);
}

void Emulator::MviM() { MovToM(Imm8()); }

void Emulator::LxiPair(Pair pair) {
  SetPair(pair, Imm16());
  if (pair == Pair::SP) {
    NotifyRegister(Reg::SP);
    RefreshStackView(false);
  }
}

void Emulator::Lda() { Ldax(Imm16()); }

void Emulator::Sta() { Stax(Imm16()); }

void Emulator::Ldax(std::uint16_t address) {
  State.A = ReadMem(address);
  NotifyRegister(Reg::A);
}

void Emulator::Stax(std::uint16_t address) {
  WriteMem(address, State.A);
  ShowDataAt(address);
}

void Emulator::Lhld() { SetHL(ReadMemWord(Imm16())); }

void Emulator::Shld() {
  const std::uint16_t address = Imm16();
  WriteMemWord(address, State.HL());
  ShowDataAt(address);
}

void Emulator::Lhlx() { SetHL(ReadMemWord(State.DE())); }

void Emulator::Shlx() {
  const std::uint16_t de = State.DE();
  WriteMemWord(de, State.HL());
  ShowDataAt(de);
}

void Emulator::Ldhi() { SetDE(static_cast<std::uint16_t>(State.HL() + Imm8())); }

void Emulator::Ldsi() { SetDE(static_cast<std::uint16_t>(State.SP + Imm8())); }

void Emulator::Xchg() {
  std::swap(State.D, State.H);
  std::swap(State.E, State.L);
  for (Reg reg : {Reg::H, Reg::L, Reg::D, Reg::E}) NotifyRegister(reg);
}

void Emulator::Sphl() {
  State.SP = State.HL();
  RefreshStackView(false);
  NotifyRegister(Reg::SP);
}

void Emulator::PushPair(Pair pair) {
  PushWord(PairValue(pair));
  NotifyRegister(Reg::SP);
  RefreshStackView(true);
}

void Emulator::PushPsw() {
  PushWord(static_cast<std::uint16_t>(State.A << 8 | State.F));
  NotifyRegister(Reg::SP);
  RefreshStackView(true);
}

void Emulator::PopPair(Pair pair) {
  SetPair(pair, PopWord());
  RefreshStackView(false);
  NotifyRegister(Reg::SP);
}

void Emulator::PopPsw() {
  const std::uint16_t word = PopWord();
  State.A = static_cast<std::uint8_t>(word >> 8);
  State.F = static_cast<std::uint8_t>(word);
  State.ExpandFlags();
  RefreshStackView(false);
  State.ComposeFlags();  // drops bit 3 of the popped byte
  NotifyRegister(Reg::A);
  NotifyFlags();
  NotifyRegister(Reg::SP);
}

void Emulator::Xthl() {
  const std::uint16_t word = PopWord();
  PushWord(State.HL());
  SetHL(word);
  RefreshStackView(true);
  NotifyRegister(Reg::SP);
}

void Emulator::In() {
  State.A = PortInput(Imm8());
  NotifyRegister(Reg::A);
}

void Emulator::Out() { PortOutput(Imm8(), State.A); }

void Emulator::Jump(bool condition) {
  LastStep.Taken = condition;
  State.PC = condition ? Imm16() : static_cast<std::uint16_t>(State.PC + 3);
  AfterStep();
}

void Emulator::Pchl() {
  State.PC = State.HL();
  AfterStep();
}

void Emulator::Call(bool condition) {
  LastStep.Taken = condition;
  if (condition) {
    const std::uint16_t target = Imm16();
    CallQueuePush(State.PC, target, 0);
    PushWord(static_cast<std::uint16_t>(State.PC + 3));
    State.PC = target;
    NotifyRegister(Reg::SP);
    RefreshStackView(true);
  } else {
    State.PC = static_cast<std::uint16_t>(State.PC + 3);
  }
  AfterStep();
}

void Emulator::Return(bool condition) {
  LastStep.Taken = condition;
  if (condition) {
    CallQueuePop();
    State.PC = PopWord();
    NotifyRegister(Reg::SP);
    RefreshStackView(false);
  } else {
    State.PC = static_cast<std::uint16_t>(State.PC + 1);
  }
  AfterStep();
}

void Emulator::Restart(int n) {
  const auto target = static_cast<std::uint16_t>(n * 8);
  CallQueuePush(State.PC, target, 0);
  PushWord(static_cast<std::uint16_t>(State.PC + 1));
  State.PC = target;
  NotifyRegister(Reg::SP);
  RefreshStackView(true);
  AfterStep();
}

}  // namespace i8085
