#pragma once
// T-states and instructions since the last reset or load, and the time they take on an 8085 at
// 3.072 MHz: what a delay-loop exercise asks for. The machine counts them as it steps and a reset
// of the machine zeroes them; this is the debugger's view of that count, with its own zeroing (to
// time one routine) and its status bar text.

#include <cstdint>
#include <string>

#include "machine/machine.h"

namespace i8085 {

class CycleCounter {
 public:
  static constexpr double kClockHz = 3'072'000.0;

  explicit CycleCounter(Machine& machine) : machine_(machine) {}

  // Starts counting again from here.
  void Zero() { machine_.ZeroClock(); }

  std::uint64_t TStates() const { return machine_.Elapsed().TStates; }
  std::uint64_t Instructions() const { return machine_.Elapsed().Instructions; }
  double Microseconds() const { return MicrosecondsOf(TStates()); }
  static constexpr double MicrosecondsOf(std::uint64_t tStates) {
    return static_cast<double>(tStates) * 1e6 / kClockHz;
  }

  // What the status bar shows (CycleStatusText).
  std::string StatusText() const;

 private:
  Machine& machine_;
};

// A count with its thousands set apart by spaces, as Polish writes numbers: "1 234 567".
std::string GroupedNumber(std::uint64_t value);

// "Takty: 1 234  Instrukcje: 321  Czas: 401,7 µs": the counts and their time at 3.072 MHz, in µs
// below a millisecond, in ms below a second, in s beyond.
std::string CycleStatusText(std::uint64_t tStates, std::uint64_t instructions);

}  // namespace i8085
