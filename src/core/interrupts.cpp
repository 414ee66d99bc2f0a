// The interrupt system: acceptance of latched requests at the start of a step.
#include "app/emulator.h"

namespace i8085 {

bool Emulator::AcceptInterrupt() {
  // Request acceptance arrives with the interrupt system; until then no request is ever latched
  // by the program's own means, so no step is turned into an interrupt entry.
  return false;
}

}  // namespace i8085
