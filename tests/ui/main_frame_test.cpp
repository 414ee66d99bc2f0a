// The main window around the panel: menus and keys, full speed driven from the event loop, step
// over and out, run to cursor, the status bar, memory editing, zoom and the recent projects. The
// keys are pressed as a user presses them; settings go to a temporary file.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "asm/assembler.h"
#include "debug/cycle_counter.h"
#include "modal_helpers.h"
#include "text/number_text.h"
#include "ui/main_frame.h"
#include "window_fixture.h"

namespace i8085::ui {
namespace {

class MainFrameTest : public WindowTest {
 protected:
  MainFrameTest() { emu.SetRandomSeed(1); }
  // The application's font and style are shared with every later test.
  ~MainFrameTest() override {
    if (frame.Zoom() != 100) frame.SetZoom(100);
  }

  // Assembles the source into a HEX file and writes a project of the usual machine for it: ROM
  // 0000h..7FFFh, RAM 8000h..FFFFh, input ports 00h..0Fh, output ports 10h..1Fh. Returns the
  // project's path.
  std::string WriteProject(const std::string& name, const std::string& source) {
    const AssemblyResult program = Assemble(source, name + ".asm");
    EXPECT_TRUE(program.Ok()) << (program.Ok() ? "" : program.Errors.front().Message());
    const std::string dir = temp.path().toStdString();
    std::ofstream(dir + "/" + name + ".hex") << IntelHex(program.Bytes);
    const std::string project = dir + "/" + name + ".MEM";
    std::ofstream(project) << "HEX:" << name << ".hex\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIN:00:0F\r\nOUT:10:1F\r\n"
                        << "END\r\n";
    return project;
  }
  // Opens the project as a drop does and loads its program with Ctrl+L.
  void Load(const std::string& source) {
    emu.ApplicationPropertiesDropFiles({WriteProject("p", source)});
    ASSERT_EQ(emu.UiState, UiProjectOpen);
    Key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(emu.UiState, UiStopped);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The offscreen platform gives the window back its activation later than a desktop does, once
    // a dialog has closed; the keys belong to the active window.
    if (!frame.isActiveWindow()) {
      frame.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    QTest::keyClick(&frame, static_cast<Qt::Key>(key), modifiers);
  }
  bool Driving() { return frame.Panel().Driver().Driving(); }
  // Waits for a full-speed run to end, and for the frame to show it.
  void WaitUntilStopped() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Driving(); }, 10000));
    QCoreApplication::processEvents();
  }
  // Shift+F9, for a run that ends in a message (HLT, say), which is closed and returned.
  QString RunAtFullSpeed() {
    QString message;
    CloseNextMessage(&message);
    Key(Qt::Key_F9, Qt::ShiftModifier);
    WaitUntilStopped();
    return message;
  }
  // The listing line that starts with the address, -1 for none.
  int ListingLine(std::uint16_t address) {
    for (std::size_t i = 0; i < emu.Listing.Lines.size(); ++i) {
      if (emu.Listing.Lines[i].compare(0, 4, HexWordText(address)) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  std::uint16_t Address(const AssemblyResult& program, const std::string& label) {
    for (const AssemblySymbol& symbol : program.Symbols) {
      if (symbol.Name == label) return static_cast<std::uint16_t>(symbol.Value);
    }
    ADD_FAILURE() << label;
    return 0;
  }

};

TEST_F(MainFrameTest, TheMenusHoldTheirItemsWithTheirKeys) {
  EXPECT_EQ(frame.windowTitle(), "Emulator procesora i8085");
  EXPECT_EQ(frame.centralWidget(), &panel);
  EXPECT_EQ(panel.size(), QSize(1040, 450));
  QStringList menus;
  for (QAction* menu : frame.menuBar()->actions()) menus << menu->text().remove('&');
  EXPECT_EQ(menus, (QStringList{"Plik", "Program", "Edycja", "Widok", "Pomoc"}));

  struct Item {
    const char* name;
    const char* caption;
    QList<QKeySequence> keys;
    const char* button;   // whose tool tip shows the keys
    const char* toolTip;
  };
  const Item items[] = {
      {"NewProgramAction", "Nowy program", {QKeySequence("Ctrl+N")}, nullptr, nullptr},
      {"SaveSourceAction", "Zapisz źródło", {QKeySequence("Ctrl+S")}, nullptr, nullptr},
      {"SaveSourceAsAction", "Zapisz źródło jako…", {}, nullptr, nullptr},
      {"CreateProjectAction", "Nowy projekt…", {QKeySequence("Ctrl+Shift+N")}, "CreateProjectButton",
       "Nowy projekt (Ctrl+Shift+N)"},
      {"OpenProjectAction", "Otwórz projekt…", {QKeySequence("Ctrl+O")}, "OpenProjectButton", "Otwórz projekt (Ctrl+O)"},
      {"SaveProjectAction", "Zapisz projekt", {QKeySequence("Ctrl+Shift+S")}, "SaveProjectButton",
       "Zapisz projekt (Ctrl+Shift+S)"},
      {"OpenHexAction", "Ładuj", {QKeySequence("Ctrl+L")}, "OpenHexButton", "Ładuj (Ctrl+L)"},
      {"ResetAction", "Reset", {QKeySequence("Ctrl+F2")}, "ResetButton", "Reset (Ctrl+F2)"},
      {"StepAction", "Krok", {QKeySequence("F7")}, "StepButton", "Krok (F7)"},
      {"StepOverAction", "Krok ponad", {QKeySequence("F8")}, nullptr, nullptr},
      {"StepOutAction", "Wyjdź z podprogramu", {QKeySequence("Shift+F8")}, nullptr, nullptr},
      {"RunToCursorAction", "Uruchom do kursora", {QKeySequence("F4")}, nullptr, nullptr},
      {"RunAction", "Uruchom", {QKeySequence("F9")}, "RunButton", "Uruchom (F9)"},
      {"FullSpeedAction", "Uruchom pełną szybkością", {QKeySequence("Shift+F9")}, nullptr, nullptr},
      {"PauseAction", "Zatrzymaj\tPauza, Ctrl+.", {QKeySequence(Qt::Key_Pause), QKeySequence("Ctrl+.")},
       "PauseButton", "Zatrzymaj (Pauza, Ctrl+.)"},
      {"ZeroCyclesAction", "Zeruj licznik taktów", {}, nullptr, nullptr},
      {"ShowMemoryAction", "Wyświetl pamięć od adresu", {}, nullptr, nullptr},
      {"InfoAction", "Info", {}, nullptr, nullptr},
      {"ExitAction", "Zakończ", {}, nullptr, nullptr},
      {"SourceEditorAction", "Edytor źródła", {}, nullptr, nullptr},
      {"UndoAction", "Cofnij", {QKeySequence("Ctrl+Z")}, nullptr, nullptr},
      {"FindAction", "Znajdź…", {QKeySequence("Ctrl+F")}, nullptr, nullptr},
      {"ReplaceAction", "Zamień…", {QKeySequence("Ctrl+H")}, nullptr, nullptr},
      {"GoToLineAction", "Przejdź do wiersza…", {QKeySequence("Ctrl+G")}, nullptr, nullptr},
      {"CommentAction", "Zakomentuj / odkomentuj", {QKeySequence("Ctrl+/")}, nullptr, nullptr},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    QAction* action = frame.Action(item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
    EXPECT_EQ(action->shortcuts(), item.keys);
    if (item.button) {
      EXPECT_EQ(panel.findChild<QPushButton*>(item.button)->toolTip(), QString::fromUtf8(item.toolTip));
    }
  }
  QStringList zooms;
  for (QAction* zoom : frame.findChild<QMenu*>("ZoomMenu")->actions()) zooms << zoom->text();
  EXPECT_EQ(zooms, (QStringList{"Dopasuj do ekranu", "100 %", "125 %", "150 %", "200 %"}));
}

// Each item is enabled exactly where its button, or the handler behind it, acts.
TEST_F(MainFrameTest, ItemsAreEnabledWhereTheirCommandsAct) {
  Load("nop\nnop\nhlt\n");
  ASSERT_GE(emu.Listing.Selected, 0);
  const char* names[] = {"CreateProjectAction", "OpenHexAction",    "ResetAction",      "StepAction",
                         "StepOverAction",      "RunToCursorAction", "FullSpeedAction", "PauseAction",
                         "ShowMemoryAction",    "ViewCallStackAction", "InfoAction"};
  struct Row {
    int state;
    std::array<bool, 11> enabled;
  };
  const Row rows[] = {
      {UiNoProject, {true, false, false, false, false, false, false, false, false, false, true}},
      {UiProjectOpen, {false, true, false, false, false, false, false, false, false, false, true}},
      {UiStopped, {false, true, true, true, true, true, true, true, true, true, true}},
      {UiStepping, {false, false, true, true, true, true, true, true, true, true, true}},
      {UiRunning, {false, false, false, true, true, true, true, true, false, false, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    emu.SetUiState(row.state);
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < row.enabled.size(); ++i) EXPECT_EQ(frame.Action(names[i])->isEnabled(), row.enabled[i]) << names[i];
  }
  // Run to cursor needs a selected line.
  emu.SetUiState(UiStopped);
  panel.List(ListId::Listing)->selectionModel()->clear();
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame.Action("RunToCursorAction")->isEnabled());
  EXPECT_TRUE(frame.Action("StepOverAction")->isEnabled());
}

TEST_F(MainFrameTest, F7StepsAndTheStatusBarCountsTStates) {
  EXPECT_EQ(frame.StateStatus()->text(), "Brak projektu");
  Load("mvi a,5\n"     // 7 T-states
       "inr a\n"       // 4
       "hlt\n");
  EXPECT_EQ(frame.ProjectStatus()->text(), "p.MEM");
  EXPECT_EQ(frame.StateStatus()->text(), "Zatrzymany");
  Key(Qt::Key_F7);
  Key(Qt::Key_F7);
  EXPECT_EQ(emu.State.A, 6);
  EXPECT_EQ(panel.EditOf(Reg::A)->text(), "06");
  EXPECT_EQ(frame.StateStatus()->text(), "Praca krokowa");
  EXPECT_EQ(frame.CyclesStatus()->text(), "Takty: 11  Instrukcje: 2  Czas: 3,6 µs");
  frame.Action("ZeroCyclesAction")->trigger();
  EXPECT_EQ(frame.CyclesStatus()->text(), "Takty: 0  Instrukcje: 0  Czas: 0,0 µs");
  // The run timer's steps are counted too.
  Key(Qt::Key_F2, Qt::ControlModifier);
  Key(Qt::Key_F9);
  EXPECT_EQ(frame.StateStatus()->text(), "Praca ciągła");
  QString message;
  CloseNextMessage(&message);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !emu.Running; }, 5000));
  EXPECT_EQ(message, "Wykonanie instrukcji HLT");
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.CyclesStatus()->text(), "Takty: 16  Instrukcje: 3  Czas: 5,2 µs");
}

