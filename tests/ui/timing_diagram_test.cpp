// The timing diagram of one step and its dock, "Przebiegi czasowe": what is drawn for STA 2050h
// built by hand (its cycles named, the bytes in the buses' eyes), the levels of the status and
// strobe lines read off the rendered picture T-state by T-state, the PNG and SVG exports, and the
// dock in Widok, following the steps while it is shown.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "asm/assembler.h"
#include "modal_helpers.h"
#include "ui/main_frame.h"
#include "ui/timing_diagram.h"
#include "ui/timing_window.h"
#include "window_fixture.h"

namespace i8085::ui {
namespace {

BusCycle Cycle(BusCycleKind kind, std::uint8_t tStates, std::uint16_t address, std::uint8_t data) {
  return {kind, tStates, address, data, true, true};
}

// STA 2050h at 0003h with A = 3Ah: the opcode, the two bytes of the address, the store.
BusCycles Sta() {
  BusCycles cycles;
  cycles.Add(Cycle(BusCycleKind::OpcodeFetch, 4, 0x0003, 0x32));
  cycles.Add(Cycle(BusCycleKind::MemoryRead, 3, 0x0004, 0x50));
  cycles.Add(Cycle(BusCycleKind::MemoryRead, 3, 0x0005, 0x20));
  cycles.Add(Cycle(BusCycleKind::MemoryWrite, 3, 0x2050, 0x3A));
  return cycles;
}

// An RST 7 requested on INTR: the acknowledge with its opcode on the bus, then the return address
// pushed.
BusCycles IntrRst7() {
  BusCycles cycles;
  cycles.Add(Cycle(BusCycleKind::InterruptAck, 6, 0x0120, 0xFF));
  cycles.Add(Cycle(BusCycleKind::MemoryWrite, 3, 0x8FFF, 0x01));
  cycles.Add(Cycle(BusCycleKind::MemoryWrite, 3, 0x8FFE, 0x20));
  return cycles;
}

QStringList Between(const QStringList& texts, const QString& from, const QString& to) {
  const auto begin = texts.indexOf(from);
  const auto end = texts.indexOf(to);
  if (begin < 0 || end < begin) return {};
  return texts.mid(begin + 1, end - begin - 1);
}

TEST(TimingDiagramTest, StaNamesItsFourCyclesAndWritesTheBytesOnTheBuses) {
  TimingDiagram diagram;
  diagram.SetCycles(Sta(), "0003  STA 2050h");
  const QStringList texts = diagram.Texts();
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.front(), "0003  STA 2050h — 13 taktów");
  // Each cycle's number, its name and where it goes, left to right above the signals.
  EXPECT_EQ(Between(texts, texts.front(), "CLK"),
            (QStringList{"M1", "pobranie kodu rozkazu", "adres 0003h", "M2", "odczyt pamięci", "adres 0004h", "M3",
                         "odczyt pamięci", "adres 0005h", "M4", "zapis do pamięci", "adres 2050h"}));
  EXPECT_EQ(Between(texts, "CLK", "A15–A8"),
            (QStringList{"T1", "T2", "T3", "T4", "T1", "T2", "T3", "T1", "T2", "T3", "T1", "T2", "T3"}));
  // The address's high byte for the whole cycle; the low byte in T1, then the byte read or written.
  EXPECT_EQ(Between(texts, "A15–A8", "AD7–AD0"), (QStringList{"00", "00", "00", "20"}));
  EXPECT_EQ(Between(texts, "AD7–AD0", "ALE"), (QStringList{"03", "32", "04", "50", "05", "20", "50", "3A"}));
  EXPECT_EQ(texts.mid(texts.indexOf("ALE")), (QStringList{"ALE", "IO/M", "S1", "S0", "RD", "WR"}));
  EXPECT_FALSE(texts.contains("INTA"));
  EXPECT_GT(diagram.NaturalSize().width(), diagram.NaturalSize().height());
}

// What a textbook says of each line, read off the picture: the line lies in the upper or the lower
// half of its row in the middle of every T-state.
struct Levels {
  TimingDiagram::Signal Signal;
  const char* Name;
  std::vector<std::vector<int>> PerCycle;  // 1 high, 0 low
};

void ExpectLevels(const BusCycles& cycles, const std::vector<Levels>& table) {
  TimingDiagram diagram;
  diagram.SetCycles(cycles, "test");
  QPalette paper;
  paper.setColor(QPalette::Base, Qt::white);
  paper.setColor(QPalette::Text, Qt::black);
  QImage image(diagram.NaturalSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  diagram.Render(painter, paper);
  painter.end();
  for (const Levels& row : table) {
    const QRectF rect = diagram.RowRect(row.Signal);
    ASSERT_FALSE(rect.isEmpty()) << row.Name;
    for (std::size_t c = 0; c < row.PerCycle.size(); ++c) {
      for (std::size_t t = 0; t < row.PerCycle[c].size(); ++t) {
        SCOPED_TRACE(QString("%1, M%2 T%3").arg(row.Name).arg(c + 1).arg(t + 1).toStdString());
        const int x = static_cast<int>(diagram.TStateMiddle(static_cast<int>(c), static_cast<int>(t)));
        int darkest = -1;
        for (int y = static_cast<int>(rect.top()); y < static_cast<int>(rect.bottom()); ++y) {
          if (qGray(image.pixel(x, y)) < 100) {
            darkest = y;
            break;
          }
        }
        ASSERT_GE(darkest, 0) << "no line drawn";
        EXPECT_EQ(darkest < rect.center().y() ? 1 : 0, row.PerCycle[c][t]);
      }
    }
  }
}

TEST(TimingDiagramTest, StatusAndStrobesOfStaPerTState) {
  using S = TimingDiagram::Signal;
  ExpectLevels(Sta(), {
                          {S::IoM, "IO/M", {{0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
                          {S::S1, "S1", {{1, 1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}}},
                          {S::S0, "S0", {{1, 1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
                          {S::Rd, "RD", {{1, 0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 1, 1}}},
                          {S::Wr, "WR", {{1, 1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0, 0}}},
                      });
}

TEST(TimingDiagramTest, AnInterruptAcknowledgeDrawsInta) {
  TimingDiagram diagram;
  diagram.SetCycles(IntrRst7(), "0120  RST 7");
  const QStringList texts = diagram.Texts();
  EXPECT_TRUE(texts.contains("potwierdzenie przerwania"));
  EXPECT_EQ(texts.back(), "INTA");
  EXPECT_EQ(texts.front(), "0120  RST 7 — 12 taktów");
  using S = TimingDiagram::Signal;
  // INTA, not RD, strobes the opcode in; IO/M, S1 and S0 all high.
  ExpectLevels(IntrRst7(), {
                               {S::Inta, "INTA", {{1, 0, 0, 1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
                               {S::Rd, "RD", {{1, 1, 1, 1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
                               {S::IoM, "IO/M", {{1, 1, 1, 1, 1, 1}, {0, 0, 0}, {0, 0, 0}}},
                               {S::S0, "S0", {{1, 1, 1, 1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
                           });
}

TEST(TimingDiagramTest, CountsTStatesInPolish) {
  const std::pair<unsigned, const char*> cases[] = {{1, "1 takt"},    {2, "2 takty"},   {4, "4 takty"},  {5, "5 taktów"},
                                                     {12, "12 taktów"}, {13, "13 taktów"}, {22, "22 takty"}, {18, "18 taktów"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(TStatesText(count), QString::fromUtf8(text));
}

TEST(TimingDiagramTest, TheDiagramGrowsWithTheFont) {
  TimingDiagram diagram;
  diagram.SetCycles(Sta(), "0003  STA 2050h");
  const QSize small = diagram.NaturalSize();
  QFont large = diagram.font();
  if (large.pixelSize() > 0) {
    large.setPixelSize(large.pixelSize() * 2);
  } else {
    large.setPointSizeF(large.pointSizeF() * 2);
  }
  diagram.setFont(large);
  EXPECT_GT(diagram.NaturalSize().width(), small.width() * 3 / 2);
  EXPECT_GT(diagram.NaturalSize().height(), small.height() * 3 / 2);
  EXPECT_EQ(diagram.size(), diagram.NaturalSize());  // the scroll area shows all of it
}

// Answers the next save dialog with the path.
void SaveAs(const QString& path) {
  OnNextModal([path](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
}

TEST(TimingWindowTest, ExportsThePictureAsPngAndSvg) {
  QTemporaryDir temp;
  TimingWindow dock(nullptr);
  dock.show();
  EXPECT_EQ(dock.windowTitle(), "Przebiegi czasowe");
  EXPECT_FALSE(dock.PngButton()->isEnabled());  // nothing to export yet
  dock.Show(Sta(), "0003  STA 2050h");
  ASSERT_TRUE(dock.PngButton()->isEnabled());
  EXPECT_EQ(dock.PngButton()->text(), "Eksportuj PNG…");
  EXPECT_EQ(dock.SvgButton()->text(), "Eksportuj SVG…");

  // Without a suffix the file gets its format's.
  SaveAs(temp.filePath("sta"));
  dock.PngButton()->click();
  QImage png(temp.filePath("sta.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), dock.Diagram()->NaturalSize());
  EXPECT_EQ(png.pixelColor(2, 2), QColor(Qt::white));

  SaveAs(temp.filePath("sta.svg"));
  dock.SvgButton()->click();
  QFile svg(temp.filePath("sta.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray content = svg.readAll();
  EXPECT_TRUE(content.contains("<svg"));
  EXPECT_TRUE(content.contains("2050"));
  EXPECT_TRUE(content.contains(QString("zapis do pamięci").toUtf8()));
}

TEST(TimingWindowTest, AFileThatCannotBeWrittenIsShown) {
  QTemporaryDir temp;
  TimingWindow dock(nullptr);
  dock.Show(Sta(), "0003  STA 2050h");
  QString message;
  CloseNextMessage(&message);
  EXPECT_FALSE(dock.Export(temp.filePath("brak/sta.png"), TimingWindow::Format::Png));
  EXPECT_EQ(message, "Nie zapisano pliku sta.png: nie ma takiego katalogu (ENOENT).");
  EXPECT_FALSE(QFile::exists(temp.filePath("brak/sta.png")));
}

class TimingDockTest : public WindowTest {
 protected:
  TimingDockTest() {
    frame.Cycles().LastStep = [this]() -> std::optional<StepCycles> {
      ++lastStepAsked;
      return StepCycles{Sta(), QString("krok %1").arg(emu.State.PC, 4, 16, QChar('0'))};
    };
    frame.Cycles().ListingLine = [](int line) -> std::optional<StepCycles> {
      return StepCycles{Sta(), QString("wiersz %1").arg(line)};
    };
  }
  // A program of three NOPs on its own project, loaded.
  void Load() { LoadSource("nop\nnop\nnop\nhlt\n"); }
  QString Drawn() { return frame.Timing().Diagram()->Caption(); }

  int lastStepAsked = 0;
};

TEST_F(TimingDockTest, WidokShowsTheDockWhichFollowsEachStepWhileShown) {
  QAction* item = frame.Action("TimingWindowAction");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "Przebiegi czasowe");
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(frame.findChild<QMenu*>("ViewMenu")->actions().contains(item));
  EXPECT_FALSE(frame.Timing().isVisible());

  Load();
  QTest::keyClick(&frame, Qt::Key_F7);
  QCoreApplication::processEvents();
  EXPECT_EQ(lastStepAsked, 0);  // hidden: not drawn

  item->trigger();
  EXPECT_TRUE(frame.Timing().isVisible());
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "krok 0001 — 13 taktów"; }));
  QTest::keyClick(&frame, Qt::Key_F7);
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "krok 0002 — 13 taktów"; }));

  // A listing line the user clicks: its instruction.
  QListView* listing = panel.List(ListId::Listing);
  QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, listing->visualRect(listing->model()->index(0, 0)).center());
  EXPECT_TRUE(QTest::qWaitFor([this] { return Drawn() == "wiersz 0 — 13 taktów"; }));

  // Nothing to draw: the reason, and nothing to export.
  frame.Cycles().LastStep = [] { return std::optional<StepCycles>(); };
  QTest::keyClick(&frame, Qt::Key_F7);
  EXPECT_TRUE(QTest::qWaitFor([this] { return frame.Timing().Diagram()->Texts() == QStringList{"Brak wykonanego rozkazu"}; }));
  EXPECT_FALSE(frame.Timing().PngButton()->isEnabled());

  item->trigger();
  EXPECT_FALSE(frame.Timing().isVisible());
}

TEST_F(TimingDockTest, AFullSpeedRunDrawsOncePerRefreshNotPerStep) {
  LoadSource("petla: jmp petla\n");
  frame.Action("TimingWindowAction")->trigger();
  QCoreApplication::processEvents();
  lastStepAsked = 0;
  QTest::keyClick(&frame, Qt::Key_F9, Qt::ShiftModifier);
  QTest::qWait(300);
  QTest::keyClick(&frame, Qt::Key_Pause);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !panel.Driver().Driving(); }, 5000));
  QCoreApplication::processEvents();
  // About 8 refreshes in 300 ms, of hundreds of thousands of steps.
  EXPECT_GE(lastStepAsked, 2);
  EXPECT_LE(lastStepAsked, 40);
  EXPECT_GT(panel.Controller().Cycles().Instructions(), 1000u);
}

TEST_F(TimingDockTest, TheDiagramGrowsWithTheWindowsZoom) {
  frame.Timing().Show(Sta(), "0003  STA 2050h");
  const QSize at100 = frame.Timing().Diagram()->NaturalSize();
  frame.SetZoom(150);
  const QSize at150 = frame.Timing().Diagram()->NaturalSize();
  frame.SetZoom(100);
  EXPECT_GT(at150.width(), at100.width() * 13 / 10);
  EXPECT_GT(at150.height(), at100.height() * 13 / 10);
  EXPECT_EQ(frame.Timing().Diagram()->NaturalSize(), at100);
}

TEST_F(TimingDockTest, WhetherTheDockIsShownIsRemembered) {
  frame.Action("TimingWindowAction")->trigger();
  ASSERT_TRUE(frame.Timing().isVisible());
  ASSERT_TRUE(frame.close());
  MainFrame again(settings);
  again.show();
  EXPECT_TRUE(again.Timing().isVisible());
  again.Action("TimingWindowAction")->trigger();
  ASSERT_TRUE(again.close());
  MainFrame third(settings);
  third.show();
  EXPECT_FALSE(third.Timing().isVisible());
}

}  // namespace
}  // namespace i8085::ui
