// A program opened on its own, from the open dialog or by a drop: an assembler source or a HEX file
// gets a project of the default machine, unsaved, and is loaded at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/program_file.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kSum =
    "        org 0\r\n"
    "start:  mvi a,2\r\n"
    "        out 10h\r\n"
    "        hlt\r\n";
const Lines kMissingHandlers = {"Brak obsługi przerwania typu TRAP", "Brak obsługi przerwania typu RTS 5.5",
                                "Brak obsługi przerwania typu RTS 6.5", "Brak obsługi przerwania typu RTS 7.5"};
const std::string kDefaultProjectFile =
    "ROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIO:00:FF\r\nTRAP:\r\nRST5.5:\r\nRST6.5:\r\nRST7.5:\r\nEND\r\n";

class OpenProgramTest : public EmulatorTest {
 protected:
  OpenProgramTest() { emu.FormCreate(); }
  TempDir dir;
};

TEST(FileKinds, TheExtensionInAnyCaseTellsAProgramFromAProject) {
  const std::pair<const char*, FileKind> cases[] = {
      {"suma.asm", FileKind::Source}, {"SUMA.ASM", FileKind::Source},   {"a/b.A85", FileKind::Source},
      {"x.s", FileKind::Source},      {"X.S", FileKind::Source},        {"p.hex", FileKind::Hex},
      {"P.Hex", FileKind::Hex},       {"p.MEM", FileKind::Project},     {"p.mem", FileKind::Project},
      {"asm", FileKind::Project},     {"p.hex.txt", FileKind::Project}, {"noextension", FileKind::Project},
  };
  for (const auto& [name, kind] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(KindOfFile(name), kind);
  }
}

// The shortest path: open the source, and its project is there, unsaved, with the program loaded;
// saving writes the project beside the program, naming it relative to itself.
TEST_F(OpenProgramTest, OpenDialogLoadsASourceOnTheDefaultMachineAndSavesItsProjectBesideIt) {
  const std::string source = dir.Path("suma.asm");
  WriteFileBytes(source, kSum);
  host.ExpectOpenFile(kOpenDialogFilters, source);
  emu.OpenProjectButtonClick();

  EXPECT_EQ(emu.ProjectFileName, dir.Path("suma.MEM"));
  EXPECT_EQ(emu.ProjectList.Lines, (Lines{"HEX:suma.asm", "ROM.1: od 0000 do 7FFF", "RAM.1: od 8000 do FFFF",
                                          "Porty wejścia/wyjścia:", "IOP.1: od 00 do FF", "TRAP jest dostępne",
                                          "RST 5.5 jest dostępne", "RST 6.5 jest dostępne", "RST 7.5 jest dostępne"}));
  EXPECT_TRUE(emu.ProjectChanged);
  EXPECT_EQ(emu.UiState, UiStopped);
  ASSERT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.Listing.Lines[0], "0000  3E02   start: mvi a,002h   ; 002");
  EXPECT_EQ(emu.Memory[0x7FFF].MemKind, MemRom);
  EXPECT_EQ(emu.Memory[0x8000].MemKind, MemRam);
  EXPECT_EQ(host.Messages, kMissingHandlers);
  for (auto source : {InterruptSource::TRAP, InterruptSource::RST5_5, InterruptSource::RST7_5}) {
    EXPECT_TRUE(host.RequestButtons[source]);
  }
  EXPECT_FALSE(host.RequestButtons[InterruptSource::RST1]);

  emu.SaveProjectButtonClick();
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_EQ(ReadFileBytes(dir.Path("suma.MEM")), "HEX:suma.asm\r\n" + kDefaultProjectFile);
}

// A drop opens a program as the dialog does, whatever the letter case of its extension; a HEX
// file the same way as a source.
TEST_F(OpenProgramTest, DroppedHexOpensLikeASource) {
  const std::string program = dir.Path("Prog.HEX");
  WriteFileBytes(program, HexRecords(0x0000, {0x3E, 0x02, 0x76}) + ":00000001FF\r\n");
  emu.ApplicationPropertiesDropFiles({program});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("Prog.MEM"));
  EXPECT_EQ(emu.Project.HexFileName, "Prog.HEX");
  EXPECT_TRUE(emu.ProjectChanged);
  EXPECT_EQ(emu.UiState, UiStopped);
  ASSERT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.Listing.Lines[0], "0000  3E02   L0000: mvi a,002h   ; 002");
  EXPECT_EQ(host.Messages, kMissingHandlers);
}