// Eight hundred thousand steps through flags, conditional jumps, calls, the stack and memory: the
// window at full speed ends exactly as a machine stepped one step at a time, and shows that end.
TEST_F(MainFrameTest, ShiftF9RunsToHltAndEndsAsSteppingWould) {
  Load("        lxi sp,0\n"
       "        mvi a,200\n"
       "        sta 8200h\n"
       "outer:  lxi h,8000h\n"
       "        mvi c,0\n"
       "loop:   mov a,m\n"
       "        adi 7\n"
       "        mov m,a\n"
       "        call mix\n"
       "        inx h\n"
       "        dcr c\n"
       "        jnz loop\n"
       "        lda 8200h\n"
       "        dcr a\n"
       "        sta 8200h\n"
       "        jnz outer\n"
       "        hlt\n"
       "mix:    xra c\n"
       "        rlc\n"
       "        jnc skip\n"  // the carry the rlc has just made decides
       "        cma\n"
       "skip:   sta 8100h\n"
       "        push psw\n"
       "        pop d\n"
       "        ret\n");

  QuietHost referenceHost;
  Emulator reference(referenceHost);
  reference.SetRandomSeed(1);
  reference.ApplicationPropertiesDropFiles({emu.ProjectFileName});
  reference.OpenHexButtonClick();
  RunController stepper(reference);
  do {
    stepper.Step();
  } while (reference.IsUiState(UiStepping));
  ASSERT_GT(stepper.Cycles().Instructions(), 10000u);

  QString message;
  CloseNextMessage(&message);
  Key(Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_TRUE(Driving());
  EXPECT_EQ(frame.StateStatus()->text(), "Pełna szybkość");
  WaitUntilStopped();
  EXPECT_EQ(message, "Wykonanie instrukcji HLT");

  const ProcessorStateRecT& a = emu.State;
  const ProcessorStateRecT& b = reference.State;
  EXPECT_EQ(std::tie(a.PC, a.SP, a.A, a.B, a.C, a.D, a.E, a.H, a.L, a.F),
            std::tie(b.PC, b.SP, b.A, b.B, b.C, b.D, b.E, b.H, b.L, b.F));
  for (std::uint32_t address = 0; address < kMemorySize; ++address) {
    ASSERT_EQ(emu.Memory[address].Value, reference.Memory[address].Value) << address;
  }
  EXPECT_EQ(emu.CallQueueCount, reference.CallQueueCount);
  EXPECT_EQ(panel.Controller().Cycles().TStates(), stepper.Cycles().TStates());
  EXPECT_EQ(emu.UiState, UiStopped);
  // What the window shows is the end, not some moment of the run.
  EXPECT_EQ(panel.EditOf(Reg::PC)->text().toStdString(), HexWordText(a.PC));
  EXPECT_EQ(panel.EditOf(Reg::A)->text().toStdString(), HexByteText(a.A));
  EXPECT_EQ(panel.CarryFlagCheckBox->isChecked(), a.CarryFlag);
  EXPECT_EQ(panel.ZeroFlagCheckBox->isChecked(), a.ZeroFlag);
  EXPECT_EQ(panel.List(ListId::Listing)->currentIndex().row(), emu.Listing.Selected);
  EXPECT_EQ(panel.List(ListId::DataView)->model()->index(emu.DataView.Selected, 0).data().toString().toStdString(),
            HexWordText(emu.DataViewAddress) + "  " + HexByteText(emu.Memory[emu.DataViewAddress].Value));
  EXPECT_EQ(frame.StateStatus()->text(), "Zatrzymany");
  EXPECT_EQ(frame.CyclesStatus()->text().toStdString(), stepper.Cycles().StatusText());
}

// While the display is deferred the flag boxes show flags of long ago: a step believes only the
// boxes the user changed, whether before the run or during it.
TEST_F(MainFrameTest, AFlagTheUserTicksReachesAFullSpeedRun) {
  const std::string source =
      "        xra a\n"       // CY = 0
      "wait:   jnc wait\n"
      "        hlt\n";
  Load(source);
  Key(Qt::Key_F7);
  ASSERT_FALSE(panel.CarryFlagCheckBox->isChecked());
  Key(Qt::Key_F9, Qt::ShiftModifier);
  QTest::qWait(100);
  ASSERT_TRUE(Driving());
  EXPECT_EQ(emu.State.PC, 0x0001);
  QString message;
  CloseNextMessage(&message);
  panel.CarryFlagCheckBox->click();
  WaitUntilStopped();
  EXPECT_EQ(message, "Wykonanie instrukcji HLT");
  EXPECT_EQ(emu.State.PC, 0x0004);

  // Ticked while stopped, before the run.
  Key(Qt::Key_F2, Qt::ControlModifier);
  Key(Qt::Key_F7);
  ASSERT_FALSE(emu.State.CarryFlag);
  panel.CarryFlagCheckBox->click();
  EXPECT_EQ(RunAtFullSpeed(), "Wykonanie instrukcji HLT");
  EXPECT_EQ(emu.State.PC, 0x0004);
}

TEST_F(MainFrameTest, StepOverStepOutAndRunToCursorByTheirKeys) {
  const std::string source =
      "        lxi sp,0\n"
      "        call sub\n"
      "        call sub\n"
      "        mvi c,200\n"
      "count:  inr b\n"
      "        dcr c\n"
      "        jnz count\n"
      "there:  hlt\n"
      "sub:    inr a\n"
      "        inr a\n"
      "        ret\n";
  const AssemblyResult program = Assemble(source, "p.asm");
  Load(source);
  Key(Qt::Key_F7);
  Key(Qt::Key_F8);  // over the first call
  WaitUntilStopped();
  EXPECT_EQ(emu.State.PC, 0x0006);
  EXPECT_EQ(emu.State.A, 2);
  EXPECT_EQ(emu.UiState, UiStepping);
  EXPECT_EQ(frame.StateStatus()->text(), "Praca krokowa");

  Key(Qt::Key_F7);  // into the second
  ASSERT_EQ(emu.State.PC, Address(program, "sub"));
  Key(Qt::Key_F8, Qt::ShiftModifier);  // and out of it
  WaitUntilStopped();
  EXPECT_EQ(emu.State.PC, 0x0009);
  EXPECT_EQ(emu.State.A, 4);
  EXPECT_EQ(emu.CallQueueCount, 0);

  // Nothing to leave: the message says so, and nothing runs.
  QString message;
  CloseNextMessage(&message);
  Key(Qt::Key_F8, Qt::ShiftModifier);
  EXPECT_EQ(message.toStdString(), RunController::kNothingToLeave);
  EXPECT_FALSE(Driving());

  // F4 runs to the line the user selected, leaving no mark on it.
  QListView* listing = panel.List(ListId::Listing);
  const int line = listing->model()->match(listing->model()->index(0, 0), Qt::DisplayRole,
                                           QString::fromStdString(HexWordText(Address(program, "there"))),
                                           1, Qt::MatchStartsWith)
                       .front()
                       .row();
  QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, listing->visualRect(listing->model()->index(line, 0)).center());
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame.Action("RunToCursorAction")->isEnabled());
  Key(Qt::Key_F4);
  WaitUntilStopped();
  EXPECT_EQ(emu.State.PC, Address(program, "there"));
  EXPECT_EQ(emu.State.C, 0);
  EXPECT_EQ(listing->currentIndex().row(), line);
  EXPECT_FALSE(listing->model()->index(line, 0).data().toString().contains('*'));
  EXPECT_FALSE(emu.Breakpoints.Contains(emu.State.PC));
}

