#include "ui/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QInputDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLayout>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "debug/listing_line_commands.h"
#include "debug/step_cycles.h"
#include "text/number_text.h"
#include "ui/find_dialog.h"
#include "ui/shortcuts_dialog.h"
#include "ui/zoom.h"

namespace i8085::ui {

namespace {

QString KeysText(const QList<QKeySequence>& keys) {
  QStringList texts;
  for (const QKeySequence& key : keys) texts << key.toString(QKeySequence::NativeText);
  return texts.join(", ");
}

QString WithoutEllipsis(QString caption) { return caption.remove(QStringLiteral("…")); }

}  // namespace

MainFrame::MainFrame(UserSettings& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), panel_(new TI8085EmulForm(this)) {
  setObjectName("MainFrame");
  setWindowTitle("Emulator procesora i8085");
  setCentralWidget(panel_);
  layout()->setSizeConstraint(QLayout::SetFixedSize);  // the panel's size, with the bars around it
  move(118, 198);
  BuildSourceDock();
  BuildTimingDock();
  BuildDeviceDock();
  if (const QByteArray state = settings_.DockState(); !state.isEmpty()) {
    const QRect unplaced = timingDock_->geometry();
    restoreState(state);
    timingNeedsPlace_ = timingDock_->isFloating() && timingDock_->geometry() == unplaced;
  }
  BuildExerciseDock();  // after the saved layout: it remembers nothing
  BuildMenus();
  BuildStatusBar();
  // The panel tells of a change from inside a handler, before the handler has finished: the frame
  // looks once the handler has returned.
  connect(panel_, &TI8085EmulForm::DisplayChanged, this, &MainFrame::ScheduleUpdate);
  // Run to cursor follows the listing's selection, which the user changes by clicking.
  connect(panel_->List(ListId::Listing)->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainFrame::ScheduleUpdate);
  UseZoom(settings_.ZoomPercent().value_or(100));
  UpdateFrame();
  qApp->installEventFilter(this);
}

void MainFrame::SetSecondaryForms(TI8085ViewForm* view, TElementTypeSelectForm* elementType,
                                  TI8085InterruptConfigForm* interruptConfig) {
  panel_->SetSecondaryForms(view, elementType, interruptConfig);
  secondaryForms_ = {view, elementType, interruptConfig};
  UseZoom(zoomPercent_);
}

QAction* MainFrame::AddItem(QMenu* menu, const char* name, const QString& caption, const QList<QKeySequence>& keys) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!keys.isEmpty()) {
    action->setShortcuts(keys);
    // A menu shows one key by itself; with more they go into the caption after a tab.
    if (keys.size() > 1) action->setText(caption + '\t' + KeysText(keys));
  }
  menu->addAction(action);
  return action;
}

QAction* MainFrame::AddButtonItem(QMenu* menu, const char* name, const QString& caption, ButtonId button,
                                  const QList<QKeySequence>& keys) {
  QPushButton* pushButton = panel_->ButtonOf(button);
  QAction* action = AddItem(menu, name, caption, keys);
  // A click on a disabled button does nothing, as the disabled item does.
  connect(action, &QAction::triggered, this, [this, pushButton] {
    pushButton->click();
    UpdateFrame();
  });
  if (!keys.isEmpty()) pushButton->setToolTip(WithoutEllipsis(caption) + " (" + KeysText(keys) + ")");
  buttonItems_.push_back({action, pushButton});
  return action;
}

QAction* MainFrame::AddCommand(QMenu* menu, const char* name, const QString& caption, std::function<void()> command,
                               const QList<QKeySequence>& keys) {
  QAction* action = AddItem(menu, name, caption, keys);
  connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
    command();
    UpdateFrame();
  });
  runItems_.push_back(action);
  return action;
}

QAction* MainFrame::AddViewItem(QMenu* menu, const char* name, const QString& caption, void (Emulator::*handler)(),
                                bool needsProgram) {
  QAction* action = AddItem(menu, name, caption);
  connect(action, &QAction::triggered, this, [this, handler] {
    Emulator& emu = panel_->Emu();
    (emu.*handler)();
    UpdateFrame();
  });
  viewItems_.emplace_back(action, needsProgram);
  return action;
}

