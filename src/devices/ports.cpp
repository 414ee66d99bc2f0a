// The user is the device behind every port: IN asks for the byte, OUT can show it, and every
// successful port operation is logged per port.
#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

std::uint8_t Emulator::PortInput(std::uint8_t port) {
  if (!IsInputPort(port)) {
    PortViolation(port);
    return 0xFF;
  }
  SelectListingLine(State.PC);  // the line of the instruction that asks
  const std::string caption = "Wczytanie danych z portu: " + HexByteText(port) + "h";
  std::string text;
  std::uint8_t value = 0xFF;  // a cancelled dialog delivers FFh
  bool answered = false;
  while (!answered && host_.InputQuery(caption, "Wartość", text)) {
    if (const auto number = ParseNumber(text)) {
      value = static_cast<std::uint8_t>(*number);
      answered = true;
    } else {
      NumberFormatError(text);
    }
  }
  if (!answered) LastStep.PortDialogDismissed = true;
  LogPortOperation(port, true, value);
  return value;
}

void Emulator::PortOutput(std::uint8_t port, std::uint8_t value) {
  if (!IsOutputPort(port)) {
    PortViolation(port);
    return;
  }
  if (host_.InOutPauseChecked()) {
    SelectListingLine(State.PC);
    const std::string text = "Zapis do portu " + HexByteText(port) + " bajtu " + HexByteText(value);
    if (host_.ShowMessage(text) == MessageAnswer::Dismissed) LastStep.PortDialogDismissed = true;
  }
  LogPortOperation(port, false, value);
}

void Emulator::LogPortOperation(std::uint8_t port, bool isInput, std::uint8_t value) {
  std::string& log = PortLog[port];
  log += isInput ? "I:" : "O:";
  log += HexByteText(value);
  if (value >= 0x20 && value <= 0x7E) {
    log += '[';
    log += static_cast<char>(value);
    log += ']';
  }
  log += ' ';
}

void Emulator::ViewPortOperationsMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping)) || !ProgramLoaded) return;
  RunTimerHold hold(*this);
  ViewLines = {"Operacje na portach", ""};
  for (int port = 0; port < 256; ++port) {
    const std::string& log = PortLog[static_cast<std::size_t>(port)];
    if (log.empty()) continue;
    ViewLines.push_back("Port " + HexByteText(static_cast<std::uint8_t>(port)) + ":");
    ViewLines.push_back(log);
  }
  ViewLines.emplace_back();
  host_.ShowTextView(ViewLines);
  ViewLines.clear();
}

}  // namespace i8085
