#pragma once
// The listing's commands for a line other than the selected one: the line a right-click was on.
// Each does what its command does on the selected line, and the selection stays where it was, on
// the line of PC.

#include <cstdint>
#include <optional>

#include "app/emulator.h"

namespace i8085 {

// The address the listing line starts with; nothing for a line out of range or without one.
std::optional<std::uint16_t> ListingLineAddress(const Emulator& emu, int line);

// The listing line that starts with the address; nothing where none does.
std::optional<int> ListingLineOf(const Emulator& emu, std::uint16_t address);

// Sets or clears the breakpoint of the line, as a double-click on it does, where a double-click
// would (a program loaded, the machine stopped or stepping).
void ToggleBreakPointOfLine(Emulator& emu, int line);

}  // namespace i8085