// The Pause key is handled between two slices, and a run that goes on refreshes the window.
TEST_F(MainFrameTest, ThePauseKeyStopsAFullSpeedRunAtTheNextTurnOfTheEventLoop) {
  Load("loop: inr a\n"
       "      jmp loop\n");
  Key(Qt::Key_F9, Qt::ShiftModifier);
  QTest::qWait(150);
  ASSERT_TRUE(Driving());
  EXPECT_NE(frame.CyclesStatus()->text(), "Takty: 0  Instrukcje: 0  Czas: 0,0 µs");  // refreshed meanwhile
  EXPECT_EQ(panel.EditOf(Reg::PC)->text().size(), 4);

  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &frame;
  QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Pause, Qt::NoModifier));
  QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Pause, Qt::NoModifier));
  int turns = 0;
  while (Driving() && turns < 10) {
    QCoreApplication::processEvents();
    ++turns;
  }
  EXPECT_LE(turns, 2);
  EXPECT_FALSE(Driving());
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_FALSE(panel.EditOf(Reg::A)->isReadOnly());
  EXPECT_EQ(panel.EditOf(Reg::A)->text().toStdString(), HexByteText(emu.State.A));
  const std::uint64_t steps = panel.Controller().Cycles().Instructions();
  QTest::qWait(50);
  EXPECT_EQ(panel.Controller().Cycles().Instructions(), steps);

  // Ctrl+. too; and F9 hands a full-speed run over to the run timer.
  Key(Qt::Key_F9, Qt::ShiftModifier);
  QTest::qWait(50);
  Key(Qt::Key_Period, Qt::ControlModifier);
  EXPECT_FALSE(Driving());
  Key(Qt::Key_F9, Qt::ShiftModifier);
  Key(Qt::Key_F9);
  EXPECT_FALSE(Driving());
  EXPECT_TRUE(emu.Running);
  EXPECT_TRUE(panel.Timer()->isActive());
  EXPECT_EQ(frame.StateStatus()->text(), "Praca ciągła");
  Key(Qt::Key_Pause);
  EXPECT_FALSE(emu.Running);
}

