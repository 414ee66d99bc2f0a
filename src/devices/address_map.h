#pragma once
// Which addresses hold memory and which ports exist, from the project's ranges.

#include <cstdint>

#include "core/machine_state.h"
#include "project/project.h"

namespace i8085 {

// Calls f for every address of the range, both bounds included; a range ending at FFFFh ends there
// (no wrap to 0000h), and one whose To is below its From covers nothing.
template <typename F>
void ForEachAddress(MemRangeRecT range, F&& f) {
  if (range.To < range.From) return;
  for (std::uint32_t a = range.From; a <= range.To; ++a) f(static_cast<std::uint16_t>(a));
}

template <typename Ranges>
bool InRanges(unsigned value, const Ranges& ranges, int count) {
  for (int i = 0; i < count; ++i) {
    const auto& r = ranges[static_cast<std::size_t>(i)];
    if (r.From <= value && value <= r.To) return true;
  }
  return false;
}

// Marks MemKind of every cell: MemRam for the RAM ranges, then MemRom for the ROM ranges, so an
// address in both is ROM. Cells outside every range keep their MemKind.
void BuildAddressMap(const ProjectDescrRecT& project, MemoryImage& memory);

bool PortInList(std::uint8_t port, std::uint16_t count, const std::array<PortRangeRecT, MaxPortRanges>& list);
bool IsInputPort(const ProjectDescrRecT& project, std::uint8_t port);
bool IsOutputPort(const ProjectDescrRecT& project, std::uint8_t port);

}  // namespace i8085
