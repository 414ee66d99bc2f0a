#pragma once
// The main window with its secondary forms, shown and active, a scratch folder for the files a test
// opens and saves, and a program assembled from a source and opened as a project of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>
#include <string>

#include "asm/assembler.h"
#include "ui/main_frame.h"

namespace i8085::ui {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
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

  // Assembles the source into p.hex, opens p.MEM (the machine's lines after its HEX: line) and loads it.
  void LoadSource(const std::string& source,
                  const std::string& machine = "ROM:0000:7FFF\r\nRAM:8000:FFFF\r\n") {
    const AssemblyResult program = Assemble(source, "p.asm");
    ASSERT_TRUE(program.Ok());
    const std::string dir = temp.path().toStdString();
    std::ofstream(dir + "/p.hex") << IntelHex(program.Bytes);
    std::ofstream(dir + "/p.MEM") << "HEX:p.hex\r\n" << machine << "END\r\n";
    emu.ApplicationPropertiesDropFiles({dir + "/p.MEM"});
    QTest::keyClick(&frame, Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(emu.UiState, UiStopped);
    QCoreApplication::processEvents();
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
