// Finding and selecting the listing line of an address, and the check that explains where PC went
// when it has no line.
#include <algorithm>

#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::SetListingLines(std::vector<std::string> lines) {
  // The index forgets the lines that go, which leaves it empty.
  for (std::size_t i = 0; i < Listing.Lines.size(); ++i) {
    if (const auto address = Listing.Lines.Address(i)) listingIndex_.Forget(*address);
  }
  Listing.Lines.Clear();
  for (auto& line : lines) Listing.Lines.AddText(std::move(line));
  ListingRefilled(0);
}

void Emulator::ListingRefilled(std::size_t firstNew) {
  Listing.Selected = -1;
  if (Listing.Lines.size() > firstNew) {
    listingIndex_.Prepare(Listing.Lines.Address(firstNew), Listing.Lines.Address(Listing.Lines.size() - 1));
  }
  for (std::size_t i = firstNew; i < Listing.Lines.size(); ++i) {
    if (const auto address = Listing.Lines.Address(i)) listingIndex_.Add(*address, i);
  }
  ListReset(ListId::Listing);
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
    ErrorStop(StopReason::PcOutsideCode, "Program totalnie trafił w krzaki.");
    return;
  }
  SelectListingLine(start);
  ErrorStop(StopReason::PcInsideInstruction, "Na adresie " + HexWordText(start) + " znajduje się instrukcja: " + AsmText(start) +
            "\r\nPC wskazuje na jej środek [" + HexWordText(State.PC) + "]");
}

}  // namespace i8085

namespace i8085 {

void Emulator::ListSelectedByUser(ListId list, int index) {
  int* selected[] = {&Listing.Selected, &DataView.Selected, &StackView.Selected, &ProjectList.Selected};
  *selected[static_cast<int>(list)] = index >= 0 && index < ListSize(list) ? index : -1;
}

int Emulator::ListSize(ListId list) const {
  const std::size_t sizes[] = {Listing.Lines.size(), DataView.Lines.size(), StackView.Lines.size(),
                               ProjectList.Lines.size()};
  return static_cast<int>(sizes[static_cast<int>(list)]);
}

std::string Emulator::ListLine(ListId list, int index) const {
  const auto i = static_cast<std::size_t>(index);
  switch (list) {
    case ListId::Listing: return Listing.Lines[i];
    case ListId::DataView: return DataView.Lines[i];
    case ListId::StackView: return StackView.Lines[i];
    case ListId::Project: return ProjectList.Lines[i];
  }
  return {};
}

int Emulator::ListSelected(ListId list) const {
  const int selected[] = {Listing.Selected, DataView.Selected, StackView.Selected, ProjectList.Selected};
  return selected[static_cast<int>(list)];
}

void Emulator::DisAsmListBoxDblClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping)) || !ProgramLoaded) return;
  if (Listing.Selected < 0) return;
  const auto line = static_cast<std::size_t>(Listing.Selected);
  if (Listing.Lines.Mark(line) == '\0') return;  // a line too short to carry the mark
  Listing.Lines.SetMark(line, Breakpoints.Toggle(*Listing.Lines.Address(line)) ? '*' : ' ');
  ListLineChanged(ListId::Listing, Listing.Selected);
}

bool Emulator::SetBreakpoint(std::uint16_t address) {
  const std::uint32_t lineOf = listingIndex_.LineOf(address);
  if (lineOf == 0) return false;
  const std::size_t line = lineOf - 1;
  if (Listing.Lines.Mark(line) == '\0') return false;
  Breakpoints.Set(address);
  Listing.Lines.SetMark(line, '*');
  ListLineChanged(ListId::Listing, static_cast<int>(line));
  return true;
}

void Emulator::ClearAllBreakPointMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;
  if (ProgramLoaded) Breakpoints.ClearAll();
  for (std::size_t i = 0; i < Listing.Lines.size(); ++i) {
    if (Listing.Lines.Mark(i) == '*') {
      Listing.Lines.SetMark(i, ' ');
      ListLineChanged(ListId::Listing, static_cast<int>(i));
    }
  }
}

void Emulator::ShowProgramLocationMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;
  ClearListingSelection();
  SelectListingLine(State.PC);
}

}  // namespace i8085
