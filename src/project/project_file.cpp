// Reading and writing the project file, and the project list that shows the project.
#include "app/emulator.h"
#include "platform/file_io.h"
#include "text/number_text.h"

namespace i8085 {

// The file is read into a record of its own: a file that cannot be read leaves the open project,
// its name and its unsaved changes exactly as they were.
std::optional<ProjectDescrRecT> Emulator::ReadProjectRecord(const std::string& fileName) {
  const FileReadResult file = ReadWholeFile(fileName);
  if (file.Error != 0) {
    host_.ShowFileMessage(fileName, FileErrorMessage(file.Error));
    return std::nullopt;
  }
  ProjectDescrRecT project;
  ParseProjectText(file.Content, project);
  return project;
}

void Emulator::UseProject(const std::string& fileName, ProjectDescrRecT project) {
  Project = std::move(project);
  ProjectFileName = fileName;
  OwnsProjectFile = true;
  RefreshProjectList();
  SetUiState(UiProjectOpen);
}

void Emulator::ReadProjectFile(const std::string& fileName) {
  if (auto project = ReadProjectRecord(fileName)) UseProject(fileName, std::move(*project));
}

void Emulator::WriteProjectFile() {
  if (WriteFileReplacing(ProjectFileName, FormatProjectText(Project)) != 0) {
    host_.ShowMessage("Jakiś problem z otwarciem pliku: " + ProjectFileName);
    return;
  }
  ProjectChanged = false;
  OwnsProjectFile = true;
}

namespace {

// Captions of the interrupt sources in the project list, in source order.
constexpr std::array<std::string_view, kInterruptSourceCount> kSourceCaptions = {
    "TRAP", "RST 1", "RST 2", "RST 3", "RST 4", "RST 5", "RST 6", "RST 7",
    "RST 5.5", "RST 6.5", "RST 7.5", "RSTV"};

template <typename Ranges, typename NumberText>
void AddRangeLines(std::vector<std::string>& lines, std::string_view heading, std::string_view prefix,
                   const Ranges& ranges, int count, NumberText numberText) {
  if (count > 0 && !heading.empty()) lines.emplace_back(heading);
  for (int i = 0; i < count; ++i) {
    const auto& r = ranges[static_cast<std::size_t>(i)];
    lines.push_back(std::string(prefix) + std::to_string(i + 1) + ": od " + numberText(r.From) + " do " +
                    numberText(r.To));
  }
}

}  // namespace

void Emulator::RefreshProjectList() {
  std::vector<std::string> lines;
  lines.push_back("HEX:" + Project.HexFileName);
  AddRangeLines(lines, "", "ROM.", Project.RomRanges, Project.RomCount, HexWordText);
  AddRangeLines(lines, "", "RAM.", Project.RamRanges, Project.RamCount, HexWordText);
  AddRangeLines(lines, "Porty wejścia:", "INP.", Project.InPorts, Project.InPortCount, HexByteText);
  AddRangeLines(lines, "Porty wyjścia:", "OUT.", Project.OutPorts, Project.OutPortCount, HexByteText);
  AddRangeLines(lines, "Porty wejścia/wyjścia:", "IOP.", Project.IoPorts, Project.IoPortCount, HexByteText);
  for (std::size_t i = 0; i < kSourceCaptions.size(); ++i) {
    if (Project.IntAvailable[i]) lines.push_back(std::string(kSourceCaptions[i]) + " jest dostępne");
  }
  ProjectList = {std::move(lines), -1};
  ListReset(ListId::Project);
}

}  // namespace i8085
