#include "project/project.h"

#include <gtest/gtest.h>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

ProjectDescrRecT Parse(const std::string& text) {
  ProjectDescrRecT p;
  ParseProjectText(text, p);
  return p;
}

const std::string kExample =
    "HEX:test.hex\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIN:00:1F\r\nOUT:20:2F\r\nIO:40:4F\r\n"
    "TRAP:\r\nRST5.5:\r\nRST7.5:\r\nEND\r\n";

ProjectDescrRecT ExampleProject() {
  ProjectDescrRecT p;
  p.HexFileName = "test.hex";
  p.RomCount = p.RamCount = p.InPortCount = p.OutPortCount = p.IoPortCount = 1;
  p.RomRanges[0] = {0x0000, 0x7FFF};
  p.RamRanges[0] = {0x8000, 0xFFFF};
  p.InPorts[0] = {0x00, 0x1F};
  p.OutPorts[0] = {0x20, 0x2F};
  p.IoPorts[0] = {0x40, 0x4F};
  p.IntAvailable[static_cast<int>(InterruptSource::TRAP)] = true;
  p.IntAvailable[static_cast<int>(InterruptSource::RST5_5)] = true;
  p.IntAvailable[static_cast<int>(InterruptSource::RST7_5)] = true;
  return p;
}

void ExpectSameRecord(const ProjectDescrRecT& a, const ProjectDescrRecT& b) {
  EXPECT_EQ(a.HexFileName, b.HexFileName);
  ASSERT_EQ(a.RomCount, b.RomCount);
  ASSERT_EQ(a.RamCount, b.RamCount);
  ASSERT_EQ(a.InPortCount, b.InPortCount);
  ASSERT_EQ(a.OutPortCount, b.OutPortCount);
  ASSERT_EQ(a.IoPortCount, b.IoPortCount);
  for (int i = 0; i < a.RomCount; ++i) EXPECT_EQ(a.RomRanges[i], b.RomRanges[i]);
  for (int i = 0; i < a.RamCount; ++i) EXPECT_EQ(a.RamRanges[i], b.RamRanges[i]);
  for (int i = 0; i < a.InPortCount; ++i) EXPECT_EQ(a.InPorts[i], b.InPorts[i]);
  for (int i = 0; i < a.OutPortCount; ++i) EXPECT_EQ(a.OutPorts[i], b.OutPorts[i]);
  for (int i = 0; i < a.IoPortCount; ++i) EXPECT_EQ(a.IoPorts[i], b.IoPorts[i]);
  EXPECT_EQ(a.IntAvailable, b.IntAvailable);
}

TEST(ProjectText, WritesTheSectionsInOrderWithCrLf) {
  EXPECT_EQ(FormatProjectText(ExampleProject()), kExample);
  ProjectDescrRecT empty;
  empty.HexFileName = "a.hex";
  EXPECT_EQ(FormatProjectText(empty), "HEX:a.hex\r\nEND\r\n");
}

TEST(ProjectText, ReadsBackWhatItWrote) {
  ExpectSameRecord(Parse(kExample), ExampleProject());

  ProjectDescrRecT full;
  full.HexFileName = "dir/" + std::string(200, 'x') + " zażółć.hex";  // longer than any line buffer
  full.RomCount = MaxRomRanges;
  full.RamCount = MaxRamRanges;
  full.InPortCount = full.OutPortCount = full.IoPortCount = MaxPortRanges;
  for (int i = 0; i < MaxRomRanges; ++i) full.RomRanges[i] = {static_cast<std::uint16_t>(i * 0x1000), 0xABCD};
  for (int i = 0; i < MaxRamRanges; ++i) full.RamRanges[i] = {0xFFFF, static_cast<std::uint16_t>(i)};
  for (int i = 0; i < MaxPortRanges; ++i) {
    full.InPorts[i] = {static_cast<std::uint8_t>(i), 0xFF};
    full.OutPorts[i] = {static_cast<std::uint8_t>(16 * i), static_cast<std::uint8_t>(i)};
    full.IoPorts[i] = {0xA0, static_cast<std::uint8_t>(i + 1)};
  }
  full.IntAvailable.fill(true);
  ExpectSameRecord(Parse(FormatProjectText(full)), full);
}

TEST(ProjectText, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  ExpectSameRecord(Parse("\xEF\xBB\xBF" + kExample), ExampleProject());
  EXPECT_EQ(Parse("\xEF\xBB\xBFROM:0000:7FFF\n\xEF\xBB\xBFRAM:8000:FFFF\n").RamCount, 0);  // only at the start
}

