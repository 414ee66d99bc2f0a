// The listing as the user sees it, and its file.
#include "app/emulator.h"
#include "loader/listing_text.h"
#include "platform/file_io.h"

namespace i8085 {

// The lines are kept as the bytes they are formatted from; a line becomes text when it is read. A
// rebuilt listing shows the breakpoints that are set.
void Emulator::FillListing() {
  const auto listed = [this](std::uint32_t a) {
    const CellKind kind = Memory[a].Kind;
    return kind == CellInstruction || kind == CellData;
  };
  std::size_t count = 0;
  for (std::uint32_t a = 0; a < kMemorySize; ++a) count += listed(a);
  const std::size_t firstNew = Listing.Lines.size();
  Listing.Lines.Reserve(firstNew + count);
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    if (listed(a)) {
      const auto address = static_cast<std::uint16_t>(a);
      const CellNote& note = Texts.Note(address);
      Listing.Lines.AddCell(address, note, Texts.NamedLabel(address), Texts.OperandName(note),
                            Breakpoints.Contains(address) ? '*' : ' ');
    }
  }
  ListingRefilled(firstNew);
}

bool Emulator::AskListingFileName(std::string& name) {
  for (;;) {
    std::string text = name;
    if (!host_.InputQuery("Nazwa pliku na disasemblację", "Nazwa", text)) return false;
    name = SanitizeFileName(text);
    if (!name.empty()) return true;
    host_.ShowMessage("Po usunięciu niedozwolonych znaków, nazwa pliku została pusta.");
  }
}

void Emulator::SaveDisasmTextMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;
  RunTimerHold hold(*this);
  std::string name;
  if (!AskListingFileName(name)) return;
  while (FileExists(name) && !ConfirmOperation("Nazwa pliku nie jest unikalna, nadpisać?")) {
    if (!AskListingFileName(name)) return;
  }
  if (WriteFileReplacing(name, ListingFileText(Memory, Texts)) != 0) {
    host_.ShowMessage("Jakiś problem z otwarciem pliku: " + name);
  }
}

}  // namespace i8085
