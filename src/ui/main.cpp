// The desktop application: the main window and the three secondary windows, created once.
#include <QApplication>
#include <iostream>
#include <optional>

#include "ui/command_line.h"
#include "ui/main_frame.h"
#include "ui/secondary_forms.h"
#include "ui/translation.h"
#include "ui/user_settings.h"

int main(int argc, char* argv[]) {
  if (const auto status = i8085::ui::AnswerInfoOptions(argc, argv, std::cout)) return *status;
  // Before the window system is touched: a wrong option is told in Polish, with or without a display.
  const auto start = i8085::ui::StartFilesFromArguments(argc, argv);
  if (!start.Error.empty()) {
    std::cerr << "i8085emu: " << start.Error << '\n';
    return 2;
  }
  auto displayGuard = std::make_optional<i8085::ui::DisplayFailureGuard>();
  QApplication app(argc, argv);
  displayGuard.reset();
  i8085::ui::InstallQtTranslation();
  i8085::ui::UseLayoutFont();

  i8085::ui::UserSettings settings(i8085::ui::UserSettings::DefaultFilePath());
  i8085::ui::MainFrame frame(settings);
  i8085::ui::TI8085EmulForm& mainForm = frame.Panel();
  i8085::ui::TI8085ViewForm viewForm(&mainForm);
  i8085::ui::TElementTypeSelectForm elementTypeForm(&mainForm);
  i8085::ui::TI8085InterruptConfigForm interruptConfigForm(&mainForm);
  frame.SetSecondaryForms(&viewForm, &elementTypeForm, &interruptConfigForm);
  frame.show();
  i8085::ui::OpenOnStart(mainForm, start.Files);
  return QApplication::exec();
}
