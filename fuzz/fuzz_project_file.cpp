// Project text -> record, the project list built from it, and the record written back out and read
// again: the second reading must give the same record, or saving a project would change it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/emulator.h"
#include "fuzz_support.h"
#include "project/project.h"

namespace {

using namespace i8085;

struct Fixture {
  fuzz::ScratchFolder folder;
  std::string inputFile = folder.File("input.MEM");
  std::string savedFile = folder.File("saved.MEM");
  fuzz::HeadlessHost host;
  Emulator emulator{host};

  Fixture() {
    emulator.FormCreate();
  }
};

// Entries behind a count are stale and never read, so they take no part in the comparison.
template <typename Ranges>
bool SameRanges(const Ranges& a, std::uint16_t countA, const Ranges& b, std::uint16_t countB) {
  if (countA != countB || countA > a.size()) return false;
  for (std::size_t i = 0; i < countA; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

bool SameProject(const ProjectDescrRecT& a, const ProjectDescrRecT& b) {
  return a.HexFileName == b.HexFileName && SameRanges(a.RomRanges, a.RomCount, b.RomRanges, b.RomCount) &&
         SameRanges(a.RamRanges, a.RamCount, b.RamRanges, b.RamCount) &&
         SameRanges(a.InPorts, a.InPortCount, b.InPorts, b.InPortCount) &&
         SameRanges(a.OutPorts, a.OutPortCount, b.OutPorts, b.OutPortCount) &&
         SameRanges(a.IoPorts, a.IoPortCount, b.IoPorts, b.IoPortCount) && a.IntAvailable == b.IntAvailable;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  Emulator& emulator = fixture.emulator;

  fuzz::WriteScratchFile(fixture.inputFile, data, size);
  emulator.ProjectFileName = fixture.inputFile;
  emulator.ReadProjectFile(fixture.inputFile);
  fuzz::Require(emulator.UiState == UiProjectOpen, "the project file was read");
  const ProjectDescrRecT first = emulator.Project;

  // Saving goes through the emulator's own writer (temporary file, then rename).
  emulator.ProjectFileName = fixture.savedFile;
  emulator.ProjectChanged = true;
  emulator.WriteProjectFile();
  fuzz::Require(!emulator.ProjectChanged, "the project file was saved");

  emulator.ReadProjectFile(fixture.savedFile);
  fuzz::Require(SameProject(first, emulator.Project), "a saved project reads back the same");
  return 0;
}
