#include "machine/machine.h"

#include "devices/address_map.h"

namespace i8085 {

Machine::Machine() : memoryStorage_(MakeZeroed<MemoryImage>()), Memory(*memoryStorage_) {}

bool Machine::IsInputPort(std::uint8_t port) const { return project_ != nullptr && i8085::IsInputPort(*project_, port); }
bool Machine::IsOutputPort(std::uint8_t port) const {
  return project_ != nullptr && i8085::IsOutputPort(*project_, port);
}

void Machine::ClearChangedMarks() {
  for (std::uint16_t address : changedCells_) Memory[address].Changed = false;
  changedCells_.clear();
}

}  // namespace i8085
