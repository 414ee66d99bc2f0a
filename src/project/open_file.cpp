// Opening a file from the open dialog or by a drop: a project file, or a program (an assembler
// source or a HEX file) on its own, which gets a project of the default machine.
#include <filesystem>

#include "app/emulator.h"
#include "platform/file_io.h"
#include "project/program_file.h"

namespace i8085 {

namespace {

// Every kind the dialog opens together first, and any file last (a project may be named anyhow).
const std::vector<std::string> kOpenFilters = {"Wszystkie obsługiwane (*.mem *.asm *.a85 *.s *.hex)",
                                               "Projekt (*.mem)", "Źródło (*.asm *.a85 *.s)", "Program (*.hex)",
                                               "Wszystkie pliki (*)"};

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::optional<ProjectDescrRecT> Emulator::ReadProjectOrProgram(std::string& fileName) {
  if (KindOfFile(fileName) == FileKind::Project) return ReadProjectRecord(fileName);
  if (const int error = ReadWholeFile(fileName).Error; error != 0) {
    host_.ShowFileMessage(fileName, FileErrorMessage(error));
    return std::nullopt;
  }
  // The user's own machine for this program may be described beside it: saving the default
  // machine under that name would replace it.
  const std::string projectFile = DefaultProjectFileName(fileName);
  if (FileExists(projectFile) &&
      ConfirmOperation("Obok pliku " + BaseName(fileName) + " jest projekt " + BaseName(projectFile) +
                       ". Otworzyć ten projekt?")) {
    fileName = projectFile;
    return ReadProjectRecord(fileName);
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
  OwnsProjectFile = false;
  ProjectChanged = true;
  OpenHexButtonClick();
}

void Emulator::OpenProjectButtonClick() {
  auto name = host_.AskOpenFileName(kOpenFilters);
  if (!name) return;
  if (auto project = ReadProjectOrProgram(*name)) OpenProjectOrProgram(*name, std::move(*project));
}

}  // namespace i8085
