// Whole processes, as a user starts them: i8085run listing a one-instruction project and a full
// random 64 KiB program, running a NOP/JMP loop and a mixed ALU/memory loop for many steps, and an
// OUT loop for 100 M steps, whose peak memory shows that the port log stays bounded (goal: under
// 50 MB).
// Each iteration starts the program as a child and times it from fork to exit; the child's CPU
// time and peak memory (getrusage's ru_utime + ru_stime and ru_maxrss) are reported beside it. On a
// machine shared with other work the CPU time is the steadier figure. Where they are at hand, the same
// files go to two yardsticks: dz80 (Debian package d52) for the listings and bare8080 (built here)
// for the loops.
//
// Run with --benchmark_repetitions=7 --benchmark_report_aggregates_only=true for medians; set
// I8085RUN to the path of another i8085run to time that one instead.
//
// The comparison with dz80 that the listing goals are stated in (not slower than dz80) is
// BM_PairsVsDz80*: i8085run and dz80 started alternately on the same HEX file, in pairs, each pair
// giving the ratio of the two times, and the median of those ratios reported (ratio_wall,
// ratio_cpu; 1.0 is as fast as dz80). Alternating cancels the drift of a shared machine that
// timing one program after the other picks up. bench/callgrind_listing.sh counts the
// instructions of the same two runs. BM_PairsVsBare* do the same for the two loops against
// bare8080, whose goal is stated as a ratio too (within 1.5 of the bare core).
#include <benchmark/benchmark.h>

#include "programs.h"
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLoopSteps = 50'000'000;
constexpr std::uint64_t kOutLoopSteps = 100'000'000;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string HexText(const std::vector<std::uint8_t>& image) {
  std::string text;
  char record[64];
  for (std::size_t i = 0; i < image.size(); i += 16) {
    const std::size_t n = std::min<std::size_t>(16, image.size() - i);
    unsigned sum = static_cast<unsigned>(n + (i >> 8) + (i & 0xFF));
    std::snprintf(record, sizeof record, ":%02zX%04zX00", n, i);
    text += record;
    for (std::size_t j = 0; j < n; ++j) {
      std::snprintf(record, sizeof record, "%02X", image[i + j]);
      text += record;
      sum += image[i + j];
    }
    std::snprintf(record, sizeof record, "%02X\r\n", (256 - sum % 256) % 256);
    text += record;
  }
  return text + ":00000001FF\r\n";
}

// The four projects, written anew at every start into a directory of their own, which is left in
// place so that the same files can be given to other tools by hand.
struct Fixtures {
  fs::path dir = fs::temp_directory_path() / "i8085-process-bench";

  Fixtures() {
    fs::create_directories(dir);
    Write("one", {0x76}, "ROM:0000:00FF\r\nRAM:8000:80FF\r\n");
    std::mt19937 random(12);
    std::vector<std::uint8_t> full(65536);
    for (auto& byte : full) byte = static_cast<std::uint8_t>(random());
    Write("full", full, "ROM:0000:FFFF\r\nTRAP:\r\nRST5.5:\r\nRST6.5:\r\nRST7.5:\r\n");
    Write("nopjmp", {0x00, 0x00, 0x00, 0xC3, 0x00, 0x00}, "ROM:0000:00FF\r\n");
    Write("mixed", i8085::bench::kMixedLoop, "ROM:0000:00FF\r\nRAM:8000:FFFF\r\n");
    Write("outloop", i8085::bench::kOutLoop, "ROM:0000:00FF\r\nOUT:10:10\r\n");
  }

  void Write(const std::string& name, const std::vector<std::uint8_t>& image, const std::string& ranges) {
    WriteText(dir / (name + ".hex"), HexText(image));
    WriteText(dir / (name + ".MEM"), "HEX:" + name + ".hex\r\n" + ranges + "END\r\n");
  }
  std::string Path(const std::string& file) const { return (dir / file).string(); }
};

const Fixtures& Files() {
  static const Fixtures fixtures;
  return fixtures;
}

