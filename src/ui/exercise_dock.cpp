/*
 * Checks a program against the cases of an opened exercise, and sets up the window's machine to
 * step through one of them. Open replaces the exercise, its machine and the generation together;
 * Check copies them into a worker thread, whose outcome returns as a queued call to ShowOutcome
 * and is dropped if the generation has moved on. LoadCase works on the shared Emulator instead: it
 * loads the program, applies the case's state and swaps in the case's input device, which
 * LeaveCase later takes out again. Both paths get their program from ProgramToCheck, so an edited
 * source is saved before either uses it.
 */
#include "ui/exercise_dock.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "project/program_file.h"
#include "project/program_path.h"
#include "ui/main_window.h"
#include "ui/source_dock.h"

namespace i8085::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

const QColor kPassed(0x1b, 0x7f, 0x2a);
const QColor kFailed(0xb0, 0x1c, 0x1c);

// "TRAP przed krokiem 120, RST7_5 przed krokiem 300"
QString RaiseText(const ExerciseCase& c) {
  QStringList parts;
  for (const auto& [step, source] : c.Raise) {
    parts << QString("%1 przed krokiem %2").arg(Q(std::string(RequestSourceName(source)))).arg(step);
  }
  return parts.join(", ");
}

// Under the editor in a window of the panel's height: it asks for a modest share of it.
class DockBody : public QWidget {
 public:
  using QWidget::QWidget;
  // Only the height is capped: with a font line of 15 pixels, a layout asking for 400 gets
  // min(400, 180) = 180, while one asking for 100 keeps it. It is a hint, not a maximum, so the
  // dock can still be dragged taller.
  QSize sizeHint() const override {
    QSize size = QWidget::sizeHint();
    size.setHeight(std::min(size.height(), 12 * fontMetrics().height()));
    return size;
  }
};

}  // namespace

ExerciseDock::ExerciseDock(TI8085EmulForm& panel, SourceDock& source, QWidget* parent)
    : QDockWidget("Ćwiczenie", parent),
      panel_(panel),
      emu_(panel.Emu()),
      source_(source),
      title_(new QLabel(this)),
      text_(new QPlainTextEdit(this)),
      checkButton_(new QPushButton("Sprawdź", this)),
      status_(new QLabel(this)),
      cases_(new QTreeWidget(this)),
      dialogInput_(panel) {
  setObjectName("ExerciseDock");
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* body = new DockBody(this);
  auto* layout = new QVBoxLayout(body);
  title_->setObjectName("ExerciseTitle");
  title_->setWordWrap(true);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  text_->setObjectName("ExerciseText");
  text_->setReadOnly(true);
  const int line = fontMetrics().height();
  text_->setMinimumHeight(3 * line);
  checkButton_->setObjectName("CheckButton");
  status_->setObjectName("CheckStatus");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  cases_->setObjectName("ExerciseCases");
  cases_->setHeaderLabels({"Przypadek", "Wynik", "Takty"});
  cases_->setRootIsDecorated(true);
  cases_->setExpandsOnDoubleClick(false);  // a double-click loads the case
  cases_->setWordWrap(true);
  // The name column takes the width left over, so the last section must not stretch as well; the
  // result and cycle columns stay as wide as their contents.
  cases_->header()->setStretchLastSection(false);
  cases_->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  cases_->header()->setSectionResizeMode(kResultColumn, QHeaderView::ResizeToContents);
  cases_->header()->setSectionResizeMode(kCyclesColumn, QHeaderView::ResizeToContents);
  cases_->setMinimumHeight(5 * line);
  cases_->setToolTip("Dwuklik ładuje program z danymi przypadku, by prześledzić go krokami");
  auto* row = new QHBoxLayout;
  row->addWidget(checkButton_);
  row->addWidget(status_, 1);
  layout->addWidget(title_);
  layout->addWidget(text_, 1);
  layout->addLayout(row);
  layout->addWidget(cases_, 2);
  setWidget(body);
  checkButton_->setEnabled(false);
  connect(checkButton_, &QPushButton::clicked, this, &ExerciseDock::Check);
  connect(cases_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    while (item->parent() != nullptr) item = item->parent();  // a difference stands for its case
    LoadCase(cases_->indexOfTopLevelItem(item));
  });
  // Another load or a reset starts the program afresh: the case's inputs no longer belong to it.
  for (const ButtonId button : {ButtonId::OpenHex, ButtonId::Reset}) {
    connect(panel_.ButtonOf(button), &QPushButton::clicked, this, [this] { LeaveCase(); });
  }
}

