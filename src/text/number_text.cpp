#include "text/number_text.h"

namespace i8085 {

std::string HexByteText(std::uint8_t value) {
  return {HexDigitChar(value >> 4), HexDigitChar(value)};
}

std::string HexWordText(std::uint16_t value) {
  return {HexDigitChar(value >> 12), HexDigitChar(value >> 8), HexDigitChar(value >> 4),
          HexDigitChar(value)};
}

namespace {
std::string DecimalText(unsigned value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return text;
}
}  // namespace

std::string DecByteText(std::uint8_t value) { return DecimalText(value, 3); }
std::string DecWordText(std::uint16_t value) { return DecimalText(value, 5); }
std::string AddressLabel(std::uint16_t value) { return "L" + HexWordText(value); }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsHexText(std::string_view text) {
  for (char c : text) {
    if (!IsHexDigit(c)) return false;
  }
  return true;
}

std::uint16_t HexTextValue(std::string_view text) {
  std::uint16_t value = 0;
  for (char c : text) value = static_cast<std::uint16_t>(value * 16 + HexDigitValue(c));
  return value;
}

std::optional<std::uint16_t> ParseNumber(std::string_view text) {
  // Digits accumulate without a width limit; once past FFFFh the value only has to stay "too big",
  // so it is held saturated instead of overflowing.
  constexpr std::uint32_t kTooBig = 0x10000;
  auto accumulate = [](std::uint32_t value, unsigned base, unsigned digit) {
    const std::uint32_t next = value * base + digit;
    return next > kTooBig ? kTooBig : next;
  };

  const auto last = text.find_last_not_of(' ');
  const bool hex = last != std::string_view::npos && (text[last] == 'h' || text[last] == 'H');
  std::uint32_t value = 0;
  if (hex) {
    for (char c : text) {
      if (c == 'h' || c == 'H') break;
      if (!IsHexDigit(c)) return std::nullopt;
      value = accumulate(value, 16, HexDigitValue(c));
    }
  } else {
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = accumulate(value, 10, static_cast<unsigned>(c - '0'));
    }
  }
  if (value >= kTooBig) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace i8085