// The refreshes show the run as it is at each of them: a loop whose period divides any count of
// steps a slice is made of still shows its register moving.
TEST_F(MainFrameTest, EachRefreshShowsTheRunAsItIsThen) {
  Load("loop: inr b\n"
       "      jmp loop\n");
  Key(Qt::Key_F9, Qt::ShiftModifier);
  QSet<QString> shownB;
  for (int wait = 0; wait < 100 && shownB.size() < 3; ++wait) {
    QTest::qWait(10);
    shownB.insert(panel.EditOf(Reg::B)->text());
  }
  EXPECT_TRUE(Driving());
  EXPECT_EQ(shownB.size(), 3);
  Key(Qt::Key_Pause);
  EXPECT_FALSE(Driving());
}

// A dialog that no step opened (Info) pauses a full-speed run only while it is open.
TEST_F(MainFrameTest, AFullSpeedRunGoesOnAfterADialogOutsideAStep) {
  Load("loop: inr a\n"
       "      jmp loop\n");
  Key(Qt::Key_F9, Qt::ShiftModifier);
  QTest::qWait(50);
  ASSERT_TRUE(Driving());
  QString text;
  CloseNextMessage(&text);
  QTest::mouseClick(panel.InfoButton, Qt::LeftButton);
  ASSERT_TRUE(text.startsWith("Emulator procesora I8085"));
  const std::uint64_t steps = panel.Controller().Cycles().Instructions();
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel.Controller().Cycles().Instructions() > steps; }, 2000));
  EXPECT_TRUE(Driving());
  Key(Qt::Key_Pause);
}

