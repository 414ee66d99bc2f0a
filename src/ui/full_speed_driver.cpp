#include "ui/full_speed_driver.h"

#include <algorithm>

namespace i8085::ui {

FullSpeedDriver::FullSpeedDriver(RunController& run, QObject* parent) : QObject(parent), run_(run) {
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &FullSpeedDriver::Slice);
}

void FullSpeedDriver::Start() {
  driving_ = true;
  sinceRefresh_.start();
  Arm();
}

void FullSpeedDriver::EndIfIdle() {
  if (driving_ && !run_.Active()) End();
}

void FullSpeedDriver::WindUp() { Arm(); }

void FullSpeedDriver::Pause() {
  ++pauses_;
  timer_.stop();
}

void FullSpeedDriver::Resume() {
  if (pauses_ > 0) --pauses_;
  Arm();
}

void FullSpeedDriver::Arm() {
  if (driving_ && pauses_ == 0) timer_.start();
}

void FullSpeedDriver::Slice() {
  // An event loop nested inside a step of this slice (a dialog nobody paused for): the slice
  // re-arms the timer when it returns.
  if (inSlice_) return;
  inSlice_ = true;
  // A slice ends at the next refresh at the latest, so that the refresh comes on time and shows the
  // run as it is at that moment.
  const auto untilRefresh = kRefreshInterval - std::chrono::nanoseconds(sinceRefresh_.nsecsElapsed());
  const SliceResult slice = run_.RunFor(std::clamp<std::chrono::steady_clock::duration>(
      untilRefresh, std::chrono::milliseconds(1), kSliceBudget));
  inSlice_ = false;
  stepsDriven_ += slice.Steps;
  if (slice.Stop != RunStop::Running) {
    End();
    return;
  }
  if (std::chrono::nanoseconds(sinceRefresh_.nsecsElapsed()) >= kRefreshInterval) {
    sinceRefresh_.restart();
    if (OnRefresh) OnRefresh();
  }
  Arm();
}

void FullSpeedDriver::End() {
  driving_ = false;
  timer_.stop();
  if (OnEnd) OnEnd();
}

}  // namespace i8085::ui