struct ChildRun {
  double Seconds = 0;     // wall time, fork to exit
  double CpuSeconds = 0;  // the child's user and system time: less swayed by other processes
  long PeakKiB = 0;
  bool Started = false;
};

// Runs the program with its output thrown away, in the fixtures' directory (dz80 writes its
// listing beside the HEX file).
ChildRun RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    if (chdir(Files().dir.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakKiB = usage.ru_maxrss;
  run.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.Started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  return run;
}

void TimeChild(benchmark::State& state, const std::vector<std::string>& args, std::uint64_t steps) {
  long peak = 0;
  double total = 0, cpu = 0;
  for (auto _ : state) {
    const ChildRun run = RunChild(args);
    if (!run.Started) {
      state.SkipWithError(("cannot start " + args[0]).c_str());
      return;
    }
    state.SetIterationTime(run.Seconds);
    peak = std::max(peak, run.PeakKiB);
    total += run.Seconds;
    cpu += run.CpuSeconds;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["cpu_ms"] = cpu / iterations * 1e3;
  if (steps != 0 && total > 0 && cpu > 0) {
    state.counters["Msteps_per_s"] = static_cast<double>(steps) * iterations / total / 1e6;
    state.counters["Msteps_per_cpu_s"] = static_cast<double>(steps) * iterations / cpu / 1e6;
  }
}

// I8085RUN in the environment times another build of the runner, for a before-and-after comparison
// in one sitting.
std::string Runner() {
  const char* other = std::getenv("I8085RUN");
  return other != nullptr && *other != '\0' ? other : I8085RUN_PATH;
}
std::string Steps() { return std::to_string(kLoopSteps); }

void BM_ListingOneInstruction(benchmark::State& state) {
  TimeChild(state, {Runner(), Files().Path("one.MEM"), "--listing"}, 0);
}
void BM_ListingFullRandom64K(benchmark::State& state) {
  TimeChild(state, {Runner(), Files().Path("full.MEM"), "--listing"}, 0);
}
void BM_RunNopJmpLoop(benchmark::State& state) {
  TimeChild(state, {Runner(), Files().Path("nopjmp.MEM"), "--steps", Steps(), "--seed", "1"}, kLoopSteps);
}
void BM_RunMixedLoop(benchmark::State& state) {
  TimeChild(state, {Runner(), Files().Path("mixed.MEM"), "--steps", Steps(), "--seed", "1"}, kLoopSteps);
}
void BM_RunOutLoop(benchmark::State& state) {
  TimeChild(state, {Runner(), Files().Path("outloop.MEM"), "--steps", std::to_string(kOutLoopSteps), "--seed", "1"},
            kOutLoopSteps);
}
BENCHMARK(BM_ListingOneInstruction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ListingFullRandom64K)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RunNopJmpLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunMixedLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunOutLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The yardsticks, where they can be found.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// dz80 is given the bare file name (it does not take a directory in it) and exits with 0 even when
// it fails, so its output file is the proof that it ran.
void Dz80(benchmark::State& state, const std::string& name) {
  std::error_code ignored;
  fs::remove(Files().dir / (name + ".d85"), ignored);
  TimeChild(state, {OnPath("dz80"), "-85", "-t", name + ".hex"}, 0);
  if (!fs::exists(Files().dir / (name + ".d85"))) state.SkipWithError("dz80 wrote no listing");
}
// i8085run and a yardstick on the same files, alternately: each iteration is one pair, the order
// swapped at every pair; the reported time is i8085run's, and the counters the medians of the
// pairs' ratios (1.0: as fast as the yardstick) and of both times.
void Pairs(benchmark::State& state, const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
           const std::string& theirName) {
  std::vector<double> wallRatios, cpuRatios, oursMs, theirsMs;
  bool oursFirst = true;
  for (auto _ : state) {
    std::array<ChildRun, 2> runs;  // ours, theirs
    for (int i = 0; i < 2; ++i) {
      const bool runOurs = (i == 0) == oursFirst;
      runs[runOurs ? 0 : 1] = RunChild(runOurs ? ours : theirs);
    }
    oursFirst = !oursFirst;
    if (!runs[0].Started || !runs[1].Started) {
      state.SkipWithError(("cannot start i8085run or " + theirName).c_str());
      return;
    }
    state.SetIterationTime(runs[0].Seconds);
    wallRatios.push_back(runs[0].Seconds / runs[1].Seconds);
    // CPU times are counted in clock ticks or microseconds: a pair below the resolution says nothing.
    if (runs[1].CpuSeconds > 0) cpuRatios.push_back(runs[0].CpuSeconds / runs[1].CpuSeconds);
    oursMs.push_back(runs[0].Seconds * 1e3);
    theirsMs.push_back(runs[1].Seconds * 1e3);
  }
  const auto median = [](std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  };
  state.counters["ratio_wall"] = median(wallRatios);
  state.counters["ratio_cpu"] = median(cpuRatios);
  state.counters["i8085run_ms"] = median(oursMs);
  state.counters[theirName + "_ms"] = median(theirsMs);
}
// The listings: i8085run --listing and dz80 on the same project's HEX file.
void PairsVsDz80(benchmark::State& state, const std::string& name) {
  Pairs(state, {Runner(), Files().Path(name + ".MEM"), "--listing"}, {OnPath("dz80"), "-85", "-t", name + ".hex"},
        "dz80");
}
// The loops: i8085run and the bare C core for the same number of steps, in pairs, as a shared
// machine's drift would otherwise swamp a goal stated as a ratio.
void PairsVsBare(benchmark::State& state, const std::string& name) {
  Pairs(state, {Runner(), Files().Path(name + ".MEM"), "--steps", Steps(), "--seed", "1"},
        {BARE8080_PATH, Files().Path(name + ".hex"), Steps()}, "bare8080");
}
void BM_PairsVsDz80One(benchmark::State& state) { PairsVsDz80(state, "one"); }
void BM_PairsVsDz80Full(benchmark::State& state) { PairsVsDz80(state, "full"); }
void BM_PairsVsBareNopJmpLoop(benchmark::State& state) { PairsVsBare(state, "nopjmp"); }
void BM_PairsVsBareMixedLoop(benchmark::State& state) { PairsVsBare(state, "mixed"); }

void BM_Yardstick_Dz80One(benchmark::State& state) { Dz80(state, "one"); }
void BM_Yardstick_Dz80Full(benchmark::State& state) { Dz80(state, "full"); }
void BM_Yardstick_BareNopJmpLoop(benchmark::State& state) {
  TimeChild(state, {BARE8080_PATH, Files().Path("nopjmp.hex"), Steps()}, kLoopSteps);
}
void BM_Yardstick_BareMixedLoop(benchmark::State& state) {
  TimeChild(state, {BARE8080_PATH, Files().Path("mixed.hex"), Steps()}, kLoopSteps);
}

}  // namespace

int main(int argc, char** argv) {
  // Without dz80 (Debian package d52) its yardsticks and the pairs are left out.
  if (!OnPath("dz80").empty()) {
    benchmark::RegisterBenchmark("BM_PairsVsDz80One", BM_PairsVsDz80One)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);
    benchmark::RegisterBenchmark("BM_PairsVsDz80Full", BM_PairsVsDz80Full)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
    benchmark::RegisterBenchmark("BM_Yardstick_Dz80One", BM_Yardstick_Dz80One)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("BM_Yardstick_Dz80Full", BM_Yardstick_Dz80Full)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
  }
  benchmark::RegisterBenchmark("BM_PairsVsBareNopJmpLoop", BM_PairsVsBareNopJmpLoop)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
  benchmark::RegisterBenchmark("BM_PairsVsBareMixedLoop", BM_PairsVsBareMixedLoop)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
  benchmark::RegisterBenchmark("BM_Yardstick_BareNopJmpLoop", BM_Yardstick_BareNopJmpLoop)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("BM_Yardstick_BareMixedLoop", BM_Yardstick_BareMixedLoop)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
