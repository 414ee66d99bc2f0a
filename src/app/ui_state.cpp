// The window's button states, the one error stop of a failing step, and the shared questions.
#include "app/emulator.h"

namespace i8085 {

namespace {

// Which buttons each UiState enables (columns 1..5).
struct ButtonRow {
  ButtonId Button;
  std::array<bool, 5> On;
};
constexpr std::array<ButtonRow, kButtonCount> kButtonTable = {{
    {ButtonId::CreateProject, {true, false, false, false, false}},
    {ButtonId::OpenProject, {true, false, false, false, false}},
    {ButtonId::SaveProject, {false, true, true, false, false}},
    {ButtonId::CloseProject, {false, true, true, false, false}},
    {ButtonId::AddObject, {false, true, true, false, false}},
    {ButtonId::DeleteObject, {false, true, true, false, false}},
    {ButtonId::EditObject, {false, true, true, false, false}},
    {ButtonId::ConfigInterrupt, {false, true, true, false, false}},
    {ButtonId::OpenHex, {false, true, true, false, false}},
    {ButtonId::Reset, {false, false, true, true, false}},
    {ButtonId::Step, {false, false, true, true, true}},
    {ButtonId::Run, {false, false, true, true, true}},
    {ButtonId::Pause, {false, false, true, true, true}},
}};

}  // namespace

void Emulator::SetUiState(int state) {
  if (state == UiState) return;
  if (state >= UiNoProject && state <= UiRunning) {
    for (const auto& row : kButtonTable) {
      SetButtonEnabled(row.Button, row.On[static_cast<std::size_t>(state - 1)]);
    }
  }
  UiState = state;
}

void Emulator::StopRunning() {
  Running = false;
  SetTimerEnabled(false);
}

void Emulator::ErrorStop(StopReason reason, const std::string& message) {
  StopRunning();
  // The step's first error stop is why it stopped, even after a cancelled input or a traced data
  // byte earlier in the same step.
  if (!IsErrorStop(stepStop_)) stepStop_ = reason;
  host_.ShowErrorStop(reason, message);
  SetRegisterEditsReadOnly(false);
  SetUiState(UiStopped);
}

bool Emulator::ConfirmOperation(const std::string& question) {
  return host_.AskYesNo("Czy potwierdzasz operację?", question);
}

bool Emulator::ConfirmDiscardChanges() {
  return ConfirmOperation("Zmiany w projekcie nie zostały zapisane, zaniechać?");
}

void Emulator::NumberFormatError(const std::string& text) {
  host_.ShowMessage("Błędna postać liczby: " + text);
}

}  // namespace i8085
