#pragma once
// Operand expressions: numbers (decimal, hex with "h", binary with "b"), a character in quotes,
// labels, "$" for the statement's address, + - * / and parentheses.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace i8085::assembler {

// What a label lookup knows: no such label, a label whose value is not known yet, or its value.
struct SymbolLookup {
  bool Defined = false;
  std::optional<std::int64_t> Value;
};

struct ExpressionContext {
  std::uint16_t Location = 0;  // "$"
  std::function<SymbolLookup(std::string_view)> Lookup;
  // In the first pass a label that is not known yet makes the value unknown; in the second it is
  // an error.
  bool Final = false;
};

struct ExpressionValue {
  std::optional<std::int64_t> Value;  // empty when unknown or in error
  std::optional<std::string> Error;
  std::string Unknown;  // the first label whose value was not known, when Value is empty
};

ExpressionValue Evaluate(std::string_view text, const ExpressionContext& context);

// The text between matching quotes, a doubled quote read as one; empty when the text is not
// exactly one quoted string.
std::optional<std::string> QuotedText(std::string_view text);

}  // namespace i8085::assembler
