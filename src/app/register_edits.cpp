// Editing registers between steps: bare hexadecimal digits, cut to the register's width; the PC
// only onto an address that has a listing line.
#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::RegisterEditingDone(Reg reg, const std::string& text) {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;  // the typed text stays until the next refresh
  RunTimerHold hold(*this);  // the PC edit stays writable while free running goes on
  if (IsHexText(text)) {
    machine_.ForgetSteps();
    const std::uint16_t value = HexTextValue(text);
    switch (reg) {
      case Reg::PC:
        ClearListingSelection();
        if (SelectListingLine(value)) {
          State.PC = value;
        } else {
          host_.ShowMessage("Nowe miejsce nie wskazuje na instrukcję, zmiana zaniechana");
        }
        break;
      case Reg::SP:
        State.SP = value;
        RefreshStackView(false);
        break;
      case Reg::A:
        State.A = static_cast<std::uint8_t>(value);
        break;
      case Reg::B: case Reg::C:
        State.Reg8(reg) = static_cast<std::uint8_t>(value);
        ShowDataAt(State.BC());
        break;
      case Reg::D: case Reg::E:
        State.Reg8(reg) = static_cast<std::uint8_t>(value);
        ShowDataAt(State.DE());
        break;
      case Reg::H: case Reg::L:
        State.Reg8(reg) = static_cast<std::uint8_t>(value);
        ShowDataAt(State.HL());
        break;
    }
  } else {
    NumberFormatError(text);
  }
  // The edit shows the register again in its standard form, replacing a rejected text.
  NotifyRegister(reg);
}

void Emulator::PCEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::PC, text); }
void Emulator::SPEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::SP, text); }
void Emulator::AEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::A, text); }
void Emulator::BEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::B, text); }
void Emulator::CEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::C, text); }
void Emulator::DEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::D, text); }
void Emulator::EEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::E, text); }
void Emulator::HEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::H, text); }
void Emulator::LEditEditingDone(const std::string& text) { RegisterEditingDone(Reg::L, text); }

void Emulator::PairEditClick(Pair pair) {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;
  ShowDataAt(pair == Pair::BC ? State.BC() : pair == Pair::DE ? State.DE() : State.HL());
}

void Emulator::FlagCheckBoxClick(const FlagSet& flags) {
  machine_.ForgetSteps();
  State.SetFlags(flags);
  State.ComposeFlags();
}

void Emulator::BCEditClick() { PairEditClick(Pair::BC); }
void Emulator::DEEditClick() { PairEditClick(Pair::DE); }
void Emulator::HLEditClick() { PairEditClick(Pair::HL); }

}  // namespace i8085
