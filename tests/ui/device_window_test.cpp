// The Urządzenia dock: the project's devices placed from the file beside it, drawn, worked with
// the mouse, and a device on a port the project lacks named and left out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "ui/device_config_dialog.h"
#include "window_fixture.h"

namespace i8085::ui {
namespace {

class DeviceWindowTest : public WindowTest {
 protected:
  DeviceWindowTest() {
    std::ofstream(temp.path().toStdString() + "/p.urz") << "przelaczniki port=30 stan=01\r\n"
                                                           "diody port=31\r\n"
                                                           "wyswietlacz porty=32\r\n"
                                                           "klawiatura port=40\r\n";  // 40h is not in the project
    LoadSource("loop: in 30h\nout 31h\nmvi a,06h\nout 32h\njmp loop\n",
               "ROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIN:30:30\r\nOUT:31:32\r\n");
    frame.Action("DeviceWindowAction")->trigger();
    QCoreApplication::processEvents();
  }
  // Whether the panel shows lit red where the box is.
  bool LitRedIn(const QRect& box) {
    const QImage image = frame.Devices().Panel()->grab().toImage();
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 100) return true;
      }
    }
    return false;
  }
};

TEST_F(DeviceWindowTest, DrawsTheDevicesAndASwitchClickReachesTheProgram) {
  DeviceBoard* board = frame.Devices().Board();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->Devices().size(), 3u);
  EXPECT_TRUE(frame.Devices().Problems()->isVisible());
  EXPECT_TRUE(frame.Devices().Problems()->text().contains("Urządzenie „klawiatura”: port 40h nie jest w projekcie portem wejściowym"));

  DevicePanel* devices = frame.Devices().Panel();
  QTest::mouseClick(devices, Qt::LeftButton, {}, devices->SwitchRect(0, 7).center());
  EXPECT_EQ(board->SwitchPositions(0), 0x81);
  for (int i = 0; i < 4; ++i) QTest::keyClick(&frame, Qt::Key_F7);
  EXPECT_EQ(board->LitLeds(1), 0x81);  // no dialog asked for the IN
  EXPECT_EQ(DeviceBoard::DigitText(board->LitSegments(2, 0)), "1");
  EXPECT_EQ(emu.PortLog.Text(0x30), "I:81 ");
  // The digit's segments b and c are drawn lit.
  QCoreApplication::processEvents();
  const QRect panel = devices->rect();
  EXPECT_TRUE(LitRedIn(QRect(panel.left(), panel.top(), panel.width(), panel.height())));
  // Stepping back undoes what the display and the LEDs were sent.
  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(DeviceBoard::DigitText(board->LitSegments(2, 0)), " ");
  EXPECT_EQ(board->LitLeds(1), 0x00);
}

TEST_F(DeviceWindowTest, AFullSpeedRunReadsTheSwitchesWithoutADialogAndTheWindowFollowsIt) {
  DeviceBoard* board = frame.Devices().Board();
  ASSERT_NE(board, nullptr);
  board->SetSwitch(0, 6, true);
  frame.Action("FullSpeedAction")->trigger();
  // Steps go on, no dialog asks for the IN, and the LEDs follow the switches.
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Controller().Cycles().Instructions() > 100000; }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  board->SetSwitch(0, 0, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return board->LitLeds(1) == 0x40; }));
  panel.ButtonOf(ButtonId::Pause)->click();
  const std::string log = emu.PortLog.Text(0x31);
  EXPECT_TRUE(log.ends_with("O:40[@] ")) << log.substr(log.size() - 20);
}

TEST_F(DeviceWindowTest, TheConfigurationDialogAddsMovesAndRemovesDevicesAndWritesTheFile) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<DeviceConfigDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen = true;
    auto click = [dialog](const char* name) {
      QTest::mouseClick(dialog->findChild<QPushButton*>(name), Qt::LeftButton);
    };
    EXPECT_EQ(dialog->windowTitle(), "Konfiguracja urządzeń");
    EXPECT_EQ(dialog->List()->count(), 4);
    EXPECT_FALSE(dialog->OkButton()->isEnabled());  // the keypad on 40h
    dialog->List()->setCurrentRow(3);
    click("RemoveDeviceButton");
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    // A second display on the first output port no device uses.
    dialog->Kinds()->setCurrentIndex(0);
    click("AddDeviceButton");
    EXPECT_EQ(dialog->List()->item(3)->text(), "wyswietlacz porty=?? segmenty=abcdefgp");
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    dialog->Editor()->clear();
    QTest::keyClicks(dialog->Editor(), "diody port=32");  // on the display's port
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    dialog->List()->setCurrentRow(2);
    click("RemoveDeviceButton");  // the display goes
    dialog->List()->setCurrentRow(2);
    click("DeviceUpButton");
    EXPECT_TRUE(dialog->OkButton()->isEnabled()) << dialog->Problems().join("\n").toStdString();
    dialog->accept();
  });
  frame.Devices().ConfigureButton()->click();
  EXPECT_TRUE(seen);
  std::ifstream file(temp.path().toStdString() + "/p.urz");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "przelaczniki port=30 stan=01\r\ndiody port=32\r\ndiody port=31\r\n");
  ASSERT_NE(frame.Devices().Board(), nullptr);
  EXPECT_EQ(frame.Devices().Board()->Devices().size(), 3u);
  EXPECT_FALSE(frame.Devices().Problems()->isVisible());
}

}  // namespace
}  // namespace i8085::ui