TEST(ProjectText, ReadingIsLenientAndExact) {
  EXPECT_EQ(Parse("HEX:   C:\\progs\\a.hex  ").HexFileName, "C:\\progs\\a.hex");
  EXPECT_EQ(Parse("HEX:a.hex\nHEX:\tb.hex\r").HexFileName, "b.hex");  // the later line wins

  const auto ports = Parse("IN:120:2F\nOUT:7\nIO:1:2:3");
  ASSERT_EQ(ports.InPortCount, 1);
  EXPECT_EQ(ports.InPorts[0], (PortRangeRecT{0x20, 0x2F}));
  EXPECT_EQ(ports.OutPorts[0], (PortRangeRecT{0x00, 0x00}));  // no second colon: 0..0
  EXPECT_EQ(ports.IoPorts[0], (PortRangeRecT{0x01, 0x03}));   // "2:3" reads 203h: the colon is digit 0

  EXPECT_EQ(Parse("ROM:0000:7FFF ").RomRanges[0], (MemRangeRecT{0x0000, 0xFFF0}));
  EXPECT_EQ(Parse("rom:0000:7FFF").RomCount, 0);
  EXPECT_EQ(Parse("ROM 0000:7FFF").RomCount, 0);

  const auto five = Parse("ROM:1:1\nROM:2:2\nROM:3:3\nROM:4:4\nROM:5:5\n");
  ASSERT_EQ(five.RomCount, 4);
  EXPECT_EQ(five.RomRanges[3], (MemRangeRecT{4, 4}));

  const auto afterEnd = Parse("END\r\nRAM:8000:FFFF\r\nRST7.5: whatever\r\nRSTV:");
  EXPECT_EQ(afterEnd.RamCount, 1);
  EXPECT_TRUE(afterEnd.Available(InterruptSource::RST7_5));
  EXPECT_TRUE(afterEnd.Available(InterruptSource::RSTV));
  EXPECT_FALSE(afterEnd.Available(InterruptSource::TRAP));

  const auto empty = Parse("");
  EXPECT_EQ(empty.HexFileName, "");
  EXPECT_EQ(empty.RomCount + empty.RamCount + empty.InPortCount + empty.OutPortCount + empty.IoPortCount, 0);
}

