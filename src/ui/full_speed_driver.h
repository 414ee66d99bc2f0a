#pragma once
// Drives a run the run controller has begun (full speed, step over, step out, run to cursor) from
// the event loop: slices of at most 20 ms, each followed by a return to the event loop, so that
// Zatrzymaj, the Pause key and closing the window are handled at once; and a refresh of the display
// 25 times a second, showing the run as it is at that moment. A modal dialog pauses it until it is
// closed.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "debug/run_controller.h"

namespace i8085::ui {

class FullSpeedDriver : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kSliceBudget{20};
  static constexpr std::chrono::milliseconds kRefreshInterval{40};  // 25 refreshes a second

  FullSpeedDriver(RunController& run, QObject* parent);

  // Called once per kRefreshInterval while driving (a slice ends there): show what changed.
  std::function<void()> OnRefresh;
  // Called once when the run has ended, however it ended.
  std::function<void()> OnEnd;

  // The controller has begun a run: drive it from the next turn of the event loop.
  void Start();
  bool Driving() const { return driving_; }
  // Ends driving when the controller's run has ended outside a slice (Zatrzymaj, Uruchom).
  void EndIfIdle();
  // Free running was switched off outside a slice (a dropped project stops it, for one): the next
  // slice lets the controller see it, and the run ends there.
  void WindUp();

  // Held for as long as a modal dialog is open; nests.
  void Pause();
  void Resume();

  // Steps made by all slices since this driver was created (for measuring).
  std::uint64_t StepsDriven() const { return stepsDriven_; }

 private:
  void Slice();
  void Arm();
  void End();

  RunController& run_;
  QTimer timer_;
  QElapsedTimer sinceRefresh_;
  bool driving_ = false;
  bool inSlice_ = false;
  int pauses_ = 0;
  std::uint64_t stepsDriven_ = 0;
};

}  // namespace i8085::ui
