#pragma once
// The whole window shown offscreen with its secondary forms, and a scratch folder for the files a
// test opens and saves: the fixture of tests that work the window as a user does.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>
#include <string>

#include "ui/main_frame.h"

namespace i8085::ui {

class ShownFrameTest : public ::testing::Test {
 protected:
  ShownFrameTest() {
    frame.SetSecondaryForms(&view, &elementType, &interruptConfig);
    frame.show();
    frame.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
  }

  // Writes the bytes into the scratch folder; its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = temp.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  QTemporaryDir temp;
  UserSettings settings{temp.filePath("settings.ini")};
  MainFrame frame{settings};
  TI8085EmulForm& panel = frame.Panel();
  Emulator& emu = panel.Emu();
  TI8085ViewForm view{&panel};
  TElementTypeSelectForm elementType{&panel};
  TI8085InterruptConfigForm interruptConfig{&panel};
};

}  // namespace i8085::ui