ExerciseDock::~ExerciseDock() {
  LeaveCase();
  // A running check is waited for, not cancelled: its lambda takes no stop token, and it still
  // posts to this object when it ends.
  if (worker_.joinable()) worker_.join();
}

void ExerciseDock::AskAndOpen() {
  if (const auto path = panel_.AskOpenFileName({"Ćwiczenia (*.json)"})) Open(Q(*path));
}

// Everything that can fail comes before the first member is assigned, so a failed open leaves the
// old exercise, a check in progress and a loaded case as they were.
bool ExerciseDock::Open(const QString& path) {
  const std::string file = path.toStdString();
  ExerciseFileResult read = ReadExerciseFile(file);
  if (!read.Read) {
    panel_.ShowMessage(read.Error);
    return false;
  }
  std::string error;
  auto machine = ExerciseProject(file, *read.Read, error);
  if (!machine) {
    panel_.ShowMessage(error);
    return false;
  }
  // Must come before the exercise and the tree are replaced: caseIndex_ is a row in the old list.
  LeaveCase();
  exercisePath_ = file;
  exercise_ = std::move(read.Read);
  machine_ = std::move(machine);
  ++generation_;  // a check still running was of the exercise before
  checking_ = false;
  setWindowTitle("Ćwiczenie — " + QFileInfo(path).fileName());
  title_->setText(Q(exercise_->Title));
  text_->setPlainText(Q(exercise_->Text));
  status_->clear();
  ShowCases();
  checkButton_->setEnabled(true);
  show();
  raise();
  emit Changed();
  return true;
}

void ExerciseDock::ShowCases() {
  cases_->clear();
  for (const ExerciseCase& c : exercise_->Cases) {
    auto* item = new QTreeWidgetItem(cases_, {Q(c.Name), QString(), "—"});
    item->setTextAlignment(kResultColumn, Qt::AlignCenter);
    item->setTextAlignment(kCyclesColumn, Qt::AlignRight | Qt::AlignVCenter);
  }
}

// With 320 cycles and a limit of 500 this gives "320 / 500 T"; without a limit, "320 T".
QString ExerciseDock::CyclesText(std::uint64_t cycles) const {
  if (exercise_->CycleLimit) return QString("%1 / %2 T").arg(cycles).arg(*exercise_->CycleLimit);
  return QString("%1 T").arg(cycles);
}

void ExerciseDock::Say(const QString& text) {
  status_->setText(text);
  status_->setToolTip(text);
}

// The editor's source goes first, and a HEX project counts only when the editor has no source. A
// save that reports success but leaves the path empty is treated as not saved, since a check needs
// a file to read.
std::optional<std::string> ExerciseDock::ProgramToCheck() {
  if (!source_.Path().isEmpty() || source_.Detached()) {
    if (!source_.Save() || source_.Path().isEmpty()) {
      Say("Nie sprawdzono: źródło nie zostało zapisane.");
      return std::nullopt;
    }
    return source_.Path().toStdString();
  }
  // A program without a source: the HEX file of the open project.
  if (emu_.UiState >= UiProjectOpen && KindOfFile(emu_.Project.HexFileName) == FileKind::Hex) {
    return ProgramFilePath(emu_.ProjectFileName, emu_.Project.HexFileName);
  }
  const QString why =
      "Brak programu do sprawdzenia: otwórz swój program (Plik → Otwórz projekt…) albo napisz nowy "
      "(Plik → Nowy program).";
  Say(why);
  panel_.ShowMessage(why.toStdString());
  return std::nullopt;
}

