#pragma once
// Running beyond one step at a time: full speed in slices, step over, step out and run to cursor.
// Every step goes through StepOnce, as the Step button and the run timer do, so a run stops exactly
// where stepping one by one would stop: at a breakpoint, at any error stop (HLT included) and at the
// data-area question. The IN dialog and the OUT pause wait for the user inside their step as they
// always do.
//
// A window drives a run from its event loop: after a command has started one (Active() is true) it
// calls RunFor or RunSlice again and again from a timer until the result is not RunStop::Running,
// refreshing its displays in between. The runner drives it from its own loop. The controller also
// owns the T-state counter and feeds it after every step it makes; the window's Step button and run
// timer go through Step() and Tick() so that their steps are counted too.

#include <chrono>
#include <cstdint>
#include <string>

#include "app/emulator.h"
#include "debug/cycle_counter.h"

namespace i8085 {

enum class RunMode { Idle, FullSpeed, StepOver, StepOut, RunToCursor };

enum class RunStop {
  Running,    // the slice used all its steps: call RunSlice again
  Reached,    // step over, step out or run to cursor got where it was going (UiState 4)
  ErrorStop,  // a step ended in an error stop, whose message has been shown (UiState 3)
  Ended,      // a step ended free running without an error stop: the data-area question answered Yes
  Stopped,    // Stop() or Run() ended the run
  Idle,       // no run was active
};

struct SliceResult {
  RunStop Stop = RunStop::Idle;
  std::uint64_t Steps = 0;  // steps made by this call
  StopReason Reason = StopReason::None;  // why its last step stopped, if it did
};

class RunController {
 public:
  explicit RunController(Emulator& emulator) : emu_(emulator), cycles_(emulator.GetMachine()) {}
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // ---- Commands. Each acts only where the Run button is enabled (UiState 3, 4 or 5) and returns
  // true when it has started a run that RunSlice must now drive.

  // "Uruchom pełną szybkością". The first step executes the instruction under a breakpoint at PC, as
  // Step does; the runner passes false to stop there, as free running by the timer does.
  bool StartFullSpeed(bool ignoreBreakPointAtStart = true);
  // "Krok ponad": on CALL, a conditional call, RST n or RSTV runs until that call has returned
  // (PC after it, the call queue back at its depth); a call whose condition fails, or RSTV with V
  // clear, ends after its one step. On anything else it is Step, and returns false.
  bool StepOver();
  // "Wyjdź z podprogramu": runs until the innermost entry of the call queue has returned. With an
  // empty queue it shows kNothingToLeave and returns false.
  bool StepOut();
  // "Uruchom do kursora": runs until PC reaches the address, a one-shot breakpoint without a mark.
  bool RunToCursor(std::uint16_t address);
  // The same for the address of the selected listing line; false when no line is selected.
  bool RunToSelectedLine();

  // "Zatrzymaj", the Pause key, closing the window: ends any run (a slice in progress ends after
  // its step) and then does what the Pause button does where that button is enabled.
  void Stop();
  // The Step button, the Run button and the run timer's tick, counted; Run also ends a fast run,
  // so that free running by the timer takes over. Step and Run act where their buttons are enabled.
  void Step();
  void Run();
  void Tick();

  // ---- Driving a run.
  // Up to maxSteps steps; ends early where the run stops.
  SliceResult RunSlice(std::uint64_t maxSteps);
  // Slices until the budget of time is used up or the run stops; it ends when the time is up, at
  // whatever step the run has then reached.
  SliceResult RunFor(std::chrono::steady_clock::duration budget);

  RunMode Mode() const { return mode_; }
  bool Active() const { return mode_ != RunMode::Idle; }
  // Whether the four commands that start a run would act now (for enabling their menu items).
  bool CanStart() const { return CanRun() && !Active(); }
  // The state in words for the status bar: "Brak projektu", "Projekt otwarty, program nie
  // załadowany", "Zatrzymany", "Praca krokowa", "Praca ciągła" (free running by the timer) or
  // "Pełna szybkość".
  std::string StateText() const;

  CycleCounter& Cycles() { return cycles_; }
  const CycleCounter& Cycles() const { return cycles_; }

  static constexpr const char* kNothingToLeave =
      "Kolejka wywołań jest pusta: nie ma podprogramu, z którego można wyjść.";

 private:
  bool CanRun() const;
  // Refuses a step-like command while the program is lost, exactly as Step does.
  bool RefuseWhenLost();
  void Begin(RunMode mode, bool ignoreBreakPointAtStart);
  RunStop Finish(RunStop stop);

  Emulator& emu_;
  QuietStepper quiet_{emu_};
  CycleCounter cycles_;
  RunMode mode_ = RunMode::Idle;
  bool ignoreBreakPoint_ = false;  // for the next step only: the first of a run
  bool stopRequested_ = false;
  bool inSlice_ = false;
  RunGoal goal_;  // where step over, step out and run to cursor end
  double stepsPerSecond_ = 0;  // the pace the last timed run reached; 0 until one has run
};

}  // namespace i8085
