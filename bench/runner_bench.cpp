// The speed of the logic without a window: the runner's stepping loop with a 64 KiB listing loaded,
// a full program load, and the two look-ups every step makes.
#include <benchmark/benchmark.h>

#include "programs.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "bench_programs.h"
#include "cli/runner.h"
#include "null_host.h"
#include "text/number_text.h"

namespace i8085::bench {
namespace {

// 64 KiB of NOPs: every address is an instruction with its listing line, and PC wraps round.
const std::string& NopImage() {
  static const std::string path = HexFile(std::vector<std::uint8_t>(65536, 0x00), "i8085-bench-nops.hex");
  return path;
}

// A loop of register and memory instructions at 0000h, the rest of memory loaded data bytes.
const std::string& MixedImage() {
  static const std::string path = [] {
    std::vector<std::uint8_t> image = kMixedLoop;
    for (std::size_t a = image.size(); a < 65536; ++a) image.push_back(static_cast<std::uint8_t>(a * 7));
    return HexFile(image, "i8085-bench-mixed.hex");
  }();
  return path;
}

struct Machine {
  NullHost host;
  Emulator emu{host};
  explicit Machine(const std::string& hexFile) {
    emu.SetRandomSeed(1);
    emu.Project.RomCount = 1;
    emu.Project.RomRanges[0] = {0x0000, 0x3FFF};
    emu.Project.RamCount = 1;
    emu.Project.RamRanges[0] = {0x4000, 0xFFFF};
    emu.LoadProgram(hexFile);
    emu.State.SP = 0xF000;
    emu.RunButtonClick();
  }
};

// The runner's loop: one timer tick per step, as free running does.
void RunSteps(benchmark::State& state, const std::string& hexFile) {
  Machine m(hexFile);
  for (auto _ : state) {
    m.emu.GeneralTimerTimer();
    if (!m.emu.Running) state.SkipWithError("the run stopped");
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["listing_lines"] = static_cast<double>(m.emu.Listing.Lines.size());
}

void BM_RunNopLoop(benchmark::State& state) { RunSteps(state, NopImage()); }
BENCHMARK(BM_RunNopLoop);

void BM_RunMixedLoop(benchmark::State& state) { RunSteps(state, MixedImage()); }
BENCHMARK(BM_RunMixedLoop);

void BM_LoadProgramFullImage(benchmark::State& state) {
  Machine m(MixedImage());
  for (auto _ : state) m.emu.LoadProgram(MixedImage());
}
BENCHMARK(BM_LoadProgramFullImage)->Unit(benchmark::kMillisecond);

void BM_ShowDataAt(benchmark::State& state) {
  Machine m(NopImage());
  std::uint16_t address = 0x8000;
  for (auto _ : state) {
    m.emu.ShowDataAt(address);
    address = static_cast<std::uint16_t>(address + 5);  // mostly highlights, a rebuild every few calls
  }
}
BENCHMARK(BM_ShowDataAt);

void BM_SelectListingLine(benchmark::State& state) {
  Machine m(NopImage());
  std::uint16_t address = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.emu.SelectListingLine(address));
    address = static_cast<std::uint16_t>(address + 7919);
  }
}
BENCHMARK(BM_SelectListingLine);

// The runner's --listing in process, as i8085_process_bench times it as a whole process: a
// one-instruction project and a full random 64 KiB program with four interrupt vectors.
std::string ProjectFile(const std::string& hexFile, const std::string& ranges, const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << "HEX:" << hexFile << "\r\n" << ranges << "END\r\n";
  return path.string();
}

void RunnerListing(benchmark::State& state, const std::string& project) {
  cli::RunOptions options;
  options.ProjectFile = project;
  options.Listing = true;
  options.Seed = 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (cli::Run(options, out, err) != 0) state.SkipWithError("the listing failed");
    bytes = out.str().size();
  }
  state.counters["listing_bytes"] = static_cast<double>(bytes);
}

void BM_RunnerListingOneInstruction(benchmark::State& state) {
  static const std::string project = ProjectFile(HexFile({0x76}, "i8085-bench-one.hex"),
                                                 "ROM:0000:00FF\r\nRAM:8000:80FF\r\n", "i8085-bench-one.MEM");
  RunnerListing(state, project);
}
BENCHMARK(BM_RunnerListingOneInstruction)->Unit(benchmark::kMicrosecond);

void BM_RunnerListingFullRandom64K(benchmark::State& state) {
  static const std::string project = [] {
    std::mt19937 random(12);
    std::vector<std::uint8_t> image(65536);
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    return ProjectFile(HexFile(image, "i8085-bench-random.hex"),
                       "ROM:0000:FFFF\r\nTRAP:\r\nRST5.5:\r\nRST6.5:\r\nRST7.5:\r\n", "i8085-bench-random.MEM");
  }();
  RunnerListing(state, project);
}
BENCHMARK(BM_RunnerListingFullRandom64K)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace i8085::bench
