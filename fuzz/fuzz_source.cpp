// Source text -> assembly, HEX and a program run: the assembler in memory, the HEX it writes read
// back, and the source loaded and run by the headless runner on the default machine, as
// "i8085run program.asm" does. Every text any of them shows must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "asm/assembler.h"
#include "cli/runner.h"
#include "fuzz_runner.h"
#include "fuzz_support.h"
#include "loader/hex_loader.h"
#include "text/utf8.h"

namespace {

using namespace i8085;

struct Fixture {
  fuzz::ScratchFolder folder;
  std::string sourceFile = folder.File("program.asm");
  cli::RunOptions options;
  std::unique_ptr<MemoryImage> image = std::make_unique<MemoryImage>();
  std::vector<int> lastPlaced = std::vector<int>(kMemorySize, -1);  // by address, -1 for none

  Fixture() {
    options.ProjectFile = sourceFile;
    options.Steps = 2000;
    options.Seed = 8085;
    options.Disassemble = true;
    options.Inputs[0x00] = {"1", "0FFh", "7"};
  }
};

bool IsUtf8(std::string_view text) { return !FirstInvalidUtf8(text).has_value(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::string_view source(reinterpret_cast<const char*>(data), size);

  const AssemblyResult result = Assemble(source, "program.asm");
  for (const auto& error : result.Errors) fuzz::Require(IsUtf8(error.Message()), "an error is valid UTF-8");
  for (const auto& warning : result.Warnings) fuzz::Require(IsUtf8(warning.Message()), "a warning is valid UTF-8");
  for (const auto& line : result.Listing) fuzz::Require(IsUtf8(line), "a listing line is valid UTF-8");
  if (result.Ok()) {
    // The HEX file places what the assembly placed, the last placement of an address winning.
    fixture.image->fill({.Value = 0xFF});
    LoadHexText(IntelHex(result.Bytes, result.StartAddress.value_or(0)), *fixture.image);
    std::vector<int>& last = fixture.lastPlaced;
    std::fill(last.begin(), last.end(), -1);
    for (const PlacedByte& byte : result.Bytes) last[byte.Address] = byte.Value;
    for (std::size_t a = 0; a < last.size(); ++a) {
      const ByteData& cell = (*fixture.image)[a];
      fuzz::Require(last[a] < 0 ? cell.Kind != CellLoaded : cell.Kind == CellLoaded && cell.Value == last[a],
                    "the HEX file places what the assembly placed");
    }
  }

  fuzz::WriteScratchFile(fixture.sourceFile, data, size);
  const fuzz::RunOutput printed = fuzz::RunToResult(fixture.options, size);
  fuzz::Require(IsUtf8(printed.Out) && IsUtf8(printed.Err), "what the runner printed is valid UTF-8");
  return 0;
}
