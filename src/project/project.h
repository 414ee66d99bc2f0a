#pragma once
// The project description: which program to load, where ROM and RAM lie, which ports exist and which
// interrupt sources the machine wires up; and its line-oriented text file (extension .MEM).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/machine_state.h"

namespace i8085 {

inline constexpr int MaxRomRanges = 4;
inline constexpr int MaxRamRanges = 8;
inline constexpr int MaxPortRanges = 16;

// Both bounds belong to a range; a range whose To is below its From covers nothing.
struct MemRangeRecT {
  std::uint16_t From = 0;
  std::uint16_t To = 0;
  friend bool operator==(const MemRangeRecT&, const MemRangeRecT&) = default;
};

struct PortRangeRecT {
  std::uint8_t From = 0;
  std::uint8_t To = 0;
  friend bool operator==(const PortRangeRecT&, const PortRangeRecT&) = default;
};

struct ProjectDescrRecT {
  std::string HexFileName;
  std::uint16_t RomCount = 0;
  std::uint16_t RamCount = 0;
  std::uint16_t InPortCount = 0;
  std::uint16_t OutPortCount = 0;
  std::uint16_t IoPortCount = 0;
  // Entries behind a count are stale and never read.
  std::array<MemRangeRecT, MaxRomRanges> RomRanges{};
  std::array<MemRangeRecT, MaxRamRanges> RamRanges{};
  std::array<PortRangeRecT, MaxPortRanges> InPorts{};
  std::array<PortRangeRecT, MaxPortRanges> OutPorts{};
  std::array<PortRangeRecT, MaxPortRanges> IoPorts{};
  std::array<bool, kInterruptSourceCount> IntAvailable{};

  bool Available(InterruptSource s) const { return IntAvailable[static_cast<std::size_t>(s)]; }
};

// Key of each interrupt source in the project file, in source order ("TRAP:", "RST1:", …, "RSTV:").
std::string_view InterruptKey(InterruptSource source);

// Replaces the record by the content of a project file's text. Malformed lines are never reported:
// unknown keys are skipped, non-hex characters count as 0, lines beyond a list's capacity are dropped.
void ParseProjectText(std::string_view text, ProjectDescrRecT& project);

// True when at least one line of the text is a project line ("HEX:", a range, an interrupt key or
// "END"): the reader accepts any file, and this tells a project from some other file.
bool HasProjectLine(std::string_view text);

// Why the file cannot be taken for a project, in one line naming it ("x.MEM: nie ma takiego pliku
// (ENOENT)"); empty when it can be read and holds a project line.
std::string ProjectFileProblem(const std::string& path);

// The part of a name before its first full stop; "!word" when that part is empty.
std::string ProjectBaseName(const std::string& name);
// The element number a project list line carries in its fifth (and sixth) character.
int ElementNumber(const std::string& line);

// The project file's text, each line ended by CR LF.
std::string FormatProjectText(const ProjectDescrRecT& project);

}  // namespace i8085
