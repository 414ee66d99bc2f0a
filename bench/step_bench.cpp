// The cost of one step as the Step button and the run timer pay it, with the logic alone.
#include <benchmark/benchmark.h>

#include "loader/listing_text.h"
#include "null_host.h"

namespace i8085::bench {
namespace {

// A machine with RAM everywhere and the program placed and listed as program load would list it.
struct Machine {
  NullHost host;
  Emulator emu{host};

  explicit Machine(std::initializer_list<std::uint8_t> program) {
    emu.Project.RamCount = 1;
    emu.Project.RamRanges[0] = {0x0000, 0xFFFF};
    std::uint16_t a = 0;
    for (std::uint8_t b : program) {
      emu.Memory[a].Value = b;
      emu.Memory[a++].Kind = CellLoaded;
    }
    emu.TraceCode(0, "L0000");
    emu.MarkLeftoverData();
    emu.FillListing();
    emu.BuildAddressMap();
    emu.SetUiState(UiStepping);
  }
};

void BM_StepOnceRegisterInstructions(benchmark::State& state) {
  // mov b,c; add b; inr c; dcr d; jmp 0000
  Machine m({0x41, 0x80, 0x0C, 0x15, 0xC3, 0x00, 0x00});
  for (auto _ : state) m.emu.StepOnce(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepOnceRegisterInstructions);

void BM_StepOnceMemoryInstructions(benchmark::State& state) {
  // lxi h,8000h; mov m,a; inr m; mov a,m; push h; pop h; jmp 0003
  Machine m({0x21, 0x00, 0x80, 0x77, 0x34, 0x7E, 0xE5, 0xE1, 0xC3, 0x03, 0x00});
  m.emu.State.SP = 0xF000;
  for (auto _ : state) m.emu.StepOnce(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepOnceMemoryInstructions);

}  // namespace
}  // namespace i8085::bench
