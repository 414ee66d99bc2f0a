// Where a project's program file is found: beside the project first, then the current folder.
#include "project/program_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

// Runs the test body in another current folder and goes back afterwards.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// projects/p.MEM with both.hex and sub/inner.hex beside it; the current folder holds both.hex and
// here.hex.
class ProgramPathTest : public EmulatorTest {
 protected:
  ProgramPathTest() {
    std::filesystem::create_directories(projects / "sub");
    std::filesystem::create_directories(current);
    for (const auto& file : {projects / "both.hex", projects / "sub" / "inner.hex", current / "both.hex",
                             current / "here.hex"}) {
      WriteFileBytes(file.string(), HexRecords(0x0000, {0x76}) + ":00000001FF\r\n");
    }
  }

  TempDir root;
  std::filesystem::path projects = root.Dir() / "projects";
  std::filesystem::path current = root.Dir() / "current";
  std::string project = (projects / "p.MEM").string();
};

TEST_F(ProgramPathTest, RelativeNamesAreLookedForBesideTheProjectThenInTheCurrentFolder) {
  InFolder in(current);
  struct Case {
    std::string projectFile, programName, expected;
  };
  const Case cases[] = {
      {project, "both.hex", (projects / "both.hex").string()},              // beside wins
      {project, "sub/inner.hex", (projects / "sub" / "inner.hex").string()},
      {project, "here.hex", "here.hex"},                                    // only in the current folder
      {project, "none.hex", (projects / "none.hex").string()},              // nowhere: named beside
      {project, "/abs/x.hex", "/abs/x.hex"},
      {project, "", ""},
      {"p.MEM", "both.hex", "both.hex"},                                    // the project has no folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.projectFile + " " + c.programName);
    EXPECT_EQ(ProgramFilePath(c.projectFile, c.programName), c.expected);
  }
}

// The window's "Ładuj hex" loads the program kept beside a project opened from another folder.
TEST_F(ProgramPathTest, ProgramLoadFindsTheProgramBesideTheProject) {
  WriteFileBytes(project, "HEX:sub/inner.hex\r\nROM:0000:00FF\r\nEND\r\n");
  InFolder in(root.Dir());
  emu.FormCreate();
  emu.ProjectFileName = project;
  emu.ReadProjectFile(project);
  emu.OpenHexButtonClick();
  EXPECT_TRUE(host.Messages.empty()) << host.Messages.front();
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.Listing.Lines, std::vector<std::string>{"0000  76     L0000: hlt"});
}

}  // namespace
}  // namespace i8085::testing
