// The window's share of a step: StepOnce with the real controls refreshing and the screen updated,
// a 64 KiB listing loaded; and the time to fill that listing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "ui/main_window.h"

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
    const auto file = std::filesystem::temp_directory_path() / "i8085-bench-64k.hex";
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < image.size(); i += 16) {
      unsigned sum = 16 + (i >> 8) + (i & 0xFF);
      char head[16];
      std::snprintf(head, sizeof head, ":10%04X00", static_cast<unsigned>(i));
      out << head;
      for (std::size_t j = 0; j < 16; ++j) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", image[i + j]);
        out << byte;
        sum += image[i + j];
      }
      char tail[8];
      std::snprintf(tail, sizeof tail, "%02X\r\n", (256 - sum % 256) % 256);
      out << tail;
    }
    out << ":00000001FF\r\n";
    return file.string();
  }();
  return path;
}

struct Window {
  ui::TI8085EmulForm form;
  Window() {
    auto& emu = form.Emu();
    emu.SetRandomSeed(1);
    emu.Project.RomCount = 1;
    emu.Project.RomRanges[0] = {0x0000, 0x7FFF};
    emu.Project.RamCount = 1;
    emu.Project.RamRanges[0] = {0x8000, 0xFFFF};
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
