// The window's share of a step: StepOnce with the real controls refreshing and the screen updated,
// a 64 KiB listing loaded; the time to fill that listing; and full speed in the whole window, menus
// and status bar included, driven from the event loop with its refreshes, as Shift+F9 starts it;
// and the window's peak memory over 100 M steps of a loop that writes a port (goal: under 50 MB).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "bench_programs.h"
#include "programs.h"
#include "ui/main_frame.h"

namespace i8085::bench {
namespace {

// A HEX file filling all 64 KiB: a loop of register and memory instructions at 0000h, then
// three-byte LXI instructions (about 11 000 listing lines), a HLT, and data bytes behind it
// (32 767 more lines).
std::string FullImagePath() {
  static const std::string path = [] {
    std::vector<std::uint8_t> image;
    const std::uint8_t loop[] = {0x21, 0x00, 0x80, 0x77, 0x3C, 0x41, 0x34, 0xC3, 0x00, 0x00};
    image.assign(std::begin(loop), std::end(loop));
    while (image.size() < 0x8000) image.insert(image.end(), {0x01, 0x34, 0x12});
    image.resize(0x8000);
    image.push_back(0x76);
    while (image.size() < 0x10000) image.push_back(static_cast<std::uint8_t>(image.size()));
    return HexFile(image, "i8085-bench-64k.hex");
  }();
  return path;
}

// ROM from 0000h to romEnd, RAM above it.
void UseMachine(Emulator& emu, std::uint16_t romEnd) {
  emu.SetRandomSeed(1);
  emu.Project.RomCount = 1;
  emu.Project.RomRanges[0] = {0x0000, romEnd};
  emu.Project.RamCount = 1;
  emu.Project.RamRanges[0] = {static_cast<std::uint16_t>(romEnd + 1), 0xFFFF};
}

struct Window {
  ui::TI8085EmulForm form;
  Window() {
    auto& emu = form.Emu();
    UseMachine(emu, 0x7FFF);
    form.show();
    emu.LoadProgram(FullImagePath());
    emu.SetUiState(UiStepping);
    QApplication::processEvents();
  }
};

void BM_GuiStep(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.form.Emu().StepOnce(false);
    QApplication::processEvents();  // the repaint a timer tick gets before the next one
  }
  state.counters["listing_lines"] = static_cast<double>(w.form.Emu().Listing.Lines.size());
}
BENCHMARK(BM_GuiStep)->Unit(benchmark::kMicrosecond);

void BM_GuiFillListing(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.form.Emu().LoadProgram(FullImagePath());
    QApplication::processEvents();
  }
}
BENCHMARK(BM_GuiFillListing)->Unit(benchmark::kMillisecond);

// The whole window shown, ROM 0000h..3FFFh holding the program and RAM above it, started at full
// speed through its menu item.
struct FastWindow {
  QTemporaryDir settingsDir;
  ui::UserSettings settings{settingsDir.filePath("settings.ini")};
  ui::MainFrame frame{settings};

  explicit FastWindow(const std::vector<std::uint8_t>& program) {
    auto& emu = frame.Panel().Emu();
    UseMachine(emu, 0x3FFF);
    emu.Project.OutPortCount = 1;
    emu.Project.OutPorts[0] = {0x10, 0x10};
    frame.show();
    emu.SetUiState(UiStopped);  // as the load button does
    emu.LoadProgram(HexFile(program, "i8085-bench-fast.hex"));
    QApplication::processEvents();
    frame.Action("FullSpeedAction")->trigger();
  }
};

// Each iteration is one turn of the event loop: a slice of up to 20 ms, every other one followed
// by the display's refresh and its repaint.
void GuiFullSpeed(benchmark::State& state, const std::vector<std::uint8_t>& program) {
  FastWindow w(program);
  const ui::FullSpeedDriver& driver = w.frame.Panel().Driver();
  const std::uint64_t before = driver.StepsDriven();
  for (auto _ : state) {
    QApplication::processEvents();
    if (!driver.Driving()) state.SkipWithError("the run stopped");
  }
  const auto steps = static_cast<double>(driver.StepsDriven() - before);
  state.counters["steps_per_second"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
}

void BM_GuiFullSpeedNopLoop(benchmark::State& state) { GuiFullSpeed(state, NopLoop()); }
BENCHMARK(BM_GuiFullSpeedNopLoop)->Unit(benchmark::kMillisecond);

void BM_GuiFullSpeedMixedLoop(benchmark::State& state) { GuiFullSpeed(state, MixedLoop()); }
BENCHMARK(BM_GuiFullSpeedMixedLoop)->Unit(benchmark::kMillisecond);

// The process's peak resident memory in KiB (VmHWM); resetting it makes the current size the peak.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}
bool ResetPeak() {
  std::ofstream file("/proc/self/clear_refs");
  file << "5";
  file.close();
  return !file.fail();
}

// One iteration: the window shown, the OUT loop run at full speed for 100 M steps, the peak memory
// of the whole process from the window's start to the end of the run.
void BM_GuiFullSpeedOutLoopMemory(benchmark::State& state) {
  constexpr std::uint64_t kSteps = 100'000'000;
  long peak = 0;
  for (auto _ : state) {
    if (!ResetPeak()) {
      state.SkipWithError("cannot reset the peak memory (/proc/self/clear_refs)");
      return;
    }
    FastWindow w(kOutLoop);
    const ui::FullSpeedDriver& driver = w.frame.Panel().Driver();
    while (driver.StepsDriven() < kSteps && driver.Driving()) QApplication::processEvents();
    if (driver.StepsDriven() < kSteps) state.SkipWithError("the run stopped");
    peak = std::max(peak, PeakKiB());
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_GuiFullSpeedOutLoopMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace i8085::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  i8085::ui::UseLayoutFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
