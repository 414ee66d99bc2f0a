#pragma once
// "Ćwiczenie": the dock beside the source editor with a teacher's task, its cases and how the
// student's program did on them. Sprawdź saves the program and checks it on a thread of its own
// (each case on a headless machine), so the window stays usable meanwhile. A double-click on a case
// loads the program into the window's machine as that case starts it: its memory, registers and
// flags set, and its input bytes answering INs before the input dialog asks.

#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/emulator.h"
#include "asm/assembler.h"
#include "devices/input_dialog.h"
#include "exercise/exercise_check.h"
#include "exercise/exercise_file.h"

namespace i8085::ui {

class SourceDock;
class TI8085EmulForm;

class ExerciseDock : public QDockWidget {
  Q_OBJECT
 public:
  enum Column { kNameColumn, kResultColumn, kCyclesColumn };

  ExerciseDock(TI8085EmulForm& panel, SourceDock& source, QWidget* parent);
  ~ExerciseDock() override;

  // Plik → Otwórz ćwiczenie…: asks for the file, then opens it.
  void AskAndOpen();
  // Reads the exercise and shows it; a file that cannot be read is named in a message and the
  // exercise shown before stays.
  bool Open(const QString& path);
  bool HasExercise() const { return exercise_.has_value(); }
  // Sprawdź: ignored while a check runs, and without an exercise.
  void Check();
  bool Checking() const { return checking_; }
  bool CanCheck() const { return exercise_.has_value() && !checking_; }
  // Loads the program into the window's machine as the case starts it.
  void LoadCase(int index);
  // Looks at the emulator after anything may have changed: another program, project or load
  // ends the case being stepped through.
  void Follow();

  QTreeWidget* Cases() const { return cases_; }
  QLabel* Status() const { return status_; }
  QPushButton* CheckButton() const { return checkButton_; }
  QLabel* TitleLabel() const { return title_; }
  QPlainTextEdit* TaskText() const { return text_; }

 signals:
  // A check has ended and its results are shown.
  void Checked();
  // The checked source did not assemble: its errors, for the editor to mark.
  void SourceErrors(const std::string& path, const std::vector<AssemblyError>& errors);
  // Something the menu items depend on changed: an exercise opened, a check began or ended.
  void Changed();

 private:
  struct Outcome {
    SubmissionResult Result;
    unsigned Generation = 0;
  };

  // The program Sprawdź checks: the editor's source, saved first, or a HEX project's program.
  // Empty, after saying why, when there is none or the save was given up.
  std::optional<std::string> ProgramToCheck();
  void ShowCases();
  void ShowOutcome(const Outcome& outcome);
  QString CyclesText(std::uint64_t cycles) const;
  // Opens the program on the exercise's machine, as Ładuj loads it; false when it did not load.
  bool LoadOnMachine(const std::string& program);
  void LeaveCase();
  // The case being stepped through is shown in bold.
  void MarkCase(int index, bool stepped);
  void Say(const QString& text);

  TI8085EmulForm& panel_;
  Emulator& emu_;
  SourceDock& source_;
  QLabel* title_;
  QPlainTextEdit* text_;
  QPushButton* checkButton_;
  QLabel* status_;
  QTreeWidget* cases_;

  std::string exercisePath_;
  std::optional<Exercise> exercise_;
  std::optional<ProjectDescrRecT> machine_;
  // Results belong to the exercise opened when their check began.
  unsigned generation_ = 0;
  bool checking_ = false;
  std::jthread worker_;

  // The case being stepped through: its inputs, and the load they belong to.
  InputDialog dialogInput_;
  std::unique_ptr<CaseInput> caseInput_;
  std::shared_ptr<const SourceProgram> caseSource_;
  std::string caseProjectFile_;
  int caseIndex_ = -1;
};

}  // namespace i8085::ui
