#include "loader/source_program.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "asm/source_text.h"
#include "loader/hex_loader.h"
#include "loader/interrupt_vectors.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

constexpr std::size_t kErrorsListed = 10;

std::string Identity(const std::string& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (error) resolved = std::filesystem::absolute(path, error).lexically_normal();
  return resolved.string();
}

// The name the listing uses for a source label at the address. Names the listing gives cells
// itself are left to it, since labels ignore letter case and one name must not stand for two
// cells: "L" + four hex digits (the listing's own label of that address is the same name), and an
// interrupt vector's label, which the listing spells its own way at the vector and which
// elsewhere is not used. So are "equ" and "set": the listing file's "jmp equ" would read as a
// constant named jmp.
std::optional<std::string> ListingName(std::string_view name, std::uint16_t address) {
  const std::string upper = assembler::UpperCase(name);
  if (upper.size() == 5 && upper[0] == 'L' && IsHexText(std::string_view(upper).substr(1))) return std::nullopt;
  if (upper == "EQU" || upper == "SET") return std::nullopt;
  for (const VectorEntry& entry : kVectors) {
    if (upper != entry.Label) continue;
    if (entry.Vector != address) return std::nullopt;
    return std::string(entry.Label);
  }
  return std::string(name);
}

}  // namespace

std::string AssemblyErrorsMessage(const std::string& name, const std::vector<AssemblyError>& errors) {
  return AssemblyListMessage("Błędy w pliku źródłowym " + name, errors);
}

std::string AssemblyListMessage(const std::string& heading, const std::vector<AssemblyError>& list) {
  std::string text = heading;
  for (std::size_t i = 0; i < std::min(list.size(), kErrorsListed); ++i) {
    text += "\r\n";
    if (list[i].Line != 0) text += "wiersz " + std::to_string(list[i].Line) + ": ";
    text += list[i].Text;
  }
  if (list.size() > kErrorsListed) text += "\r\n… i jeszcze " + std::to_string(list.size() - kErrorsListed);
  return text;
}

bool SourceProgram::IsFile(const std::string& path) const { return Identity(path) == identity_; }

SourceProgram::SourceProgram(const std::string& path, AssemblyResult result)
    : identity_(Identity(path)),
      result_(std::move(result)),
      lineAt_(kMemorySize, 0),
      firstByte_(result_.SourceLines.size() + 1, 0) {
  result_.Listing.clear();  // the assembler's own listing is of no use here
  for (std::size_t i = 0; i < result_.Bytes.size(); ++i) {
    const auto line = static_cast<std::uint32_t>(result_.ByteLines[i]);
    lineAt_[result_.Bytes[i].Address] = line;
    if (firstByte_[line] == 0) firstByte_[line] = static_cast<std::uint32_t>(i + 1);
  }
  // One name an address: the label defined first.
  std::vector<const AssemblySymbol*> labels;
  for (const AssemblySymbol& symbol : result_.Symbols) {
    if (symbol.Kind == SymbolKind::Label && symbol.Value >= 0 && symbol.Value <= 0xFFFF) labels.push_back(&symbol);
  }
  std::sort(labels.begin(), labels.end(), [](const AssemblySymbol* a, const AssemblySymbol* b) {
    return std::pair(a->Value, a->Line) < std::pair(b->Value, b->Line);
  });
  for (const AssemblySymbol* label : labels) {
    const auto address = static_cast<std::uint16_t>(label->Value);
    if (!names_.empty() && names_.back().first == address) continue;
    if (auto name = ListingName(label->Name, address)) names_.emplace_back(address, std::move(*name));
  }
}

void SourceProgram::Place(MemoryImage& memory) const {
  for (const PlacedByte& byte : result_.Bytes) PlaceLoadedByte(memory, byte.Address, byte.Value);
}

void SourceProgram::NameCells(CellTexts& texts) const {
  for (const auto& [address, name] : names_) {
    texts.SetSourceName(address, name);
    if (lineAt_[address] != 0) texts.SetAddressLabel(address);
  }
}

std::optional<SourcePlace> SourceProgram::PlaceOf(std::uint16_t address) const {
  const std::uint32_t line = lineAt_[address];
  if (line == 0) return std::nullopt;
  const std::uint16_t first = result_.Bytes[firstByte_[line] - 1].Address;
  return SourcePlace{static_cast<int>(line), static_cast<std::uint16_t>(address - first)};
}

std::optional<std::uint16_t> SourceProgram::AddressOf(SourcePlace place) const {
  if (place.Line < 1 || static_cast<std::size_t>(place.Line) >= firstByte_.size()) return std::nullopt;
  const std::uint32_t first = firstByte_[static_cast<std::size_t>(place.Line)];
  if (first == 0) return std::nullopt;
  const std::size_t index = first - 1 + place.Offset;
  if (index >= result_.Bytes.size() || result_.ByteLines[index] != place.Line) return std::nullopt;
  return result_.Bytes[index].Address;
}

std::string SourceProgram::Reference(std::uint16_t address) const {
  const std::uint32_t line = lineAt_[address];
  return line == 0 ? std::string() : result_.SourceReference(static_cast<int>(line));
}

}  // namespace i8085