// With "Pause na In/OUT " ticked a loop of OUTs shows its message again the moment it is closed,
// and the message keeps Zatrzymaj out of reach: OK goes on, Escape or the close button ends the
// run behind that OUT. Meanwhile the listing selects the OUT.
TEST_F(MainFrameTest, EscapeOrClosingAnOutMessageEndsAFullSpeedRun) {
  Load("        mvi a,8\n"
       "loop:   out 10h\n"  // 0002h
       "        inr b\n"
       "        jmp loop\n");
  panel.InOutPauseCheckBox->setChecked(true);
  struct Way {
    const char* name;
    std::function<void(QMessageBox*)> leave;
  };
  const Way ways[] = {
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
      {"close button", [](QMessageBox* box) { box->close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Key(Qt::Key_F2, Qt::ControlModifier);  // Reset
    QStringList texts;
    QList<int> selected;
    QTimer answerer;  // answers every message of this run
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      texts << box->text();
      selected << panel.List(ListId::Listing)->currentIndex().row();
      int shownButtons = 0;
      for (QAbstractButton* button : box->buttons()) shownButtons += button->isVisible();
      EXPECT_EQ(shownButtons, 1);  // OK alone
      if (texts.size() == 2) {
        way.leave(box);
        return;
      }
      if (texts.size() > 2) panel.Controller().Stop();  // it went on: end it the only other way
      box->button(QMessageBox::Ok)->click();
    });
    answerer.start();
    Key(Qt::Key_F9, Qt::ShiftModifier);
    WaitUntilStopped();
    answerer.stop();
    EXPECT_EQ(texts, QStringList(2, "Zapis do portu 10 bajtu 08"));
    EXPECT_EQ(selected, QList<int>(2, ListingLine(0x0002)));
    EXPECT_EQ(emu.State.PC, 0x0004);  // behind the OUT
    EXPECT_EQ(emu.State.B, 1);
    EXPECT_EQ(emu.UiState, UiStopped);
    EXPECT_EQ(panel.List(ListId::Listing)->currentIndex().row(), ListingLine(0x0004));
  }
}

TEST_F(MainFrameTest, ClosingTheWindowEndsAFullSpeedRun) {
  Load("loop: jmp loop\n");
  Key(Qt::Key_F9, Qt::ShiftModifier);
  QTest::qWait(50);
  ASSERT_TRUE(Driving());
  EXPECT_TRUE(frame.close());
  EXPECT_FALSE(Driving());
  EXPECT_FALSE(emu.Running);
}

// An IN at full speed asks as always: the window shows where the run is, and the run goes on with
// the answer.
TEST_F(MainFrameTest, AnInAtFullSpeedWaitsForItsAnswer) {
  Load("        mvi c,0\n"
       "delay:  dcr c\n"
       "        jnz delay\n"
       "        in 3\n"
       "        mov b,a\n"
       "        hlt\n");
  QString shownPc, message;
  int shownLine = -1;
  OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    shownPc = panel.EditOf(Reg::PC)->text();
    shownLine = panel.List(ListId::Listing)->currentIndex().row();
    QTest::qWait(60);
    dialog->setTextValue("41h");
    CloseNextMessage(&message);
    dialog->accept();
  });
  Key(Qt::Key_F9, Qt::ShiftModifier);
  WaitUntilStopped();
  EXPECT_EQ(message, "Wykonanie instrukcji HLT");
  EXPECT_EQ(shownPc, "0006");
  EXPECT_EQ(shownLine, ListingLine(0x0006));
  EXPECT_EQ(emu.State.B, 0x41);
}

