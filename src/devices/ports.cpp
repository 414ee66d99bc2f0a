// The user is the device behind every port: IN asks for the byte, OUT can show it, and every
// successful port operation is logged per port.
#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

std::optional<std::string> Emulator::InputDialog::Ask(std::uint8_t port, const std::string& rejected) {
  std::string text = rejected;
  if (!host_.InputQuery("Wczytanie danych z portu: " + HexByteText(port) + "h", "Wartość", text)) return std::nullopt;
  return text;
}

std::uint8_t Emulator::PortInput(std::uint8_t port) {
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
    host_.ShowMessage("Zapis do portu " + HexByteText(port) + " bajtu " + HexByteText(value));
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
