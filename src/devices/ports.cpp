// The user is the device behind every port: IN asks for the byte, OUT can show it, and every
// successful port operation is logged per port (its newest entries; PortOperationLog).
#include "app/emulator.h"
#include "debug/step_history.h"
#include "text/number_text.h"

namespace i8085 {

std::uint8_t Emulator::PortInput(std::uint8_t port) {
  SelectListingLine(State.PC);  // the line of the instruction that asks
  std::string rejected;
  std::uint8_t value = 0xFF;  // a cancelled dialog delivers FFh
  for (;;) {
    const std::optional<std::string> text = inputDevice_->Ask(port, rejected);
    if (!text) {
      if (stepStop_ == StopReason::None) stepStop_ = StopReason::InputCancelled;
      break;
    }
    if (const auto number = ParseNumber(*text)) {
      value = static_cast<std::uint8_t>(*number);
      break;
    }
    NumberFormatError(*text);
    rejected = *text;
  }
  LogPortOperation(port, true, value);
  return value;
}

void Emulator::PortOutput(std::uint8_t port, std::uint8_t value) {
  if (host_.InOutPauseChecked()) {
    SelectListingLine(State.PC);
    const std::string text = "Zapis do portu " + HexByteText(port) + " bajtu " + HexByteText(value);
    if (host_.ShowMessage(text) == MessageAnswer::Dismissed && stepStop_ == StopReason::None) {
      stepStop_ = StopReason::OutputDismissed;
    }
  }
  LogPortOperation(port, false, value);
}

void Emulator::LogPortOperation(std::uint8_t port, bool isInput, std::uint8_t value) {
  StepHistory::NotePortAppend(*this, port);
  PortLog.Append(port, isInput, value);
}

void Emulator::ViewPortOperationsMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping)) || !ProgramLoaded) return;
  RunTimerHold hold(*this);
  ViewLines = {"Operacje na portach", ""};
  for (int p = 0; p < 256; ++p) {
    const auto port = static_cast<std::uint8_t>(p);
    if (PortLog.Empty(port)) continue;
    ViewLines.push_back("Port " + HexByteText(port) + ":");
    if (const std::uint64_t dropped = PortLog.Dropped(port); dropped != 0) {
      ViewLines.push_back("Pominięte starsze operacje: " + std::to_string(dropped));
    }
    ViewLines.push_back(PortLog.Text(port));
  }
  ViewLines.emplace_back();
  host_.ShowTextView(ViewLines);
  ViewLines.clear();
}

}  // namespace i8085
