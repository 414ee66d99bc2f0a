#pragma once
// A stopped machine with a program placed by hand (SetUpStoppedMachine), and a run controller on
// it, for the debugger's commands.

#include "debug/run_controller.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {

class DebuggerTest : public EmulatorTest {
 protected:
  DebuggerTest() { SetUpStoppedMachine(); }

  // Drives the run started by a command in slices, as a window's timer would, until it stops.
  RunStop Drive(std::uint64_t slice = 100) {
    for (int i = 0; i < 10000; ++i) {
      const RunStop stop = run.RunSlice(slice).Stop;
      if (stop != RunStop::Running) return stop;
    }
    ADD_FAILURE() << "the run did not stop";
    return RunStop::Running;
  }

  RunController run{emu};
};

}  // namespace i8085::testing
