// A teacher's whole year at once: 1 000 submissions of a 10-case exercise checked on two threads,
// as `i8085run --check -j2` checks them. Most are right; some are wrong, some run into the step
// limit and some do not assemble, as a real group's are.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "exercise/exercise_check.h"

namespace i8085::bench {
namespace {

// The sum of the C bytes from 8000h, stored at 8100h.
constexpr const char* kRight = R"(        org 0
        lxi h,8000h
        mvi a,0
        mov b,c
        inr b
        dcr b
        jz koniec
petla:  add m
        inx h
        dcr b
        jnz petla
koniec: sta 8100h
        hlt
)";

std::string ExerciseText() {
  std::string cases;
  for (int n = 0; n < 10; ++n) {
    std::string bytes;
    unsigned sum = 0;
    for (int i = 0; i < n * 3; ++i) {
      const unsigned byte = (i * 37 + n) & 0xFF;
      sum += byte;
      char text[4];
      std::snprintf(text, sizeof text, "%02X ", byte);
      bytes += text;
    }
    char c[3], s[3];
    std::snprintf(c, sizeof c, "%02X", n * 3);
    std::snprintf(s, sizeof s, "%02X", sum & 0xFF);
    cases += std::string(cases.empty() ? "" : ",") + R"({"name": "n)" + std::to_string(n) + R"(", "registers": {"C": ")" + c +
             R"("}, )" + (bytes.empty() ? std::string() : R"("memory": {"8000": ")" + bytes + R"("}, )") +
             R"("expect": {"memory": {"8100": ")" + s + R"("}, "stop": "hlt"}})";
  }
  return R"({"title": "Suma", "limits": {"steps": 20000}, "cases": [)" + cases + "]}";
}

void BM_CheckThousandSubmissions(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("i8085-check-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const ExerciseFileResult read = ParseExercise(ExerciseText(), "zadanie.json");
  if (!read.Read) {
    state.SkipWithError(read.Error.c_str());
    return;
  }
  std::string wrong = kRight;
  wrong.replace(wrong.find("mvi a,0"), 7, "mvi a,1");
  std::string endless = kRight;
  endless.replace(endless.find("        hlt"), 11, "x:      jmp x");
  std::vector<std::string> programs;
  for (int i = 0; i < 1000; ++i) {
    const std::string path = (dir / ("p" + std::to_string(i) + ".asm")).string();
    std::ofstream(path) << (i % 10 < 7 ? kRight : i % 10 == 7 ? wrong.c_str() : i % 10 == 8 ? endless.c_str() : "  mvx b,a\n");
    programs.push_back(path);
  }
  std::string error;
  const auto machine = ExerciseProject((dir / "zadanie.json").string(), *read.Read, error);
  int passed = 0;
  for (auto _ : state) {
    passed = 0;
    for (const auto& result : CheckPrograms(*read.Read, *machine, programs, static_cast<unsigned>(state.range(0)))) {
      passed += result.Passed();
    }
    benchmark::DoNotOptimize(passed);
  }
  state.counters["passed_cases"] = passed;
  std::filesystem::remove_all(dir);
}
// Threads: 1 and 2 (the machine's cores).
BENCHMARK(BM_CheckThousandSubmissions)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace i8085::bench
