// The listing as the user sees it, and its file.
#include "app/emulator.h"
#include "loader/listing_text.h"
#include "platform/file_io.h"

namespace i8085 {

void Emulator::FillListing() {
  std::vector<std::string> lines = std::move(Listing.Lines);
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const ByteData& cell = Memory[a];
    if (cell.Kind == CellInstruction || cell.Kind == CellData) {
      lines.push_back(ListingLine(static_cast<std::uint16_t>(a), cell));
    }
  }
  SetListingLines(std::move(lines));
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
  if (WriteFileReplacing(name, ListingFileText(Memory)) != 0) {
    host_.ShowMessage("Jakiś problem z otwarciem pliku: " + name);
  }
}

}  // namespace i8085
