// Krok wstecz in the window, and the timing dock drawing the machine's own steps.
#include <gtest/gtest.h>

#include <QListView>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "asm/assembler.h"
#include "ui/main_frame.h"
#include "ui/timing_diagram.h"
#include "ui/timing_window.h"

namespace i8085::ui {
namespace {

class StepBackWindowTest : public ::testing::Test {
 protected:
  StepBackWindowTest() {
    frame.SetSecondaryForms(&view, &elementType, &interruptConfig);
    frame.show();
    frame.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    const AssemblyResult program = Assemble("mvi a,32h\nsta 8050h\nin 10h\nhlt\n", "p.asm");
    EXPECT_TRUE(program.Ok());
    const std::string dir = temp.path().toStdString();
    std::ofstream(dir + "/p.hex") << IntelHex(program.Bytes);
    std::ofstream(dir + "/p.MEM") << "HEX:p.hex\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIN:10:10\r\nEND\r\n";
    emu.ApplicationPropertiesDropFiles({dir + "/p.MEM"});
    QTest::keyClick(&frame, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(emu.UiState, UiStopped);
    QCoreApplication::processEvents();
  }
  QString Drawn() { return frame.Timing().Diagram()->Caption(); }
  QString Status() { return frame.statusBar()->currentMessage(); }

  QTemporaryDir temp;
  UserSettings settings{temp.filePath("settings.ini")};
  MainFrame frame{settings};
  TI8085EmulForm& panel = frame.Panel();
  Emulator& emu = panel.Emu();
  TI8085ViewForm view{&panel};
  TElementTypeSelectForm elementType{&panel};
  TI8085InterruptConfigForm interruptConfig{&panel};
};

TEST_F(StepBackWindowTest, ShiftF7UndoesStepsAndTheTimingDockDrawsTheLastOne) {
  QAction* item = frame.Action("StepBackAction");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Krok wstecz");
  frame.Action("TimingWindowAction")->trigger();
  QTest::keyClick(&frame, Qt::Key_F7);
  QTest::keyClick(&frame, Qt::Key_F7);
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "0002  sta 08050h — 13 taktów"; }));
  EXPECT_TRUE(frame.Timing().Diagram()->Texts().contains("zapis do pamięci"));
  EXPECT_EQ(emu.Memory[0x8050].Value, 0x32);

  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(emu.State.PC, 0x0002);
  EXPECT_NE(emu.Memory[0x8050].Value, 0x32);  // the RAM's byte before the store
  EXPECT_EQ(panel.EditOf(Reg::PC)->text(), "0002");
  EXPECT_EQ(emu.Listing.Selected, 1);
  EXPECT_TRUE(Status().startsWith("Krok wstecz; w historii: 1"));
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "0000  mvi a,032h — 7 taktów"; }));
  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(panel.EditOf(Reg::A)->text(), "00");
  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(Status(), "Brak wcześniejszych kroków");
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "0000  mvi a,032h — 7 taktów"; }));
}

}  // namespace
}  // namespace i8085::ui
