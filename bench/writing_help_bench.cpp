// The source editor styles a file line by line as it is opened and as lines change. The goal: a
// 10 000-line source styled in well under 50 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "asm/writing_help.h"

namespace i8085::bench {
namespace {

// Lines of a student program: labels, comments, every operand kind, strings and directives.
std::vector<std::string> TenThousandLines() {
  const std::vector<std::string> kinds = {
      "; the sum of the table, in A",
      "start:  lxi h, tabela      ; the table's first byte",
      "        mvi b, 0Ah",
      "petla:  add m",
      "        inx h",
      "        dcr b",
      "        jnz petla",
      "        mov c,a",
      "        ani not 80h or 1",
      "        mvi a, high(tabela+2) shl 1",
      "napis:  db 'Wynik: ''ok''', 0Dh, 0Ah, '$'",
      "LICZBA  equ 101b",
      "        .org 0100h",
      "        call PODPROGRAM",
      "",
  };
  std::vector<std::string> lines;
  for (int i = 0; lines.size() < 10000; ++i) lines.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()]);
  return lines;
}

void BM_StyleTenThousandLines(benchmark::State& state) {
  const std::vector<std::string> lines = TenThousandLines();
  std::vector<StyledSpan> spans;
  std::size_t total = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      StyleSourceLine(line, spans);
      total += spans.size();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_StyleTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace i8085::bench
