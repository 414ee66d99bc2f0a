#pragma once
// The main window: the whole working surface. It builds the controls of its layout table, connects
// each control to the emulator's handler of the same name, and shows what the host notifications
// report. It keeps no state of its own beyond what its controls display.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "app/emulator.h"
#include "app/host.h"
#include "debug/memory_edit.h"
#include "debug/run_controller.h"
#include "debug/step_history.h"
#include "ui/deferred_display.h"
#include "ui/full_speed_driver.h"
#include "ui/led_button.h"
#include "ui/secondary_forms.h"
#include "ui/shape.h"
#include "ui/text_list_model.h"

namespace i8085::ui {

class TI8085EmulForm : public QWidget, public Host {
  Q_OBJECT
 public:
  explicit TI8085EmulForm(QWidget* parent = nullptr);

  // The secondary windows are created after the main window, as the application starts them.
  void SetSecondaryForms(TI8085ViewForm* view, TElementTypeSelectForm* elementType,
                         TI8085InterruptConfigForm* interruptConfig);

  Emulator& Emu() { return emu_; }
  QListView* List(ListId list) const { return lists_[static_cast<std::size_t>(list)]; }
  QPushButton* ButtonOf(ButtonId button) const { return buttons_.at(button); }
  TLEDButton* LedOf(InterruptSource source) const { return leds_[static_cast<std::size_t>(source)]; }
  QLineEdit* EditOf(Reg reg) const { return edits_[static_cast<std::size_t>(reg)]; }
  QMenu* PopupMenu() const { return ExtraPopupMenu; }
  // The listing's right-click menu: its own two commands for the line clicked, then the popup
  // menu's items.
  QMenu* ListingMenu() const { return listingMenu_; }
  QTimer* Timer() const { return GeneralTimer; }

  // ---- Running beyond the buttons (main_window_run.cpp). The Step, Run and Pause buttons and the
  // run timer go through the controller too, so that every step is counted.
  RunController& Controller() { return run_; }
  FullSpeedDriver& Driver() { return *driver_; }
  // "Uruchom pełną szybkością", "Krok ponad", "Wyjdź z podprogramu", "Uruchom do kursora".
  void FullSpeedCommand();
  void StepOverCommand();
  void StepOutCommand();
  void RunToCursorCommand();
  // "Krok wstecz" (Shift+F7): undoes the last step where Step could be made; the status bar's text.
  std::string StepBackCommand();
  StepHistory& History() { return history_; }
  // The window is asked to close: false keeps it open. A full-speed run ends when it closes.
  bool QueryClose();
  // Asked before a command replaces or closes the program (a project opened, created or closed, a
  // drop, the window closing): false keeps everything as it is.
  void SetLeaveGuard(std::function<bool()> guard) { leaveGuard_ = std::move(guard); }
  bool MayLeaveProgram() const { return !leaveGuard_ || leaveGuard_(); }
  // Asked before Ładuj: false when the load is given up, or has been done another way.
  void SetLoadGuard(std::function<bool()> guard) { loadGuard_ = std::move(guard); }

  // ---- Host
  void NotifyRegister(Reg reg) override;
  void NotifyFlags() override;
  void NotifyInterruptState() override;
  void ListReset(ListId list) override;
  void ListLineChanged(ListId list, int index) override;
  void ListSelectionChanged(ListId list) override;
  void SetButtonEnabled(ButtonId button, bool enabled) override;
  void SetRegisterEditsReadOnly(bool readOnly) override;
  void SetRequestButtonEnabled(InterruptSource source, bool enabled) override;
  void SetTimerEnabled(bool enabled) override;
  void Terminate() override;
  bool InOutPauseChecked() override;
  MessageAnswer ShowMessage(const std::string& text) override;
  void ShowFileMessage(const std::string& path, const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& question) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text) override;
  std::optional<ElementKind> AskElementKind() override;
  bool AskInterruptConfig(std::array<bool, kInterruptSourceCount>& available) override;
  std::optional<std::string> AskOpenFileName(const std::vector<std::string>& filters) override;
  void ShowTextView(const std::vector<std::string>& lines) override;
  void ShowSourceErrors(const std::string& path, const std::vector<AssemblyError>& errors) override;

