#include "app/emulator.h"

namespace i8085 {

Emulator::Emulator(Host& host)
    : memoryStorage_(std::make_unique<MemoryImage>()),
      Memory(*memoryStorage_),
      host_(host),
      Random(std::random_device{}()),
      listingLineOf_(kMemorySize, -1) {
  changedCells_.reserve(kMemorySize);
}

}  // namespace i8085