void MainFrame::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&Plik");
  file->setObjectName("FileMenu");
  QAction* newProgram = AddItem(file, "NewProgramAction", "Nowy program", {Qt::CTRL | Qt::Key_N});
  connect(newProgram, &QAction::triggered, this, &MainFrame::NewProgram);
  QAction* saveSource = AddItem(file, "SaveSourceAction", "Zapisz źródło", {Qt::CTRL | Qt::Key_S});
  connect(saveSource, &QAction::triggered, this, [this] {
    sourceDock_->Save();
    UpdateFrame();
  });
  QAction* saveSourceAs = AddItem(file, "SaveSourceAsAction", "Zapisz źródło jako…");
  connect(saveSourceAs, &QAction::triggered, this, [this] {
    sourceDock_->SaveAs();
    UpdateFrame();
  });
  sourceItems_ = {saveSource, saveSourceAs};
  file->addSeparator();
  QAction* openExercise = AddItem(file, "OpenExerciseAction", "Otwórz ćwiczenie…");
  connect(openExercise, &QAction::triggered, this, [this] {
    exerciseDock_->AskAndOpen();
    UpdateFrame();
  });
  file->addSeparator();
  AddButtonItem(file, "CreateProjectAction", "Nowy projekt…", ButtonId::CreateProject,
                {Qt::CTRL | Qt::SHIFT | Qt::Key_N});
  AddButtonItem(file, "OpenProjectAction", "Otwórz projekt…", ButtonId::OpenProject, {Qt::CTRL | Qt::Key_O});
  AddButtonItem(file, "SaveProjectAction", "Zapisz projekt", ButtonId::SaveProject, {Qt::CTRL | Qt::SHIFT | Qt::Key_S});
  AddButtonItem(file, "CloseProjectAction", "Zamknij projekt", ButtonId::CloseProject);
  file->addSeparator();
  AddButtonItem(file, "AddObjectAction", "Dodaj element…", ButtonId::AddObject);
  AddButtonItem(file, "DeleteObjectAction", "Usuń element", ButtonId::DeleteObject);
  AddButtonItem(file, "EditObjectAction", "Zmień element…", ButtonId::EditObject);
  AddButtonItem(file, "ConfigInterruptAction", "Konfiguracja przerwań…", ButtonId::ConfigInterrupt);
  file->addSeparator();
  recentMenu_ = file->addMenu("Ostatnio otwierane");
  recentMenu_->setObjectName("RecentMenu");
  RefreshRecentMenu();
  file->addSeparator();
  QAction* exit = AddItem(file, "ExitAction", "Zakończ");
  connect(exit, &QAction::triggered, panel_->ExitButton, &QPushButton::click);

  QMenu* program = menuBar()->addMenu("P&rogram");
  program->setObjectName("ProgramMenu");
  // The button's item, and also Ładuj of a new program, which has no project to be the button's yet.
  loadItem_ = AddItem(program, "OpenHexAction", "Ładuj", {Qt::CTRL | Qt::Key_L});
  connect(loadItem_, &QAction::triggered, this, [this] {
    QPushButton* button = panel_->ButtonOf(ButtonId::OpenHex);
    if (button->isEnabled()) {
      button->click();
    } else if (sourceDock_->Detached()) {
      sourceDock_->SaveBeforeLoad();
    }
    UpdateFrame();
  });
  panel_->ButtonOf(ButtonId::OpenHex)->setToolTip("Ładuj (" + KeysText(loadItem_->shortcuts()) + ")");
  AddButtonItem(program, "ResetAction", "Reset", ButtonId::Reset, {Qt::CTRL | Qt::Key_F2});
  program->addSeparator();
  AddButtonItem(program, "StepAction", "Krok", ButtonId::Step, {Qt::Key_F7});
  stepBackItem_ = AddItem(program, "StepBackAction", "Krok wstecz", {Qt::SHIFT | Qt::Key_F7});
  connect(stepBackItem_, &QAction::triggered, this, [this] {
    const std::string text = panel_->StepBackCommand();
    if (!text.empty()) statusBar()->showMessage(QString::fromStdString(text), 6000);
    UpdateFrame();
  });
  AddCommand(program, "StepOverAction", "Krok ponad", [this] { panel_->StepOverCommand(); }, {Qt::Key_F8});
  AddCommand(program, "StepOutAction", "Wyjdź z podprogramu", [this] { panel_->StepOutCommand(); },
             {Qt::SHIFT | Qt::Key_F8});
  runToCursorItem_ = AddCommand(program, "RunToCursorAction", "Uruchom do kursora",
                                [this] { panel_->RunToCursorCommand(); }, {Qt::Key_F4});
  program->addSeparator();
  AddButtonItem(program, "RunAction", "Uruchom", ButtonId::Run, {Qt::Key_F9});
  AddCommand(program, "FullSpeedAction", "Uruchom pełną szybkością", [this] { panel_->FullSpeedCommand(); },
             {Qt::SHIFT | Qt::Key_F9});
  AddButtonItem(program, "PauseAction", "Zatrzymaj", ButtonId::Pause,
                {Qt::Key_Pause, Qt::CTRL | Qt::Key_Period});
  program->addSeparator();
  checkItem_ = AddItem(program, "CheckExerciseAction", "Sprawdź",
                       {Qt::CTRL | Qt::Key_Return, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)});
  connect(checkItem_, &QAction::triggered, this, [this] {
    exerciseDock_->Check();
    UpdateFrame();
  });
  exerciseDock_->CheckButton()->setToolTip("Sprawdź (" + KeysText(checkItem_->shortcuts()) + ")");

  BuildEditMenu();

  QMenu* view = menuBar()->addMenu("&Widok");
  view->setObjectName("ViewMenu");
  QAction* editorItem = sourceDock_->toggleViewAction();
  editorItem->setObjectName("SourceEditorAction");
  editorItem->setText("Edytor źródła");
  view->addAction(editorItem);
  QAction* timingItem = timingDock_->toggleViewAction();
  timingItem->setObjectName("TimingWindowAction");
  view->addAction(timingItem);
  QAction* devicesItem = deviceDock_->toggleViewAction();
  devicesItem->setObjectName("DeviceWindowAction");
  view->addAction(devicesItem);
  exerciseItem_ = exerciseDock_->toggleViewAction();
  exerciseItem_->setObjectName("ExerciseWindowAction");
  view->addAction(exerciseItem_);
  view->addSeparator();
  // The popup menu's commands, each enabled where its handler acts.
  AddViewItem(view, "ShowProgramLocationAction", "Skocz do miejsca wskazanego przez PC",
              &Emulator::ShowProgramLocationMenuItemClick, false);
  AddViewItem(view, "ShowMemoryAction", "Wyświetl pamięć od adresu", &Emulator::ShowMemoryMenuItemClick, false);
  AddViewItem(view, "ClearAllBreakPointAction", "Usuń wszystki pułapki", &Emulator::ClearAllBreakPointMenuItemClick,
              false);
  AddViewItem(view, "ViewCallStackAction", "Kolejka wywołań", &Emulator::ViewCallStackMenuItemClickClick, true);
  AddViewItem(view, "SaveDisasmTextAction", "Zachowaj plik deasemblacji", &Emulator::SaveDisasmTextMenuItemClick,
              false);
  AddViewItem(view, "ViewPortOperationsAction", "Operacje na portach", &Emulator::ViewPortOperationsMenuItemClick,
              true);
  view->addSeparator();
  QAction* zero = AddItem(view, "ZeroCyclesAction", "Zeruj licznik taktów");
  connect(zero, &QAction::triggered, this, [this] {
    panel_->Controller().Cycles().Zero();
    UpdateFrame();
  });
  QMenu* zoom = view->addMenu("Powiększenie");
  zoom->setObjectName("ZoomMenu");
  zoomGroup_ = new QActionGroup(this);
  QAction* fit = AddItem(zoom, "ZoomFitAction", "Dopasuj do ekranu");
  fit->setCheckable(true);
  fit->setData(UserSettings::kFitToScreen);
  zoomGroup_->addAction(fit);
  connect(fit, &QAction::triggered, this, [this] { SetZoom(UserSettings::kFitToScreen); });
  // The screen may have changed since: the window moved to another, or a projector was plugged in.
  connect(zoom, &QMenu::aboutToShow, this, &MainFrame::RefreshZoomItems);
  for (const int percent : UserSettings::kZoomPercents) {
    QAction* item = AddItem(zoom, qPrintable(QString("Zoom%1Action").arg(percent)), QString("%1 %").arg(percent));
    item->setCheckable(true);
    item->setData(percent);
    zoomGroup_->addAction(item);
    connect(item, &QAction::triggered, this, [this, percent] { SetZoom(percent); });
  }

  QMenu* help = menuBar()->addMenu("Pomo&c");
  help->setObjectName("HelpMenu");
  QAction* keys = AddItem(help, "ShortcutsAction", "Skróty klawiszowe");
  connect(keys, &QAction::triggered, this, &MainFrame::ShowShortcuts);
  QAction* info = AddItem(help, "InfoAction", "Info");
  connect(info, &QAction::triggered, panel_->InfoButton, &QPushButton::click);
}

