// GoogleTest with the QApplication every widget needs; the platform is offscreen unless set.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ui/secondary_forms.h"
#include "ui/translation.h"

// Two virtual screens: a 1920 × 1080 projector, on which the window of 100 % fits and one of
// 200 % does not, and a small 1024 × 600 netbook screen beside it, too small even for 100 %.
constexpr const char* kScreens = R"({"windowFrameMargins": true, "screens": [
  {"name": "projector", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96},
  {"name": "netbook", "x": 1920, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96}]})";

int main(int argc, char** argv) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const std::filesystem::path screens =
      std::filesystem::temp_directory_path() / ("i8085-ui-screens-" + std::to_string(::getpid()) + ".json");
  if (platform.isEmpty() || platform == "offscreen") {
    std::ofstream(screens) << kScreens;
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.string().c_str());
  }
  QApplication app(argc, argv);
  // As the program starts: the tests see the dialogs in Polish.
  i8085::ui::InstallQtTranslation();
  i8085::ui::UseLayoutFont();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove(screens);
  return result;
}
