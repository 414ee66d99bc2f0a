/*
 * Builds the emulator's panel of lists, register edits, flags, request buttons and menus, and acts
 * as the screen and dialog side of the emulator core it holds. User input goes from widget signals
 * to handlers of the core or to the run controller; results come back through the Notify, List and
 * Set functions, which redraw from the core's state. During a full-speed run the notifications may
 * be put off and drawn later in one go. Flags raised around the panel's own writes tell them from
 * the user's edits. The controls must exist before the core's start-up routine runs, and the
 * secondary windows must be handed over before a command opens one.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

#include "debug/listing_line_commands.h"
#include "text/number_text.h"
#include "ui/dialog_look.h"
#include "ui/modal_guard.h"
#include "ui/open_file_dialog.h"

namespace i8085::ui {

namespace {

const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// The system's texts use CR LF inside messages; a label wants plain line feeds.
QString MessageText(const std::string& text) {
  return QString::fromStdString(text).replace("\r\n", "\n");
}

// The size is given in pixels because the edits and lists using it have fixed pixel geometry. The
// style hint and fixed pitch ask for another monospaced face where Courier is not installed, so
// hex columns still line up.
QFont RegisterFont() {
  QFont font("Courier");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setBold(true);
  font.setPixelSize(16);
  return font;
}

// The palette is copied, changed and set back, so the widget's other colours stay. Setting the
// role without a colour group covers the active, inactive and disabled states alike, so a disabled
// edit keeps its colour.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

}  // namespace

// The order matters. The driver's callbacks are in place before a run can start, and BuildControls
// comes before FormCreate because a notification from the core dereferences widgets, lists and
// buttons that BuildControls makes.
TI8085EmulForm::TI8085EmulForm(QWidget* parent) : QWidget(parent), emu_(*this) {
  setObjectName("TI8085EmulForm");
  setWindowTitle("Emulator procesora i8085");
  setFixedSize(1040, 450);
  move(118, 198);
  setAcceptDrops(true);
  new ModalMinimiseGuard(this);
  driver_ = new FullSpeedDriver(run_, this);
  driver_->OnRefresh = [this] { ShowDeferred(); };
  driver_->OnEnd = [this] { EndDeferral(); };
  BuildControls();
  emu_.FormCreate();
}

// The view form is dereferenced here and must not be null; the other two are first used when
// AskElementKind or AskInterruptConfig runs. The panel keeps plain pointers, so the forms must
// stay alive as long as a command can open them.
void TI8085EmulForm::SetSecondaryForms(TI8085ViewForm* view, TElementTypeSelectForm* elementType,
                                       TI8085InterruptConfigForm* interruptConfig) {
  viewForm_ = view;
  elementTypeForm_ = elementType;
  interruptConfigForm_ = interruptConfig;
  viewForm_->OnSave = [this] { emu_.SaveContentButtonClick(); };
}

// Makes one list view with its model and files both under the ListId, which is how ListReset,
// ApplySelection and the others find them later. BuildControls walks the whole of lists_ near its
// end, so each ListId needs its call to this function before that.
QListView* TI8085EmulForm::MakeList(ListId list, const char* name, QRect geometry, const QFont& font,
                                    const QColor& color) {
  auto* view = new QListView(this);
  view->setObjectName(name);
  view->setGeometry(geometry);
  view->setFont(font);
  SetTextColor(view, color);
  view->setUniformItemSizes(true);  // the listing may hold 64 Ki lines
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setContextMenuPolicy(Qt::NoContextMenu);  // the window's popup menu serves every list
  auto* model = new TextListModel(emu_, list, view);
  view->setModel(model);
  lists_[static_cast<std::size_t>(list)] = view;
  models_[static_cast<std::size_t>(list)] = model;
  // The selection, not the current index: Ctrl+click on the selected line or a click below the
  // lines clears the selection and leaves the current index where it was.
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list, view] {
    // ApplySelection and ListReset change the selection on the core's behalf. Without this test
    // such a change would return to the core as if the user had picked the line.
    if (syncingSelection_) return;
    // Single selection leaves at most one index here; an empty list is reported as -1, the value
    // ApplySelection also reads as no selection.
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    emu_.ListSelectedByUser(list, selected.isEmpty() ? -1 : selected.front().row());
  });
  // A right-click only opens the popup menu: the listing keeps showing where PC is.
  view->viewport()->installEventFilter(this);
  return view;
}

// Creates the children in a fixed sequence, which is also Qt's default Tab order, so moving a
// block changes how the keyboard walks the panel. The popup menu and the lists must be made before
// BuildListingMenu, which uses both.
void TI8085EmulForm::BuildControls() {
  auto button = [this](const char* name, const QString& caption, QRect geometry) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setGeometry(geometry);
    return b;
  };
  auto label = [this](const char* name, const QString& caption, QRect geometry) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
  };
  auto checkBox = [this](const char* name, const QString& caption, QRect geometry) {
    auto* c = CaptionLeftCheckBox(caption, this);
    c->setObjectName(name);
    c->setGeometry(geometry);
    return c;
  };
  auto shape = [this](const char* name, QRect geometry) {
    auto* s = new Shape(this);
    s->setObjectName(name);
    s->setGeometry(geometry);
    return s;
  };

  // The run and project buttons, each connected to its handler.
  struct ButtonSpec {
    ButtonId id;
    const char* name;
    const char* caption;
    QRect geometry;
    void (Emulator::*handler)();
  };
  // A null handler means the button is placed and registered here but connected separately after
  // the loop. A button left out of this table would be missing from buttons_, and SetButtonEnabled
  // would throw for it.
  const ButtonSpec buttonSpecs[] = {
      {ButtonId::CreateProject, "CreateProjectButton", "Nowy proj.", {8, 8, 75, 25}, &Emulator::CreateProjectButtonClick},
      {ButtonId::OpenProject, "OpenProjectButton", "Otwórz proj.", {88, 8, 75, 25}, &Emulator::OpenProjectButtonClick},
      {ButtonId::OpenHex, "OpenHexButton", "Ładuj hex", {169, 8, 96, 25}, &Emulator::OpenHexButtonClick},
      {ButtonId::Reset, "ResetButton", "Reset", {272, 8, 75, 25}, &Emulator::ResetButtonClick},
      // Run, Pause and Step go through the run controller, below.
      {ButtonId::Run, "RunButton", "Uruchom", {352, 8, 75, 25}, nullptr},
      {ButtonId::Pause, "PauseButton", "Zatrzymaj", {432, 8, 75, 25}, nullptr},
      {ButtonId::Step, "StepButton", "Krok", {512, 8, 75, 25}, nullptr},
      {ButtonId::SaveProject, "SaveProjectButton", "Zapis Proj.", {8, 32, 75, 25}, &Emulator::SaveProjectButtonClick},
      {ButtonId::CloseProject, "CloseProjectButton", "Zamknij Proj.", {88, 32, 75, 25},
       &Emulator::CloseProjectButtonClick},
      {ButtonId::AddObject, "AddObjectButton", "Dodaj El.", {8, 56, 75, 25}, &Emulator::AddObjectButtonClick},
      {ButtonId::DeleteObject, "DeleteObjectButton", "Uruń El.", {88, 56, 75, 25}, &Emulator::DeleteObjectButtonClick},
      {ButtonId::EditObject, "EditObjectButton", "Zmień El.", {8, 80, 75, 25}, &Emulator::EditObjectButtonClick},
      {ButtonId::ConfigInterrupt, "ConfigInterruptButton", "Konf. Przerw.", {88, 80, 75, 25},
       &Emulator::ConfigInterruptButtonClick},
  };
  for (const auto& item : buttonSpecs) {
    QPushButton* b = button(item.name, item.caption, item.geometry);
    buttons_[item.id] = b;
    if (!item.handler) continue;
    // Opening, creating and closing a project, and loading, first hear what the source editor says.
    const bool leaves = item.id == ButtonId::CreateProject || item.id == ButtonId::OpenProject ||
                        item.id == ButtonId::CloseProject;
    const bool loads = item.id == ButtonId::OpenHex;
    // The handler and the two flags are captured by value: the table is a local array, gone when
    // BuildControls returns, while the connection lives on.
    connect(b, &QPushButton::clicked, this, [this, handler = item.handler, leaves, loads] {
      // A refusal ends the click before the core hears of it, so the open program stays as it was.
      // An unset loadGuard_ refuses nothing: the hex file is then loaded straight away.
      if (leaves && !MayLeaveProgram()) return;
      if (loads && loadGuard_ && !loadGuard_()) return;
      (emu_.*handler)();
    });
  }
  // These three go through the panel's own commands and not directly to the core, so that a run
  // can be carried out by the full-speed driver as well as by the timer.
  connect(buttons_[ButtonId::Run], &QPushButton::clicked, this, [this] { RunCommand(); });
  connect(buttons_[ButtonId::Pause], &QPushButton::clicked, this, [this] { StopCommand(); });
  connect(buttons_[ButtonId::Step], &QPushButton::clicked, this, [this] { StepCommand(); });
  InOutPauseCheckBox = checkBox("InOutPauseCheckBox", "Pause na In/OUT ", {608, 8, 111, 19});
  InfoButton = button("InfoButton", "Info", {880, 8, 75, 25});
  ExitButton = button("ExitButton", "Zakończ", {960, 8, 75, 25});
  connect(InfoButton, &QPushButton::clicked, this, [this] { emu_.InfoButtonClick(); });
  connect(ExitButton, &QPushButton::clicked, this, [this] {
    if (MayLeaveProgram()) emu_.ExitButtonClick();
  });

  label("ProjectLabel", "Projekt", {88, 104, 37, 15});
  QFont projectFont("Segoe UI");
  projectFont.setStyleHint(QFont::SansSerif);
  projectFont.setPixelSize(11);
  MakeList(ListId::Project, "ProjectListBox", {4, 120, 200, 324}, projectFont, Qt::black);

  // Interrupt enable and the three masks.
  label("IntEnLabel", "Int En", {200, 51, 30, 15});
  IntEnShape = shape("IntEnShape", {238, 51, 26, 12});
  label("RST55EnLabel", "RST 5.5 mask", {169, 67, 68, 15});
  RST55EnShape = shape("RST55EnShape", {238, 67, 26, 12});
  label("RST65EnLabel", "RST 6.5 mask", {168, 83, 68, 15});
  RST65EnShape = shape("RST65EnShape", {238, 83, 26, 12});
  label("RST75EnLabel", "RST 7.5 mask", {169, 99, 68, 15});
  RST75EnShape = shape("RST75EnShape", {238, 99, 26, 12});

  // The register edits.
  const QFont registerFont = RegisterFont();
  struct EditSpec {
    Reg reg;
    const char* name;
    QRect geometry;
    void (Emulator::*handler)(const std::string&);
  };
  // Each row ties a register to its edit and to the core's handler for typed text. The register's
  // number is the edit's place in edits_, where NotifyRegister looks it up.
  const EditSpec editSpecs[] = {
      {Reg::PC, "PCEdit", {288, 40, 50, 24}, &Emulator::PCEditEditingDone},
      {Reg::SP, "SPEdit", {288, 71, 50, 24}, &Emulator::SPEditEditingDone},
      {Reg::A, "AEdit", {312, 104, 26, 24}, &Emulator::AEditEditingDone},
      {Reg::B, "BEdit", {282, 136, 26, 24}, &Emulator::BEditEditingDone},
      {Reg::C, "CEdit", {312, 136, 26, 24}, &Emulator::CEditEditingDone},
      {Reg::D, "DEdit", {282, 168, 26, 24}, &Emulator::DEditEditingDone},
      {Reg::E, "EEdit", {312, 168, 26, 24}, &Emulator::EEditEditingDone},
      {Reg::H, "HEdit", {280, 200, 26, 24}, &Emulator::HEditEditingDone},
      {Reg::L, "LEdit", {312, 200, 26, 24}, &Emulator::LEditEditingDone},
  };
  auto edit = [this, &registerFont](const char* name, QRect geometry) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setGeometry(geometry);
    e->setFont(registerFont);
    e->setTextMargins(0, 0, 0, 0);
    SetTextColor(e, Qt::blue);
    return e;
  };
  for (const auto& item : editSpecs) {
    QLineEdit* e = edit(item.name, item.geometry);
    edits_[static_cast<std::size_t>(item.reg)] = e;
    // The signal comes on Enter or when the focus leaves the edit, not with each key, so
    // half-typed values are not passed on. Text set by NotifyRegister does not raise it, so a
    // redraw cannot loop back into the core.
    connect(e, &QLineEdit::editingFinished, this,
            [this, e, handler = item.handler] { (emu_.*handler)(e->text().toStdString()); });
  }
  label("PCLabel", "PC", {268, 51, 15, 15});
  label("SPLabel", "SP", {268, 80, 13, 15});
  label("ALabel", "A", {296, 112, 8, 15});
  label("BCLabel", "BC", {210, 145, 15, 15});
  label("DELabel", "DE", {210, 177, 14, 15});
  label("HLLabel", "HL", {210, 208, 15, 15});
  BCEdit = edit("BCEdit", {228, 136, 49, 24});
  DEEdit = edit("DEEdit", {228, 168, 49, 24});
  HLEdit = edit("HLEdit", {227, 200, 49, 24});
  // The pair edits only mirror two single registers, so they take no typing. The event filter
  // turns a press on one of them into a call to the core, since QLineEdit has no clicked signal.
  for (QLineEdit* pair : {BCEdit, DEEdit, HLEdit}) {
    pair->setReadOnly(true);
    pair->installEventFilter(this);
  }

  // The flags, the request buttons and the serial lines.
  CarryFlagCheckBox = checkBox("CarryFlagCheckBox", "CY", {297, 232, 35, 19});
  ParityFlagCheckBox = checkBox("ParityFlagCheckBox", "P", {305, 248, 27, 19});
  ZeroFlagCheckBox = checkBox("ZeroFlagCheckBox", "Z", {305, 264, 27, 19});
  SignumFlagCheckBox = checkBox("SignumFlagCheckBox", "S", {306, 280, 26, 19});
  AuxCarryFlagCheckBox = checkBox("AuxCarryFlagCheckBox", "AC", {296, 296, 36, 19});
  OverflowFlagCheckBox = checkBox("OverflowFlagCheckBox", "V", {305, 312, 27, 19});
  UIFlagCheckBox = checkBox("UIFlagCheckBox", "UI", {301, 328, 31, 19});
  // The index handed to FlagBoxEdited is the box's place in FlagBoxesInOrder, so reordering that
  // list changes which flag an edit reaches. The toggled signal also fires for setChecked, which
  // is why NotifyFlags raises drawingFlags_ around its own writes.
  for (std::size_t i = 0; i < kFlagCount; ++i) {
    connect(FlagBoxesInOrder()[i], &QCheckBox::toggled, this, [this, i] { FlagBoxEdited(i); });
  }

  struct LedSpec {
    InterruptSource source;
    const char* name;
    QRect geometry;
  };
  const LedSpec ledSpecs[] = {
      {InterruptSource::RST5_5, "RST55LEDButton", {256, 232, 33, 24}},
      {InterruptSource::RST6_5, "RST65LEDButton", {256, 256, 33, 24}},
      {InterruptSource::RST7_5, "RST75LEDButton", {256, 280, 33, 24}},
      {InterruptSource::TRAP, "TRAPLEDButton", {256, 312, 33, 24}},
      {InterruptSource::RST1, "RST1LEDButton", {243, 381, 33, 24}},
      {InterruptSource::RST2, "RST2LEDButton", {276, 381, 33, 24}},
      {InterruptSource::RST3, "RST3LEDButton", {309, 381, 33, 24}},
      {InterruptSource::RST4, "RST4LEDButton", {210, 405, 33, 24}},
      {InterruptSource::RST5, "RST5LEDButton", {243, 405, 33, 24}},
      {InterruptSource::RST6, "RST6LEDButton", {276, 405, 33, 24}},
      {InterruptSource::RST7, "RST7LEDButton", {309, 405, 33, 24}},
  };
  // The source's number is the button's index in leds_ and must match its index in
  // State.IntRequest, because NotifyInterruptState pairs the two by the same counter. A click only
  // raises the request; the lamp is lit when the core reports its state.
  for (const auto& item : ledSpecs) {
    auto* led = new TLEDButton(this);
    led->setObjectName(item.name);
    led->setGeometry(item.geometry);
    leds_[static_cast<std::size_t>(item.source)] = led;
    connect(led, &TLEDButton::clicked, this, [this, source = item.source] { emu_.RaiseRequest(source); });
  }
  label("RST55Label", "RST 5.5", {216, 241, 37, 15});
  label("RST65Label", "RST 6.5", {216, 264, 37, 15});
  label("RST75Label", "RST 7.5", {216, 284, 37, 15});
  label("TRAPLabel", "TRAP", {225, 312, 28, 15});
  SIDCheckBox = checkBox("SIDCheckBox", "SI", {214, 336, 29, 19});
  SODCheckBox = checkBox("SODCheckBox", "SO", {208, 352, 35, 19});
  SODCheckBox->setAttribute(Qt::WA_TransparentForMouseEvents);  // only SIM sets it
  // Without focus the space bar cannot toggle the box either, so the keyboard is kept out as well
  // as the mouse.
  SODCheckBox->setFocusPolicy(Qt::NoFocus);
  connect(SIDCheckBox, &QCheckBox::toggled, this, [this](bool on) { emu_.SIDCheckBoxClick(on); });
  label("RST1Label", "RST1", {248, 365, 25, 15});
  label("RST2Label", "RST2", {279, 365, 25, 15});
  label("RST3Label", "RST3", {313, 365, 25, 15});
  label("RST4Label", "RST4", {210, 429, 25, 15});
  label("RST5Label", "RST5", {248, 429, 25, 15});
  label("RTS6Label", "RTS6", {280, 429, 24, 15});
  label("RST7Label", "RST7", {313, 429, 25, 15});

  // The memory windows and the listing.
  label("DataMemoryLabel", "Pamięć (dane)", {361, 40, 76, 15});
  QListView* data = MakeList(ListId::DataView, "DataMemoryListBox", {345, 56, 96, 388}, registerFont, Qt::blue);
  label("StackMemoryLabel", "Pamięć (stos)", {457, 40, 71, 15});
  QListView* stack =
      MakeList(ListId::StackView, "StackMemoryListBox", {449, 56, 96, 388}, registerFont, Qt::blue);
  // A scroll bar would take the width a line needs; the highlighted line is always brought into
  // view, and the wheel still scrolls.
  for (QListView* narrow : {data, stack}) {
    narrow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    narrow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // The row goes to the memory editor from the clicked index itself, so this does not depend on
  // the selection having been updated first.
  connect(data, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { memoryEditor_.DataMemoryListBoxDblClick(index.row()); });
  label("ProgramMemoryLabel", "Pamięć (program)", {728, 40, 96, 15});
  QListView* listing = MakeList(ListId::Listing, "DisAsmListBox", {553, 56, 480, 388}, registerFont, Qt::blue);
  // The row is reported as selected before the double-click handler runs. A double click on a line
  // that is already selected raises no selection change, so the core's idea of the selected line
  // is set here explicitly.
  connect(listing, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    emu_.ListSelectedByUser(ListId::Listing, index.row());
    emu_.DisAsmListBoxDblClick();
  });
  // A listing line that yields no address emits nothing, so a receiver of ListingLinePicked gets a
  // real address each time. Moving through the listing with the arrow keys does not raise clicked
  // and so picks nothing.
  connect(listing, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (const auto address = ListingLineAddress(emu_, index.row())) emit ListingLinePicked(*address);
  });

  GeneralTimer = new QTimer(this);
  GeneralTimer->setObjectName("GeneralTimer");
  // At 100 ms the run controller gets at most about ten ticks a second. The timer is only prepared
  // here; SetTimerEnabled starts and stops it.
  GeneralTimer->setInterval(100);
  connect(GeneralTimer, &QTimer::timeout, this, [this] { run_.Tick(); });

  ExtraPopupMenu = new QMenu(this);
  ExtraPopupMenu->setObjectName("ExtraPopupMenu");
  struct MenuSpec {
    const char* name;
    const char* caption;
    void (Emulator::*handler)();
  };
  const MenuSpec menuSpecs[] = {
      {"ShowProgramLocationMenuItem", "Skocz do miejsca wskazanego przez PC",
       &Emulator::ShowProgramLocationMenuItemClick},
      {"ShowMemoryMenuItem", "Wyświetl pamięć od adresu", &Emulator::ShowMemoryMenuItemClick},
      {"ClearAllBreakPointMenuItem", "Usuń wszystki pułapki", &Emulator::ClearAllBreakPointMenuItemClick},
      {"ViewCallStackMenuItemClick", "Kolejka wywołań", &Emulator::ViewCallStackMenuItemClickClick},
      {"SaveDisasmTextMenuItem", "Zachowaj plik deasemblacji", &Emulator::SaveDisasmTextMenuItemClick},
      {"ViewPortOperationsMenuItem", "Operacje na portach", &Emulator::ViewPortOperationsMenuItemClick},
  };
  // Handlers are called through a lambda because the core's member functions are not slots of this
  // window. The actions belong to this menu and are later shared with the listing's menu.
  for (const auto& item : menuSpecs) {
    QAction* action = ExtraPopupMenu->addAction(item.caption);
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this, [this, handler = item.handler] { (emu_.*handler)(); });
  }
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ExtraPopupMenu->popup(mapToGlobal(at)); });
  // Replaces the policy MakeList set, so that a right-click on a list raises a signal. The listing
  // gets the policy but no connection here, as BuildListingMenu gives it its own menu and two
  // connections would open two menus.
  for (QListView* view : lists_) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    if (view == List(ListId::Listing)) continue;
    // A scroll area reports the position in its viewport's coordinates, so the viewport does the
    // mapping; mapping from the view itself would be off by the frame's width.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { ExtraPopupMenu->popup(view->viewport()->mapToGlobal(at)); });
  }
  BuildListingMenu();
}

// Adds two line commands ahead of the general ones. OpenListingMenu enables them by position, 0
// for the breakpoint and 1 for the run to the cursor, so a new item placed before them would shift
// those indexes.
void TI8085EmulForm::BuildListingMenu() {
  listingMenu_ = new QMenu(this);
  listingMenu_->setObjectName("ListingPopupMenu");
  QAction* toggle = listingMenu_->addAction("Przełącz punkt zatrzymania");
  toggle->setObjectName("ToggleBreakPointMenuItem");
  // The line is read when the item is chosen, not when the menu is built, so the one menu object
  // serves whichever line OpenListingMenu stored last.
  connect(toggle, &QAction::triggered, this, [this] { ToggleBreakPointOfLine(emu_, listingMenuLine_); });
  QAction* runTo = listingMenu_->addAction("Uruchom do kursora");
  runTo->setObjectName("RunToCursorMenuItem");
  connect(runTo, &QAction::triggered, this, [this] {
    if (const auto address = ListingLineAddress(emu_, listingMenuLine_)) DriveRun(run_.RunToCursor(*address));
  });
  listingMenu_->addSeparator();
  // The same QAction objects appear in both menus. They keep their one connection, so each works
  // alike from either place and must not be connected again.
  listingMenu_->addActions(ExtraPopupMenu->actions());
  QListView* listing = List(ListId::Listing);
  connect(listing, &QWidget::customContextMenuRequested, this, &TI8085EmulForm::OpenListingMenu);
}

// The two commands act on the line under the pointer (the selected line when the menu comes from
// the keyboard or from below the last line), where their menu items in the frame would act.
void TI8085EmulForm::OpenListingMenu(const QPoint& at) {
  QListView* listing = List(ListId::Listing);
  const QModelIndex under = listing->indexAt(at);
  // Kept in a member because popup returns at once and the chosen item runs later. For example, a
  // right-click on row 12 while row 3 is selected stores 12; below the last line indexAt is
  // invalid and 3 is stored.
  listingMenuLine_ = under.isValid() ? under.row() : emu_.Listing.Selected;
  const bool onLine = ListingLineAddress(emu_, listingMenuLine_).has_value();
  // The breakpoint item needs a loaded program and a stopped or stepping state, while running to
  // the cursor asks the run controller whether a start is possible. Both also need a line that has
  // an address.
  const bool stoppedOrStepping = emu_.IsUiState(UiStopped) || emu_.IsUiState(UiStepping);
  listingMenu_->actions().at(0)->setEnabled(onLine && stoppedOrStepping && emu_.ProgramLoaded);
  listingMenu_->actions().at(1)->setEnabled(onLine && run_.CanStart());
  listingMenu_->popup(listing->viewport()->mapToGlobal(at));
}

// Serves two groups of watched objects: the list viewports, where right-button events are
// swallowed, and the three pair edits, where a press is passed to the core.
bool TI8085EmulForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Both tests are needed. In a move event button() is empty and only buttons() shows the held
      // button; in a release buttons() no longer contains it and only button() names it.
      const bool right = mouse->button() == Qt::RightButton || (mouse->buttons() & Qt::RightButton);
      // Mouse events of a list arrive at its viewport, so the comparison is with viewport() and
      // not with the view. Other watched widgets fall through to the code below.
      if (right && std::any_of(lists_.begin(), lists_.end(),
                               [watched](QListView* view) { return view->viewport() == watched; })) {
        return true;  // the context menu event that follows still opens the menu
      }
      break;
    }
    default:
      break;
  }
  // The press is reported but not consumed, so the edit still takes the focus and places its
  // cursor as usual.
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == BCEdit) emu_.BCEditClick();
    if (watched == DEEdit) emu_.DEEditClick();
    if (watched == HLEdit) emu_.HLEditClick();
  }
  return QWidget::eventFilter(watched, event);
}

void TI8085EmulForm::closeEvent(QCloseEvent* event) {
  if (QueryClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Only the presence of URLs is checked here; dropEvent then sorts out which of them are local
// files.
void TI8085EmulForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TI8085EmulForm::dropEvent(QDropEvent* event) {
  std::vector<std::string> files;
  // URLs that are not local files are left out, so dropping a web link alone gives an empty
  // vector, which is still passed on below.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  }
  event->acceptProposedAction();
  // Read once the drop has finished: a message box shown by the read must not hold up the drag
  // handshake with the program the file came from.
  QTimer::singleShot(0, this, [this, files] {
    // The file names are copied into the lambda because the event is gone by the time it runs.
    // Naming this window as the context cancels the call if the window is destroyed first.
    if (MayLeaveProgram()) emu_.ApplicationPropertiesDropFiles(files);
  });
}

// ---------------------------------------------------------------- notifications

void TI8085EmulForm::NotifyRegister(Reg reg) {
  // A true answer means the change has been noted for later and nothing may be drawn now. The same
  // test opens the other notification functions, so a full-speed run does not repaint for each
  // instruction.
  if (deferred_.Register(reg)) return;
  const auto& s = emu_.State;
  auto byte = [](std::uint8_t v) { return QString::fromStdString(HexByteText(v)); };
  auto word = [](std::uint16_t v) { return QString::fromStdString(HexWordText(v)); };
  switch (reg) {
    case Reg::PC: EditOf(Reg::PC)->setText(word(s.PC)); break;
    case Reg::SP: EditOf(Reg::SP)->setText(word(s.SP)); break;
    case Reg::A: EditOf(Reg::A)->setText(byte(s.A)); break;
    // A change to either half also redraws the pair, as the pair has no notification of its own.
    // With B = 12h and C = 34h, BCEdit gets the word 1234h; if C becomes 35h, both CEdit and
    // BCEdit are rewritten.
    case Reg::B: case Reg::C:
      EditOf(reg)->setText(byte(static_cast<std::uint8_t>(s.Get(reg))));
      BCEdit->setText(word(s.BC()));
      break;
    case Reg::D: case Reg::E:
      EditOf(reg)->setText(byte(static_cast<std::uint8_t>(s.Get(reg))));
      DEEdit->setText(word(s.DE()));
      break;
    case Reg::H: case Reg::L:
      EditOf(reg)->setText(byte(static_cast<std::uint8_t>(s.Get(reg))));
      HLEdit->setText(word(s.HL()));
      break;
  }
  if (reg == Reg::PC) emit DisplayChanged();  // a step or a reset: the counters
}

void TI8085EmulForm::NotifyFlags() {
  if (deferred_.Flags()) return;
  const std::uint8_t f = emu_.State.F;
  // setChecked emits toggled when a box changes, and that signal leads to FlagBoxEdited. The flag
  // stays up until the last box is written, marking these changes as the panel's own. As an
  // example of the masks, F = 45h checks CY, P and Z and clears the rest; bit 08h has no box.
  drawingFlags_ = true;
  CarryFlagCheckBox->setChecked(f & 0x01);
  OverflowFlagCheckBox->setChecked(f & 0x02);
  ParityFlagCheckBox->setChecked(f & 0x04);
  AuxCarryFlagCheckBox->setChecked(f & 0x10);
  UIFlagCheckBox->setChecked(f & 0x20);
  ZeroFlagCheckBox->setChecked(f & 0x40);
  SignumFlagCheckBox->setChecked(f & 0x80);
  drawingFlags_ = false;
}

void TI8085EmulForm::NotifyInterruptState() {
  if (deferred_.InterruptState()) return;
  const auto& s = emu_.State;
  // The colours have opposite senses: the enable flip-flop is lime when set, while a mask is red
  // when set. In both cases lime means that this bit does not hold interrupts back.
  IntEnShape->SetColor(s.IntEnabled ? kLime : kRed);
  RST55EnShape->SetColor(s.RST55Masked ? kRed : kLime);
  RST65EnShape->SetColor(s.RST65Masked ? kRed : kLime);
  RST75EnShape->SetColor(s.RST75Masked ? kRed : kLime);
  // Only the first kRequestSourceCount sources have a button, so the loop stops there and does not
  // cover leds_ by some other count.
  for (int i = 0; i < kRequestSourceCount; ++i) {
    leds_[static_cast<std::size_t>(i)]->SetStateOn(s.IntRequest[static_cast<std::size_t>(i)]);
  }
  SODCheckBox->setChecked(s.SODLine);
}

// Copies the core's selection into the view, never the other way; syncingSelection_ covers the
// whole change so that the connection made in MakeList stays silent.
void TI8085EmulForm::ApplySelection(ListId list) {
  const int selected = emu_.ListSelected(list);
  QListView* view = List(list);
  syncingSelection_ = true;
  if (selected < 0) {
    // This clears the current index together with the selection, so no focus mark stays on a line
    // the core no longer selects.
    view->selectionModel()->clear();
  } else {
    const QModelIndex index = view->model()->index(selected, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Brings the line into view even if the user had scrolled away, which matters most for the two
    // memory lists, as they show no scroll bar.
    view->scrollTo(index);
  }
  syncingSelection_ = false;
}

// Used when a list's content changes as a whole. Resetting the model drops the view's selection,
// so ApplySelection must follow to restore it from the core. The flag is lowered in between
// because ApplySelection raises and lowers it itself.
void TI8085EmulForm::ListReset(ListId list) {
  if (deferred_.ListReset(list)) return;
  syncingSelection_ = true;
  models_[static_cast<std::size_t>(list)]->Reset();
  syncingSelection_ = false;
  ApplySelection(list);
  // Only the project list and the listing are announced; data and stack lists are reset without
  // the signal.
  if (list == ListId::Project || list == ListId::Listing) emit DisplayChanged();
}

void TI8085EmulForm::ListLineChanged(ListId list, int index) {
  if (deferred_.LineChanged(list, index)) return;
  models_[static_cast<std::size_t>(list)]->LineChanged(index);
  if (list == ListId::Listing) emit DisplayChanged();  // a breakpoint's mark: the source editor shows it too
}

void TI8085EmulForm::ListSelectionChanged(ListId list) {
  if (deferred_.SelectionChanged(list)) return;
  ApplySelection(list);
}

// The signal is sent even if the button already had this state, so listeners must cope with
// repeated calls. It lets menu items that mirror a button follow it.
void TI8085EmulForm::SetButtonEnabled(ButtonId button, bool enabled) {
  buttons_.at(button)->setEnabled(enabled);
  emit DisplayChanged();
}

// PC is not in the list, so its edit keeps the state it has whichever value is passed. The pair
// edits are read-only from BuildControls on and need no switching.
void TI8085EmulForm::SetRegisterEditsReadOnly(bool readOnly) {
  for (Reg reg : {Reg::SP, Reg::A, Reg::B, Reg::C, Reg::D, Reg::E, Reg::H, Reg::L}) {
    EditOf(reg)->setReadOnly(readOnly);
  }
}

void TI8085EmulForm::SetRequestButtonEnabled(InterruptSource source, bool enabled) {
  LedOf(source)->setEnabled(enabled);
}

// Timer-driven and driver-driven runs exclude each other: while the run controller is active
// GeneralTimer is kept stopped, whichever value is asked for, so Tick is not called beside the
// driver's slices.
void TI8085EmulForm::SetTimerEnabled(bool enabled) {
  if (run_.Active()) {
    // The slices stand for the timer: a hold needs nothing (dialogs pause the slices themselves),
    // and free running switched off outside a slice ends the run at the next one.
    GeneralTimer->stop();
    // Both conditions count. Off with Running still true is a hold and leaves the driver alone;
    // off with Running false is the end of the run, and the driver is told to wind up.
    if (!enabled && !emu_.Running) driver_->WindUp();
    return;
  }
  if (enabled) {
    GeneralTimer->start();
  } else {
    GeneralTimer->stop();
  }
}

void TI8085EmulForm::Terminate() {
  // Set before the exit call, which only asks the event loop to end and then returns, so code that
  // still runs afterwards can see that the program is closing.
  terminating_ = true;
  QApplication::exit(0);
}

// ---------------------------------------------------------------- queries and dialogs

bool TI8085EmulForm::InOutPauseChecked() { return InOutPauseCheckBox->isChecked(); }

MessageAnswer TI8085EmulForm::ShowMessage(const std::string& text) {
  // The scope object lives until the function returns and so spans exec(), whose nested event loop
  // goes on delivering timers and other events. Each dialog function here opens with one for the
  // same reason.
  const DialogScope scope(*this);
  QMessageBox box(QMessageBox::NoIcon, windowTitle(), MessageText(text), QMessageBox::Ok, this);
  box.setObjectName("MessageBox");
  box.setDefaultButton(QMessageBox::Ok);
  // A box with one button lets Escape and the close button press that button; a hidden button of
  // their own tells them apart from OK.
  QAbstractButton* dismiss = box.addButton(QMessageBox::Cancel);
  dismiss->hide();
  box.setEscapeButton(dismiss);
  PrepareStandardDialog(box);
  box.exec();
  // OK gives MessageAnswer::Ok; Escape or the close button counts as a press of the hidden button
  // and gives Dismissed, so the caller can tell a confirmation from a box merely closed.
  return box.clickedButton() == dismiss ? MessageAnswer::Dismissed : MessageAnswer::Ok;
}

// Differs from ShowMessage in showing the file's path as the caption and in giving no answer: with
// its single button, Escape and OK end it alike.
void TI8085EmulForm::ShowFileMessage(const std::string& path, const std::string& text) {
  const DialogScope scope(*this);
  QMessageBox box(QMessageBox::NoIcon, QString(), MessageText(text), QMessageBox::Ok, this);
  box.setObjectName("MessageBox");
  SetCaption(&box, QDir::toNativeSeparators(Text(path)));
  PrepareStandardDialog(box);
  box.exec();
}

bool TI8085EmulForm::AskYesNo(const std::string& caption, const std::string& question) {
  const DialogScope scope(*this);
  QMessageBox box(QMessageBox::Question, Text(caption), MessageText(question), QMessageBox::Yes | QMessageBox::No,
                  this);
  box.setObjectName("YesNoBox");
  // With No as the default, Enter pressed without looking also refuses, so a yes takes a
  // deliberate choice.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);  // closing the box counts as No
  PrepareStandardDialog(box);
  return box.exec() == QMessageBox::Yes;
}

bool TI8085EmulForm::InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  const DialogScope scope(*this);
  QInputDialog dialog(this);
  dialog.setObjectName("InputQuery");
  SetCaption(&dialog, Text(caption));
  dialog.setLabelText(Text(prompt));
  dialog.setTextValue(Text(text));
  dialog.setOkButtonText("OK");
  PrepareStandardDialog(dialog);
  // On cancel the caller's text is left untouched. On OK it is replaced even by an empty string,
  // so true means confirmed, not that something was typed.
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.textValue().toStdString();
  return true;
}

std::optional<ElementKind> TI8085EmulForm::AskElementKind() {
  const DialogScope scope(*this);
  if (elementTypeForm_->exec() != QDialog::Accepted) return std::nullopt;
  return elementTypeForm_->SelectedKind();
}

// The array is both the starting state and the result. The boxes are set from it each time because
// the form is reused and would otherwise show what was left from a cancelled visit; on cancel the
// array stays unchanged. Position i in the array and in CheckBoxes must mean the same source.
bool TI8085EmulForm::AskInterruptConfig(std::array<bool, kInterruptSourceCount>& available) {
  const DialogScope scope(*this);
  for (std::size_t i = 0; i < available.size(); ++i) interruptConfigForm_->CheckBoxes[i]->setChecked(available[i]);
  if (interruptConfigForm_->exec() != QDialog::Accepted) return false;
  for (std::size_t i = 0; i < available.size(); ++i) available[i] = interruptConfigForm_->CheckBoxes[i]->isChecked();
  return true;
}

std::optional<std::string> TI8085EmulForm::AskOpenFileName(const std::vector<std::string>& filters) {
  const DialogScope scope(*this);
  QStringList names;
  for (const auto& filter : filters) names << Text(filter);
  return AskFileToOpen(this, names);
}

// Shows nothing itself: the errors go out as a signal, and whoever is connected decides how to
// present them.
void TI8085EmulForm::ShowSourceErrors(const std::string& path, const std::vector<AssemblyError>& errors) {
  emit SourceErrors(path, errors);
}

void TI8085EmulForm::ShowTextView(const std::vector<std::string>& lines) {
  const DialogScope scope(*this);
  QStringList text;
  for (const auto& line : lines) text << Text(line);
  // The text must be in place before exec(), as saving through OnSave can happen only while the
  // form is open. It is cleared afterwards, so a long listing is not kept in the hidden form.
  viewForm_->ViewMemo->setPlainText(text.join('\n'));
  viewForm_->exec();
  viewForm_->ViewMemo->clear();
}

}  // namespace i8085::ui
