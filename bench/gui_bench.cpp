// The window's share of a step: StepOnce with the real controls refreshing and the screen updated,
// a 64 KiB listing loaded; the time to fill that listing; and full speed in the whole window, menus
// and status bar included, driven from the event loop with its refreshes, as Shift+F9 starts it;
// and the window's peak memory over 100 M steps of a loop that writes a port (goal: under 50 MB).
// The source editor: a 10 000-line source opened and shown coloured (goal: 150 ms), Ładuj of a
// source that fills 64 KiB to the listing shown (goal: 100 ms), and a key typed into the long
// source with its completion and repaint.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <string>

#include "bench_programs.h"
#include "programs.h"
#include "project/program_file.h"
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

// A project of the default machine whose program is the source at `path`, in the window, with the
// editor shown beside the panel. No interrupt source: no vector warnings to answer.
struct SourceWindow {
  QTemporaryDir dir;
  ui::UserSettings settings{dir.filePath("settings.ini")};
  ui::MainFrame frame{settings};
  Emulator& emu = frame.Panel().Emu();

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  void Use(const std::string& path) {
    emu.Project = DefaultMachineProject(path);
    emu.Project.IntAvailable.fill(false);
    emu.ProjectFileName = dir.filePath("p.MEM").toStdString();
    emu.SetUiState(UiProjectOpen);
  }
};

// 10 000 lines of code with labels and comments.
std::string TenThousandLines() {
  std::string text = "        org 0\n";
  for (int i = 0; i < 9999; ++i) {
    text += i % 4 == 0 ? "etyk" + std::to_string(i) + ": mvi a,0" + std::to_string(i % 10) + "h   ; krok\n"
                       : "        add b            ; dodaj 'x'\n";
  }
  return text;
}

// Each iteration opens the other of two copies, as a project of its own, and paints it.
void BM_GuiOpenSource10kLines(benchmark::State& state) {
  SourceWindow w;
  const std::string text = TenThousandLines();
  const std::string paths[2] = {w.Write("a.asm", text), w.Write("b.asm", text)};
  w.frame.show();
  int which = 0;
  for (auto _ : state) {
    w.Use(paths[which ^= 1]);
    w.frame.Source().Follow();
    w.frame.Source().Editor()->repaint();  // the shown lines coloured and drawn
  }
  if (w.frame.Source().Editor()->lines() != 10001) state.SkipWithError("the source was not shown");
}
BENCHMARK(BM_GuiOpenSource10kLines)->Unit(benchmark::kMillisecond);

// Every line of the 10 000 coloured at once, which Scintilla never needs to do.
void BM_GuiColourAll10kLines(benchmark::State& state) {
  SourceWindow w;
  w.Use(w.Write("a.asm", TenThousandLines()));
  w.frame.Source().Follow();
  ui::SourceEditor* editor = w.frame.Source().Editor();
  for (auto _ : state) {
    editor->SendScintilla(QsciScintilla::SCI_CLEARDOCUMENTSTYLE);
    editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
  }
}
BENCHMARK(BM_GuiColourAll10kLines)->Unit(benchmark::kMillisecond);

// Ładuj (Ctrl+L) in the window, from the menu item to the listing shown.
void BM_GuiLoadSourceFilling64KiB(benchmark::State& state) {
  SourceWindow w;
  w.Use(w.Write("full.asm", SourceFilling64KiB()));
  // All of it ROM: code in RAM would be warned about in a message box.
  UseMachine(w.emu, 0xFFFF);
  w.emu.Project.RamCount = 0;
  w.frame.show();
  QApplication::processEvents();
  for (auto _ : state) {
    w.frame.Action("OpenHexAction")->trigger();
    QApplication::processEvents();
    w.frame.Panel().List(ListId::Listing)->repaint();
  }
  if (!w.emu.ProgramLoaded) state.SkipWithError("the source did not load");
  state.counters["listing_lines"] = static_cast<double>(w.emu.Listing.Lines.size());
}
BENCHMARK(BM_GuiLoadSourceFilling64KiB)->Unit(benchmark::kMillisecond);

// A letter typed in the middle of the 10 000 lines: the edit, its completion list (the labels of
// the whole text) and the repaint.
void BM_GuiTypeInto10kLines(benchmark::State& state) {
  SourceWindow w;
  w.Use(w.Write("a.asm", TenThousandLines()));
  w.frame.show();
  w.frame.Source().Follow();
  ui::SourceEditor* editor = w.frame.Source().Editor();
  editor->setFocus();
  editor->setCursorPosition(5000, 8);
  for (auto _ : state) {
    QTest::keyClick(editor, Qt::Key_E);
    editor->repaint();
    state.PauseTiming();
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_Backspace);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GuiTypeInto10kLines)->Unit(benchmark::kMicrosecond);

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
