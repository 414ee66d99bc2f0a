#pragma once
// The 8085 assembler: source text in, placed bytes, errors and a listing out. It reads and writes
// no files, so it runs in memory in the tests; the i8085asm program does the files.
//
// The language: one statement per line, an optional "NAME:" label, ";" comments, every mnemonic of
// the opcode table in any letter case, and expressions (asm/expression.h: numbers in decimal, hex
// "0FFh", binary "101b", octal "17q"/"17o", a quoted character, labels, $, and the operators
// + - * / mod shl shr high low not and or xor with parentheses). Directives: org, db, dw, ds, equ,
// set and end (also written .org, .defb, .equ, .end as the emulator's listing file does).
// "NAME equ value" names a constant once; "NAME set value" may be set again, and every use sees the
// last "set" above it. "end" ends the source; its optional operand ("end start") names the start
// address. A byte operand takes -128..255, and also FF00h..FFFFh (a word whose high byte is all
// ones), so "ani not 80h" is "ani 7Fh". Code and data stop at FFFFh: a line that would place or
// reserve bytes past it is an error, never a wrap to 0000h. A UTF-8 byte-order mark before the
// first line is skipped; a source that is not UTF-8 text is refused as a whole, so no message
// echoes its bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace i8085 {

struct PlacedByte {
  std::uint16_t Address = 0;
  std::uint8_t Value = 0;
  friend bool operator==(const PlacedByte&, const PlacedByte&) = default;
};

// One error (or warning) with its place: a window lists them as "wiersz " + Line + ": " + Text,
// or the Text alone for one about the whole file.
struct AssemblyError {
  std::string File;
  int Line = 0;  // 1-based; 0 for the whole file
  std::string Text;
  // The part of the line at fault, for an editor to underline: the 1-based column of its first
  // character and its length in characters (code points: a Polish letter is one, and so is a tab).
  // A fault of a whole statement (an operand missing, an address taken twice) is placed at its
  // mnemonic or directive, a fault of a whole expression at the expression. Column and Length are
  // 0 when the place is unknown: an error about the whole file.
  int Column = 0;
  int Length = 0;
  // "program.asm:12: nieznana mnemonika 'mvx'", "program.asm: plik nie jest tekstem UTF-8 (wiersz 3)"
  std::string Message() const;
};

enum class SymbolKind {
  Label,     // "NAME:" on any line but equ and set: the address of that line
  Constant,  // equ or set
};

struct AssemblySymbol {
  std::string Name;        // as written where it was first defined
  std::int64_t Value = 0;  // a label's address; a constant's value, the last "set" for a redefinable one
  SymbolKind Kind = SymbolKind::Label;
  int Line = 0;  // of the first definition
  friend bool operator==(const AssemblySymbol&, const AssemblySymbol&) = default;
};

struct AssemblyResult {
  std::string File;                   // the name the source was assembled under
  std::vector<PlacedByte> Bytes;      // in the order of placement
  std::vector<int> ByteLines;         // for each of Bytes, the 1-based source line that placed it
  std::vector<std::string> SourceLines;  // the source's lines without their ends: line n is [n - 1]
  std::vector<AssemblySymbol> Symbols;   // every name with a value, in the order of their names
  std::optional<std::uint16_t> StartAddress;  // from "end start"
  std::vector<AssemblyError> Errors;  // every error of the source, by line
  // What assembles but will not run as written: an "end" start address the chip never starts at.
  std::vector<AssemblyError> Warnings;
  std::vector<std::string> Listing;   // address, bytes and source line, without line ends
  bool Ok() const { return Errors.empty(); }

  // "suma.asm:12: mvi a,5": the file, line number and text of a source line, as a tool tip shows
  // where a byte came from. Empty for a line the source does not have.
  std::string SourceReference(int line) const;
};

AssemblyResult Assemble(std::string_view source, std::string_view fileName);

namespace assembler {
// org, db, ... end in any letter case, each also with a leading dot (".org").
bool IsDirective(std::string_view word);
// Every directive word in lower case, sorted.
std::vector<std::string_view> DirectiveNames();
}  // namespace assembler

// Intel HEX of the bytes: data records of at most 16 bytes in ascending address order, each ended
// by CR LF, then the end record, whose address field holds the start address. A later placement of
// an address wins.
std::string IntelHex(const std::vector<PlacedByte>& bytes, std::uint16_t startAddress = 0);

}  // namespace i8085