void MainFrame::BuildSourceDock() {
  sourceDock_ = new SourceDock(*panel_, this);
  addDockWidget(Qt::RightDockWidgetArea, sourceDock_);
  panel_->SetLeaveGuard([this] { return sourceDock_->MayLeave(); });
  panel_->SetLoadGuard([this] { return sourceDock_->SaveBeforeLoad() == SourceDock::BeforeLoad::Load; });
  connect(panel_, &TI8085EmulForm::SourceErrors, sourceDock_, &SourceDock::ShowErrors);
  connect(panel_, &TI8085EmulForm::ListingLinePicked, sourceDock_, &SourceDock::ShowSourceOf);
  connect(sourceDock_, &SourceDock::Note, this, [this](const QString& text) { statusBar()->showMessage(text, 6000); });
  // The editor's edits change the dock's title and the items that save.
  connect(sourceDock_->Editor(), &QsciScintilla::modificationChanged, this, &MainFrame::ScheduleUpdate);
}

void MainFrame::BuildTimingDock() {
  timingDock_ = new TimingWindow(this, panel_);
  addDockWidget(Qt::RightDockWidgetArea, timingDock_);
  // A window of its own until the user docks it: the panel keeps its size. Hidden until asked for.
  timingDock_->setFloating(true);
  timingDock_->hide();
  timingNeedsPlace_ = true;
  const auto shown = [](const std::optional<NamedCycles>& named) -> std::optional<StepCycles> {
    if (!named) return std::nullopt;
    return StepCycles{named->Cycles, QString::fromStdString(HexWordText(named->Address) + "  " + named->Name)};
  };
  cycleSource_.LastStep = [this, shown] {
    Emulator& emu = panel_->Emu();
    return shown(LastStepCycles(emu.GetMachine(), emu.Texts));
  };
  cycleSource_.ListingLine = [this, shown](int line) -> std::optional<StepCycles> {
    Emulator& emu = panel_->Emu();
    const auto address = ListingLineAddress(emu, line);
    return address ? shown(InstructionCycles(emu.GetMachine(), emu.Texts, *address)) : std::nullopt;
  };
  connect(timingDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (!visible) return;
    PlaceTimingDock();
    ScheduleTiming(-1);
  });
  // A click on the line already selected picks it too.
  connect(panel_, &TI8085EmulForm::ListingLinePicked, this, [this](std::uint16_t address) {
    if (const auto line = ListingLineOf(panel_->Emu(), address)) ScheduleTiming(*line);
  });
}

