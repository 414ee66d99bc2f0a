#pragma once
// The machine cycles of the step the machine made last, read back from its journal, and those the
// instruction of a listing line would make from the present state: what the timing diagram draws
// and the runner's trace writes.

#include <cstdint>
#include <optional>
#include <string>

#include "core/bus_cycles.h"
#include "loader/cell_texts.h"
#include "machine/machine.h"

namespace i8085 {

struct NamedCycles {
  BusCycles Cycles;
  std::uint16_t Address = 0;  // of the instruction, or where the interrupt came in
  std::string Name;           // the instruction as the listing writes it, or the interrupt's name
};

// Nothing when no step is journaled (no history records, or nothing since a load, reset or edit).
std::optional<NamedCycles> LastStepCycles(const Machine& machine, const CellTexts& texts);
// The instruction at the address; nothing where no instruction starts.
std::optional<NamedCycles> InstructionCycles(const Machine& machine, const CellTexts& texts, std::uint16_t address);

// "TRAP", "RST 5" (an INTR entry), "RST 7.5".
std::string InterruptName(InterruptSource source);

}  // namespace i8085
