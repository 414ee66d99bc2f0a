#pragma once
// A stopped machine with a program placed by hand, and a run controller on it, for the debugger's
// commands: ROM 0000h..0FFFh, RAM 1000h..FFFFh, input ports 00h..0Fh, output ports 10h..1Fh.

#include "debug/run_controller.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {

class DebuggerTest : public EmulatorTest {
 protected:
  DebuggerTest() {
    auto& p = emu.Project;
    p.RomCount = 1;
    p.RomRanges[0] = {0x0000, 0x0FFF};
    p.RamCount = 1;
    p.RamRanges[0] = {0x1000, 0xFFFF};
    p.InPortCount = 1;
    p.InPorts[0] = {0x00, 0x0F};
    p.OutPortCount = 1;
    p.OutPorts[0] = {0x10, 0x1F};
    emu.BuildAddressMap();
    emu.ProgramLoaded = true;
    emu.SetUiState(UiStopped);
  }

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