// The devices hand the machine's ports back as they go, and the exercise its input: before the
// panel, which owns the machine.
MainFrame::~MainFrame() {
  delete exerciseDock_;
  delete deviceDock_;
}

void MainFrame::BuildDeviceDock() {
  deviceDock_ = new DeviceWindow(this, panel_->Emu(), panel_->History());
  addDockWidget(Qt::RightDockWidgetArea, deviceDock_);
  // A window of its own until the user docks it, hidden until asked for.
  deviceDock_->setFloating(true);
  deviceDock_->hide();
  connect(deviceDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible) deviceDock_->Refresh();
  });
  connect(deviceDock_->Panel(), &DevicePanel::Worked, this, [this] { ScheduleUpdate(); });
}

void MainFrame::BuildExerciseDock() {
  exerciseDock_ = new ExerciseDock(*panel_, *sourceDock_, this);
  addDockWidget(Qt::RightDockWidgetArea, exerciseDock_);
  // Under the editor, whose program it checks (the window has no room to grow wider); hidden until
  // an exercise is opened.
  if (!sourceDock_->isFloating()) splitDockWidget(sourceDock_, exerciseDock_, Qt::Vertical);
  exerciseDock_->hide();
  // The window keeps the panel's height: the editor gives the dock a share of its own.
  connect(exerciseDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible) QTimer::singleShot(0, this, [this] { PlaceExerciseDock(); });
  });
  connect(exerciseDock_, &ExerciseDock::SourceErrors, sourceDock_, &SourceDock::ShowErrors);
  connect(exerciseDock_, &ExerciseDock::Changed, this, &MainFrame::ScheduleUpdate);
}

