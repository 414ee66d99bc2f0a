// The exercise dock as a student uses it: Sprawdź on the program in the editor (saved first, checked
// in the background), a source that does not assemble, a case loaded into the machine by a
// double-click with its inputs answering INs, and what is refused. The real window, offscreen.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

#include "asm/assembler.h"
#include "exercise/exercise_file.h"
#include "modal_helpers.h"
#include "window_fixture.h"
#include "ui/main_frame.h"

namespace i8085::ui {
namespace {

// A + the two bytes read from port 00h + the byte at 8000h + C, into 8100h.
constexpr const char* kRight =
    "        org 0\n"
    "        lxi h,8000h\n"
    "        in 00h\n"
    "        add m\n"
    "        mov b,a\n"
    "        in 00h\n"
    "        add b\n"
    "        add c\n"
    "        sta 8100h\n"
    "        hlt\n";

// Forgets C: right only where C is 0.
constexpr const char* kWrong =
    "        org 0\n"
    "        lxi h,8000h\n"
    "        in 00h\n"
    "        add m\n"
    "        mov b,a\n"
    "        in 00h\n"
    "        add b\n"
    "        sta 8100h\n"
    "        hlt\n";

constexpr const char* kExercise = R"({"title": "Suma danych", "text": "Dodaj dwa bajty z portu 00h, bajt spod 8000h i C.",
  "limits": {"cycles": 4000},
  "cases": [
    {"name": "z rejestrem C", "memory": {"8000": "01"}, "registers": {"C": "02"}, "input": {"00": "03 04"},
     "expect": {"memory": {"8100": "0A"}, "registers": {"A": "0A"}, "stop": "hlt"}},
    {"name": "C równe zeru", "memory": {"8000": "10"}, "registers": {"C": "00"}, "input": {"00": "30 40"},
     "expect": {"memory": {"8100": "80"}, "stop": "hlt"}}]})";

// Answers every input dialog with the next of the replies given (Anuluj when there is none),
// keeping the captions asked.
class InputAnswers {
 public:
  InputAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      Asked << dialog->windowTitle();
      if (Replies.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->setTextValue(Replies.takeFirst());
      dialog->accept();
    });
    timer_.start();
  }
  QStringList Replies;
  QStringList Asked;

 private:
  QTimer timer_;
};

