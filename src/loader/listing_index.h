#pragma once
// The listing line of each address plus one, 0 where it has none. The listing's lines begin with
// their address and are in address order, so this answers exactly what a scan of the lines would.
// Allocated with the first listing; a listing replaced clears only its own addresses.

#include <array>
#include <cstdint>
#include <optional>

#include "core/machine_state.h"
#include "core/zeroed_storage.h"

namespace i8085 {

class ListingIndex {
 public:
  using Table = std::array<std::uint32_t, kMemorySize>;

  // The line plus one, 0 for none.
  std::uint32_t LineOf(std::uint16_t address) const { return lines_ ? (*lines_)[address] : 0; }
  // Null before the first listing.
  const Table* Lines() const { return lines_.get(); }

  void Forget(std::uint16_t address) {
    if (lines_) (*lines_)[address] = 0;
  }
  // New lines whose addresses run from `from` to `to` are about to be added: the table is
  // allocated, and that part of it mapped at once.
  void Prepare(std::optional<std::uint16_t> from, std::optional<std::uint16_t> to);
  // The first line of an address wins, as a scan from the top would find it.
  void Add(std::uint16_t address, std::size_t line) {
    if ((*lines_)[address] == 0) (*lines_)[address] = static_cast<std::uint32_t>(line + 1);
  }

 private:
  ZeroedPtr<Table> lines_;
};

}  // namespace i8085