void ExerciseDock::Check() {
  if (!CanCheck()) return;
  const auto program = ProgramToCheck();
  if (!program || !exercise_) return;
  // Set only once there is a program, so a save given up above leaves the button enabled and the
  // dock ready for another try.
  checking_ = true;
  checkButton_->setEnabled(false);
  Say("Sprawdzanie " + QFileInfo(Q(*program)).fileName() + "…");
  emit Changed();
  // After a finished check this returns at once. If Open replaced the exercise during a check,
  // checking_ is already false while the old thread still works, and the window waits here until
  // it ends.
  if (worker_.joinable()) worker_.join();
  // The thread works on its own copies, so Open may replace exercise_ and machine_ meanwhile. It
  // touches no widget: the queued call runs ShowOutcome in the thread this dock lives in.
  worker_ = std::jthread([this, exercise = *exercise_, machine = *machine_, program = *program,
                          generation = generation_] {
    Outcome outcome;
    outcome.Generation = generation;
    outcome.Result = CheckProgram(exercise, machine, program);
    QMetaObject::invokeMethod(this, [this, outcome = std::move(outcome)] { ShowOutcome(outcome); },
                              Qt::QueuedConnection);
  });
}

void ExerciseDock::ShowOutcome(const Outcome& outcome) {
  // A check begun at generation 2 is dropped here once Open has made it 3; its rows would describe
  // other cases, and checking_ may by now belong to a newer check.
  if (outcome.Generation != generation_) return;
  checking_ = false;
  checkButton_->setEnabled(true);
  const SubmissionResult& result = outcome.Result;
  // The rows are rebuilt to drop the differences of the check before. That also loses the bold
  // font, so the case being stepped through is marked again; an index of -1 finds no row and does
  // nothing.
  ShowCases();
  MarkCase(caseIndex_, true);
  for (std::size_t i = 0; i < result.Cases.size() && i < static_cast<std::size_t>(cases_->topLevelItemCount()); ++i) {
    const CaseResult& c = result.Cases[i];
    QTreeWidgetItem* item = cases_->topLevelItem(static_cast<int>(i));
    item->setText(kResultColumn, c.Ok ? "✓" : "✗");
    item->setForeground(kResultColumn, c.Ok ? kPassed : kFailed);
    item->setToolTip(kResultColumn, c.Ok ? "zaliczony" : "niezaliczony");
    if (result.LoadError) continue;  // the status line says why, once
    item->setText(kCyclesColumn, CyclesText(c.Cycles));
    for (const std::string& difference : c.Differences) {
      // The difference becomes a child of its case's row, which puts it in the tree at once;
      // spanning the columns has an effect only for an item already there.
      auto* line = new QTreeWidgetItem(item, {Q(difference)});
      line->setFirstColumnSpanned(true);
      line->setToolTip(kNameColumn, Q(difference));
    }
    item->setExpanded(!c.Ok);
  }
  const QString program = QFileInfo(Q(result.File)).fileName();
  if (result.LoadError) {
    Say(program + ": nie udało się załadować programu.\n" + Q(*result.LoadError).replace("\r\n", "\n").trimmed());
    // The editor marks a source's errors as a load that failed does.
    if (!result.SourceErrors.empty()) emit SourceErrors(result.File, result.SourceErrors);
  } else {
    Say(QString("%1: zaliczone przypadki %2 z %3").arg(program).arg(result.Passed()).arg(result.Cases.size()));
  }
  emit Checked();
  emit Changed();
}

