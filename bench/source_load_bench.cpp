// Program load of an assembler source: reading, assembling in memory, placing, tracing and the
// listing with the source's names, as "Ładuj hex" does it. The goal: a 64 KiB program loads in well
// under 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/emulator.h"
#include "bench_programs.h"
#include "null_host.h"
#include "project/program_file.h"

namespace i8085::bench {
namespace {

std::string WriteSource(const std::string& text, const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

void LoadSource(benchmark::State& state, const std::string& path) {
  NullHost host;
  Emulator emu(host);
  emu.SetRandomSeed(1);
  emu.Project = DefaultMachineProject(path);
  emu.Project.IntAvailable.fill(false);  // no vector warnings to count
  for (auto _ : state) {
    emu.LoadProgram(path);
    if (!emu.ProgramLoaded) state.SkipWithError("the source did not load");
  }
  state.counters["source_bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["listing_lines"] = static_cast<double>(emu.Listing.Lines.size());
}

void BM_LoadSourceFilling64KiB(benchmark::State& state) {
  static const std::string path = WriteSource(SourceFilling64KiB(), "i8085-bench-full.asm");
  LoadSource(state, path);
}
BENCHMARK(BM_LoadSourceFilling64KiB)->Unit(benchmark::kMillisecond);

void BM_LoadSource64KiBText(benchmark::State& state) {
  static const std::string path = WriteSource(Source64KiBText(), "i8085-bench-text.asm");
  LoadSource(state, path);
}
BENCHMARK(BM_LoadSource64KiBText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace i8085::bench
