// The application frame: the main window's creation, a dropped project file, closing and exiting
// with the unsaved-changes guard, and the information box.
#include "app/emulator.h"

namespace i8085 {

void Emulator::FormCreate() {
  SetTimerEnabled(false);
  EmptyAllLists();
  ProgramLoaded = false;
  ProjectChanged = false;
  UiState = 0;
  SetUiState(UiNoProject);
}

// A drop replaces the open project, so it asks first about unsaved changes, as closing does; a file
// that cannot be read changes nothing, free running included. Otherwise the open project is closed
// first, so the new one starts from what the open dialog finds after a close: no listing, no
// memory windows, the machine reset. A program dropped on its own opens as the open dialog opens it.
void Emulator::ApplicationPropertiesDropFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  RunTimerHold hold(*this);
  if (ProjectChanged && !ConfirmDiscardChanges()) return;
  std::string fileName = files.front();
  auto project = ReadProjectOrProgram(fileName);
  if (!project) return;
  // Free running ends as Pause ends it, the register edits writable, as closing expects to find it.
  if (Running) PauseButtonClick();
  ProjectChanged = false;  // the changes were given up above
  if (!IsUiState(UiNoProject)) CloseProjectButtonClick();
  OpenProjectOrProgram(fileName, std::move(*project));
}

bool Emulator::FormCloseQuery() {
  if (!ProjectChanged) return true;
  RunTimerHold hold(*this);
  host_.ShowMessage("Zmiany w projekcie nie zostały zapisane.");
  return false;
}

void Emulator::ExitButtonClick() {
  RunTimerHold hold(*this);
  if (ProjectChanged && !ConfirmDiscardChanges()) return;
  host_.Terminate();
}

void Emulator::InfoButtonClick() {
  RunTimerHold hold(*this);
  host_.ShowMessage(
      "Emulator procesora I8085\r\n"
      "Wersja: 1.22\r\n"
      "Autorzy: twórcy emulatora i8085\r\n"
      "Licencja: MIT");
}

}  // namespace i8085
