#pragma once
// Operand expressions.
//
// Terms: numbers, a character in quotes, labels, and "$" for the statement's address. A number is
// decimal unless its last letter says otherwise: "h" hex, "b" binary, "q" or "o" octal, "d"
// decimal; hex needs its "h", so "0bh" and "0dh" are hex while "10b" is binary and "10d" decimal,
// and a number begins with a digit ("0FFh", not "FFh", which is a name).
//
// Operators, from the most tightly binding to the least (the same level binds from the left):
//   ( )
//   unary - +, high low (also hi lo: bits 15..8 and 7..0 of a word)
//   * / mod shl shr
//   + -
//   not
//   and
//   or xor
// so "high addr+1" is (high addr)+1 and "not 1 and 0Fh" is (not 1) and 0Fh.
//
// Values are whole numbers in signed 64-bit arithmetic; a number or an intermediate result outside
// that range is an error, never a wrapped value. Only the final value must fit its place (a byte or
// a word). not, high and low take a word (-32768..65535): "not" is its 16-bit complement, so
// "not 1" is FFFEh; "and", "or" and "xor" work on the two's complement; "shr" keeps the sign of a
// negative value.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace i8085::assembler {

// What a label lookup knows: no such label, a label whose value is not known yet, or its value.
// Error, when set, says why the name has no value at this place (a "set" symbol used before its
// first "set"); it is reported as it stands.
struct SymbolLookup {
  bool Defined = false;
  std::optional<std::int64_t> Value;
  std::optional<std::string> Error;
};

struct ExpressionContext {
  std::int64_t Location = 0;  // "$"
  std::function<SymbolLookup(std::string_view)> Lookup;
  // In the first pass a label that is not known yet makes the value unknown; in the second it is
  // an error.
  bool Final = false;
};

struct ExpressionValue {
  std::optional<std::int64_t> Value;  // empty when unknown or in error
  std::optional<std::string> Error;
  std::string Unknown;  // the first label whose value was not known, when Value is empty
  // The piece of the text the Error, or else the Unknown label, is about (a bad number, a name, an
  // unexpected character): a view into the text given to Evaluate, empty when the fault is the
  // whole expression (an overflow, a division by zero).
  std::string_view At;
};

ExpressionValue Evaluate(std::string_view text, const ExpressionContext& context);

// The value of a number token as an expression reads it: "42", "0FFh", "101b", "17q", "17o", "12d"
// in any letter case. Empty when the token is no number (it must begin with a digit) or does not
// fit 64 bits.
std::optional<std::int64_t> NumberTokenValue(std::string_view token);

// The words that are operators in expressions (in any letter case), so no label may take them.
bool IsOperatorName(std::string_view name);

// The text between matching quotes, a doubled quote read as one; empty when the text is not
// exactly one quoted string.
std::optional<std::string> QuotedText(std::string_view text);

}  // namespace i8085::assembler
