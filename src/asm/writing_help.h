#pragma once
// What a source editor offers while a program is written: the styles of a line's pieces, the words
// to complete, a mnemonic's call tip and the hover text of a number or a label. Everything is read
// as the assembler reads it (its statement splitter, number reader, directive list and the opcode
// table), so the editor never colours or explains a word differently from how it assembles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asm/assembler.h"

namespace i8085 {

enum class SourceStyle : std::uint8_t {
  Default,    // blanks, and what the assembler reads as no token
  Comment,    // from ';' to the line's end
  Label,      // "NAME:" (the colon too), and the name of "NAME equ/set value"
  Mnemonic,
  Register,   // a register where an instruction reads one
  Directive,  // org, db, ... with or without the dot
  Number,     // every number form, and "$"
  String,     // a quoted character or text, a quote left open to the line's end
  Name,       // any other identifier
  Operator,   // + - * / ( ) , and the operator words (high, mod, and, ...)
};

struct StyledSpan {
  std::size_t Start = 0;   // byte offset into the line
  std::size_t Length = 0;  // in bytes
  SourceStyle Style = SourceStyle::Default;
  friend bool operator==(const StyledSpan&, const StyledSpan&) = default;
};

// The spans of one line, in order and covering every byte of it; a run of blanks or of unread bytes
// is one Default span. Any bytes in, any letter case; it never fails. The vector is cleared first,
// so an editor styling line after line reuses its storage.
void StyleSourceLine(std::string_view line, std::vector<StyledSpan>& spans);
std::vector<StyledSpan> StyleSourceLine(std::string_view line);

// The mnemonics, directives and the program's labels that begin with the prefix (in any letter
// case): sorted without regard to case, each once (labels that differ only in case are one label,
// as the assembler takes them). Mnemonics and directives are given in lower case.
std::vector<std::string> CompletionWords(std::string_view prefix, const std::vector<std::string>& labels);

// A few lines about a mnemonic in any letter case: its operand forms with their T-states, its
// length and the flags it changes, e.g. for jz:
//   jz adres: 10/7 taktów (warunek spełniony/niespełniony)
//   długość: 3 bajty
//   flagi: bez zmian
// Empty for a word that is no mnemonic.
std::string InstructionCallTip(std::string_view mnemonic);

// For the token at byte `offset` of the line: a number as the assembler reads it
// ("0FFh = 255 = 11111111b", values up to FFFFh), or a name the program defines ("START = 0100h";
// a constant also in decimal). Empty for anything else.
std::string HoverText(std::string_view line, std::size_t offset, const std::vector<AssemblySymbol>& symbols);

}  // namespace i8085
