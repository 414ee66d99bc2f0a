/*
 * Gathers what a load should warn about: the assembler's own warnings and one per source line that
 * puts a byte in RAM, sorted by line and listed through AssemblyListMessage.
 */
#include "loader/source_warnings.h"

#include <algorithm>

#include "devices/address_map.h"
#include "loader/source_program.h"

namespace i8085 {

std::vector<AssemblyError> SourceLoadWarnings(const AssemblyResult& result, const ProjectDescrRecT& project) {
  std::vector<AssemblyError> warnings = result.Warnings;
  int lastLine = 0;
  for (std::size_t i = 0; i < result.Bytes.size(); ++i) {
    const std::uint16_t address = result.Bytes[i].Address;
    const int line = result.ByteLines[i];
    // lastLine moves only when a warning is added, so a line whose first byte lies in ROM still
    // gets one if a later byte falls in RAM.
    if (line == lastLine || !InRanges(address, project.RamRanges, project.RamCount) ||
        InRanges(address, project.RomRanges, project.RomCount)) {
      continue;
    }
    lastLine = line;
    warnings.push_back({result.File, line, "dane w pamięci RAM zostaną zastąpione losowymi bajtami przy ładowaniu"});
  }
  // Stable, so on one line the assembler's warning stays ahead of the RAM one.
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const AssemblyError& a, const AssemblyError& b) { return a.Line < b.Line; });
  return warnings;
}

std::string SourceWarningsMessage(const std::string& name, const std::vector<AssemblyError>& warnings) {
  return AssemblyListMessage("Ostrzeżenia w pliku źródłowym " + name, warnings);
}

}  // namespace i8085
