#pragma once
// Every number the system shows, writes to a file or reads from the user goes through these
// functions; the listing, the project file and every message depend on their exact output.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace i8085 {

// low 4 bits -> '0'..'9', 'A'..'F'
constexpr char HexDigitChar(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }
std::string HexByteText(std::uint8_t value);    // "0A"
std::string HexWordText(std::uint16_t value);   // "00FF"
std::string DecByteText(std::uint8_t value);    // "007"
std::string DecWordText(std::uint16_t value);   // "00042"
std::string AddressLabel(std::uint16_t value);  // "L0024"
constexpr std::uint16_t MakeWord(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(high * 256 + low);
}

constexpr unsigned HexDigitValue(char c) {  // any non-digit counts as 0
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return 0;
}
bool IsHexDigit(char c);
bool IsHexText(std::string_view text);  // true for the empty text
std::uint16_t HexTextValue(std::string_view text);  // wraps modulo 65536

// Decimal digits, or hexadecimal digits ended by "h"/"H" (spaces may follow the "h").
// Empty when the text is not such a number or its value exceeds FFFFh.
std::optional<std::uint16_t> ParseNumber(std::string_view text);

}  // namespace i8085
