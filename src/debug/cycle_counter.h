#pragma once
// T-states and instructions since the last reset or load, and the time they take on an 8085 at
// 3.072 MHz: what a delay-loop exercise asks for. Whoever steps the machine feeds it after every
// step from the emulator's record of that step; a reset of the machine zeroes it by itself.

#include <cstdint>
#include <string>

#include "app/emulator.h"
#include "core/opcode_table.h"

namespace i8085 {

class CycleCounter {
 public:
  static constexpr double kClockHz = 3'072'000.0;
  static constexpr std::uint32_t kInterruptEntryTStates = 12;

  explicit CycleCounter(const Emulator& emulator) : emu_(emulator), resetSeen_(emulator.ResetCount) {}

  // The T-states of one step: the executed instruction's (its not-taken count when a conditional
  // transfer did not transfer), 12 for an interrupt entry, 0 for a step that executed nothing.
  static std::uint32_t TStatesOf(const StepOutcome& step) {
    switch (step.Kind) {
      case StepOutcome::Instruction: {
        const OpcodeDescrRecT& row = OpcodeTable[step.Opcode];
        return step.Taken ? row.TStates : row.TStatesNotTaken;
      }
      case StepOutcome::Interrupt: return kInterruptEntryTStates;
      case StepOutcome::Nothing: break;
    }
    return 0;
  }

  // Call after every StepOnce: adds what that step did.
  void Record() {
    if (resetSeen_ != emu_.ResetCount) Zero();
    const StepOutcome& step = emu_.LastStep;
    tStates_ += TStatesOf(step);
    instructions_ += step.Kind == StepOutcome::Instruction;
  }

  // Starts counting again from here (to time one routine).
  void Zero();

  // Both read 0 after a reset that no step has followed yet.
  std::uint64_t TStates() const { return Current() ? tStates_ : 0; }
  std::uint64_t Instructions() const { return Current() ? instructions_ : 0; }
  double Microseconds() const { return MicrosecondsOf(TStates()); }
  static constexpr double MicrosecondsOf(std::uint64_t tStates) {
    return static_cast<double>(tStates) * 1e6 / kClockHz;
  }

  // What the status bar shows (CycleStatusText).
  std::string StatusText() const;

 private:
  bool Current() const { return resetSeen_ == emu_.ResetCount; }

  const Emulator& emu_;
  std::uint64_t resetSeen_;
  std::uint64_t tStates_ = 0;
  std::uint64_t instructions_ = 0;
};

// A count with its thousands set apart by spaces, as Polish writes numbers: "1 234 567".
std::string GroupedNumber(std::uint64_t value);

// "Takty: 1 234  Instrukcje: 321  Czas: 401,7 µs": the counts and their time at 3.072 MHz, in µs
// below a millisecond, in ms below a second, in s beyond.
std::string CycleStatusText(std::uint64_t tStates, std::uint64_t instructions);

}  // namespace i8085