// A program that cannot be read changes nothing, as a project file that cannot be read; one that
// does not assemble still gets its project, so that the next load after the fix needs no more.
TEST_F(OpenProgramTest, UnreadableProgramChangesNothingAndABrokenSourceKeepsItsProject) {
  emu.ApplicationPropertiesDropFiles({dir.Path("brak.asm")});
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].rfind("Error: ENOENT\r\n", 0), 0u) << host.Messages[0];
  EXPECT_EQ(host.MessageFiles, Lines{dir.Path("brak.asm")});
  EXPECT_EQ(emu.UiState, UiNoProject);
  EXPECT_EQ(emu.ProjectFileName, "");
  EXPECT_TRUE(emu.ProjectList.Lines.empty());

  host.ClearRecords();
  WriteFileBytes(dir.Path("zle.asm"), "        mvx a,b\r\n");
  emu.ApplicationPropertiesDropFiles({dir.Path("zle.asm")});
  EXPECT_EQ(host.Messages, Lines{"Błędy w pliku źródłowym zle.asm\r\nwiersz 1: nieznana mnemonika 'mvx'"});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("zle.MEM"));
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_FALSE(emu.ProgramLoaded);

  host.ClearRecords();
  WriteFileBytes(dir.Path("zle.asm"), kSum);
  emu.OpenHexButtonClick();
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(host.Messages, kMissingHandlers);
}

// Over a project with unsaved changes a drop asks first, whatever it drops.
TEST_F(OpenProgramTest, DropOverUnsavedChangesAsksFirst) {
  WriteFileBytes(dir.Path("suma.asm"), kSum);
  emu.ApplicationPropertiesDropFiles({dir.Path("suma.asm")});
  ASSERT_TRUE(emu.ProjectChanged);
  WriteFileBytes(dir.Path("inny.hex"), HexRecords(0x0000, {0x76}) + ":00000001FF\r\n");
  host.ClearRecords();
  host.ExpectYesNo("Czy potwierdzasz operację?", "Zmiany w projekcie nie zostały zapisane, zaniechać?", false);
  emu.ApplicationPropertiesDropFiles({dir.Path("inny.hex")});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("suma.MEM"));
  EXPECT_EQ(emu.Project.HexFileName, "suma.asm");

  host.ExpectYesNo("Czy potwierdzasz operację?", "Zmiany w projekcie nie zostały zapisane, zaniechać?", true);
  emu.ApplicationPropertiesDropFiles({dir.Path("inny.hex")});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("inny.MEM"));
  EXPECT_EQ(emu.Listing.Lines, Lines{"0000  76     L0000: hlt"});
}

// The user's own machine for a program may be described beside it: opening the program alone
// offers that project, and the default machine never replaces it unasked.
TEST_F(OpenProgramTest, AProjectBesideTheProgramIsOfferedAndNotReplacedUnasked) {
  const std::string mine = "HEX:suma.asm\r\nROM:0000:0FFF\r\nRAM:1000:1FFF\r\nIN:00:00\r\nEND\r\n";
  WriteFileBytes(dir.Path("suma.asm"), kSum);
  WriteFileBytes(dir.Path("suma.MEM"), mine);
  const std::string caption = "Czy potwierdzasz operację?";
  const std::string offer = "Obok pliku suma.asm jest projekt suma.MEM. Otworzyć ten projekt?";

  // Yes: the project opens as the open dialog opens a project, and is its own file to save.
  host.ExpectYesNo(caption, offer, true);
  emu.ApplicationPropertiesDropFiles({dir.Path("suma.asm")});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("suma.MEM"));
  EXPECT_EQ(emu.ProjectList.Lines, (Lines{"HEX:suma.asm", "ROM.1: od 0000 do 0FFF", "RAM.1: od 1000 do 1FFF",
                                          "Porty wejścia:", "INP.1: od 00 do 00"}));
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_FALSE(emu.ProjectChanged);
  emu.SaveProjectButtonClick();  // an unexpected question would fail the test
  EXPECT_EQ(ReadFileBytes(dir.Path("suma.MEM")), mine);

  // No: the default machine, whose saving asks before the file is replaced; No writes nothing.
  emu.CloseProjectButtonClick();
  host.ExpectYesNo(caption, offer, false);
  emu.ApplicationPropertiesDropFiles({dir.Path("suma.asm")});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("suma.MEM"));
  EXPECT_EQ(emu.Project.RomRanges[0].To, 0x7FFF);
  EXPECT_TRUE(emu.ProgramLoaded);
  const std::string replace = "Plik suma.MEM już istnieje. Zastąpić?";
  host.ExpectYesNo(caption, replace, false);
  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(dir.Path("suma.MEM")), mine);
  EXPECT_TRUE(emu.ProjectChanged);
  host.ExpectYesNo(caption, replace, true);
  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(dir.Path("suma.MEM")), "HEX:suma.asm\r\n" + kDefaultProjectFile);
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_TRUE(host.AllAnswered());
}

