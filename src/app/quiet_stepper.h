#pragma once
// Quiet steps: the steps of a run whose window shows the registers afterwards (deferred, or no
// display at all). Each does what Emulator::StepOnce does, except that the registers, flags,
// interrupt state and listing selection are told to the window once, at the end, instead of at
// every step. A run ends before a step that may not fetch or whose instruction could show a dialog
// (IN, OUT, HLT, RSTV: StepOnce makes that one), and behind a step that enters an interrupt or may
// stop with a message, which it reports whole after telling the window everything. Defined in
// app/step.cpp, beside the step whose work it shares.

#include <cstdint>

#include "app/run_goal.h"

namespace i8085 {

class Emulator;
struct StepResult;

class QuietStepper {
 public:
  explicit QuietStepper(Emulator& emu) : emu_(emu) {}

  // Up to maxSteps steps.
  QuietSteps Run(std::uint64_t maxSteps, const RunGoal& goal, bool ignoreBreakPointAtFirst);

 private:
  // Tells the window what the quiet steps left untold.
  void ShowState();
  // A quiet step's memory window: its ViewNote (app/step.cpp).
  void ShowViewNote(int note, const StepResult& step);

  Emulator& emu_;
};

}  // namespace i8085