TEST(ProjectText, EachListKeepsItsCapacityAndDropsTheLinesBeyondIt) {
  struct Case {
    const char* key;
    int capacity;
    int (*count)(const ProjectDescrRecT&);
    int (*lastFrom)(const ProjectDescrRecT&, int);  // From of the entry with the index
  };
  const Case cases[] = {
      {"ROM:", MaxRomRanges, [](const ProjectDescrRecT& p) -> int { return p.RomCount; },
       [](const ProjectDescrRecT& p, int i) -> int { return p.RomRanges[i].From; }},
      {"RAM:", MaxRamRanges, [](const ProjectDescrRecT& p) -> int { return p.RamCount; },
       [](const ProjectDescrRecT& p, int i) -> int { return p.RamRanges[i].From; }},
      {"IN:", MaxPortRanges, [](const ProjectDescrRecT& p) -> int { return p.InPortCount; },
       [](const ProjectDescrRecT& p, int i) -> int { return p.InPorts[i].From; }},
      {"OUT:", MaxPortRanges, [](const ProjectDescrRecT& p) -> int { return p.OutPortCount; },
       [](const ProjectDescrRecT& p, int i) -> int { return p.OutPorts[i].From; }},
      {"IO:", MaxPortRanges, [](const ProjectDescrRecT& p) -> int { return p.IoPortCount; },
       [](const ProjectDescrRecT& p, int i) -> int { return p.IoPorts[i].From; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Lines 1 .. capacity + 1, each starting at its own number: the last one must be dropped.
    std::string text;
    for (int n = 1; n <= c.capacity + 1; ++n) text += c.key + HexByteText(static_cast<std::uint8_t>(n)) + ":FF\n";
    const auto p = Parse(text);
    ASSERT_EQ(c.count(p), c.capacity);
    EXPECT_EQ(c.lastFrom(p, c.capacity - 1), c.capacity);
  }
}

TEST(ProjectText, EveryInterruptKeySetsItsOwnSource) {
  for (int s = 0; s < kInterruptSourceCount; ++s) {
    const auto source = static_cast<InterruptSource>(s);
    const auto p = Parse(std::string(InterruptKey(source)) + "\n");
    for (int t = 0; t < kInterruptSourceCount; ++t) {
      EXPECT_EQ(p.IntAvailable[t], s == t) << InterruptKey(source) << " vs " << t;
    }
  }
}


// Any one known line makes a project; a file without one (a HEX file, a source, nothing) is none.
TEST(ProjectText, AProjectHasAtLeastOneKnownLine) {
  const std::pair<std::string, bool> cases[] = {
      {kExample, true},
      {"END", true},
      {"junk\nRST7.5: anything\n", true},
      {"\n\nIO:10:10", true},
      {"", false},
      {":0300000076000087\r\n:00000001FF\r\n", false},
      {"        org 0\nstart:  hlt\n", false},
      {"hex:a.hex\nrom:0000:7FFF\nEND.\n", false},  // lower-case keys, END with more
  };
  for (const auto& [text, isProject] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(HasProjectLine(text), isProject);
  }
}
class ProjectFileTest : public EmulatorTest {
 protected:
  TempDir dir;
};

TEST_F(ProjectFileTest, ReadingAFileOpensTheProject) {
  WriteFileBytes(dir.Path("p.MEM"), kExample);
  emu.SetUiState(UiNoProject);
  emu.ReadProjectFile(dir.Path("p.MEM"));
  ExpectSameRecord(emu.Project, ExampleProject());
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_EQ(emu.ProjectList.Lines,
            (std::vector<std::string>{"HEX:test.hex", "ROM.1: od 0000 do 7FFF", "RAM.1: od 8000 do FFFF",
                                      "Porty wejścia:", "INP.1: od 00 do 1F", "Porty wyjścia:",
                                      "OUT.1: od 20 do 2F", "Porty wejścia/wyjścia:", "IOP.1: od 40 do 4F",
                                      "TRAP jest dostępne", "RST 5.5 jest dostępne", "RST 7.5 jest dostępne"}));
  EXPECT_EQ(host.EventsStartingWith("Reset Project").size(), 1u);
}

TEST_F(ProjectFileTest, AnEmptyFileGivesAnEmptyProject) {
  WriteFileBytes(dir.Path("e.MEM"), "");
  emu.Project = ExampleProject();
  emu.ReadProjectFile(dir.Path("e.MEM"));
  EXPECT_EQ(emu.Project.HexFileName, "");
  EXPECT_EQ(emu.Project.RomCount, 0);
  EXPECT_EQ(emu.ProjectList.Lines, std::vector<std::string>{"HEX:"});
  EXPECT_EQ(emu.UiState, UiProjectOpen);
}

TEST_F(ProjectFileTest, AnUnreadableFileKeepsTheOpenProject) {
  WriteFileBytes(dir.Path("p.MEM"), kExample);
  emu.ReadProjectFile(dir.Path("p.MEM"));
  emu.SetUiState(UiStopped);
  const auto list = emu.ProjectList.Lines;
  host.ClearRecords();

  emu.ReadProjectFile(dir.Path("missing.MEM"));
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Error: ENOENT\r\nNo such file or directory"});
  ExpectSameRecord(emu.Project, ExampleProject());
  EXPECT_EQ(emu.ProjectFileName, dir.Path("p.MEM"));
  EXPECT_EQ(emu.ProjectList.Lines, list);
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_TRUE(host.EventsStartingWith("Reset Project").empty());
}

TEST_F(ProjectFileTest, SavingWritesTheFileAndClearsTheChangedFlag) {
  emu.Project = ExampleProject();
  emu.ProjectFileName = dir.Path("p.MEM");
  WriteFileBytes(emu.ProjectFileName, "old content");
  emu.ProjectChanged = true;
  emu.WriteProjectFile();
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_EQ(ReadFileBytes(emu.ProjectFileName), kExample);
  // Nothing but the project file is left in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Dir())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(ProjectFileTest, AFailedSaveIsReportedAndKeepsTheChangedFlag) {
  emu.Project = ExampleProject();
  emu.ProjectFileName = dir.Path("no/such/folder/p.MEM");
  emu.ProjectChanged = true;
  emu.WriteProjectFile();
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Jakiś problem z otwarciem pliku: " + emu.ProjectFileName});
  EXPECT_TRUE(emu.ProjectChanged);
}

TEST_F(ProjectFileTest, ASaveOntoADirectoryFailsAndLeavesItAlone) {
  std::filesystem::create_directory(dir.Path("taken"));
  WriteFileBytes(dir.Path("taken/inside"), "keep");
  emu.ProjectFileName = dir.Path("taken");
  emu.ProjectChanged = true;
  emu.WriteProjectFile();
  EXPECT_EQ(host.Messages.size(), 1u);
  EXPECT_TRUE(emu.ProjectChanged);
  EXPECT_EQ(ReadFileBytes(dir.Path("taken/inside")), "keep");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Dir())) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file left behind
}

}  // namespace
}  // namespace i8085::testing