TEST_F(MainFrameTest, ADoubleClickOnTheDataWindowChangesTheByte) {
  Load("hlt\n");
  AnswerNextInput("8000h");
  frame.Action("ShowMemoryAction")->trigger();
  QListView* data = panel.List(ListId::DataView);
  ASSERT_EQ(data->model()->index(2, 0).data().toString().left(4), "8002");

  const std::string old = HexByteText(emu.Memory[0x8002].Value) + "h";
  InputShown shown;
  AnswerNextInput("5Ah", &shown);
  const QPoint line = data->visualRect(data->model()->index(2, 0)).center();
  QTest::mouseClick(data->viewport(), Qt::LeftButton, {}, line);
  QTest::mouseDClick(data->viewport(), Qt::LeftButton, {}, line);
  EXPECT_EQ(shown.Caption, "Zmiana zawartości pamięci: 8002h");
  EXPECT_EQ(shown.Prompt, "Wartość");
  EXPECT_EQ(shown.Preset.toStdString(), old);
  EXPECT_EQ(emu.Memory[0x8002].Value, 0x5A);
  EXPECT_EQ(data->model()->index(2, 0).data().toString(), "8002  5A");
}

TEST_F(MainFrameTest, ZoomScalesTheWholeWindowAndIsRemembered) {
  QPushButton* step = panel.ButtonOf(ButtonId::Step);
  const QSize elementTypeSize = elementType.size();
  const QRect ramRadio = elementType.RAMRadioButton->geometry();
  const int indicator = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
  const QSize frameSize = frame.size();
  const int menuHeight = frame.menuBar()->height();
  frame.Action("Zoom200Action")->trigger();
  EXPECT_TRUE(frame.Action("Zoom200Action")->isChecked());
  EXPECT_EQ(panel.size(), QSize(2080, 900));
  EXPECT_EQ(step->geometry(), QRect(1024, 16, 150, 50));
  EXPECT_EQ(panel.CarryFlagCheckBox->geometry(), QRect(594, 464, 70, 38));
  EXPECT_EQ(panel.EditOf(Reg::PC)->font().pixelSize(), 32);
  EXPECT_EQ(step->font().pixelSize(), 22);
  EXPECT_EQ(elementType.size(), 2 * elementTypeSize);
  EXPECT_EQ(elementType.RAMRadioButton->geometry(),
            QRect(2 * ramRadio.x(), 2 * ramRadio.y(), 2 * ramRadio.width(), 2 * ramRadio.height()));
  EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth), 2 * indicator);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.width(), 2 * frameSize.width());
  EXPECT_GT(frame.menuBar()->height(), menuHeight * 3 / 2);

  // The next start begins at 200 %.
  {
    MainFrame again(settings);
    EXPECT_EQ(again.Zoom(), 200);
    EXPECT_EQ(again.Panel().ButtonOf(ButtonId::Step)->geometry(), QRect(1024, 16, 150, 50));
  }
  // Fonts are rounded down, so a caption that fitted at 100 % still fits: 11 px gives 13 px at
  // 125 % (13.75) and 16 px at 150 % (16.5); the 16 px register font 20 px and 24 px.
  frame.Action("Zoom125Action")->trigger();
  EXPECT_EQ(step->geometry(), QRect(640, 10, 94, 31));
  EXPECT_EQ(step->font().pixelSize(), 13);
  EXPECT_EQ(panel.EditOf(Reg::PC)->font().pixelSize(), 20);
  frame.Action("Zoom150Action")->trigger();
  EXPECT_EQ(step->font().pixelSize(), 16);
  EXPECT_EQ(panel.EditOf(Reg::PC)->font().pixelSize(), 24);
  frame.Action("Zoom100Action")->trigger();
  EXPECT_EQ(step->geometry(), QRect(512, 8, 75, 25));
  EXPECT_EQ(panel.size(), QSize(1040, 450));
  EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth), indicator);
  EXPECT_EQ(UserSettings(temp.filePath("settings.ini")).ZoomPercent(), 100);
}

// Every key a menu item answers to is in Pomoc → Skróty klawiszowe, with the item it stands for,
// and so are the menus' letters and the keys of the controls.
TEST_F(MainFrameTest, TheShortcutsListNamesEveryKey) {
  frame.Action("ShortcutsAction")->trigger();
  QDialog* dialog = frame.Shortcuts();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Skróty klawiszowe");
  auto* table = dialog->findChild<QTableWidget*>("ShortcutsTable");
  ASSERT_NE(table, nullptr);
  QStringList rows;
  for (int row = 0; row < table->rowCount(); ++row) rows << table->item(row, 0)->text() + " = " + table->item(row, 1)->text();
  int items = 0;
  for (QAction* action : frame.findChildren<QAction*>()) {
    if (action->shortcuts().isEmpty()) continue;
    ++items;
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::NativeText);
    const QString caption = action->text().section('\t', 0, 0).remove(QStringLiteral("…"));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString& row) {
      return row.startsWith(keys.join(", ") + " = ") && row.endsWith(" → " + caption);
    })) << caption.toStdString();
  }
  EXPECT_GE(items, 12);
  for (const char* row : {"F4 = Program → Uruchom do kursora", "Ctrl+O = Plik → Otwórz projekt",
                          "Alt+P = Otwiera menu Plik", "Alt+C = Otwiera menu Pomoc",
                          "Enter = Pole rejestru: zapisuje wpisaną wartość"}) {
    EXPECT_TRUE(rows.contains(QString::fromUtf8(row))) << row;
  }
  dialog->close();
}

QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == name) return screen;
  }
  return nullptr;
}

QStringList OfferedZooms(const MainFrame& frame) {
  QStringList shown;
  for (QAction* item : frame.findChild<QMenu*>("ZoomMenu")->actions()) {
    if (item->isVisible()) shown << item->text();
  }
  return shown;
}

// Shows the frame on the screen, as a start there does.
void ShowOn(MainFrame& frame, QScreen* screen) {
  frame.setScreen(screen);
  frame.move(screen->geometry().topLeft() + QPoint(20, 20));
  frame.show();
  QCoreApplication::processEvents();
}

// Whether the widget lies wholly inside the screen's available area.
bool InSight(QWidget* widget, QScreen* screen) {
  return screen->availableGeometry().contains(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// On a 1920 × 1080 projector 200 % reaches past the screen: the menu offers the levels that fit
// and "Dopasuj do ekranu", the largest zoom that fits. On a screen too small even for 100 % the
// first start fits the window to it.
TEST(ZoomToTheScreenTest, OnlyLevelsThatFitAreOfferedAndTheFitFillsTheScreen) {
  QScreen* projector = ScreenNamed("projector");
  QScreen* netbook = ScreenNamed("netbook");
  if (projector == nullptr || netbook == nullptr) GTEST_SKIP() << "needs the test's virtual screens (offscreen)";
  QTemporaryDir temp;
  {
    UserSettings settings(temp.filePath("projector.ini"));
    MainFrame frame(settings);
    frame.Source().hide();  // the panel alone: the editor beside it is a user's choice
    ShowOn(frame, projector);
    EXPECT_EQ(frame.Zoom(), 100);
    EXPECT_EQ(OfferedZooms(frame), (QStringList{"Dopasuj do ekranu", "100 %", "125 %", "150 %"}));
    frame.Action("ZoomFitAction")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.Action("ZoomFitAction")->isChecked());
    EXPECT_GT(frame.ZoomFactor(), 1.5);
    EXPECT_LT(frame.ZoomFactor(), 2.0);
    const QRect area = projector->availableGeometry();
    const QRect outer = frame.frameGeometry();
    EXPECT_TRUE(area.contains(outer)) << outer.width() << "x" << outer.height();
    // The largest that fits: a percent more would not (the panel alone grows 10 px across, 4 px down).
    EXPECT_TRUE(area.width() - outer.width() < 11 || area.height() - outer.height() < 5)
        << outer.width() << "x" << outer.height();
    EXPECT_TRUE(InSight(frame.Panel().ExitButton, projector));
    EXPECT_TRUE(InSight(frame.Panel().List(ListId::Listing), projector));
    EXPECT_TRUE(InSight(frame.CyclesStatus(), projector));
    EXPECT_EQ(UserSettings(temp.filePath("projector.ini")).ZoomPercent(), UserSettings::kFitToScreen);
    frame.SetZoom(100);
  }
  {
    // 200 % saved at a large monitor: on the projector the fit stands in for it, and 200 % stays
    // saved for the monitor.
    UserSettings settings(temp.filePath("monitor.ini"));
    settings.SetZoomPercent(200);
    MainFrame frame(settings);
    ShowOn(frame, projector);
    EXPECT_EQ(frame.Zoom(), UserSettings::kFitToScreen);
    EXPECT_LT(frame.ZoomFactor(), 2.0);
    EXPECT_TRUE(projector->availableGeometry().contains(frame.frameGeometry()));
    EXPECT_EQ(settings.ZoomPercent(), 200);
    frame.SetZoom(100);
  }
  {
    UserSettings settings(temp.filePath("netbook.ini"));
    MainFrame frame(settings);
    ShowOn(frame, netbook);
    EXPECT_EQ(frame.Zoom(), UserSettings::kFitToScreen);
    EXPECT_LT(frame.ZoomFactor(), 1.0);
    EXPECT_GE(frame.ZoomFactor(), 0.5);
    EXPECT_TRUE(netbook->availableGeometry().contains(frame.frameGeometry()));
    EXPECT_TRUE(InSight(frame.Panel().ExitButton, netbook));
    EXPECT_TRUE(InSight(frame.CyclesStatus(), netbook));
    EXPECT_EQ(OfferedZooms(frame), QStringList{"Dopasuj do ekranu"});
    EXPECT_FALSE(settings.ZoomPercent().has_value());  // the first start's choice, not the user's
    frame.SetZoom(100);
  }
}

TEST_F(MainFrameTest, TheRecentListKeepsTheLastEightProjects) {
  std::vector<std::string> projects;
  for (int i = 0; i < 9; ++i) {
    projects.push_back(WriteProject("p" + std::to_string(i), "hlt\n"));
    emu.ApplicationPropertiesDropFiles({projects.back()});
    QCoreApplication::processEvents();
  }
  auto shown = [](QMenu* menu) {
    QStringList names;
    for (QAction* item : menu->actions()) names << QFileInfo(item->text().section(' ', 1)).fileName();
    return names;
  };
  const QStringList expected = {"p8.MEM", "p7.MEM", "p6.MEM", "p5.MEM", "p4.MEM", "p3.MEM", "p2.MEM", "p1.MEM"};
  EXPECT_EQ(shown(frame.RecentMenu()), expected);
  {
    MainFrame again(settings);
    EXPECT_EQ(shown(again.RecentMenu()), expected);
  }

  // Chosen again, a project comes first.
  frame.RecentMenu()->actions().at(2)->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(QFileInfo(QString::fromStdString(emu.ProjectFileName)).fileName(), "p6.MEM");
  EXPECT_EQ(shown(frame.RecentMenu()).mid(0, 3), (QStringList{"p6.MEM", "p8.MEM", "p7.MEM"}));

  // One that has gone says so, naming it, and leaves the list.
  std::filesystem::remove(projects[5]);
  QString message, title;
  CloseNextMessage(&message, &title);
  frame.RecentMenu()->actions().at(3)->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(message.startsWith("Error: ENOENT\n")) << message.toStdString();
  EXPECT_EQ(title, QFileInfo(QString::fromStdString(projects[5])).absoluteFilePath());
  EXPECT_EQ(QFileInfo(QString::fromStdString(emu.ProjectFileName)).fileName(), "p6.MEM");
  EXPECT_EQ(shown(frame.RecentMenu()).size(), 7);
  EXPECT_FALSE(shown(frame.RecentMenu()).contains("p5.MEM"));
}

// A settings file may hold more than the list keeps (written by hand, or by another version): the
// eight most recent are shown, and the next project noted leaves eight in the file.
TEST_F(MainFrameTest, ASettingsFileWithNineProjectsShowsTheFirstEight) {
  QStringList nine;
  for (int i = 0; i < 9; ++i) nine << temp.filePath(QString("s%1.MEM").arg(i));
  {
    QSettings file(temp.filePath("nine.ini"), QSettings::IniFormat);
    file.setValue("recentProjects", nine);
  }
  UserSettings nineSettings(temp.filePath("nine.ini"));
  EXPECT_EQ(nineSettings.RecentProjects(), nine.mid(0, 8));
  MainFrame shown(nineSettings);
  ASSERT_EQ(shown.RecentMenu()->actions().size(), 8);
  EXPECT_TRUE(shown.RecentMenu()->actions().back()->text().endsWith("s7.MEM"));

  nineSettings.AddRecentProject(temp.filePath("new.MEM"));
  const QStringList kept = QSettings(temp.filePath("nine.ini"), QSettings::IniFormat).value("recentProjects").toStringList();
  EXPECT_EQ(kept, QStringList{temp.filePath("new.MEM")} + nine.mid(0, 7));
}

// Reopened after a close, a project comes first in the list again, even when something else came
// first meanwhile (another window of the program sharing the settings).
TEST_F(MainFrameTest, AProjectReopenedAfterACloseComesFirstAgain) {
  const std::string first = WriteProject("first", "hlt\n");
  emu.ApplicationPropertiesDropFiles({first});
  QCoreApplication::processEvents();
  frame.Panel().ButtonOf(ButtonId::CloseProject)->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.ProjectStatus()->text(), "");
  settings.AddRecentProject(QString::fromStdString(WriteProject("other", "hlt\n")));

  emu.ApplicationPropertiesDropFiles({first});
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.ProjectStatus()->text(), "first.MEM");
  EXPECT_EQ(QFileInfo(settings.RecentProjects().front()).fileName(), "first.MEM");
  EXPECT_TRUE(frame.RecentMenu()->actions().front()->text().endsWith("first.MEM"));
}

