#pragma once
// The line of the data and stack windows, shared by whatever changes a byte those windows show.

#include <cstdint>
#include <string>

#include "core/machine_state.h"

namespace i8085 {

inline constexpr int kMemoryViewLines = 24;

// "AAAA  VV": the address and the byte held there.
void FormatMemoryViewLine(std::string& line, const MemoryImage& memory, std::uint16_t address);

}  // namespace i8085
