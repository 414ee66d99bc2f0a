#include "project/program_file.h"

#include <algorithm>
#include <filesystem>

namespace i8085 {

FileKind KindOfFile(std::string_view fileName) {
  std::string extension = std::filesystem::path(fileName).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  if (extension == ".asm" || extension == ".a85" || extension == ".s") return FileKind::Source;
  if (extension == ".hex") return FileKind::Hex;
  return FileKind::Project;
}

ProjectDescrRecT DefaultMachineProject(const std::string& programPath) {
  ProjectDescrRecT project;
  project.HexFileName = std::filesystem::path(programPath).filename().string();
  project.RomCount = 1;
  project.RomRanges[0] = {0x0000, 0x7FFF};
  project.RamCount = 1;
  project.RamRanges[0] = {0x8000, 0xFFFF};
  project.IoPortCount = 1;
  project.IoPorts[0] = {0x00, 0xFF};
  for (InterruptSource source :
       {InterruptSource::TRAP, InterruptSource::RST5_5, InterruptSource::RST6_5, InterruptSource::RST7_5}) {
    project.IntAvailable[static_cast<std::size_t>(source)] = true;
  }
  return project;
}

std::string DefaultProjectFileName(const std::string& programPath) {
  return std::filesystem::path(programPath).replace_extension(".MEM").string();
}

}  // namespace i8085
