// The interrupt system and the serial lines: acceptance of latched requests at the start of a step,
// the request buttons, and EI, DI, RIM, SIM, HLT and RSTV.
#include "app/emulator.h"

namespace i8085 {

namespace {

struct SourceEntry {
  InterruptSource Source;
  std::uint16_t Vector;
  std::int32_t CallKind;
};

// The maskable sources in the order AcceptInterrupt examines them (TRAP comes before all).
constexpr std::array<SourceEntry, 10> kMaskablePriority = {{
    {InterruptSource::RST7_5, 0x3C, 11},
    {InterruptSource::RST6_5, 0x34, 10},
    {InterruptSource::RST5_5, 0x2C, 9},
    {InterruptSource::RST7, 0x38, 8},
    {InterruptSource::RST6, 0x30, 7},
    {InterruptSource::RST5, 0x28, 6},
    {InterruptSource::RST4, 0x20, 5},
    {InterruptSource::RST3, 0x18, 4},
    {InterruptSource::RST2, 0x10, 3},
    {InterruptSource::RST1, 0x08, 2},
}};
constexpr SourceEntry kTrap{InterruptSource::TRAP, 0x24, 1};

}  // namespace

bool Emulator::IsMasked(InterruptSource source) const {
  switch (source) {
    case InterruptSource::RST5_5: return State.RST55Masked;
    case InterruptSource::RST6_5: return State.RST65Masked;
    case InterruptSource::RST7_5: return State.RST75Masked;
    default: return false;
  }
}

bool Emulator::ServiceInterrupt() {
  auto enter = [this](const SourceEntry& entry) {
    EnterInterrupt(entry.Vector, entry.CallKind);
    State.IntRequest[static_cast<std::size_t>(entry.Source)] = false;
    NotifyInterruptState();
  };
  if (State.IntRequest[static_cast<std::size_t>(InterruptSource::TRAP)]) {
    enter(kTrap);
    return true;
  }
  if (!State.IntEnabled) return false;
  for (const auto& entry : kMaskablePriority) {
    if (State.IntRequest[static_cast<std::size_t>(entry.Source)] && !IsMasked(entry.Source)) {
      enter(entry);
      return true;
    }
  }
  return false;
}

// The entry steps up to AfterStep; the caller clears the request latch afterwards.
void Emulator::EnterInterrupt(std::uint16_t vector, std::int32_t callKind) {
  State.IntEnabled = false;
  NotifyInterruptState();
  CallQueuePush(State.PC, vector, callKind);
  PushWord(State.PC);
  State.PC = vector;
  NotifyRegister(Reg::SP);
  RefreshStackView(true);
  AfterStep();
}

void Emulator::RaiseRequest(InterruptSource source) {
  const auto index = static_cast<std::size_t>(source);
  if (index >= State.IntRequest.size() || State.IntRequest[index]) return;
  State.IntRequest[index] = true;
  NotifyInterruptState();
}

void Emulator::Ei() {
  State.IntEnabled = true;
  NotifyInterruptState();
}

void Emulator::Di() {
  State.IntEnabled = false;
  NotifyInterruptState();
}

void Emulator::Rim() {
  const auto& s = State;
  const auto pending = [&s](InterruptSource source) { return s.IntRequest[static_cast<std::size_t>(source)]; };
  State.A = static_cast<std::uint8_t>(s.RST55Masked | s.RST65Masked << 1 | s.RST75Masked << 2 |
                                      s.IntEnabled << 3 | pending(InterruptSource::RST5_5) << 4 |
                                      pending(InterruptSource::RST6_5) << 5 |
                                      pending(InterruptSource::RST7_5) << 6 | s.SIDLine << 7);
  NotifyRegister(Reg::A);
}

void Emulator::Sim() {
  const std::uint8_t a = State.A;
  if (a & 0x08) {
    State.RST55Masked = a & 0x01;
    State.RST65Masked = a & 0x02;
    State.RST75Masked = a & 0x04;
  }
  if (a & 0x10) State.IntRequest[static_cast<std::size_t>(InterruptSource::RST7_5)] = false;
  if (a & 0x40) State.SODLine = a & 0x80;
  NotifyInterruptState();
}

// PC stays on the HLT: the next step executes it again unless an interrupt is entered first.
void Emulator::Hlt() {
  ErrorStop("Wykonanie instrukcji HLT");
  AfterStep();
}

bool Emulator::Rstv() {
  if (!Project.Available(InterruptSource::RSTV)) {
    ErrorStop("Nie określono obsługi przerwań od wskaźnika V.");
    return false;
  }
  if (!State.OverflowFlag) return false;
  CallQueuePush(State.PC, 0x40, 12);
  PushWord(static_cast<std::uint16_t>(State.PC + 1));
  State.PC = 0x40;
  NotifyRegister(Reg::SP);
  RefreshStackView(true);
  AfterStep();
  return true;
}

}  // namespace i8085
