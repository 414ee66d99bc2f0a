// The machine cycles of a step, found by running the step itself on a copy of the processor over a
// bus that only watches: the data accesses, their order and their bytes come from the real
// instruction code, and the shape around them (fetch length, operand reads, idle cycles) from the
// 8085's timing for the opcode.
#include "core/bus_cycles.h"

#include <cstddef>

namespace i8085 {
namespace {

constexpr std::uint8_t kMachineCycleTStates = 3;  // every cycle but the opcode fetch and the halt

BusCycle OnBus(BusCycleKind kind, std::uint8_t tStates, std::uint16_t address, std::uint8_t data,
               bool hasData = true) {
  return {kind, tStates, address, data, true, hasData};
}
BusCycle Idle(BusCycleKind kind, std::uint8_t tStates) { return {kind, tStates, 0, 0, false, false}; }

// The port number stands on both halves of the address bus during an I/O cycle.
std::uint16_t PortAddress(std::uint8_t port) { return static_cast<std::uint16_t>(port << 8 | port); }

// A bus that records data reads and writes, IN and OUT, in the order the step makes them, and
// changes nothing: a write is accepted and forgotten.
class ProbeBus final {
 public:
  ProbeBus(const MemoryPeek& peek, std::optional<std::uint8_t> inData, bool sid)
      : peek_(peek), inData_(inData), sid_(sid) {}

  std::uint8_t Fetch(std::uint16_t address) const { return Peek(address); }
  bool Read(std::uint16_t address, std::uint8_t& value) {
    const std::optional<std::uint8_t> byte = peek_(address);
    value = byte.value_or(0xFF);
    Accesses.Add(OnBus(BusCycleKind::MemoryRead, kMachineCycleTStates, address, value));
    return byte.has_value();
  }
  bool Write(std::uint16_t address, std::uint8_t value) {
    Accesses.Add(OnBus(BusCycleKind::MemoryWrite, kMachineCycleTStates, address, value));
    return true;
  }
  bool In(std::uint8_t port, std::uint8_t& value) {
    value = inData_.value_or(0xFF);
    Accesses.Add(OnBus(BusCycleKind::IoRead, kMachineCycleTStates, PortAddress(port), value, inData_.has_value()));
    return true;
  }
  bool Out(std::uint8_t port, std::uint8_t value) {
    Accesses.Add(OnBus(BusCycleKind::IoWrite, kMachineCycleTStates, PortAddress(port), value));
    return true;
  }
  bool Sid() const { return sid_; }

  std::uint8_t Peek(std::uint16_t address) const { return peek_(address).value_or(0xFF); }

  BusCycles Accesses;

 private:
  const MemoryPeek& peek_;
  std::optional<std::uint8_t> inData_;
  bool sid_;
};

// Opcodes whose fetch cycle takes 6 T: the ones that work on a register pair or the stack pointer
// in T4..T6 before (or instead of) going to memory.
bool SixStateFetch(std::uint8_t opcode) {
  switch (opcode) {
    case 0x03: case 0x13: case 0x23: case 0x33:  // inx
    case 0x0B: case 0x1B: case 0x2B: case 0x3B:  // dcx
    case 0xC5: case 0xD5: case 0xE5: case 0xF5:  // push
    case 0xCD:                                   // call
    case 0xCB:                                   // rstv
    case 0xE9: case 0xF9:                        // pchl, sphl
      return true;
    default:
      // Rcc (11ccc000), Ccc (11ccc100), RST n (11nnn111)
      return (opcode & 0xC7) == 0xC0 || (opcode & 0xC7) == 0xC4 || (opcode & 0xC7) == 0xC7;
  }
}

// The internal cycles at the end of an instruction: the 16-bit adder at work, the bus idle.
int IdleCycles(std::uint8_t opcode) {
  switch (opcode) {
    case 0x09: case 0x19: case 0x29: case 0x39:  // dad
    case 0x08:                                   // dsub
    case 0x18:                                   // rdel
      return 2;
    case 0x10:                                   // arhl
    case 0x28: case 0x38:                        // ldhi, ldsi
      return 1;
    default:
      return 0;
  }
}

bool IsIntrSource(InterruptSource source) {
  return source >= InterruptSource::RST1 && source <= InterruptSource::RST7;
}

}  // namespace

BusCycles ProbeCycles(const Cpu& cpu, const MemoryPeek& peek, std::optional<std::uint8_t> inData) {
  Cpu probe = cpu;
  ProbeBus bus(peek, inData, cpu.State.SIDLine);
  const std::uint16_t pc = cpu.State.PC;
  const StepResult step = probe.Step(bus);

  BusCycles cycles;
  if (step.Kind == StepResult::KindT::Interrupt) {
    if (IsIntrSource(step.Source)) {
      // The external device answers INTA with the RST n opcode; PC is on the address bus.
      const auto n = static_cast<unsigned>(step.Source) - static_cast<unsigned>(InterruptSource::RST1) + 1;
      cycles.Add(OnBus(BusCycleKind::InterruptAck, 6, pc, static_cast<std::uint8_t>(0xC7 | n << 3)));
    } else {
      cycles.Add(Idle(BusCycleKind::RestartAck, 6));
    }
  } else if (step.Kind == StepResult::KindT::Instruction) {
    const std::uint8_t opcode = step.Opcode;
    cycles.Add(OnBus(BusCycleKind::OpcodeFetch, SixStateFetch(opcode) ? 6 : 4, pc, opcode));
    // A conditional jump or call that fails skips the high byte of its address.
    const std::size_t length = OpcodeTable[opcode].Length;
    const std::size_t operandReads = !step.Taken && length == 3 ? 1 : length - 1;
    for (std::size_t i = 1; i <= operandReads; ++i) {
      const auto address = static_cast<std::uint16_t>(pc + i);
      cycles.Add(OnBus(BusCycleKind::MemoryRead, kMachineCycleTStates, address, bus.Peek(address)));
    }
  } else {
    return cycles;
  }
  for (const BusCycle& access : bus.Accesses) cycles.Add(access);
  if (step.Kind == StepResult::KindT::Instruction) {
    for (int i = IdleCycles(step.Opcode); i > 0; --i) cycles.Add(Idle(BusCycleKind::BusIdle, kMachineCycleTStates));
    if (step.Opcode == 0x76) cycles.Add(Idle(BusCycleKind::Halt, 1));
  }
  return cycles;
}

const char* BusCycleCode(BusCycleKind kind) {
  switch (kind) {
    case BusCycleKind::OpcodeFetch: return "OF";
    case BusCycleKind::MemoryRead: return "MR";
    case BusCycleKind::MemoryWrite: return "MW";
    case BusCycleKind::IoRead: return "IOR";
    case BusCycleKind::IoWrite: return "IOW";
    case BusCycleKind::InterruptAck: return "INA";
    case BusCycleKind::BusIdle:
    case BusCycleKind::RestartAck:
    case BusCycleKind::Halt: return "BI";
  }
  return "BI";
}

}  // namespace i8085