void MainFrame::PlaceExerciseDock() {
  if (exerciseDock_->isFloating() || sourceDock_->isFloating() || !sourceDock_->isVisible() ||
      dockWidgetArea(exerciseDock_) != dockWidgetArea(sourceDock_)) {
    return;
  }
  const int height = panel_->height();
  // The results want a little more than the editor: each case with what differed.
  const int editor = height * 9 / 20;
  resizeDocks({sourceDock_, exerciseDock_}, {editor, height - editor}, Qt::Vertical);
  layout()->activate();
  KeepOnScreen();
}

void MainFrame::PlaceTimingDock() {
  if (!timingNeedsPlace_ || !timingDock_->isFloating()) return;
  timingNeedsPlace_ = false;
  const QScreen* shownOn = screen();
  if (shownOn == nullptr) return;
  const QRect room = shownOn->availableGeometry();
  const QRect window = frameGeometry();
  // Room for the diagram of a long instruction (CALL: 18 T-states), measured in the font's lines.
  const int line = fontMetrics().height();
  const QSize size = QSize(66 * line, 30 * line).boundedTo(QSize(room.width() * 9 / 10, room.height() / 2));
  // Under the window where there is room, else at the screen's bottom.
  QPoint at(window.left(), std::min(window.bottom() + 1, room.bottom() - size.height()));
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
  at.setY(std::max(room.top(), at.y()));
  timingDock_->setGeometry(QRect(at, size));
}

void MainFrame::FollowStepInTiming() {
  const RunController& run = panel_->Controller();
  const Emulator& emu = panel_->Emu();
  const StepMark mark{run.Cycles().Instructions(), run.Cycles().TStates(), emu.State.PC, emu.ProgramLoaded};
  if (mark != seenStep_) {
    seenStep_ = mark;
    ScheduleTiming(-1);
  } else if (emu.Listing.Selected != seenListingLine_ && emu.Listing.Selected >= 0) {
    ScheduleTiming(emu.Listing.Selected);  // the user's choice: a click, a key, the editor's cursor
  }
  seenListingLine_ = emu.Listing.Selected;
}

// A run at full speed refreshes 25 times a second and a running program steps 10 times: the
// diagram is drawn once per turn of the event loop at most.
void MainFrame::ScheduleTiming(int listingLine) {
  timingLine_ = listingLine;
  if (timingScheduled_ || !timingDock_->isVisible()) return;
  timingScheduled_ = true;
  QTimer::singleShot(0, this, [this] { DrawTiming(); });
}

void MainFrame::DrawTiming() {
  timingScheduled_ = false;
  if (!timingDock_->isVisible()) return;
  std::optional<StepCycles> step;
  if (timingLine_ >= 0) {
    if (cycleSource_.ListingLine) step = cycleSource_.ListingLine(timingLine_);
  } else if (cycleSource_.LastStep) {
    step = cycleSource_.LastStep();
  }
  if (step) {
    timingDock_->Show(step->Cycles, step->Caption);
  } else {
    timingDock_->ShowNothing(timingLine_ >= 0 ? "Ten wiersz nie zawiera rozkazu" : "Brak wykonanego rozkazu");
  }
}

