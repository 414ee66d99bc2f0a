// Program load of an assembler source, the source line behind each listing line, and the
// breakpoints a source keeps when it is loaded again after an edit.
#include <filesystem>

#include "app/emulator.h"
#include "loader/source_program.h"
#include "loader/source_warnings.h"
#include "platform/file_io.h"
#include "text/edited_lines.h"

namespace i8085 {

bool Emulator::LoadSourceFile(const std::string& fileName) {
  const FileReadResult file = ReadWholeFile(fileName);
  if (file.Error != 0) {
    host_.ShowFileMessage(fileName, FileErrorMessage(file.Error));
    return false;
  }
  const std::string name = std::filesystem::path(fileName).filename().string();
  AssemblyResult result = Assemble(file.Content, name);
  if (!result.Ok()) {
    host_.ShowSourceErrors(fileName, result.Errors);
    host_.ShowMessage(AssemblyErrorsMessage(name, result.Errors));
    return false;
  }
  if (const auto warnings = SourceLoadWarnings(result, Project); !warnings.empty()) {
    host_.ShowMessage(SourceWarningsMessage(name, warnings));
  }
  auto program = std::make_shared<const SourceProgram>(fileName, std::move(result));
  keptBreakpoints_ = BreakpointsAfterReload(*program);
  program->Place(Memory);
  program->NameCells(Texts);
  Source = std::move(program);
  return true;
}

// The breakpoints are read from the listing's marks, which a failed load leaves in place (it
// clears the set): an edit that did not assemble at first loses none of them.
std::vector<std::uint16_t> Emulator::BreakpointsAfterReload(const SourceProgram& reloaded) const {
  std::vector<std::uint16_t> addresses;
  if (!Source || !Source->IsSameFile(reloaded)) return addresses;
  std::vector<int> lineAfterEdit;
  for (std::size_t i = 0; i < Listing.Lines.size(); ++i) {
    if (Listing.Lines.Mark(i) != '*') continue;
    const auto address = Listing.Lines.Address(i);
    const auto place = address ? Source->PlaceOf(*address) : std::nullopt;
    if (!place) continue;
    if (lineAfterEdit.empty()) lineAfterEdit = MapEditedLines(Source->Lines(), reloaded.Lines());
    const int line = lineAfterEdit[static_cast<std::size_t>(place->Line - 1)];
    if (line == 0) continue;  // the line was removed
    if (const auto moved = reloaded.AddressOf({line, place->Offset})) addresses.push_back(*moved);
  }
  return addresses;
}

// A line that no longer starts an instruction or a data byte has no line to carry the mark.
void Emulator::RestoreBreakpoints() {
  for (std::uint16_t address : keptBreakpoints_) {
    const CellKind kind = Memory[address].Kind;
    if (kind == CellInstruction || kind == CellData) Breakpoints.Set(address);
  }
  keptBreakpoints_.clear();
}

std::string Emulator::ListingLineSource(int index) const {
  if (!Source || index < 0 || index >= ListSize(ListId::Listing)) return {};
  const auto address = Listing.Lines.Address(static_cast<std::size_t>(index));
  return address ? Source->Reference(*address) : std::string();
}

}  // namespace i8085
