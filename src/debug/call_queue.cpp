// The call queue: calls and interrupt entries not yet matched by a return, kept by counting alone.
#include "app/emulator.h"

namespace i8085 {

void Emulator::CallQueuePush(std::uint16_t from, std::uint16_t to, std::int32_t kind) {
  if (CallQueueCount >= CallQueueCapacity) {
    if (!CallQueueOverflowShown) {
      host_.ShowMessage("Liczba wywołań przekroczyła założoną pojemność kolejki.");
      CallQueueOverflowShown = true;
    }
  } else {
    CallQueue[CallQueueCount] = {from, to, kind};
  }
  ++CallQueueCount;  // keeps counting past the capacity, modulo 65536
}

void Emulator::CallQueuePop() {
  if (CallQueueCount > 0) --CallQueueCount;
  if (CallQueueCount < CallQueueCapacity) CallQueueOverflowShown = false;
}

}  // namespace i8085