void MainFrame::BuildEditMenu() {
  QMenu* edit = menuBar()->addMenu("&Edycja");
  edit->setObjectName("EditMenu");
  SourceEditor* editor = sourceDock_->Editor();
  // The keys act where the editor is; the items act on it from anywhere.
  const auto item = [this, edit](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                                 std::function<void()> command) {
    QAction* action = AddItem(edit, name, caption, keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    sourceDock_->addAction(action);
    connect(action, &QAction::triggered, this, std::move(command));
    sourceItems_.push_back(action);
    return action;
  };
  item("UndoAction", "Cofnij", {Qt::CTRL | Qt::Key_Z}, [editor] { editor->undo(); });
  item("RedoAction", "Ponów", {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
       [editor] { editor->redo(); });
  edit->addSeparator();
  item("FindAction", "Znajdź…", {Qt::CTRL | Qt::Key_F}, [this] { FindInSource(false); });
  item("ReplaceAction", "Zamień…", {Qt::CTRL | Qt::Key_H}, [this] { FindInSource(true); });
  item("GoToLineAction", "Przejdź do wiersza…", {Qt::CTRL | Qt::Key_G}, [this] { GoToSourceLine(); });
  edit->addSeparator();
  item("CommentAction", "Zakomentuj / odkomentuj", {Qt::CTRL | Qt::Key_Slash}, [editor] { editor->ToggleComment(); });
}

void MainFrame::NewProgram() {
  if (!sourceDock_->MayLeave()) return;
  Emulator& emu = panel_->Emu();
  if (emu.UiState >= UiProjectOpen) {
    // The new program gets the default machine when it is first loaded: the project goes first,
    // asking about its own changes.
    if (panel_->ButtonOf(ButtonId::CloseProject)->isEnabled()) emu.CloseProjectButtonClick();
    if (emu.UiState >= UiProjectOpen) {
      UpdateFrame();
      return;
    }
  }
  sourceDock_->NewProgram();
  UpdateFrame();
}

void MainFrame::FindInSource(bool replace) {
  if (findDialog_ == nullptr) findDialog_ = new FindDialog(*sourceDock_->Editor(), this);
  sourceDock_->show();
  findDialog_->Open(replace);
}

void MainFrame::GoToSourceLine() {
  SourceEditor* editor = sourceDock_->Editor();
  bool ok = false;
  const int line = QInputDialog::getInt(this, "Przejdź do wiersza", QString("Wiersz (1–%1):").arg(editor->lines()),
                                        editor->CursorLine(), 1, std::max(1, editor->lines()), 1, &ok);
  if (ok) {
    editor->GoTo(line);
    editor->setFocus();
  }
}

// Left open beside the window while the user works; made when first asked for, once every menu
// item has its keys.
void MainFrame::ShowShortcuts() {
  if (shortcuts_ == nullptr) shortcuts_ = new ShortcutsDialog(WindowKeys(*menuBar()), this);
  shortcuts_->show();
  shortcuts_->raise();
  shortcuts_->activateWindow();
}

void MainFrame::BuildStatusBar() {
  statusBar()->setSizeGripEnabled(false);
  projectStatus_ = new QLabel(this);
  projectStatus_->setObjectName("ProjectStatus");
  stateStatus_ = new QLabel(this);
  stateStatus_->setObjectName("StateStatus");
  cyclesStatus_ = new QLabel(this);
  cyclesStatus_->setObjectName("CyclesStatus");
  for (QLabel* label : {projectStatus_, stateStatus_, cyclesStatus_}) label->setContentsMargins(4, 0, 8, 0);
  statusBar()->addWidget(projectStatus_, 1);
  statusBar()->addPermanentWidget(stateStatus_);
  statusBar()->addPermanentWidget(cyclesStatus_);
}

void MainFrame::RefreshRecentMenu() {
  // Later: the item being triggered may be among them.
  for (QAction* item : recentMenu_->actions()) {
    recentMenu_->removeAction(item);
    item->deleteLater();
  }
  const QStringList paths = settings_.RecentProjects();
  for (int i = 0; i < paths.size(); ++i) {
    const QString shown = QDir::toNativeSeparators(paths[i]).replace('&', "&&");  // not a shortcut letter
    QAction* item = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(shown));
    connect(item, &QAction::triggered, this, [this, path = paths[i]] { OpenRecent(path); });
  }
  recentMenu_->setEnabled(!paths.isEmpty());
}

// As a drop of the file does: unsaved changes are asked about, and a file that cannot be read keeps
// the open project. A file that has gone leaves the list.
void MainFrame::OpenRecent(const QString& path) {
  panel_->Emu().ApplicationPropertiesDropFiles({path.toStdString()});
  if (!QFileInfo::exists(path)) {
    settings_.RemoveRecentProject(path);
    RefreshRecentMenu();
  }
  UpdateFrame();
}

void MainFrame::SetZoom(int percent) {
  if (settings_.ZoomPercent() != percent) settings_.SetZoomPercent(percent);
  UseZoom(percent);
}

void MainFrame::UseZoom(int percent) {
  zoomPercent_ = percent;
  if (percent == UserSettings::kFitToScreen) {
    FitToScreen();
  } else {
    ApplyZoomFactor(percent / 100.0);
  }
  RefreshZoomItems();
}

void MainFrame::ApplyZoomFactor(double factor) {
  std::vector<QWidget*> windows = secondaryForms_;
  windows.push_back(this);
  // The editor beside the panel grows with it, from the width the user gave it.
  const int editorWidth = static_cast<int>(std::lround(sourceDock_->width() * factor / zoomFactor_));
  zoomFactor_ = factor;
  ApplyZoom(factor, windows);
  sourceDock_->SetZoomFactor(factor);
  if (!sourceDock_->isFloating()) resizeDocks({sourceDock_}, {editorWidth}, Qt::Horizontal);
  layout()->activate();  // the window takes its new size now
  KeepOnScreen();
}

namespace {

// Below half the fonts are too small to read; beyond four times nobody needs it.
constexpr double kSmallestFit = 0.5;
constexpr double kLargestFit = 4.0;

}  // namespace

// The panel grows exactly with the factor, the menu and status bars nearly so: the estimate from
// the present size is checked, and lowered a percent at a time until the window fits.
void MainFrame::FitToScreen() {
  double factor = std::clamp(LargestFittingFactor(), kSmallestFit, kLargestFit);
  ApplyZoomFactor(factor);
  const double again = std::clamp(LargestFittingFactor(), kSmallestFit, kLargestFit);
  if (again < factor) ApplyZoomFactor(factor = again);
  while (!FitsScreen() && factor > kSmallestFit) ApplyZoomFactor(factor = std::max(kSmallestFit, factor - 0.01));
}

// In whole percent, from the size at the present factor and what the window manager adds.
double MainFrame::LargestFittingFactor() const {
  const QScreen* shownOn = screen();
  if (shownOn == nullptr || size().isEmpty()) return zoomFactor_;
  const QSize room = shownOn->availableGeometry().size() - Decoration();
  const double factor = std::min(room.width() * zoomFactor_ / width(), room.height() * zoomFactor_ / height());
  return std::floor(factor * 100 + 1e-6) / 100;
}

bool MainFrame::FitsScreen() const {
  const QScreen* shownOn = screen();
  if (shownOn == nullptr) return true;
  const QSize outer = size() + Decoration();
  const QSize room = shownOn->availableGeometry().size();
  return outer.width() <= room.width() && outer.height() <= room.height();
}

bool MainFrame::LevelFits(int percent) const {
  if (percent / 100.0 == zoomFactor_) return FitsScreen();
  return percent / 100.0 <= LargestFittingFactor();
}

// The frame the window manager has put around the window; before it has, a title bar of the
// style's height (unzoomed: the window manager's title does not grow with the window).
QSize MainFrame::Decoration() const {
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.width() > 0 || frame.height() > 0) return frame;
  const auto* zoomStyle = qobject_cast<const ZoomStyle*>(style());
  const QStyle* plain = zoomStyle != nullptr ? zoomStyle->baseStyle() : style();
  return {0, plain->pixelMetric(QStyle::PM_TitleBarHeight)};
}

