#include "debug/listing_line_commands.h"

namespace i8085 {

std::optional<std::uint16_t> ListingLineAddress(const Emulator& emu, int line) {
  if (line < 0 || line >= static_cast<int>(emu.Listing.Lines.size())) return std::nullopt;
  return emu.Listing.Lines.Address(static_cast<std::size_t>(line));
}

// Asked on a click, not per step: a look along the lines is quick enough.
std::optional<int> ListingLineOf(const Emulator& emu, std::uint16_t address) {
  const auto& lines = emu.Listing.Lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines.Address(i) == address) return static_cast<int>(i);
  }
  return std::nullopt;
}

// The double-click's own handler, pointed at the line for the while: one rule for both.
void ToggleBreakPointOfLine(Emulator& emu, int line) {
  if (!ListingLineAddress(emu, line)) return;
  const int selected = emu.Listing.Selected;
  emu.Listing.Selected = line;
  emu.DisAsmListBoxDblClick();
  emu.Listing.Selected = selected;
}

}  // namespace i8085
