#pragma once
// The 8085 assembler: source text in, placed bytes, errors and a listing out. It reads and writes
// no files, so it runs in memory in the tests; the i8085asm program does the files.
//
// The language: one statement per line, an optional "NAME:" label, ";" comments, every mnemonic of
// the opcode table in any letter case, numbers in decimal, hex ("0FFh"), binary ("101b") or as a
// quoted character, expressions with + - * / ( ) labels and $, and the directives org, db, dw, ds,
// equ and end (also written .org, .defb, .equ, .end as the emulator's listing file does).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace i8085 {

struct PlacedByte {
  std::uint16_t Address = 0;
  std::uint8_t Value = 0;
  friend bool operator==(const PlacedByte&, const PlacedByte&) = default;
};

struct AssemblyError {
  std::string File;
  int Line = 0;  // 1-based
  std::string Text;
  // "program.asm:12: nieznana mnemonika 'mvx'"
  std::string Message() const;
};

struct AssemblyResult {
  std::vector<PlacedByte> Bytes;      // in the order of placement
  std::vector<AssemblyError> Errors;  // every error of the source, by line
  std::vector<std::string> Listing;   // address, bytes and source line, without line ends
  bool Ok() const { return Errors.empty(); }
};

AssemblyResult Assemble(std::string_view source, std::string_view fileName);

// Intel HEX of the bytes: data records of at most 16 bytes in ascending address order, each ended
// by CR LF, then the end record. A later placement of an address wins.
std::string IntelHex(const std::vector<PlacedByte>& bytes);

}  // namespace i8085
