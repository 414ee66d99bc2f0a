#pragma once
// "Urządzenia": the dock that puts the open project's devices (its device file beside the project
// file) on the machine's ports and draws them, large enough for a projector: seven-segment digits,
// LEDs, switches and a keypad to click, and a terminal to type into. What the file gets wrong is
// said at the top of the dock; the devices it could place work all the same.

#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "debug/step_history.h"
#include "devices/device_board.h"

namespace i8085::ui {

// The devices drawn one under another; a click works a switch or a key, typing goes to the terminal.
class DevicePanel : public QWidget {
  Q_OBJECT
 public:
  explicit DevicePanel(QWidget* parent);
  void Use(DeviceBoard* board);
  QSize sizeHint() const override;
  // Where a switch or a key is drawn, for a click (device index, item); empty when the board has none.
  QRect SwitchRect(std::size_t device, int index) const;
  QRect KeyRect(std::size_t device, int key) const;

 signals:
  void Worked();  // a switch or key was worked, or a key typed: the machine's state changed

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int Unit() const;  // the drawing's measure: the font's line
  int RowHeight(const DeviceConfig& device) const;
  int RowTop(std::size_t device) const;
  DeviceBoard* board_ = nullptr;
};

class DeviceWindow : public QDockWidget {
  Q_OBJECT
 public:
  DeviceWindow(QWidget* parent, Emulator& emu, StepHistory& history);
  ~DeviceWindow() override;

  // Puts the devices of the project open now on the ports, when it is another project than before.
  void FollowProject();
  void Refresh();

  DeviceBoard* Board() const { return board_.get(); }
  DevicePanel* Panel() const { return panel_; }
  QLabel* Problems() const { return problems_; }
  QPushButton* ConfigureButton() const { return configure_; }
  // Konfiguracja urządzeń: edits the device file's lines and, when accepted, writes it and places the
  // devices anew.
  void Configure();

 private:
  Emulator& emu_;
  std::unique_ptr<DeviceBoard> board_;
  std::string project_;  // the project file whose devices are placed
  std::string ports_;    // its text as the devices were placed
  DevicePanel* panel_;
  QLabel* problems_;
  QPushButton* configure_;
};

}  // namespace i8085::ui
