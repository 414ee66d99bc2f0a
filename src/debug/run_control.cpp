// Step, Run, Pause and Reset, and the 100 ms timer of free running. Each tick disables the timer
// for the whole step, so steps never overlap and a dialog opened inside a step holds free running.
#include "app/emulator.h"

namespace i8085 {

void Emulator::StepOnce(bool ignoreBreakPoint) {
  StepInstruction(ignoreBreakPoint);
  if (DataViewChanged()) ShowDataAt(DataViewAddress);
  FollowMemoryOperand();
}

void Emulator::StepButtonClick() {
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
  SetTimerEnabled(false);
  StepOnce(false);
  if (Running) SetTimerEnabled(true);
}

}  // namespace i8085