// Opening from the recent list while a program runs step by step: nothing of it stays on screen.
TEST_F(MainFrameTest, ARecentProjectOpensWithNothingOfThePreviousOne) {
  const std::string other = WriteProject("other", "hlt\n");
  emu.ApplicationPropertiesDropFiles({other});
  QCoreApplication::processEvents();
  Load("        mvi a,42h\n        lxi sp,9000h\n        push psw\n        hlt\n");
  for (int i = 0; i < 3; ++i) Key(Qt::Key_F7);
  ASSERT_EQ(panel.EditOf(Reg::A)->text(), "42");
  ASSERT_NE(frame.CyclesStatus()->text().toStdString(), CycleStatusText(0, 0));

  QAction* item = frame.RecentMenu()->actions().at(1);
  ASSERT_TRUE(item->text().endsWith("other.MEM"));
  item->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.ProjectStatus()->text(), "other.MEM");
  EXPECT_EQ(frame.StateStatus()->text(), "Projekt otwarty, program nie załadowany");
  EXPECT_EQ(panel.List(ListId::Listing)->model()->rowCount(), 0);
  EXPECT_EQ(panel.List(ListId::StackView)->model()->rowCount(), 0);
  EXPECT_EQ(panel.EditOf(Reg::A)->text(), "00");
  EXPECT_EQ(panel.EditOf(Reg::PC)->text(), "0000");
  EXPECT_EQ(frame.CyclesStatus()->text().toStdString(), CycleStatusText(0, 0));
}

}  // namespace
}  // namespace i8085::ui
