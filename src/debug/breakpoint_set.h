#pragma once
// The addresses where a run stops before the fetch. The debugger owns them; the memory image and
// the processor know nothing of them.

#include <array>
#include <cstdint>
#include <vector>

namespace i8085 {

class BreakpointSet {
 public:
  // Asked before every step of a run: one byte compared, as cheap as a flag in the memory cell was
  // (a bitset would cost a shift and a bit test more on that path).
  bool Contains(std::uint16_t address) const { return at_[address]; }

  void Set(std::uint16_t address) { at_[address] = true; }
  void Clear(std::uint16_t address) { at_[address] = false; }
  // True when the address has a breakpoint afterwards.
  bool Toggle(std::uint16_t address) { return at_[address] = !at_[address]; }
  void ClearAll() { at_.fill(false); }
  // In increasing order.
  std::vector<std::uint16_t> Addresses() const;

 private:
  std::array<bool, 65536> at_{};
};

}  // namespace i8085
