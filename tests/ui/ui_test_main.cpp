// GoogleTest with the QApplication every widget needs; the platform is offscreen unless set.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/secondary_forms.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  i8085::ui::UseLayoutFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
