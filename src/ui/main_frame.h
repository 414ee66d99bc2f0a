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
#include <functional>
#include <vector>

#include "ui/main_window.h"
#include "ui/user_settings.h"

namespace i8085::ui {

class MainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // The settings must outlive the window.
  explicit MainFrame(UserSettings& settings, QWidget* parent = nullptr);

  TI8085EmulForm& Panel() { return *panel_; }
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

  // 100, 125, 150 or 200: scales the whole window and its dialogs, and is remembered.
  void SetZoom(int percent);
  int Zoom() const { return zoomPercent_; }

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
  void BuildStatusBar();
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QList<QKeySequence>& keys = {});
  QAction* AddButtonItem(QMenu* menu, const char* name, const QString& caption, ButtonId button,
                         const QList<QKeySequence>& keys = {});
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, std::function<void()> command,
                      const QList<QKeySequence>& keys);
  QAction* AddViewItem(QMenu* menu, const char* name, const QString& caption, void (Emulator::*handler)(),
                       bool needsProgram);
  void KeepOnScreen();
  void RefreshRecentMenu();
  void OpenRecent(const QString& path);
  // Enables the items, shows the status, and notes a newly opened project among the recent ones:
  // at once after the frame's own commands, and once the event loop runs again after the panel's.
  void UpdateFrame();
  void ScheduleUpdate();
  void NoteOpenedProject();

  UserSettings& settings_;
  TI8085EmulForm* panel_;
  std::vector<QWidget*> secondaryForms_;
  std::vector<ButtonItem> buttonItems_;
  // The items that start a run, and the Widok items with whether their handler needs a program.
  std::vector<QAction*> runItems_;
  QAction* runToCursorItem_ = nullptr;
  std::vector<std::pair<QAction*, bool>> viewItems_;
  QMenu* recentMenu_ = nullptr;
  QActionGroup* zoomGroup_ = nullptr;
  QLabel* projectStatus_ = nullptr;
  QLabel* stateStatus_ = nullptr;
  QLabel* cyclesStatus_ = nullptr;
  int zoomPercent_ = 100;
  bool updateScheduled_ = false;
  std::string seenProjectFile_;
};

}  // namespace i8085::ui
