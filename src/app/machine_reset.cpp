// Reset of the machine and the register pair setters.
#include "app/emulator.h"
#include "devices/address_map.h"

namespace i8085 {

void Emulator::SetBC(std::uint16_t value) {
  State.B = static_cast<std::uint8_t>(value >> 8);
  State.C = static_cast<std::uint8_t>(value);
  NotifyRegister(Reg::B);
  NotifyRegister(Reg::C);
}

void Emulator::SetDE(std::uint16_t value) {
  State.D = static_cast<std::uint8_t>(value >> 8);
  State.E = static_cast<std::uint8_t>(value);
  NotifyRegister(Reg::D);
  NotifyRegister(Reg::E);
}

void Emulator::SetHL(std::uint16_t value) {
  State.H = static_cast<std::uint8_t>(value >> 8);
  State.L = static_cast<std::uint8_t>(value);
  NotifyRegister(Reg::H);
  NotifyRegister(Reg::L);
}

// Every address of every RAM range gets a pseudo-random byte, except where a ROM range covers it
// too: ranges may overlap, the overlap is ROM, and its loaded bytes must survive.
void Emulator::FillRamAtRandom() {
  for (int i = 0; i < Project.RamCount; ++i) {
    const MemRangeRecT range = Project.RamRanges[static_cast<std::size_t>(i)];
    ForEachAddress(range, [this](std::uint16_t address) {
      if (!InRanges(address, Project.RomRanges, Project.RomCount)) {
        Memory[address].Value = static_cast<std::uint8_t>(Random());
      }
    });
  }
}

void Emulator::ResetMachine() {
  machine_.ForgetSteps();
  machine_.ZeroClock();
  State.SetFlags(FlagSet{});
  State.ComposeFlags();
  ClearListingSelection();
  State.PC = State.SP = 0;
  State.A = State.B = State.C = State.D = State.E = State.H = State.L = 0;
  SelectListingLine(0);
  ResetMemoryViews();
  CallQueueCount = 0;
  CallQueueOverflowShown = false;
  FillRamAtRandom();
  PortLog.Clear();
  for (Reg reg : {Reg::PC, Reg::SP, Reg::A, Reg::B, Reg::C, Reg::D, Reg::E, Reg::H, Reg::L}) {
    NotifyRegister(reg);
  }
  NotifyFlags();
  SetRegisterEditsReadOnly(false);
  State.IntEnabled = false;
  State.RST55Masked = State.RST65Masked = State.RST75Masked = true;
  State.IntRequest.fill(false);
  NotifyInterruptState();
  State.ProgramLost = false;
}

}  // namespace i8085
