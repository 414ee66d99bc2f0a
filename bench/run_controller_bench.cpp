// Full speed without a window: the run controller's slices on a loop of NOPs and on a loop of
// register and memory instructions, each with its listing, memory views and T-state count kept as
// the window would have them.
#include <benchmark/benchmark.h>

#include <vector>

#include "debug/run_controller.h"
#include "null_host.h"

namespace i8085::bench {
namespace {

constexpr std::uint64_t kSliceSteps = 10000;

// ROM 0000h..3FFFh with the program traced and listed as program load would, RAM above it.
struct FastMachine {
  NullHost host;
  Emulator emu{host};
  RunController run{emu};

  explicit FastMachine(const std::vector<std::uint8_t>& program) {
    emu.Project.RomCount = 1;
    emu.Project.RomRanges[0] = {0x0000, 0x3FFF};
    emu.Project.RamCount = 1;
    emu.Project.RamRanges[0] = {0x4000, 0xFFFF};
    for (std::size_t a = 0; a < program.size(); ++a) {
      emu.Memory[a].Value = program[a];
      emu.Memory[a].Kind = CellLoaded;
    }
    emu.TraceCode(0, "L0000");
    emu.MarkLeftoverData();
    emu.FillListing();
    emu.BuildAddressMap();
    emu.ProgramLoaded = true;
    emu.SetUiState(UiStopped);
    emu.State.SP = 0xF000;
    run.StartFullSpeed();
  }
};

void RunFullSpeed(benchmark::State& state, const std::vector<std::uint8_t>& program) {
  FastMachine m(program);
  std::uint64_t steps = 0;
  for (auto _ : state) {
    const SliceResult slice = m.run.RunSlice(kSliceSteps);
    steps += slice.Steps;
    if (slice.Stop != RunStop::Running) state.SkipWithError("the run stopped");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(steps));
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

void BM_FullSpeedNopLoop(benchmark::State& state) {
  std::vector<std::uint8_t> program(255, 0x00);  // nop x 255
  program.insert(program.end(), {0xC3, 0x00, 0x00});  // jmp 0000h
  RunFullSpeed(state, program);
}
BENCHMARK(BM_FullSpeedNopLoop);

// Reads, arithmetic, stores through HL and to a fixed address, the stack, and a conditional jump.
void BM_FullSpeedMixedLoop(benchmark::State& state) {
  RunFullSpeed(state, {
                          0x21, 0x00, 0x80,  // lxi h,8000h
                          0x7E,              // loop: mov a,m
                          0xC6, 0x03,        // adi 03h
                          0x77,              // mov m,a
                          0xA8,              // xra b
                          0x07,              // rlc
                          0x47,              // mov b,a
                          0x32, 0x00, 0x81,  // sta 8100h
                          0xC5,              // push b
                          0xD1,              // pop d
                          0x2D,              // dcr l: stays within 8000h..80FFh
                          0xC2, 0x03, 0x00,  // jnz loop
                          0x0C,              // inr c
                          0xC3, 0x03, 0x00,  // jmp loop
                      });
}
BENCHMARK(BM_FullSpeedMixedLoop);

}  // namespace
}  // namespace i8085::bench
