#pragma once
// The machine cycles of one step as the 8085 puts them on its pins: opcode fetch, memory and I/O
// reads and writes, interrupt acknowledge and bus idle, each with its T-states and with the address
// and data byte that were on the bus. What a timing diagram draws and a trace file lists.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/cpu.h"

namespace i8085 {

enum class BusCycleKind : std::uint8_t {
  OpcodeFetch,   // OF: 4 or 6 T
  MemoryRead,    // MR
  MemoryWrite,   // MW
  IoRead,        // IOR
  IoWrite,       // IOW
  InterruptAck,  // INA: INTA low, the RST opcode of an INTR entry on the bus
  BusIdle,       // BI of an internal operation (DAD, DSUB, ...): IO/M 0, S1 1, S0 0
  RestartAck,    // BI acknowledging TRAP or RST 5.5/6.5/7.5: IO/M 1, S1 1, S0 1, no INTA
  Halt,          // BI of HLT: the halt state, bus floating
};

struct BusCycle {
  BusCycleKind Kind = BusCycleKind::OpcodeFetch;
  std::uint8_t TStates = 0;
  std::uint16_t Address = 0;
  std::uint8_t Data = 0;
  bool HasAddress = false;  // false for a bus idle cycle
  bool HasData = false;     // false for a bus idle cycle, and for an IN whose byte is not known yet
  friend bool operator==(const BusCycle&, const BusCycle&) = default;
};

// At most five cycles (CALL, XTHL, LHLD, SHLD); one spare.
struct BusCycles {
  std::array<BusCycle, 6> Items{};
  std::uint8_t Count = 0;

  const BusCycle* begin() const { return Items.data(); }
  const BusCycle* end() const { return Items.data() + Count; }
  void Add(const BusCycle& cycle) {
    if (Count < Items.size()) Items[Count++] = cycle;
  }
  unsigned TStates() const {
    unsigned sum = 0;
    for (const BusCycle& c : *this) sum += c.TStates;
    return sum;
  }
};

// A byte of memory as a read sees it: empty where the bus refuses the read (FFh floats on the bus).
using MemoryPeek = std::function<std::optional<std::uint8_t>(std::uint16_t)>;

// The cycles of the step the processor would make next from its present state: it accepts a
// pending interrupt request or executes the instruction at PC, over memory as `peek` shows it.
// Nothing is changed. The byte an IN reads is `inData` when known (after the step: the A it left),
// otherwise the IOR cycle has HasData false.
BusCycles ProbeCycles(const Cpu& cpu, const MemoryPeek& peek, std::optional<std::uint8_t> inData = std::nullopt);

// "OF", "MR", "MW", "IOR", "IOW", "INA", "BI" (all three idle kinds).
const char* BusCycleCode(BusCycleKind kind);

}  // namespace i8085
