// Finding and selecting the listing line of an address, and the check that explains where PC went
// when it has no line.
#include <algorithm>

#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::SetListingLines(std::vector<std::string> lines) {
  Listing.Lines = std::move(lines);
  Listing.Selected = -1;
  std::fill(listingLineOf_.begin(), listingLineOf_.end(), -1);
  for (std::size_t i = 0; i < Listing.Lines.size(); ++i) {
    const std::string& line = Listing.Lines[i];
    if (line.size() < 4) continue;
    const std::uint16_t address = HexTextValue(std::string_view(line).substr(0, 4));
    // The first line of an address wins, as a scan from the top would find it.
    if (listingLineOf_[address] < 0) listingLineOf_[address] = static_cast<std::int32_t>(i);
  }
  host_.ListReset(ListId::Listing);
}

void Emulator::ClearListingSelection() {
  Listing.Selected = -1;
  host_.ListSelectionChanged(ListId::Listing);
}

bool Emulator::SelectListingLine(std::uint16_t address) {
  const std::int32_t line = listingLineOf_[address];
  if (line < 0) return false;
  Listing.Selected = line;
  host_.ListSelectionChanged(ListId::Listing);
  return true;
}

void Emulator::CheckPcPosition() {
  const auto before1 = static_cast<std::uint16_t>(State.PC - 1);
  const auto before2 = static_cast<std::uint16_t>(State.PC - 2);
  std::uint16_t start;
  if (Memory[before1].Kind == CellInstruction) {
    start = before1;
  } else if (Memory[before2].Kind == CellInstruction) {
    start = before2;
  } else {
    State.ProgramLost = true;
    ClearListingSelection();
    ErrorStop("Program totalnie trafił w krzaki.");
    return;
  }
  SelectListingLine(start);
  ErrorStop("Na adresie " + HexWordText(start) + " znajduje się instrukcja: " + Memory[start].AsmText +
            "\r\nPC wskazuje na jej środek [" + HexWordText(State.PC) + "]");
}

}  // namespace i8085

namespace i8085 {

void Emulator::ListSelectedByUser(ListId list, int index) {
  TextList* lists[] = {&Listing, &DataView, &StackView, &ProjectList};
  TextList& target = *lists[static_cast<int>(list)];
  target.Selected = index >= 0 && index < static_cast<int>(target.Lines.size()) ? index : -1;
}

void Emulator::DisAsmListBoxDblClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping)) || !ProgramLoaded) return;
  if (Listing.Selected < 0) return;
  std::string& line = Listing.Lines[static_cast<std::size_t>(Listing.Selected)];
  if (line.size() < 6) return;
  const std::uint16_t address = HexTextValue(std::string_view(line).substr(0, 4));
  ByteData& cell = Memory[address];
  cell.BreakPoint = !cell.BreakPoint;
  line[5] = cell.BreakPoint ? '*' : ' ';
  host_.ListLineChanged(ListId::Listing, Listing.Selected);
}

void Emulator::ClearAllBreakPointMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;
  if (ProgramLoaded) {
    for (auto& cell : Memory) cell.BreakPoint = false;
  }
  for (std::size_t i = 0; i < Listing.Lines.size(); ++i) {
    std::string& line = Listing.Lines[i];
    if (line.size() >= 6 && line[5] == '*') {
      line[5] = ' ';
      host_.ListLineChanged(ListId::Listing, static_cast<int>(i));
    }
  }
}

void Emulator::ShowProgramLocationMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;
  ClearListingSelection();
  SelectListingLine(State.PC);
}

}  // namespace i8085
