// GoogleTest with the QApplication every widget needs; the platform is offscreen unless set.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/secondary_forms.h"
#include "ui/translation.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // As the program starts: the tests see the dialogs in Polish.
  i8085::ui::InstallQtTranslation();
  i8085::ui::UseLayoutFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
