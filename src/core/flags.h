#pragma once
// The flag rules of the arithmetic and logic instructions. They are exact and deliberately differ
// from the chip in places: the auxiliary carry of a subtraction is computed from the operand itself,
// not from its complement.

#include <bit>
#include <cstdint>

namespace i8085 {

constexpr bool Bit(unsigned value, int n) { return (value >> n) & 1u; }

constexpr bool Sign(std::uint8_t r) { return Bit(r, 7); }
constexpr bool Zero(std::uint8_t r) { return r == 0; }
constexpr bool Parity(std::uint8_t r) { return std::popcount(r) % 2 == 0; }

// Auxiliary carry for every addition, subtraction and comparison: a is the accumulator before the
// operation, x the operand as fetched (never complemented), r the 8-bit result.
constexpr bool carry3(std::uint8_t a, std::uint8_t x, std::uint8_t r) {
  return (Bit(a, 3) && Bit(x, 3)) || (Bit(a, 3) && !Bit(r, 3)) || (Bit(x, 3) && !Bit(r, 3));
}

constexpr bool ovAdd(std::uint8_t a, std::uint8_t x, std::uint8_t r) {
  return (Bit(a, 7) && Bit(x, 7) && !Bit(r, 7)) || (!Bit(a, 7) && !Bit(x, 7) && Bit(r, 7));
}

constexpr bool ovSub(std::uint8_t a, std::uint8_t x, std::uint8_t r) {
  return (Bit(a, 7) && !Bit(x, 7) && !Bit(r, 7)) || (!Bit(a, 7) && Bit(x, 7) && Bit(r, 7));
}

constexpr bool Sign16(std::uint16_t r) { return Bit(r, 15); }
constexpr bool Zero16(std::uint16_t r) { return r == 0; }
constexpr bool Parity16(std::uint16_t r) { return std::popcount(r) % 2 == 0; }

constexpr bool ov16Add(std::uint16_t a, std::uint16_t x, std::uint16_t r) {
  return (Bit(a, 15) && Bit(x, 15) && !Bit(r, 15)) || (!Bit(a, 15) && !Bit(x, 15) && Bit(r, 15));
}

}  // namespace i8085
