#pragma once
// The Intel HEX reader. It is deliberately lenient: it has no notion of a bad record.

#include <string_view>

#include "core/machine_state.h"

namespace i8085 {

// What loading one program byte does to its cell: the value, and the cell loaded but not yet
// classified; nothing else of the cell changes. Every way a program enters memory places its bytes
// so, and the code tracer classifies them afterwards.
inline void PlaceLoadedByte(MemoryImage& memory, std::uint16_t address, std::uint8_t value) {
  ByteData& cell = memory[address];
  cell.Value = value;
  cell.Kind = CellLoaded;
}

// Places the data bytes of the records in the memory image (Value, Kind := CellLoaded; nothing
// else of a cell changes). Characters below 32 read as a space, characters past the end of a line
// as code 0, any non-hex digit as 0; addresses wrap at FFFFh; types other than 0 and 1 are ignored;
// a type 1 record ends the reading; checksums are never read.
void LoadHexText(std::string_view text, MemoryImage& memory);

}  // namespace i8085
