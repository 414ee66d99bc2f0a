#include "debug/memory_edit.h"

#include "debug/memory_views.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

// Refreshes line j of a memory window if it shows the address, and tells the window.
void RefreshShownByte(Emulator& emu, ListId list, TextList& view, std::uint16_t first, std::uint16_t address) {
  const auto j = static_cast<std::uint16_t>(address - first);  // the stack window wraps round
  if (j >= view.Lines.size()) return;
  FormatMemoryViewLine(view.Lines[j], emu.Memory, address);
  emu.ListLineChanged(list, j);
}

}  // namespace

std::string MemoryEditor::CaptionFor(std::uint16_t address) {
  return "Zmiana zawartości pamięci: " + HexWordText(address) + "h";
}

void MemoryEditor::DataMemoryListBoxDblClick(int index) {
  if (!(emu_.IsUiState(UiStopped) || emu_.IsUiState(UiStepping)) || !emu_.ProgramLoaded) return;
  if (index < 0 || index >= static_cast<int>(emu_.DataView.Lines.size())) return;
  const auto address = static_cast<std::uint16_t>(emu_.DataViewFirst + index);
  Host& host = emu_.GetHost();
  if (!emu_.IsWritable(address)) {
    host.ShowMessage(emu_.IsReadable(address)
                         ? "Pod adresem " + HexWordText(address) + " jest pamięć ROM, której nie można zmieniać."
                         : "Pod adresem " + HexWordText(address) + " nie ma pamięci, nie ma czego zmienić.");
    return;
  }
  // The number syntax of the IN dialog; a value that is no byte is refused rather than cut.
  std::string text = HexByteText(emu_.Memory[address].Value) + "h";
  while (host.InputQuery(CaptionFor(address), "Wartość", text)) {
    const auto number = ParseNumber(text);
    if (!number) {
      emu_.NumberFormatError(text);
    } else if (*number > 0xFF) {
      host.ShowMessage("Wartość musi mieścić się w bajcie (od 0 do 255): " + text);
    } else {
      WriteByte(address, static_cast<std::uint8_t>(*number));
      return;
    }
  }
}

bool MemoryEditor::WriteByte(std::uint16_t address, std::uint8_t value) {
  if (!emu_.IsWritable(address)) return false;
  emu_.GetMachine().ForgetSteps();
  emu_.Memory[address].Value = value;
  if (emu_.DataViewFilled) RefreshShownByte(emu_, ListId::DataView, emu_.DataView, emu_.DataViewFirst, address);
  if (emu_.StackViewFilled) RefreshShownByte(emu_, ListId::StackView, emu_.StackView, emu_.StackViewFirst, address);
  return true;
}

}  // namespace i8085
