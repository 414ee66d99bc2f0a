#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "project/project.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kProjectA = "HEX:a.hex\r\nROM:0000:0FFF\r\nRAM:1000:FFFF\r\nEND\r\n";
const Lines kListA = {"HEX:a.hex", "ROM.1: od 0000 do 0FFF", "RAM.1: od 1000 do FFFF"};
const std::string kProjectB = "HEX:b.hex\r\nRAM:8000:FFFF\r\nIN:00:0F\r\nEND\r\n";
const Lines kListB = {"HEX:b.hex", "RAM.1: od 8000 do FFFF", "Porty wejścia:", "INP.1: od 00 do 0F"};

class FrameTest : public EmulatorTest {
 protected:
  FrameTest() {
    WriteFileBytes(dir.Path("a.MEM"), kProjectA);
    WriteFileBytes(dir.Path("b.MEM"), kProjectB);
  }

  std::ptrdiff_t IndexOf(const std::string& event) const {
    const auto it = std::find(host.Events.begin(), host.Events.end(), event);
    return it == host.Events.end() ? -1 : it - host.Events.begin();
  }

  TempDir dir;
};

TEST_F(FrameTest, FormCreateStartsWithNoProjectAndEmptyLists) {
  // Leftovers of every kind, and the state-1 buttons not yet set although UiState already is 1.
  ParseProjectText(kProjectA, emu.Project);
  emu.RefreshProjectList();
  emu.SetListingLines({"0000  nop"});
  emu.ShowDataAt(0x1000);
  emu.RefreshStackView(false);
  emu.ProgramLoaded = true;
  emu.ProjectChanged = true;
  emu.SetUiState(UiNoProject);
  host.SetTimerEnabled(true);
  host.Buttons.clear();
  host.ClearRecords();

  emu.FormCreate();

  EXPECT_EQ(host.TimerEnabled, false);
  for (const char* list : {"Listing", "DataView", "StackView", "Project"}) {
    EXPECT_GE(IndexOf(std::string("Reset ") + list), 0) << list;
  }
  EXPECT_TRUE(emu.Listing.Lines.empty());
  EXPECT_TRUE(emu.DataView.Lines.empty());
  EXPECT_TRUE(emu.StackView.Lines.empty());
  EXPECT_TRUE(emu.ProjectList.Lines.empty());
  // Emptied memory windows count as never filled, so nothing indexes their old lines.
  EXPECT_FALSE(emu.DataViewFilled);
  EXPECT_FALSE(emu.StackViewFilled);
  EXPECT_FALSE(emu.ProgramLoaded);
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_EQ(emu.UiState, UiNoProject);
  ASSERT_EQ(host.Buttons.size(), static_cast<std::size_t>(kButtonCount));
  for (const auto& [button, enabled] : host.Buttons) {
    EXPECT_EQ(enabled, button == ButtonId::CreateProject || button == ButtonId::OpenProject)
        << static_cast<int>(button);
  }
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(FrameTest, DropReadsOnlyTheFirstFile) {
  emu.FormCreate();
  host.ClearRecords();
  emu.ApplicationPropertiesDropFiles({dir.Path("a.MEM"), dir.Path("b.MEM")});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("a.MEM"));
  EXPECT_EQ(emu.ProjectList.Lines, kListA);
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_TRUE(host.Buttons[ButtonId::OpenHex]);
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_TRUE(host.EventsStartingWith("Timer").empty());  // nothing was running: nothing to stop

  // An unreadable first file is reported; the second is not read in its place.
  emu.FormCreate();
  host.ClearRecords();
  emu.ApplicationPropertiesDropFiles({dir.Path("missing.MEM"), dir.Path("b.MEM")});
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].rfind("Error: ", 0), 0u) << host.Messages[0];
  EXPECT_EQ(emu.ProjectFileName, dir.Path("a.MEM"));
  EXPECT_TRUE(emu.ProjectList.Lines.empty());
  EXPECT_EQ(emu.UiState, UiNoProject);
}

// An open project with an unsaved edit: ROM.1 removed from project a.
class DropOntoEditedProjectTest : public FrameTest {
 protected:
  DropOntoEditedProjectTest() {
    emu.FormCreate();
    emu.ApplicationPropertiesDropFiles({dir.Path("a.MEM")});
    emu.ListSelectedByUser(ListId::Project, 1);
    emu.DeleteObjectButtonClick();
    EXPECT_TRUE(emu.ProjectChanged);
    host.ClearRecords();
  }

  void ExpectProjectAEditedAndOpen() {
    EXPECT_EQ(emu.ProjectFileName, dir.Path("a.MEM"));
    EXPECT_EQ(emu.Project.HexFileName, "a.hex");
    EXPECT_EQ(emu.Project.RomCount, 0);
    EXPECT_EQ(emu.Project.RamCount, 1);
    EXPECT_EQ(emu.ProjectList.Lines, (Lines{"HEX:a.hex", "RAM.1: od 1000 do FFFF"}));
    EXPECT_TRUE(emu.ProjectChanged);
    EXPECT_EQ(emu.UiState, UiProjectOpen);
    EXPECT_TRUE(host.EventsStartingWith("Reset Project").empty());
  }

  static constexpr const char* kCaption = "Czy potwierdzasz operację?";
  static constexpr const char* kQuestion = "Zmiany w projekcie nie zostały zapisane, zaniechać?";
};

