// What a bus-cycle trace adds to each step: probing the step's cycles on a copy of the processor,
// and writing them out as the trace's line.
#include <benchmark/benchmark.h>

#include <optional>

#include "cli/trace_line.h"
#include "core/bus_cycles.h"
#include "core/flat_bus.h"

namespace i8085::bench {
namespace {

// lxi h,8000h; mov m,a; inr m; call 0010h; jmp 0003h ... 0010h: push h; dad h; pop h; ret
struct Program {
  FlatBus bus;
  Cpu cpu;
  MemoryPeek peek;
  Program() {
    const std::uint8_t code[] = {0x21, 0x00, 0x80, 0x77, 0x34, 0xCD, 0x10, 0x00, 0xC3, 0x03, 0x00};
    const std::uint8_t sub[] = {0xE5, 0x29, 0xE1, 0xC9};
    for (std::size_t i = 0; i < sizeof code; ++i) bus.Memory[i] = code[i];
    for (std::size_t i = 0; i < sizeof sub; ++i) bus.Memory[0x10 + i] = sub[i];
    cpu.State.SP = 0xF000;
    peek = [this](std::uint16_t address) -> std::optional<std::uint8_t> { return bus.Memory[address]; };
  }
};

void BM_ProbeCycles(benchmark::State& state) {
  Program p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ProbeCycles(p.cpu, p.peek));
    p.cpu.Step(p.bus);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProbeCycles);

void BM_ProbeCyclesAndTraceLine(benchmark::State& state) {
  Program p;
  for (auto _ : state) {
    const std::uint16_t pc = p.cpu.State.PC;
    benchmark::DoNotOptimize(cli::TraceLine(pc, "MOV M,A", ProbeCycles(p.cpu, p.peek)));
    p.cpu.Step(p.bus);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProbeCyclesAndTraceLine);

}  // namespace
}  // namespace i8085::bench
