// HEX text -> a program run: the input is the program file of a fixed project (ROM, RAM, input,
// output and bidirectional ports, every interrupt source), run by the headless runner for at most
// 10 000 steps, answering the port questions it asks and tracing code where execution enters data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/runner.h"
#include "fuzz_runner.h"
#include "fuzz_support.h"

namespace {

using namespace i8085;

struct Fixture {
  fuzz::ScratchFolder folder;
  std::string hexFile = folder.File("program.hex");
  std::string projectFile = folder.File("program.MEM");
  cli::RunOptions options;

  Fixture() {
    // ROM and RAM overlap at 7000h..7FFFh on purpose: the overlap is ROM.
    fuzz::WriteScratchFile(projectFile,
                           "HEX:" + hexFile +
                               "\r\nROM:0000:7FFF\r\nRAM:7000:FFFF\r\nIN:00:0F\r\nOUT:10:1F\r\nIO:20:2F\r\n"
                               "TRAP:\r\nRST1:\r\nRST2:\r\nRST3:\r\nRST4:\r\nRST5:\r\nRST6:\r\nRST7:\r\n"
                               "RST5.5:\r\nRST6.5:\r\nRST7.5:\r\nRSTV:\r\nEND\r\n");
    options.ProjectFile = projectFile;
    options.Steps = 10000;
    options.Seed = 8085;
    options.Disassemble = true;
    // Answers as a user types them: decimal, hexadecimal, too large, not a number.
    options.Inputs[0x00] = {"1", "0FFh", "255", "7"};
    options.Inputs[0x01] = {"256", "12h"};
    options.Inputs[0x20] = {"abc", "0", "80h"};
    // Requests while the program runs, each source once, the masked ones before and after an EI.
    const InterruptSource sources[] = {
        InterruptSource::RST7_5, InterruptSource::RST6_5, InterruptSource::RST5_5, InterruptSource::TRAP,
        InterruptSource::RST1,   InterruptSource::RST2,   InterruptSource::RST3,   InterruptSource::RST4,
        InterruptSource::RST5,   InterruptSource::RST6,   InterruptSource::RST7};
    std::uint64_t step = 3;
    for (const InterruptSource source : sources) {
      options.Raises.emplace_back(step, source);
      step = step * 2 + 5;
    }
    options.Dumps.emplace_back(0x7FF0, 0x800F);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  fuzz::WriteScratchFile(fixture.hexFile, data, size);
  // The project is fixed and valid, so the runner never refuses it; every run ends with a result.
  fuzz::RunToResult(fixture.options, size);
  return 0;
}
