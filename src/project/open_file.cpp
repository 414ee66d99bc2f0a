// Opening a file from the open dialog or by a drop: a project file, or a program (an assembler
// source or a HEX file) on its own, which gets a project of the default machine.
#include "app/emulator.h"
#include "platform/file_io.h"
#include "project/program_file.h"

namespace i8085 {

namespace {

const std::vector<std::string> kOpenFilters = {"Projekt (*.mem)", "Źródło (*.asm *.a85 *.s)", "Program (*.hex)"};

}  // namespace

std::optional<ProjectDescrRecT> Emulator::ReadProjectOrProgram(const std::string& fileName) {
  if (KindOfFile(fileName) == FileKind::Project) return ReadProjectRecord(fileName);
  if (const int error = ReadWholeFile(fileName).Error; error != 0) {
    host_.ShowMessage(FileErrorMessage(error));
    return std::nullopt;
  }
  return DefaultMachineProject(fileName);
}

void Emulator::OpenProjectOrProgram(const std::string& fileName, ProjectDescrRecT project) {
  if (KindOfFile(fileName) == FileKind::Project) {
    UseProject(fileName, std::move(project));
    return;
  }
  // Made here, not read: saving it writes the project file beside the program.
  UseProject(DefaultProjectFileName(fileName), std::move(project));
  ProjectChanged = true;
  OpenHexButtonClick();
}

void Emulator::OpenProjectButtonClick() {
  const auto name = host_.AskOpenFileName(kOpenFilters);
  if (!name) return;
  if (auto project = ReadProjectOrProgram(*name)) OpenProjectOrProgram(*name, std::move(*project));
}

}  // namespace i8085
