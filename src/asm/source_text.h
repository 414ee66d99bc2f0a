#pragma once
// Splitting one source line into its label, operation and operands. Quotes are respected
// everywhere, so a ';' or ',' inside a character or string is text, not syntax.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace i8085::assembler {

std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
std::string_view Trim(std::string_view text);

constexpr bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsName(std::string_view text);

// A piece of the source as a message quotes it: in apostrophes, cut to 40 characters.
std::string Quote(std::string_view text);

// The length of the run of name characters and bytes outside ASCII at the start of the text: what
// a user meant as one name, though a letter such as 'ę' is not allowed in it.
std::size_t NameRunLength(std::string_view text);

// The character that starts at byte `at` of the text: its lead byte and the continuation bytes
// after it, so a message or an underline takes a letter such as 'ę' whole.
std::string_view CharacterAt(std::string_view text, std::size_t at);

// The first character of the name outside ASCII; empty when there is none.
std::string_view ForeignCharacter(std::string_view name);

// For a name with a character outside ASCII, the error that names that character.
std::optional<std::string> ForeignCharacterError(std::string_view name);

// Where the code of a line ends: at the ';' of its comment (a ';' in quotes is text), or at a quote
// left open, or at the line's end.
struct CodeExtent {
  std::size_t End = 0;
  bool OpenQuote = false;  // End is the position of a quote that nothing closes
};
CodeExtent CodeExtentOf(std::string_view line);

struct SourceStatement {
  std::string_view Label;      // before the colon, or the name of "NAME equ/set value"; empty if none
  std::string_view Operation;  // mnemonic or directive as written; empty if none
  std::vector<std::string_view> Operands;  // trimmed, split at the commas outside quotes
  std::optional<std::string> Error;        // a line that cannot be split
  std::string_view ErrorAt;                // the part of the line the Error is about
};

SourceStatement ParseStatement(std::string_view line);

}  // namespace i8085::assembler