class ExerciseDockTest : public WindowTest {
 protected:
  // The program opened on its own, as a drop opens it, and the exercise beside it.
  void OpenProgramAndExercise(const std::string& source) {
    program = Write("prog.asm", source);
    {
      MessageCloser closer;
      emu.ApplicationPropertiesDropFiles({program});
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(emu.ProgramLoaded);
    ASSERT_TRUE(dock.Open(QString::fromStdString(Write("zadanie.json", kExercise))));
    QCoreApplication::processEvents();
  }
  // Ctrl+Enter, then the results once the check has run.
  void CheckAndWait() {
    QSignalSpy checked(&dock, &ExerciseDock::Checked);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    editor->setFocus();  // where the student types
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    // The check runs on its own thread: the window answers meanwhile, and a second Sprawdź is refused.
    EXPECT_TRUE(dock.Checking());
    EXPECT_FALSE(dock.CheckButton()->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame.Action("CheckExerciseAction")->isEnabled());
    ASSERT_TRUE(checked.wait(20000));
    EXPECT_TRUE(dock.CheckButton()->isEnabled());
  }
  struct ShownCase {
    QString Result, Cycles;
    QStringList Differences;
  };
  ShownCase Shown(int index) const {
    const QTreeWidgetItem* item = dock.Cases()->topLevelItem(index);
    ShownCase shown{item->text(ExerciseDock::kResultColumn), item->text(ExerciseDock::kCyclesColumn), {}};
    for (int i = 0; i < item->childCount(); ++i) shown.Differences << item->child(i)->text(0);
    return shown;
  }
  void DoubleClickCase(int index) {
    QTreeWidget* cases = dock.Cases();
    const QRect row = cases->visualItemRect(cases->topLevelItem(index));
    QTest::mouseClick(cases->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(cases->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  }
  void Step() { panel.ButtonOf(ButtonId::Step)->click(); }

  ExerciseDock& dock = frame.Exercise();
  SourceEditor* editor = frame.Source().Editor();
  std::string program;
};

TEST_F(ExerciseDockTest, OpeningShowsTheTaskAndItsCasesNotYetChecked) {
  OpenProgramAndExercise(kRight);
  EXPECT_TRUE(dock.isVisible());
  EXPECT_EQ(dock.windowTitle(), "Ćwiczenie — zadanie.json");
  EXPECT_EQ(dock.TitleLabel()->text(), "Suma danych");
  EXPECT_EQ(dock.TaskText()->toPlainText(), "Dodaj dwa bajty z portu 00h, bajt spod 8000h i C.");
  ASSERT_EQ(dock.Cases()->topLevelItemCount(), 2);
  EXPECT_EQ(dock.Cases()->topLevelItem(1)->text(ExerciseDock::kNameColumn), "C równe zeru");
  EXPECT_EQ(Shown(0).Result, "");
  EXPECT_TRUE(frame.Action("CheckExerciseAction")->isEnabled());
}

// The editor's unsaved text is what gets checked: saved first, as Ctrl+S saves it.
TEST_F(ExerciseDockTest, SprawdzSavesTheEditorsTextAndShowsEachCaseWithWhatDiffered) {
  OpenProgramAndExercise(kRight);
  CheckAndWait();
  for (int i = 0; i < 2; ++i) {
    const ShownCase shown = Shown(i);
    EXPECT_EQ(shown.Result, "✓") << i;
    EXPECT_TRUE(shown.Differences.isEmpty()) << i;
    // Eight instructions and HLT: well over 40 T-states, within the budget.
    EXPECT_TRUE(shown.Cycles.endsWith(" / 4000 T")) << shown.Cycles.toStdString();
    EXPECT_GT(shown.Cycles.section(' ', 0, 0).toInt(), 40) << shown.Cycles.toStdString();
  }
  EXPECT_EQ(dock.Status()->text(), "prog.asm: zaliczone przypadki 2 z 2");

  editor->setText(kWrong);
  ASSERT_TRUE(frame.Source().IsEdited());
  CheckAndWait();
  EXPECT_EQ(Read(program), kWrong);
  EXPECT_FALSE(frame.Source().IsEdited());
  const ShownCase failed = Shown(0);
  EXPECT_EQ(failed.Result, "✗");
  EXPECT_EQ(failed.Differences, (QStringList{"pod 8100h oczekiwano 0Ah, jest 08h", "rejestr A: oczekiwano 0Ah, jest 08h"}));
  EXPECT_TRUE(dock.Cases()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(Shown(1).Result, "✓");
  EXPECT_EQ(dock.Status()->text(), "prog.asm: zaliczone przypadki 1 z 2");
}

TEST_F(ExerciseDockTest, ASourceThatDoesNotAssembleIsMarkedInTheEditorAndNamedInTheDock) {
  OpenProgramAndExercise(kRight);
  std::string broken = kRight;
  broken.replace(broken.find("add m"), 5, "add q");  // line 4
  editor->setText(QString::fromStdString(broken));
  CheckAndWait();
  EXPECT_EQ(editor->ErrorLines(), std::vector<int>{4});
  EXPECT_TRUE(dock.Status()->text().startsWith("prog.asm: nie udało się załadować programu.\nBłędy w pliku źródłowym"))
      << dock.Status()->text().toStdString();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Shown(i).Result, "✗");
    EXPECT_EQ(Shown(i).Cycles, "—");
  }
}

// The case's memory and registers set, its bytes read by the INs; once they are used up the input
// dialog asks, and another load ends the case.
TEST_F(ExerciseDockTest, ADoubleClickedCaseIsLoadedWithItsStateAndItsInputs) {
  OpenProgramAndExercise(kWrong);
  CheckAndWait();
  ASSERT_EQ(Shown(0).Result, "✗");
  emu.Memory[0x8000].Value = 0x77;
  emu.State.C = 0x77;
  {
    MessageCloser closer;  // Ładuj warns again about the empty interrupt vectors
    DoubleClickCase(0);
  }
  ASSERT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(emu.State.C, 0x02);
  EXPECT_EQ(emu.Memory[0x8000].Value, 0x01);
  EXPECT_EQ(panel.EditOf(Reg::C)->text(), "02");
  EXPECT_TRUE(dock.Status()->text().startsWith("Wczytano przypadek „z rejestrem C”")) << dock.Status()->text().toStdString();

  // No dialog asks while the case has bytes.
  InputAnswers answers;
  Step();  // lxi
  Step();  // in 00h
  EXPECT_EQ(emu.State.A, 0x03);
  EXPECT_EQ(answers.Asked.join(" | ").toStdString(), "");

  // Reset leaves the case: the next IN asks the dialog, though the case had a byte left.
  panel.ButtonOf(ButtonId::Reset)->click();
  answers.Replies = {"05"};
  Step();
  Step();
  EXPECT_EQ(answers.Asked.join(" | ").toStdString(), "Wczytanie danych z portu: 00h");
  EXPECT_EQ(emu.State.A, 0x05);

  // Double-clicked again while stepping: loaded afresh, both bytes read, then the dialog asks.
  {
    MessageCloser closer;
    DoubleClickCase(0);
  }
  answers.Asked.clear();
  for (int i = 0; i < 5; ++i) Step();  // lxi, in, add m, mov b,a, in
  EXPECT_EQ(emu.State.A, 0x04);
  EXPECT_EQ(answers.Asked.join(" | ").toStdString(), "");
  emu.PCEditEditingDone("0000");
  answers.Replies = {"09"};
  Step();
  Step();
  EXPECT_EQ(answers.Asked.join(" | ").toStdString(), "Wczytanie danych z portu: 00h");
  EXPECT_EQ(emu.State.A, 0x09);

  // Another case has its own state and bytes.
  {
    MessageCloser closer;
    DoubleClickCase(1);
  }
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(emu.State.C, 0x00);
  EXPECT_EQ(emu.Memory[0x8000].Value, 0x10);
  answers.Asked.clear();
  Step();
  Step();
  EXPECT_EQ(emu.State.A, 0x30);
  EXPECT_EQ(answers.Asked.join(" | ").toStdString(), "");
}

// A project whose program is a HEX file has no source to save: its HEX file is checked.
TEST_F(ExerciseDockTest, AHexProjectIsCheckedFromItsHexFile) {
  const AssemblyResult assembled = Assemble(kRight, "p.asm");
  ASSERT_TRUE(assembled.Ok());
  Write("p.hex", IntelHex(assembled.Bytes));
  const std::string project = Write("p.MEM", "HEX:p.hex\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIO:00:FF\r\nEND\r\n");
  emu.ApplicationPropertiesDropFiles({project});
  ASSERT_TRUE(frame.Source().Path().isEmpty());
  ASSERT_TRUE(dock.Open(QString::fromStdString(Write("zadanie.json", kExercise))));
  QCoreApplication::processEvents();
  CheckAndWait();
  EXPECT_EQ(Shown(0).Result, "✓");
  EXPECT_EQ(Shown(1).Result, "✓");
  EXPECT_EQ(dock.Status()->text(), "p.hex: zaliczone przypadki 2 z 2");
}

// The window's layout is kept between sessions, the exercise is not.
TEST_F(ExerciseDockTest, TheNextSessionStartsWithoutTheDock) {
  OpenProgramAndExercise(kRight);
  settings.SetDockState(frame.saveState());
  MainFrame next{settings};
  EXPECT_FALSE(next.Exercise().HasExercise());
  EXPECT_TRUE(next.Exercise().isHidden());
  EXPECT_FALSE(next.Action("ExerciseWindowAction")->isEnabled());
}

TEST_F(ExerciseDockTest, AMalformedFileOrNoProgramIsExplainedAndNothingElseChanges) {
  // The reader's own words, naming the file, the case and the field.
  const std::string bad = Write("zle.json", R"({"title": "T", "cases": [{"name": "a", "registers": {"Q": "01"}}]})");
  const std::string error = ReadExerciseFile(bad).Error;
  ASSERT_NE(error, "");
  QString text;
  CloseNextMessage(&text);
  EXPECT_FALSE(dock.Open(QString::fromStdString(bad)));
  EXPECT_EQ(text.toStdString(), error);
  EXPECT_FALSE(dock.HasExercise());
  EXPECT_FALSE(dock.isVisible());
  EXPECT_FALSE(frame.Action("CheckExerciseAction")->isEnabled());

  // An exercise, but no program in the editor nor a project.
  ASSERT_TRUE(dock.Open(QString::fromStdString(Write("zadanie.json", kExercise))));
  CloseNextMessage(&text);
  dock.Check();
  EXPECT_TRUE(text.startsWith("Brak programu do sprawdzenia")) << text.toStdString();
  EXPECT_FALSE(dock.Checking());
  EXPECT_EQ(Shown(0).Result, "");
  CloseNextMessage(&text);
  text.clear();
  DoubleClickCase(0);  // nothing to load either
  EXPECT_TRUE(text.startsWith("Brak programu do sprawdzenia")) << text.toStdString();
  EXPECT_FALSE(emu.ProgramLoaded);
}

}  // namespace
}  // namespace i8085::ui
