// Krok wstecz in the window, and the timing dock drawing the machine's own steps.
#include <gtest/gtest.h>

#include <QStatusBar>

#include "ui/timing_diagram.h"
#include "ui/timing_window.h"
#include "window_fixture.h"

namespace i8085::ui {
namespace {

class StepBackWindowTest : public WindowTest {
 protected:
  // mvi a takes two bytes at 0000h, so sta starts at 0002h; its target 8050h lies in the
  // 8000h–FFFFh RAM range.
  StepBackWindowTest() { LoadSource("mvi a,32h\nsta 8050h\nin 10h\nhlt\n", "ROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIN:10:10\r\n"); }
  QString Drawn() { return frame.Timing().Diagram()->Caption(); }
  QString Status() { return frame.statusBar()->currentMessage(); }
};

TEST_F(StepBackWindowTest, ShiftF7UndoesStepsAndTheTimingDockDrawsTheLastOne) {
  QAction* item = frame.Action("StepBackAction");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Krok wstecz");
  // Shown before the first step, since a hidden dock does not draw steps.
  frame.Action("TimingWindowAction")->trigger();
  QTest::keyClick(&frame, Qt::Key_F7);
  QTest::keyClick(&frame, Qt::Key_F7);
  // The caption may change only once events are processed, so the test waits for it instead of
  // reading it straight after the key.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "0002  sta 08050h — 13 taktów"; }));
  EXPECT_TRUE(frame.Timing().Diagram()->Texts().contains("zapis do pamięci"));
  EXPECT_EQ(emu.Memory[0x8050].Value, 0x32);

  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(emu.State.PC, 0x0002);
  EXPECT_NE(emu.Memory[0x8050].Value, 0x32);  // the RAM's byte before the store
  EXPECT_EQ(panel.EditOf(Reg::PC)->text(), "0002");
  // Rows count from 0, so row 1 is sta, the instruction to run again.
  EXPECT_EQ(emu.Listing.Selected, 1);
  // Two steps taken and one undone leave 1.
  EXPECT_TRUE(Status().startsWith("Krok wstecz; w historii: 1"));
  // The picture goes back to mvi, the last step still in effect, not to sta, which PC points at.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "0000  mvi a,032h — 7 taktów"; }));
  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(panel.EditOf(Reg::A)->text(), "00");
  QTest::keyClick(&frame, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(Status(), "Brak wcześniejszych kroków");
  // With the history empty, the mvi picture stays rather than going blank.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "0000  mvi a,032h — 7 taktów"; }));
}

}  // namespace
}  // namespace i8085::ui
