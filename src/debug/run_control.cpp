// Step, Run, Pause and Reset, and the 100 ms timer of free running. Every step, from the timer or
// the Step button, runs with the timer off, so steps never overlap and a dialog opened inside a
// step holds free running.
#include "app/emulator.h"

namespace i8085 {

Emulator::RunTimerHold::RunTimerHold(Emulator& emulator) : emulator_(emulator) {
  if (emulator_.runTimerHolds_++ == 0 && emulator_.Running) emulator_.SetTimerEnabled(false);
}

// The next tick comes a full interval after the held handler has ended.
Emulator::RunTimerHold::~RunTimerHold() {
  if (--emulator_.runTimerHolds_ == 0 && emulator_.Running) emulator_.SetTimerEnabled(true);
}

void Emulator::StepButtonClick() {
  RunTimerHold hold(*this);
  if (State.ProgramLost) {
    host_.ShowMessage("Program się zgubił, musisz go zresetować.");
    SetUiState(UiStopped);
    return;
  }
  SetUiState(UiStepping);
  StepOnce(true);
}

void Emulator::RunButtonClick() {
  Running = true;
  SetTimerEnabled(true);
  SetRegisterEditsReadOnly(true);
  SetUiState(UiRunning);
}

void Emulator::PauseButtonClick() {
  StopRunning();
  SetRegisterEditsReadOnly(false);
  SetUiState(UiStopped);
}

// Running is cleared too: with the timer off free running is over, and nothing may re-arm it.
void Emulator::ResetButtonClick() {
  StopRunning();
  SetUiState(UiStopped);
  ResetMachine();
}

void Emulator::GeneralTimerTimer() {
  RunTimerHold hold(*this);
  StepOnce(false);
}

}  // namespace i8085
