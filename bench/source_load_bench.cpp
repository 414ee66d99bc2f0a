// Program load of an assembler source: reading, assembling in memory, placing, tracing and the
// listing with the source's names, as "Ładuj hex" does it. The goal: a 64 KiB program loads in well
// under 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/emulator.h"
#include "null_host.h"
#include "project/program_file.h"

namespace i8085::bench {
namespace {

// Blocks of code that fill memory from 0000h to FFFFh: every block a label, a loop with a
// conditional jump back, a call to the next block, a word operand naming a table, and the table.
std::string SourceFilling64KiB() {
  std::string text = "; every address of memory placed\n        org 0\n";
  constexpr int kBlockBytes = 32;  // 3+2+1+1+3+3+3+1 code bytes, 15 data bytes
  const int blocks = 65536 / kBlockBytes;
  for (int b = 0; b < blocks; ++b) {
    const std::string n = std::to_string(b);
    const std::string next = std::to_string((b + 1) % blocks);
    text += "blok" + n + ":\n";
    text += "        lxi h,tab" + n + "      ; the table\n";
    text += "        mvi b,15\n";
    text += "petla" + n + ": add m\n";
    text += "        dcr b\n";
    text += "        jnz petla" + n + "\n";
    text += "        call blok" + next + "\n";
    text += "        jmp blok" + next + "\n";
    text += "        ret\n";
    text += "tab" + n + ":  db 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n";
  }
  return text;
}

// A source of 64 KiB of text, the size a long student program reaches: straight code with labels
// and comments, a loop every few lines.
std::string Source64KiBText() {
  std::string text = "        org 0\n";
  for (int i = 0; text.size() < 65536; ++i) {
    const std::string n = std::to_string(i);
    text += "krok" + n + ": mvi a," + std::to_string(i % 256) + "     ; wartość początkowa\n";
    text += "        add b            ; dodaj licznik\n";
    text += "        jnz krok" + n + "\n";
  }
  return text + "        hlt\n";
}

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