// Takes one of two routes. When the open project has the same text as the exercise's machine with
// this program's file name, and resolves to the same file, the load button is clicked; otherwise
// the present project is closed and the program opened with the exercise's machine. The user can
// refuse the second route at either question, which returns false with the project still open.
bool ExerciseDock::LoadOnMachine(const std::string& program) {
  ProjectDescrRecT project = *machine_;
  project.HexFileName = std::filesystem::path(program).filename().string();
  const bool sameProject = emu_.UiState >= UiProjectOpen &&
                           FormatProjectText(emu_.Project) == FormatProjectText(project) &&
                           QFileInfo(Q(ProgramFilePath(emu_.ProjectFileName, emu_.Project.HexFileName))) ==
                               QFileInfo(Q(program));
  QPushButton* load = panel_.ButtonOf(ButtonId::OpenHex);
  if (sameProject && load->isEnabled()) {
    load->click();  // Ładuj itself: the editor's changes saved first
  } else {
    // As a dropped program opens, but on the exercise's machine.
    if (!panel_.MayLeaveProgram()) return false;
    if (emu_.ProjectChanged && !emu_.ConfirmDiscardChanges()) return false;
    if (emu_.Running) emu_.PauseButtonClick();
    emu_.ProjectChanged = false;  // the changes were given up above
    if (!emu_.IsUiState(UiNoProject)) emu_.CloseProjectButtonClick();
    emu_.OpenProjectOrProgram(program, std::move(project));
  }
  // Neither route hands back a result, so success is read from the emulator's state. The
  // comparison relies on the order of the UiState values.
  return emu_.ProgramLoaded && emu_.UiState >= UiStopped;
}

void ExerciseDock::LoadCase(int index) {
  if (!exercise_ || index < 0 || index >= static_cast<int>(exercise_->Cases.size())) return;
  // As Zatrzymaj: a run ends, and stepping too, so that Ładuj can act.
  if (emu_.UiState > UiStopped) panel_.Controller().Stop();
  const auto program = ProgramToCheck();
  if (!program) return;
  // The previous case is left before loading, so a load that fails leaves no case active and the
  // input dialog back in place.
  LeaveCase();
  if (!LoadOnMachine(*program)) {
    Say("Program nie został załadowany: przypadku nie wczytano.");
    emit Changed();
    return;
  }
  const ExerciseCase& c = exercise_->Cases[static_cast<std::size_t>(index)];
  // State and inputs are applied after the load, since they belong to the freshly loaded program.
  ApplyCaseState(emu_, c);
  caseInput_ = std::make_unique<CaseInput>(c, &dialogInput_);
  emu_.UseInputDevice(*caseInput_);
  // Follow compares this pointer with the emulator's. Holding a share keeps the old source alive,
  // so a later load cannot reuse its address and pass for the same one.
  caseSource_ = emu_.Source;
  caseProjectFile_ = emu_.ProjectFileName;
  caseIndex_ = index;
  MarkCase(index, true);
  QString text = "Wczytano przypadek „" + Q(c.Name) + "”: wykonuj program krokami (F7).";
  if (!c.Raise.empty()) text += " Przerwania zgłoś przyciskami: " + RaiseText(c) + ".";
  Say(text);
  emit Changed();
}

// Does nothing when no case is loaded, so callers need not ask first. The dialog is put back
// before caseInput_ is destroyed, so the emulator is not left with a device that is gone.
void ExerciseDock::LeaveCase() {
  if (!caseInput_) return;
  emu_.UseInputDevice(dialogInput_);
  caseInput_.reset();
  caseSource_.reset();
  caseProjectFile_.clear();
  MarkCase(caseIndex_, false);
  caseIndex_ = -1;
}

// An index without a row, such as -1, yields a null item and is ignored.
void ExerciseDock::MarkCase(int index, bool stepped) {
  QTreeWidgetItem* item = cases_->topLevelItem(index);
  if (item == nullptr) return;
  QFont font = item->font(kNameColumn);
  font.setBold(stepped);
  item->setFont(kNameColumn, font);
}

void ExerciseDock::Follow() {
  if (!caseInput_) return;
  if (!emu_.ProgramLoaded || emu_.Source != caseSource_ || emu_.ProjectFileName != caseProjectFile_) LeaveCase();
}

}  // namespace i8085::ui
