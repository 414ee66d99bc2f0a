#include "ui/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace i8085::ui {

bool InstallQtTranslation() {
  // Lives as long as the application: an installed translator must not be destroyed.
  static QTranslator translator;
  if (!translator.load("qtbase_pl", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace i8085::ui
