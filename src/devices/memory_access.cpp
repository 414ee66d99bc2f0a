// The checked accesses: every data read and write of an instruction goes through these. A refused
// read yields FFh, a refused write stores nothing; both report through ErrorStop and the
// instruction goes on. A word access reports at most one violation, naming the address refused
// first (for the second byte of a word that is the word's own address, except on the stack).
#include "app/emulator.h"
#include "devices/address_map.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::BuildAddressMap() { i8085::BuildAddressMap(Project, Memory); }

bool Emulator::IsInputPort(std::uint8_t port) const { return i8085::IsInputPort(Project, port); }
bool Emulator::IsOutputPort(std::uint8_t port) const { return i8085::IsOutputPort(Project, port); }

void Emulator::ReadViolation(std::uint16_t address) {
  ErrorStop("Odczyt danych spoza obszaru pamięci: adres=" + HexWordText(address));
}

void Emulator::WriteViolation(std::uint16_t address) {
  ErrorStop("Zapis danych w obszar inny niż pamięć RAM: adres=" + HexWordText(address));
}

void Emulator::PortViolation(std::uint8_t port) {
  ErrorStop("Operacja z portem spoza dopuszczalnych: adres=" + HexByteText(port));
}

void Emulator::MarkChanged(std::uint16_t address) {
  ByteData& cell = Memory[address];
  if (!cell.Changed) {
    cell.Changed = true;
    changedCells_.push_back(address);
  }
}

std::uint8_t Emulator::ReadMem(std::uint16_t address) {
  if (IsReadable(address)) return Memory[address].Value;
  ReadViolation(address);
  return 0xFF;
}

void Emulator::WriteMem(std::uint16_t address, std::uint8_t value) {
  if (!IsWritable(address)) {
    WriteViolation(address);
    return;
  }
  Memory[address].Value = value;
  MarkChanged(address);
}

// The second byte of a word access: reported only when the first byte was not already refused.
std::uint8_t Emulator::ReadSecondByte(std::uint16_t address, bool firstRefused, std::uint16_t reported) {
  if (IsReadable(address)) return Memory[address].Value;
  if (!firstRefused) ReadViolation(reported);
  return 0xFF;
}

void Emulator::WriteSecondByte(std::uint16_t address, std::uint8_t value, bool firstRefused,
                               std::uint16_t reported) {
  if (IsWritable(address)) {
    Memory[address].Value = value;
    MarkChanged(address);
  } else if (!firstRefused) {
    WriteViolation(reported);
  }
}

std::uint16_t Emulator::ReadMemWord(std::uint16_t address) {
  const bool refused = !IsReadable(address);
  const std::uint8_t low = ReadMem(address);
  const std::uint8_t high = ReadSecondByte(static_cast<std::uint16_t>(address + 1), refused, address);
  return MakeWord(low, high);
}

void Emulator::WriteMemWord(std::uint16_t address, std::uint16_t word) {
  const bool refused = !IsWritable(address);
  WriteMem(address, static_cast<std::uint8_t>(word));
  WriteSecondByte(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8), refused,
                  address);
}

// The stack reports the address actually refused.
void Emulator::PushWord(std::uint16_t word) {
  --State.SP;
  const bool refused = !IsWritable(State.SP);
  WriteMem(State.SP, static_cast<std::uint8_t>(word >> 8));
  --State.SP;
  WriteSecondByte(State.SP, static_cast<std::uint8_t>(word), refused, State.SP);
}

std::uint16_t Emulator::PopWord() {
  const bool refused = !IsReadable(State.SP);
  const std::uint8_t low = ReadMem(State.SP);
  ++State.SP;
  const std::uint8_t high = ReadSecondByte(State.SP, refused, State.SP);
  ++State.SP;
  return MakeWord(low, high);
}

}  // namespace i8085
