#pragma once
// What one step of the processor did, as plain data: whoever drives the processor turns it into
// whatever it shows or counts. Nothing in it allocates, so a step costs the same with or without a
// reader.

#include <array>
#include <cstdint>

#include "core/machine_state.h"

namespace i8085 {

// A memory or port access the bus refused: a refused read yields FFh, a refused write stores
// nothing, and the instruction goes on.
// No default values: a step's record leaves the entries beyond RefusedCount unwritten, which
// spares every step the zeroing of the array.
struct RefusedAccess {
  enum class Direction : std::uint8_t { Read, Write };
  enum class Space : std::uint8_t { Memory, Port };
  std::uint16_t Address;  // a port number for Space::Port
  Direction Dir;
  Space Where;
  friend bool operator==(const RefusedAccess&, const RefusedAccess&) = default;
};

// How a step moved control in a way a call list follows.
enum class ControlFlow : std::uint8_t {
  None,
  Call,            // CALL or a taken conditional call
  Return,          // RET or a taken conditional return
  Restart,         // RST n, or a taken RSTV
  InterruptEntry,  // an accepted interrupt request
};

struct StepResult {
  enum class KindT : std::uint8_t { Nothing, Instruction, Interrupt };
  KindT Kind = KindT::Nothing;
  std::uint8_t Opcode = 0;   // the executed opcode, for Instruction
  bool Taken = true;         // false: a conditional transfer or RSTV that did not transfer control
  InterruptSource Source = InterruptSource::TRAP;  // the source entered, for Interrupt
  std::uint8_t TStates = 0;
  ControlFlow Flow = ControlFlow::None;
  std::uint16_t From = 0;  // the address of the instruction, or where the interrupt came in
  std::uint16_t To = 0;    // where control went (for Flow other than None)
  // The address of the memory operand, for an instruction that has one (M, STAX, STA, SHLD ...).
  std::uint16_t Address = 0;
  // The refused accesses, in order. A byte or word access refuses at most once; an instruction
  // that reads and then writes (INR M, DCR M, XTHL) can be refused twice.
  std::uint8_t RefusedCount = 0;
  std::array<RefusedAccess, 2> Refused;  // only the first RefusedCount are written

  bool Refusal() const { return RefusedCount != 0; }
  void Refuse(std::uint16_t address, RefusedAccess::Direction dir, RefusedAccess::Space where) {
    if (RefusedCount < Refused.size()) Refused[RefusedCount++] = {address, dir, where};
  }
};

}  // namespace i8085
