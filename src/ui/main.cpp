// The desktop application: the main window and the three secondary windows, created once.
#include <QApplication>

#include "ui/main_window.h"
#include "ui/secondary_forms.h"
#include "ui/translation.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  i8085::ui::InstallQtTranslation();
  i8085::ui::UseLayoutFont();

  i8085::ui::TI8085EmulForm mainForm;
  i8085::ui::TI8085ViewForm viewForm(&mainForm);
  i8085::ui::TElementTypeSelectForm elementTypeForm(&mainForm);
  i8085::ui::TI8085InterruptConfigForm interruptConfigForm(&mainForm);
  mainForm.SetSecondaryForms(&viewForm, &elementTypeForm, &interruptConfigForm);
  mainForm.show();
  return QApplication::exec();
}
