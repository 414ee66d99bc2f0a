// Full speed without a window: the run controller's slices on a loop of NOPs and on a loop of
// register and memory instructions, each with its listing, memory views and T-state count kept as
// the window would have them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_programs.h"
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

void BM_FullSpeedNopLoop(benchmark::State& state) { RunFullSpeed(state, NopLoop()); }
BENCHMARK(BM_FullSpeedNopLoop);

void BM_FullSpeedMixedLoop(benchmark::State& state) { RunFullSpeed(state, MixedLoop()); }
BENCHMARK(BM_FullSpeedMixedLoop);

}  // namespace
}  // namespace i8085::bench
