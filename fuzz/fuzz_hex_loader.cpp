// HEX text -> memory image: the pure reader, then the whole program load of the emulator (reader,
// code tracer from the reset address and every interrupt vector, leftover data, listing, reset and
// address map) on a fixed project with ROM below 8000h and RAM above it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/emulator.h"
#include "fuzz_support.h"
#include "loader/hex_loader.h"
#include "loader/listing_text.h"

namespace {

using namespace i8085;

constexpr std::uint16_t kRamStart = 0x8000;

struct Fixture {
  fuzz::ScratchFolder folder;
  std::string hexFile = folder.File("program.hex");
  fuzz::HeadlessHost host;
  Emulator emulator{host};
  // The pure reader's result, beside the emulator's own image (heap: 65536 annotated cells).
  std::unique_ptr<MemoryImage> image = std::make_unique<MemoryImage>();

  Fixture() {
    emulator.SetRandomSeed(8085);
    emulator.FormCreate();
    ProjectDescrRecT& project = emulator.Project;
    project.HexFileName = hexFile;
    project.RomCount = 1;
    project.RomRanges[0] = {0x0000, kRamStart - 1};
    project.RamCount = 1;
    project.RamRanges[0] = {kRamStart, 0xFFFF};
    project.IntAvailable.fill(true);
    emulator.SetUiState(UiProjectOpen);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (ByteData& cell : *fixture.image) {
    cell.Value = 0;
    cell.Kind = CellEmpty;
  }
  LoadHexText(text, *fixture.image);

  fuzz::WriteScratchFile(fixture.hexFile, data, size);
  fixture.emulator.OpenHexButtonClick();
  fuzz::Require(fixture.emulator.ProgramLoaded, "the program file was read");

  // The tracer only annotates: in ROM every cell keeps the byte the reader gave it (FFh where
  // nothing was loaded), and no loaded cell is left empty anywhere.
  const MemoryImage& loaded = fixture.emulator.Memory;
  for (std::size_t a = 0; a < kMemorySize; ++a) {
    const ByteData& pure = (*fixture.image)[a];
    const bool wasLoaded = pure.Kind == CellLoaded;
    if (a < kRamStart) fuzz::Require(loaded[a].Value == (wasLoaded ? pure.Value : 0xFF), "ROM byte as loaded");
    fuzz::Require(!wasLoaded || (loaded[a].Kind != CellEmpty && loaded[a].Kind != CellLoaded),
                  "every loaded cell classified");
  }

  // The listing file is built from the same annotations; only the sanitizers judge it here.
  static_cast<void>(ListingFileText(loaded, fixture.emulator.Texts));
  return 0;
}