TEST_F(DropOntoEditedProjectTest, AskedFirstAndNoKeepsEverything) {
  host.ExpectYesNo(kCaption, kQuestion, false);
  emu.ApplicationPropertiesDropFiles({dir.Path("b.MEM")});
  ExpectProjectAEditedAndOpen();
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(DropOntoEditedProjectTest, YesReadsTheDroppedProjectWhichHasNoChanges) {
  host.ExpectYesNo(kCaption, kQuestion, true);
  emu.ApplicationPropertiesDropFiles({dir.Path("b.MEM")});
  EXPECT_EQ(emu.ProjectFileName, dir.Path("b.MEM"));
  EXPECT_EQ(emu.ProjectList.Lines, kListB);
  EXPECT_FALSE(emu.ProjectChanged);
  // Saving now writes project b as it was read.
  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(dir.Path("b.MEM")), kProjectB);
}

// Saving after the failed drop writes the user's edited project back where it came from, never
// over the dropped path.
TEST_F(DropOntoEditedProjectTest, AnUnreadableFileChangesNothing) {
  std::filesystem::create_directory(dir.Path("folder.MEM"));
  host.ExpectYesNo(kCaption, kQuestion, true);
  emu.ApplicationPropertiesDropFiles({dir.Path("folder.MEM")});
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].rfind("Error: EISDIR", 0), 0u) << host.Messages[0];
  ExpectProjectAEditedAndOpen();

  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(dir.Path("a.MEM")), "HEX:a.hex\r\nRAM:1000:FFFF\r\nEND\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder.MEM")));
}

TEST_F(FrameTest, DropDuringFreeRunningStopsItFirst) {
  emu.FormCreate();
  emu.ApplicationPropertiesDropFiles({dir.Path("a.MEM")});
  emu.SetUiState(UiStopped);
  LoadHexProgram(HexRecords(0x0000, {0x3C, 0xC3, 0x00, 0x00}) + ":00000001FF\r\n");  // inr a; jmp 0000h
  emu.RunButtonClick();
  emu.GeneralTimerTimer();
  ASSERT_TRUE(emu.Running);
  ASSERT_EQ(emu.State.A, 0x01);

  // A file that cannot be read leaves free running going on.
  emu.ApplicationPropertiesDropFiles({dir.Path("missing.MEM")});
  EXPECT_EQ(host.Messages.size(), 1u);
  EXPECT_TRUE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, true);
  EXPECT_EQ(emu.UiState, UiRunning);
  EXPECT_EQ(emu.ProjectList.Lines, kListA);
  host.ClearRecords();

  emu.ApplicationPropertiesDropFiles({dir.Path("b.MEM")});

  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(host.EditsReadOnly, false);
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_EQ(emu.ProjectList.Lines, kListB);
  EXPECT_EQ(emu.ProjectFileName, dir.Path("b.MEM"));
  // Stopped before the project was read.
  EXPECT_GE(IndexOf("Timer off"), 0);
  EXPECT_LT(IndexOf("Timer off"), IndexOf("Reset Project"));
  EXPECT_LT(IndexOf("Edits writable"), IndexOf("Reset Project"));
  EXPECT_EQ(host.EventsStartingWith("Timer on").size(), 0u);
}

TEST_F(FrameTest, ClosingTheWindowIsRefusedWhileChangesAreUnsaved) {
  emu.ProjectChanged = true;
  EXPECT_FALSE(emu.FormCloseQuery());
  EXPECT_EQ(host.Messages, Lines{"Zmiany w projekcie nie zostały zapisane."});

  host.ClearRecords();
  emu.ProjectChanged = false;
  EXPECT_TRUE(emu.FormCloseQuery());
  EXPECT_TRUE(host.Events.empty());
}

TEST_F(FrameTest, ExitAsksOnlyAboutUnsavedChanges) {
  emu.ProjectChanged = false;
  emu.ExitButtonClick();  // any question would fail the test
  EXPECT_TRUE(host.Terminated);
  EXPECT_EQ(host.Events, Lines{"Terminate"});
}

TEST_F(FrameTest, ExitWithUnsavedChangesNeedsAYes) {
  emu.ProjectChanged = true;
  host.ExpectYesNo("Czy potwierdzasz operację?", "Zmiany w projekcie nie zostały zapisane, zaniechać?", false);
  emu.ExitButtonClick();
  EXPECT_FALSE(host.Terminated);
  EXPECT_TRUE(emu.ProjectChanged);

  host.ExpectYesNo("Czy potwierdzasz operację?", "Zmiany w projekcie nie zostały zapisane, zaniechać?", true);
  emu.ExitButtonClick();
  EXPECT_TRUE(host.Terminated);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(FrameTest, InfoBoxHasFourLines) {
  emu.InfoButtonClick();
  ASSERT_EQ(host.Messages.size(), 1u);
  Lines lines;
  const std::string& text = host.Messages[0];
  for (std::size_t start = 0;;) {
    const auto end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_EQ(lines[0], "Emulator procesora I8085");
  EXPECT_EQ(lines[1], "Wersja: 1.22");
  EXPECT_FALSE(lines[2].empty());
  EXPECT_NE(lines[3].find("MIT"), std::string::npos) << lines[3];
  for (const auto& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

}  // namespace
}  // namespace i8085::testing
