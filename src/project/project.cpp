#include "project/project.h"

#include <algorithm>

#include "platform/file_io.h"
#include "text/lines.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

constexpr std::array<std::string_view, kInterruptSourceCount> kInterruptKeys = {
    "TRAP:", "RST1:", "RST2:", "RST3:", "RST4:", "RST5:", "RST6:", "RST7:",
    "RST5.5:", "RST6.5:", "RST7.5:", "RSTV:"};

// The two numbers of a range line: up to the next colon, and everything after it. Without that
// colon both are 0.
std::pair<std::uint16_t, std::uint16_t> ReadTwoNumbers(std::string_view rest) {
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) return {0, 0};
  return {HexTextValue(rest.substr(0, colon)), HexTextValue(rest.substr(colon + 1))};
}

std::string_view TrimControlAndBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

template <std::size_t N>
void AppendMemRange(std::array<MemRangeRecT, N>& list, std::uint16_t& count, std::string_view rest) {
  if (count >= N) return;
  const auto [from, to] = ReadTwoNumbers(rest);
  list[count++] = {from, to};
}

void AppendPortRange(std::array<PortRangeRecT, MaxPortRanges>& list, std::uint16_t& count,
                     std::string_view rest) {
  if (count >= MaxPortRanges) return;
  const auto [from, to] = ReadTwoNumbers(rest);
  list[count++] = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)};
}

}  // namespace

std::string_view InterruptKey(InterruptSource source) {
  return kInterruptKeys[static_cast<std::size_t>(source)];
}

void ParseProjectText(std::string_view text, ProjectDescrRecT& project) {
  project.HexFileName.clear();
  project.RomCount = project.RamCount = 0;
  project.InPortCount = project.OutPortCount = project.IoPortCount = 0;
  project.IntAvailable.fill(false);

  for (std::string_view line : SplitLines(WithoutByteOrderMark(text))) {
    const auto colon = line.find(':');
    const std::string_view key = colon == std::string_view::npos ? line : line.substr(0, colon + 1);
    const std::string_view rest = line.substr(key.size());
    if (key == "HEX:") {
      project.HexFileName = std::string(TrimControlAndBlanks(rest));
    } else if (key == "ROM:") {
      AppendMemRange(project.RomRanges, project.RomCount, rest);
    } else if (key == "RAM:") {
      AppendMemRange(project.RamRanges, project.RamCount, rest);
    } else if (key == "IN:") {
      AppendPortRange(project.InPorts, project.InPortCount, rest);
    } else if (key == "OUT:") {
      AppendPortRange(project.OutPorts, project.OutPortCount, rest);
    } else if (key == "IO:") {
      AppendPortRange(project.IoPorts, project.IoPortCount, rest);
    } else {
      for (std::size_t i = 0; i < kInterruptKeys.size(); ++i) {
        if (key == kInterruptKeys[i]) project.IntAvailable[i] = true;
      }
    }
  }
}

std::string ProjectFileProblem(const std::string& path) {
  const FileReadResult file = ReadWholeFile(path);
  if (file.Error != 0) return path + ": " + FileErrorReason(file.Error);
  if (!HasProjectLine(file.Content)) {
    return path + ": to nie jest plik projektu (nie ma w nim żadnego wiersza HEX:, ROM:, RAM:, IN:, OUT:, IO:, "
                  "przerwania ani END)";
  }
  return {};
}

bool HasProjectLine(std::string_view text) {
  constexpr std::string_view kKeys[] = {"HEX:", "ROM:", "RAM:", "IN:", "OUT:", "IO:"};
  for (std::string_view line : SplitLines(WithoutByteOrderMark(text))) {
    if (line == "END") return true;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon + 1);
    if (std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys) ||
        std::find(kInterruptKeys.begin(), kInterruptKeys.end(), key) != kInterruptKeys.end()) {
      return true;
    }
  }
  return false;
}

std::string FormatProjectText(const ProjectDescrRecT& project) {
  std::string text = "HEX:" + project.HexFileName + "\r\n";
  auto rangeLines = [&text](std::string_view key, const auto& list, int count, auto numberText) {
    for (int i = 0; i < count; ++i) {
      text += std::string(key) + numberText(list[i].From) + ":" + numberText(list[i].To) + "\r\n";
    }
  };
  rangeLines("ROM:", project.RomRanges, project.RomCount, HexWordText);
  rangeLines("RAM:", project.RamRanges, project.RamCount, HexWordText);
  rangeLines("IN:", project.InPorts, project.InPortCount, HexByteText);
  rangeLines("OUT:", project.OutPorts, project.OutPortCount, HexByteText);
  rangeLines("IO:", project.IoPorts, project.IoPortCount, HexByteText);
  for (std::size_t i = 0; i < kInterruptKeys.size(); ++i) {
    if (project.IntAvailable[i]) text += std::string(kInterruptKeys[i]) + "\r\n";
  }
  text += "END\r\n";
  return text;
}

}  // namespace i8085
