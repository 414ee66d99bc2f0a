#pragma once
// Changing a byte of memory by hand: a double-click on a line of the data window asks for the new
// value. Only RAM can be changed; the data and stack windows show the new byte at once, while the
// listing keeps the text its trace gave it, as it does after a reset refills RAM.

#include <cstdint>
#include <string>

#include "app/emulator.h"

namespace i8085 {

class MemoryEditor {
 public:
  explicit MemoryEditor(Emulator& emulator) : emu_(emulator) {}

  // The data window's line `index` was double-clicked. Acts only where the context menu's
  // commands do (UiState 3 or 4, a program loaded).
  void DataMemoryListBoxDblClick(int index);

  // Writes the byte into RAM and shows it where the memory windows show the address; false, with
  // nothing changed, where the address is not RAM.
  bool WriteByte(std::uint16_t address, std::uint8_t value);

  static std::string CaptionFor(std::uint16_t address);

 private:
  Emulator& emu_;
};

}  // namespace i8085
