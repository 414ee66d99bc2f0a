/*
 * Turns a project's address and port ranges into a memory kind on each cell and into yes-or-no
 * answers about ports. Both port questions search their own list first, then the shared in/out
 * list, so a port declared there counts in either direction.
 */
#include "devices/address_map.h"

#include <algorithm>

namespace i8085 {

void BuildAddressMap(const ProjectDescrRecT& project, MemoryImage& memory) {
  auto mark = [&memory](const auto& ranges, int count, MemoryKind kind) {
    for (int i = 0; i < count; ++i) {
      ForEachAddress(ranges[static_cast<std::size_t>(i)],
                     [&memory, kind](std::uint16_t a) { memory[a].MemKind = kind; });
    }
  };
  mark(project.RamRanges, project.RamCount, MemRam);
  mark(project.RomRanges, project.RomCount, MemRom);
}

bool PortInList(std::uint8_t port, std::uint16_t count, const std::array<PortRangeRecT, MaxPortRanges>& list) {
  // A count above MaxPortRanges is cut to the array's size, so the search stays inside the list.
  return InRanges(port, list, std::min<int>(count, MaxPortRanges));
}

bool IsInputPort(const ProjectDescrRecT& project, std::uint8_t port) {
  return PortInList(port, project.InPortCount, project.InPorts) ||
         PortInList(port, project.IoPortCount, project.IoPorts);
}

bool IsOutputPort(const ProjectDescrRecT& project, std::uint8_t port) {
  return PortInList(port, project.OutPortCount, project.OutPorts) ||
         PortInList(port, project.IoPortCount, project.IoPorts);
}

}  // namespace i8085