void MainFrame::RefreshZoomItems() {
  for (QAction* item : zoomGroup_->actions()) {
    const int percent = item->data().toInt();
    item->setChecked(percent == zoomPercent_);
    if (percent != UserSettings::kFitToScreen) item->setVisible(LevelFits(percent));
  }
}

// A zoomed window that would reach past the screen's edge moves back as far as it can.
void MainFrame::KeepOnScreen() {
  if (!isVisible() || screen() == nullptr) return;
  const QRect available = screen()->availableGeometry();
  QRect outer = frameGeometry();
  // Before the window manager has framed the window, its title bar is not counted yet.
  if (outer == geometry()) outer.setTop(outer.top() - Decoration().height());
  const int dx = outer.right() > available.right()
                     ? std::max(available.left() - outer.left(), available.right() - outer.right())
                     : 0;
  const int dy = outer.bottom() > available.bottom()
                     ? std::max(available.top() - outer.top(), available.bottom() - outer.bottom())
                     : 0;
  if (dx != 0 || dy != 0) move(outer.topLeft() + QPoint(dx, dy));
}

// First start without a saved zoom: 100 % where it fits, else the fit. A saved level that this
// screen cannot hold (a projector smaller than the usual monitor) gives way to the fit for this
// session; the saved choice stays for the next start.
void MainFrame::CheckZoomAtFirstShow() {
  if (zoomPercent_ == UserSettings::kFitToScreen) {
    FitToScreen();  // on the screen the window is shown on
  } else if (!FitsScreen()) {
    UseZoom(UserSettings::kFitToScreen);
  }
  RefreshZoomItems();
  if (QWindow* window = windowHandle()) {
    connect(window, &QWindow::screenChanged, this, [this] {
      if (zoomPercent_ == UserSettings::kFitToScreen) FitToScreen();
      RefreshZoomItems();
    });
  }
}

