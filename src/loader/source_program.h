#pragma once
// A program given as an assembler source. Program load assembles it in memory with the assembler
// i8085asm uses and keeps what it needs besides the bytes: the source's lines, the line that placed
// each byte (for the listing's tool tips and for breakpoints kept across a reload) and the
// source's labels (for the listing's names).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "asm/assembler.h"
#include "core/machine_state.h"
#include "loader/cell_texts.h"

namespace i8085 {

// The one message that lists the errors of a source that did not assemble: "Błędy w pliku
// źródłowym " + name, then a line "wiersz N: text" for each of the first ten, then how many more.
std::string AssemblyErrorsMessage(const std::string& name, const std::vector<AssemblyError>& errors);
// The heading, then a line "wiersz N: text" (the text alone for the whole file) for each of the
// first ten, then how many more.
std::string AssemblyListMessage(const std::string& heading, const std::vector<AssemblyError>& list);

// A place in the source: a line, and which of the bytes that line placed.
struct SourcePlace {
  int Line = 0;
  std::uint16_t Offset = 0;
  friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

class SourceProgram {
 public:
  // `result`: an assembly without errors of the file read from `path`.
  SourceProgram(const std::string& path, AssemblyResult result);

  // Whether both were read from the same file, whatever the spelling of its path: a source loaded
  // again, edited or not.
  bool IsSameFile(const SourceProgram& other) const { return identity_ == other.identity_; }
  // Whether it was read from the file at `path`, however the path is spelled.
  bool IsFile(const std::string& path) const;

  // Places the bytes as the HEX loader places the bytes of its records.
  void Place(MemoryImage& memory) const;
  // Gives the cells the source's labels (not its equ and set constants): the name stands for
  // "L" + the address wherever a trace puts that label or a jump names the address, and a label
  // on a byte the source placed shows in its line. Of two labels of one address the first
  // defined is used. A name that reads as an "L" label or an interrupt vector's label is the
  // listing's own (see ListingName).
  void NameCells(CellTexts& texts) const;

  // The line that placed the byte at the address, and which of its bytes it is.
  std::optional<SourcePlace> PlaceOf(std::uint16_t address) const;
  // Where that byte is now; empty when the line places fewer bytes.
  std::optional<std::uint16_t> AddressOf(SourcePlace place) const;
  // "suma.asm:12: add m": the file, number and text of the line that placed the byte at the
  // address; empty for an address the source placed nothing at.
  std::string Reference(std::uint16_t address) const;

  const std::vector<std::string>& Lines() const { return result_.SourceLines; }

 private:
  std::string identity_;  // the file's path made absolute, with every link and ".." resolved
  AssemblyResult result_;
  std::vector<std::uint32_t> lineAt_;     // by address: the line that placed its byte, 0 for none
  std::vector<std::uint32_t> firstByte_;  // by line: 1 + the index in Bytes of its first byte, 0 for none
  std::vector<std::pair<std::uint16_t, std::string>> names_;  // the label names the listing uses
};

}  // namespace i8085
