// Full speed without a window: the run controller's slices on a loop of NOPs and on a loop of
// register and memory instructions, each with its listing, memory views and T-state count kept as
// the window would have them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench_programs.h"
#include "debug/run_controller.h"
#include "debug/step_history.h"
#include "null_host.h"

namespace i8085::bench {
namespace {

constexpr std::uint64_t kSliceSteps = 10000;

// ROM 0000h..3FFFh with the program traced and listed as program load would, RAM above it.
struct FastMachine {
  NullHost host;
  Emulator emu{host};
  RunController run{emu};

  explicit FastMachine(const std::vector<std::uint8_t>& program, bool shows = false) : host(shows) {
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
    emu.DeferMemoryViewText(shows);  // as a window does while a full-speed run goes on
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

// What Krok wstecz costs a full-speed run: the same slices with the history on and off, alternated so
// that the machine's noise falls on both, and the median of the per-pair ratio of their times. Once
// as the runner runs (no display) and once as the window does (memory windows followed). The second
// argument warms the history up first (5 M steps), so that its memory is mapped and it drops a step
// for each it records: the steady state of a long run rather than its first seconds. The medians of
// each half's time come with the ratio: a ratio that fell because the run without the history got
// slower (the layout of a build can do that) is no gain.
void HistoryCost(benchmark::State& state, const std::vector<std::uint8_t>& program) {
  const bool shows = state.range(0) != 0;
  FastMachine off(program, shows), on(program, shows);
  StepHistory history(on.emu);
  constexpr std::uint64_t kSteps = 200000;
  if (state.range(1) != 0) {
    for (int i = 0; i < 25; ++i) on.run.RunSlice(kSteps);
  }
  std::vector<double> ratios, offs, ons;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const SliceResult a = off.run.RunSlice(kSteps);
    const auto t1 = Clock::now();
    const SliceResult b = on.run.RunSlice(kSteps);
    const auto t2 = Clock::now();
    if (a.Stop != RunStop::Running || b.Stop != RunStop::Running) state.SkipWithError("the run stopped");
    offs.push_back(std::chrono::duration<double>(t1 - t0).count() * 1e3);
    ons.push_back(std::chrono::duration<double>(t2 - t1).count() * 1e3);
    ratios.push_back(std::chrono::duration<double>(t2 - t1).count() / std::chrono::duration<double>(t1 - t0).count());
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
  std::sort(offs.begin(), offs.end());
  std::sort(ons.begin(), ons.end());
  state.counters["off_ms"] = offs[offs.size() / 2];
  state.counters["on_ms"] = ons[ons.size() / 2];
  state.counters["history_MiB"] = static_cast<double>(history.Journal().Bytes()) / (1 << 20);
}

void BM_HistoryCostNopLoop(benchmark::State& state) { HistoryCost(state, NopLoop()); }
BENCHMARK(BM_HistoryCostNopLoop)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(41)->Unit(benchmark::kMillisecond);

void BM_HistoryCostMixedLoop(benchmark::State& state) { HistoryCost(state, MixedLoop()); }
BENCHMARK(BM_HistoryCostMixedLoop)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(41)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace i8085::bench
