#pragma once
// Where a run ends by itself: behind a call at a given depth of the call queue (step over), out of
// the subroutine at that depth (step out), at an address (run to cursor), or nowhere (full speed).

#include <cstdint>

#include "app/stop_reason.h"

namespace i8085 {

struct RunGoal {
  bool ByDepth = false;   // ends when the call queue is shallower than Depth
  std::uint16_t Depth = 0;
  bool ByPc = false;      // ends when PC is Pc (at exactly Depth, where ByDepth is set too)
  std::uint16_t Pc = 0;

  bool Reached(std::uint16_t callDepth, std::uint16_t pc) const {
    // A return past the depth means the call can never come back to Pc.
    return (ByDepth && callDepth < Depth) || (ByPc && pc == Pc && (!ByDepth || callDepth == Depth));
  }
};

// What a run of quiet steps did (QuietStepper::Run).
struct QuietSteps {
  enum class End : std::uint8_t {
    Count,     // made all the steps it was given
    Goal,      // the goal was reached behind its last step
    Step,      // its last step needed the whole step's report, and made it: Reason says how it ended
    NotQuiet,  // the next step is not a quiet one: make it with StepOnce
  };
  std::uint64_t Steps = 0;
  End Ended = End::Count;
  StopReason Reason = StopReason::None;
};

}  // namespace i8085