  // Controls by their names.
  QCheckBox* InOutPauseCheckBox;
  QCheckBox* CarryFlagCheckBox;
  QCheckBox* ParityFlagCheckBox;
  QCheckBox* ZeroFlagCheckBox;
  QCheckBox* SignumFlagCheckBox;
  QCheckBox* AuxCarryFlagCheckBox;
  QCheckBox* OverflowFlagCheckBox;
  QCheckBox* UIFlagCheckBox;
  QCheckBox* SIDCheckBox;
  QCheckBox* SODCheckBox;
  Shape* IntEnShape;
  Shape* RST55EnShape;
  Shape* RST65EnShape;
  Shape* RST75EnShape;
  QLineEdit* BCEdit;
  QLineEdit* DEEdit;
  QLineEdit* HLEdit;
  QPushButton* InfoButton;
  QPushButton* ExitButton;

  // Every modal dialog runs inside one: the display is brought up to date before it shows, and a
  // full-speed run waits until it is closed.
  class DialogScope {
   public:
    explicit DialogScope(TI8085EmulForm& form);
    ~DialogScope();
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

   private:
    TI8085EmulForm& form_;
  };


 signals:
  // Something a menu item's enabled state or the status bar depends on may have changed: the button
  // states, PC, the project, the listing's selection, or a full-speed run began or ended.
  void DisplayChanged();
  // A source did not assemble (before the message box lists the errors).
  void SourceErrors(const std::string& path, const std::vector<AssemblyError>& errors);
  // The user picked a listing line with an address.
  void ListingLinePicked(std::uint16_t address);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QListView* MakeList(ListId list, const char* name, QRect geometry, const QFont& font, const QColor& color);
  void ApplySelection(ListId list);
  void BuildListingMenu();
  void OpenListingMenu(const QPoint& at);
  QString Text(const std::string& s) const { return QString::fromStdString(s); }

  // ---- Full speed (main_window_run.cpp).
  // Drives the run a controller command has begun, with the display deferred.
  void DriveRun(bool started);
  void StepCommand();
  void RunCommand();
  void StopCommand();
  // Shows what a deferred display has not shown yet; EndDeferral also stops deferring.
  void ShowDeferred();
  void EndDeferral();
  void ShowStale(DeferredDisplay::Stale stale);
  // The seven flag boxes in FlagSet's order, what they show, and what a step believes of them
  // while the display is deferred: the machine's flags with the user's edits.
  static constexpr std::size_t kFlagCount = 7;
  std::array<QCheckBox*, kFlagCount> FlagBoxesInOrder() const;
  void FlagBoxEdited(std::size_t flag);
  Emulator emu_;
  RunController run_{emu_};
  StepHistory history_{emu_};  // every step of the window's machine, for Krok wstecz
  MemoryEditor memoryEditor_{emu_};
  DeferredDisplay deferred_;
  FullSpeedDriver* driver_ = nullptr;
  // The flag boxes the user changed since the flags were last refreshed, one bit each in FlagSet's
  // order; while the display is deferred they are the only boxes a step may believe.
  bool drawingFlags_ = false;
  std::array<QListView*, 4> lists_{};
  std::array<TextListModel*, 4> models_{};
  std::map<ButtonId, QPushButton*> buttons_;
  std::array<TLEDButton*, kRequestSourceCount> leds_{};
  std::array<QLineEdit*, 9> edits_{};  // by Reg
  QMenu* ExtraPopupMenu = nullptr;
  QMenu* listingMenu_ = nullptr;
  int listingMenuLine_ = -1;  // the line the listing's menu was opened on
  QTimer* GeneralTimer = nullptr;
  TI8085ViewForm* viewForm_ = nullptr;
  TElementTypeSelectForm* elementTypeForm_ = nullptr;
  TI8085InterruptConfigForm* interruptConfigForm_ = nullptr;
  bool syncingSelection_ = false;
  std::function<bool()> leaveGuard_;
  std::function<bool()> loadGuard_;
  bool terminating_ = false;
};

}  // namespace i8085::ui