// However a project is opened over another (a drop, the recent list, the command line), it starts
// as the open dialog's project does after a close: no listing or memory windows, the machine
// reset, nothing loaded, the step counts begun again.
TEST_F(OpenProgramTest, OpeningOverAnOpenProjectLeavesNothingOfIt) {
  WriteFileBytes(dir.Path("a.hex"), HexRecords(0x0000, {0x3E, 0x07, 0x31, 0x00, 0x90, 0xC5, 0x76}) +
                                        ":00000001FF\r\n");
  WriteFileBytes(dir.Path("a.MEM"), "HEX:a.hex\r\nROM:0000:0FFF\r\nRAM:8000:FFFF\r\nEND\r\n");
  WriteFileBytes(dir.Path("b.MEM"), "HEX:b.hex\r\nROM:0000:00FF\r\nEND\r\n");
  emu.ApplicationPropertiesDropFiles({dir.Path("a.MEM")});
  emu.OpenHexButtonClick();
  for (int i = 0; i < 3; ++i) emu.StepButtonClick();
  ASSERT_EQ(emu.State.A, 0x07);
  ASSERT_FALSE(emu.StackView.Lines.empty());
  ASSERT_GT(emu.GetMachine().Elapsed().TStates, 0u);

  emu.ApplicationPropertiesDropFiles({dir.Path("b.MEM")});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("b.MEM"));
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_FALSE(emu.ProgramLoaded);
  EXPECT_TRUE(emu.Listing.Lines.empty());
  EXPECT_TRUE(emu.DataView.Lines.empty());
  EXPECT_TRUE(emu.StackView.Lines.empty());
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_EQ(emu.GetMachine().Elapsed().TStates, 0u);  // the machine was reset
  EXPECT_FALSE(host.Buttons[ButtonId::Step]);
  EXPECT_EQ(emu.ProjectList.Lines, (Lines{"HEX:b.hex", "ROM.1: od 0000 do 00FF"}));
}

// A load that fails leaves the project open with the run buttons off, whatever made it fail; the
// message about a file that cannot be read names the file in its caption.
TEST_F(OpenProgramTest, AFailedLoadLeavesTheProjectOpenWithNothingToRun) {
  const struct {
    const char* Name;
    const char* Program;  // nullptr: the file is missing
    const char* Message;  // its start
  } kCases[] = {
      {"zle.asm", "        mvx a,b\r\n", "Błędy w pliku źródłowym zle.asm\r\nwiersz 1: "},
      {"daleko.asm", "        org 0FFFFh\r\n        lxi h,0\r\n", "Błędy w pliku źródłowym daleko.asm\r\nwiersz 2: "},
      {"brak.hex", nullptr, "Error: ENOENT\r\n"},
      {"brak.asm", nullptr, "Error: ENOENT\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(dir.Path("dobry.hex"), HexRecords(0x0000, {0x76}) + ":00000001FF\r\n");
    WriteFileBytes(dir.Path("p.MEM"), std::string("HEX:dobry.hex\r\nROM:0000:0FFF\r\nEND\r\n"));
    emu.ApplicationPropertiesDropFiles({dir.Path("p.MEM")});
    emu.OpenHexButtonClick();
    ASSERT_TRUE(emu.ProgramLoaded);
    ASSERT_EQ(emu.UiState, UiStopped);

    if (c.Program) WriteFileBytes(dir.Path(c.Name), c.Program);
    emu.Project.HexFileName = c.Name;
    host.ClearRecords();
    emu.OpenHexButtonClick();
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].rfind(c.Message, 0), 0u) << host.Messages[0];
    EXPECT_EQ(host.MessageFiles, c.Program ? Lines{} : Lines{dir.Path(c.Name)});
    EXPECT_EQ(emu.UiState, UiProjectOpen);
    for (ButtonId button : {ButtonId::Reset, ButtonId::Step, ButtonId::Run, ButtonId::Pause}) {
      EXPECT_FALSE(host.Buttons[button]);
    }
    EXPECT_TRUE(host.Buttons[ButtonId::OpenHex]);
    emu.CloseProjectButtonClick();
  }
}

}  // namespace
}  // namespace i8085::testing
