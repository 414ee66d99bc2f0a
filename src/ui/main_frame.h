#pragma once
// The application's main window: a menu bar and a status bar around the main panel, which keeps
// its own layout. Every menu item reaches what its button, or the run controller, does, and is
// enabled exactly when that would act; the keys of the Pascal IDEs stand beside them. The status
// bar shows the project file, the run state in words and the T-state counters.

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/main_window.h"
#include "ui/source_dock.h"
#include "ui/device_window.h"
#include "ui/exercise_dock.h"
#include "ui/timing_window.h"
#include "ui/user_settings.h"

namespace i8085::ui {

class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // The settings must outlive the window.
  explicit MainFrame(UserSettings& settings, QWidget* parent = nullptr);
  ~MainFrame() override;

  TI8085EmulForm& Panel() { return *panel_; }
  SourceDock& Source() { return *sourceDock_; }
  TimingWindow& Timing() { return *timingDock_; }
  DeviceWindow& Devices() { return *deviceDock_; }
  ExerciseDock& Exercise() { return *exerciseDock_; }
  // What the timing diagram draws: the last step, or a listing line's instruction.
  CycleSource& Cycles() { return cycleSource_; }
  // The secondary windows are created after the main window, as the application starts them; they
  // zoom with it.
  void SetSecondaryForms(TI8085ViewForm* view, TElementTypeSelectForm* elementType,
                         TI8085InterruptConfigForm* interruptConfig);

  // A menu item by its object name ("StepOverAction", ...).
  QAction* Action(const QString& name) const { return findChild<QAction*>(name); }
  QMenu* RecentMenu() const { return recentMenu_; }
  QLabel* ProjectStatus() const { return projectStatus_; }
  QLabel* StateStatus() const { return stateStatus_; }
  QLabel* CyclesStatus() const { return cyclesStatus_; }
  // Pomoc → Skróty klawiszowe, once it has been opened.
  QDialog* Shortcuts() const { return shortcuts_; }

  // 100, 125, 150, 200 or UserSettings::kFitToScreen: scales the whole window and its dialogs,
  // and is remembered. The menu offers only the levels that fit the screen.
  void SetZoom(int percent);
  int Zoom() const { return zoomPercent_; }
  // The scale in effect: the level's, or the largest that fits the screen's available area.
  double ZoomFactor() const { return zoomFactor_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One menu item that does what a button does, enabled with it.
  struct ButtonItem {
    QAction* Action;
    QPushButton* Button;
  };

  void BuildMenus();
  void BuildSourceDock();
  void BuildTimingDock();
  void BuildDeviceDock();
  void BuildExerciseDock();
  // Shown under the editor, the two share the panel's height.
  void PlaceExerciseDock();
  // The diagram follows a step, a reset or a load (the last step), or the listing line the user
  // picked; drawn once the event loop runs again, and only while the dock is shown.
  void FollowStepInTiming();
  void ScheduleTiming(int listingLine);
  void DrawTiming();
  // Floating at first, the dock is placed beside the window the first time it is shown.
  void PlaceTimingDock();
  void BuildEditMenu();
  // Plik → Nowy program: the open program may be left, and the project closed, first.
  void NewProgram();
  void FindInSource(bool replace);
  void GoToSourceLine();
  void BuildStatusBar();
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QList<QKeySequence>& keys = {});
  QAction* AddButtonItem(QMenu* menu, const char* name, const QString& caption, ButtonId button,
                         const QList<QKeySequence>& keys = {});
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, std::function<void()> command,
                      const QList<QKeySequence>& keys);
  QAction* AddViewItem(QMenu* menu, const char* name, const QString& caption, void (Emulator::*handler)(),
                       bool needsProgram);
  void KeepOnScreen();
  // Zoom without remembering it: the choice of this session only.
  void UseZoom(int percent);
  void ApplyZoomFactor(double factor);
  void FitToScreen();
  double LargestFittingFactor() const;
  bool FitsScreen() const;
  bool LevelFits(int percent) const;
  QSize Decoration() const;
  void RefreshZoomItems();
  // At the first show the screen is known: a zoom that does not fit it gives way to the fit.
  void CheckZoomAtFirstShow();
  void ShowShortcuts();
  void RefreshRecentMenu();
  void OpenRecent(const QString& path);
  // Enables the items, shows the status, and notes a newly opened project among the recent ones:
  // at once after the frame's own commands, and once the event loop runs again after the panel's.
  void UpdateFrame();
  void ScheduleUpdate();
  void NoteOpenedProject();

  UserSettings& settings_;
  TI8085EmulForm* panel_;
  SourceDock* sourceDock_ = nullptr;
  TimingWindow* timingDock_ = nullptr;
  DeviceWindow* deviceDock_ = nullptr;
  ExerciseDock* exerciseDock_ = nullptr;
  QAction* checkItem_ = nullptr;
  QAction* exerciseItem_ = nullptr;
  CycleSource cycleSource_;
  // What the diagram followed last: the step by the counters and PC, and the listing's selection.
  struct StepMark {
    std::uint64_t Instructions;
    std::uint64_t TStates;
    std::uint16_t PC;
    bool Loaded;
    friend bool operator==(const StepMark&, const StepMark&) = default;
  };
  std::optional<StepMark> seenStep_;
  int seenListingLine_ = -1;
  int timingLine_ = -1;  // the listing line to draw, or -1 for the last step
  bool timingScheduled_ = false;
  bool timingNeedsPlace_ = false;
  class FindDialog* findDialog_ = nullptr;
  std::vector<QWidget*> secondaryForms_;
  std::vector<ButtonItem> buttonItems_;
  // The items that start a run, and the Widok items with whether their handler needs a program.
  std::vector<QAction*> runItems_;
  QAction* runToCursorItem_ = nullptr;
  QAction* stepBackItem_ = nullptr;
  std::vector<std::pair<QAction*, bool>> viewItems_;
  QMenu* recentMenu_ = nullptr;
  QAction* loadItem_ = nullptr;
  std::vector<QAction*> sourceItems_;  // enabled while the editor shows a file or a new program
  QActionGroup* zoomGroup_ = nullptr;
  QLabel* projectStatus_ = nullptr;
  QLabel* stateStatus_ = nullptr;
  QLabel* cyclesStatus_ = nullptr;
  QDialog* shortcuts_ = nullptr;
  int zoomPercent_ = 100;
  double zoomFactor_ = 1.0;
  bool shownBefore_ = false;
  bool updateScheduled_ = false;
  std::string seenProjectFile_;
};

}  // namespace i8085::ui