// The window manager adds its frame once the window is shown.
void MainFrame::showEvent(QShowEvent* event) {
  if (!shownBefore_) {
    shownBefore_ = true;
    CheckZoomAtFirstShow();
  }
  QMainWindow::showEvent(event);
  QTimer::singleShot(0, this, [this] {
    // Now with the frame the window manager really drew.
    if (zoomPercent_ == UserSettings::kFitToScreen && !FitsScreen()) FitToScreen();
    KeepOnScreen();
  });
}

void MainFrame::closeEvent(QCloseEvent* event) {
  if (panel_->QueryClose()) {
    settings_.SetDockState(saveState());
    event->accept();
  } else {
    event->ignore();
  }
}

void MainFrame::ScheduleUpdate() {
  if (updateScheduled_) return;
  updateScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (updateScheduled_) UpdateFrame();
  });
}

// A key is matched against the enabled items only after its ShortcutOverride: an update still
// waiting for the event loop is made first.
bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && updateScheduled_) UpdateFrame();
  return QMainWindow::eventFilter(watched, event);
}

void MainFrame::UpdateFrame() {
  updateScheduled_ = false;
  const Emulator& emu = panel_->Emu();
  const RunController& run = panel_->Controller();
  for (const ButtonItem& item : buttonItems_) item.Action->setEnabled(item.Button->isEnabled());
  sourceDock_->Follow();
  loadItem_->setEnabled(panel_->ButtonOf(ButtonId::OpenHex)->isEnabled() || sourceDock_->Detached());
  const bool source = !sourceDock_->Path().isEmpty() || sourceDock_->Detached();
  for (QAction* item : sourceItems_) item->setEnabled(source);
  for (QAction* item : runItems_) item->setEnabled(run.CanStart());
  runToCursorItem_->setEnabled(run.CanStart() && emu.Listing.Selected >= 0 &&
                               emu.Listing.Selected < static_cast<int>(emu.Listing.Lines.size()));
  const bool stoppedOrStepping = emu.IsUiState(UiStopped) || emu.IsUiState(UiStepping);
  stepBackItem_->setEnabled(stoppedOrStepping && emu.ProgramLoaded && !run.Active());
  for (const auto& [item, needsProgram] : viewItems_) {
    item->setEnabled(stoppedOrStepping && (!needsProgram || emu.ProgramLoaded));
  }

  const bool project = emu.UiState >= UiProjectOpen && !emu.ProjectFileName.empty();
  const QString file = project ? QString::fromStdString(emu.ProjectFileName) : QString();
  projectStatus_->setText(QFileInfo(file).fileName());
  projectStatus_->setToolTip(QDir::toNativeSeparators(file));
  stateStatus_->setText(QString::fromStdString(run.StateText()));
  cyclesStatus_->setText(QString::fromStdString(run.Cycles().StatusText()));
  FollowStepInTiming();
  exerciseDock_->Follow();
  checkItem_->setEnabled(exerciseDock_->CanCheck());
  exerciseItem_->setEnabled(exerciseDock_->HasExercise());
  deviceDock_->FollowProject();
  deviceDock_->Refresh();
  NoteOpenedProject();
}

// A project file opened by any road (the open dialog, a drop, the command line, this list) goes to
// the front of the recent list once it exists on disk; a new project does when it is first saved.
void MainFrame::NoteOpenedProject() {
  const Emulator& emu = panel_->Emu();
  if (emu.UiState < UiProjectOpen || emu.ProjectFileName.empty()) {
    seenProjectFile_.clear();
    return;
  }
  if (emu.ProjectFileName == seenProjectFile_) return;
  const QString file = QString::fromStdString(emu.ProjectFileName);
  if (!QFileInfo(file).isFile()) return;  // not saved yet: asked again at the next change
  seenProjectFile_ = emu.ProjectFileName;
  settings_.AddRecentProject(file);
  RefreshRecentMenu();
}

}  // namespace i8085::ui
