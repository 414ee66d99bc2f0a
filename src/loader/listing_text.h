#pragma once
// The texts of the listing: what the tracer stores per cell, the listing line of a cell, the
// listing file, and the cleaning of a file name typed for it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/machine_state.h"
#include "core/opcode_table.h"

namespace i8085 {

// CodeText and AsmText of an instruction's first cell, from its row and operand bytes.
void SetInstructionTexts(ByteData& cell, const OpcodeDescrRecT& row, std::uint8_t lo, std::uint8_t hi);
// CodeText and AsmText of a data byte.
void SetDataTexts(ByteData& cell);

// Seven spaces, or the label followed by ": ".
std::string LabelColumn(const ByteData& cell);
// "AAAA" + a space + the breakpoint mark ("*" on a breakpoint, else a space) + CodeText + " " + label
// column + AsmText. A rebuilt listing shows the breakpoints that are set.
std::string ListingLine(std::uint16_t address, const ByteData& cell);

// The listing as an assembler source, CR LF line ends.
std::string ListingFileText(const MemoryImage& memory);

// Trims control characters and blanks from both ends, folds the Polish letters to ASCII and drops
// every other byte that is not printable ASCII.
std::string SanitizeFileName(std::string_view text);

}  // namespace i8085
