// The processor over the flat bus, compiled once here so the core library builds on its own and a
// program embedding it links the step instead of compiling it again.
#include "core/cpu.h"

#include "core/flat_bus.h"

namespace i8085 {

template StepResult Cpu::Step<FlatBus>(FlatBus& bus);

}  // namespace i8085
