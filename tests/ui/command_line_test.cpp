// The desktop program's command line: the information options, the file to open, and opening it
// once the window is up.
#include "ui/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/main_window.h"

namespace i8085::ui {
namespace {

// argv as main gets it, from the words (kept alive by the vector of strings).
struct Argv {
  explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
    for (auto& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  int Count() const { return static_cast<int>(words_.size()); }
  char** Values() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

TEST(EmuCommandLine, VersionAndHelpAreAnsweredAndNothingElseIs) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
    std::string printed;  // the start of it
  };
  const Case cases[] = {
      {{"i8085emu", "--version"}, 0, "i8085emu " I8085_VERSION "\n"},
      {{"i8085emu", "p.MEM", "--help"}, 0, "Użycie: i8085emu [PLIK]\n"},
      {{"i8085emu", "-h"}, 0, "Użycie: i8085emu [PLIK]\n"},
      {{"i8085emu", "p.MEM"}, std::nullopt, ""},
      {{"i8085emu", "--", "--version"}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    Argv argv(c.args);
    std::ostringstream out;
    EXPECT_EQ(AnswerInfoOptions(argv.Count(), argv.Values(), out), c.status);
    EXPECT_EQ(out.str().substr(0, c.printed.size()), c.printed);
  }
}

TEST(EmuCommandLine, OneFileMayBeNamed) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> files;
    std::string error;
  };
  const Case cases[] = {
      {{"i8085emu"}, {}, ""},
      {{"i8085emu", "examples/porty.MEM"}, {"examples/porty.MEM"}, ""},
      {{"i8085emu", "--", "-dash.MEM"}, {"-dash.MEM"}, ""},
      {{"i8085emu", "--bogus"}, {}, "nieznana opcja --bogus (opcje opisuje i8085emu --help)"},
      {{"i8085emu", "a.MEM", "b.MEM"}, {"a.MEM"}, "można otworzyć tylko jeden plik: b.MEM"},
      // Qt's own options are left for QApplication, with their values.
      {{"i8085emu", "-platform", "offscreen", "p.MEM"}, {"p.MEM"}, ""},
      {{"i8085emu", "--style=fusion", "-reverse", "-geometry", "800x600", "p.MEM"}, {"p.MEM"}, ""},
      {{"i8085emu", "p.MEM", "-stylesheet", "a.qss"}, {"p.MEM"}, ""},
      {{"i8085emu", "-platformx", "p.MEM"}, {}, "nieznana opcja -platformx (opcje opisuje i8085emu --help)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    Argv argv(c.args);
    const StartFiles start = StartFilesFromArguments(argv.Count(), argv.Values());
    EXPECT_EQ(start.Error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(start.Files, c.files);
    }
  }
}

// The file opens once the event loop runs, as a dropped file does: the project is read, its program
// not yet loaded.
TEST(EmuCommandLine, TheFileOpensOnceTheWindowIsUp) {
  const auto dir = std::filesystem::temp_directory_path() / ("i8085-start-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string project = (dir / "p.MEM").string();
  std::ofstream(project) << "HEX:p.hex\r\nROM:0000:7FFF\r\nEND\r\n";

  TI8085EmulForm form;
  form.show();
  OpenOnStart(form, {project});
  EXPECT_EQ(form.Emu().UiState, UiNoProject);
  QTest::qWait(20);
  EXPECT_EQ(form.Emu().UiState, UiProjectOpen);
  EXPECT_EQ(form.Emu().ProjectFileName, project);
  EXPECT_EQ(form.Emu().Project.HexFileName, "p.hex");
  EXPECT_FALSE(form.Emu().ProgramLoaded);
  std::filesystem::remove_all(dir);
}

// A program named on the command line opens as a dropped one does: loaded at once, and each listing
// line shows its source line as a tool tip.
TEST(EmuCommandLine, ASourceOpensLoadedWithItsLinesAsToolTips) {
  const auto dir = std::filesystem::temp_directory_path() / ("i8085-start-source-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string source = (dir / "suma.asm").string();
  // Handlers at the default machine's four vectors, so the load warns of nothing.
  std::ofstream(source) << "start:  mvi a,5\n        jmp start\n"
                           "        org 24h\n        ret\n        org 2Ch\n        ret\n"
                           "        org 34h\n        ret\n        org 3Ch\n        ret\n";

  TI8085EmulForm form;
  form.show();
  OpenOnStart(form, {source});
  QTest::qWait(20);
  EXPECT_EQ(form.Emu().UiState, UiStopped);
  EXPECT_EQ(form.Emu().ProjectFileName, (dir / "suma.MEM").string());
  ASSERT_TRUE(form.Emu().ProgramLoaded);
  const QAbstractItemModel* listing = form.List(ListId::Listing)->model();
  EXPECT_EQ(listing->data(listing->index(0, 0)).toString(), "0000  3E05   start: mvi a,005h   ; 005");
  EXPECT_EQ(listing->data(listing->index(0, 0), Qt::ToolTipRole).toString(), "suma.asm:1: start:  mvi a,5");
  EXPECT_EQ(listing->data(listing->index(1, 0), Qt::ToolTipRole).toString(), "suma.asm:2: jmp start");
  // The other lists have no tool tips.
  const QAbstractItemModel* project = form.List(ListId::Project)->model();
  EXPECT_FALSE(project->data(project->index(0, 0), Qt::ToolTipRole).isValid());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace i8085::ui
