// The i8085run program run as a user runs it: its command line, its usage errors and its exit
// statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/project_files.h"
#include "cli/runner.h"
#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

struct ProcessResult {
  // Stays -1 when the command did not exit normally; no test expects that value, so such a run
  // cannot pass for a good one.
  int Exit = -1;
  std::string Out, Err;
};

// Makes one shell word of any text. Inside single quotes the shell takes every character as it is
// except the quote itself, so each quote closes the word, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the program with the arguments, in `workDir` when given, standard input from `input`.
ProcessResult RunProgram(const Args& args, const std::string& workDir = "", const std::string& input = "/dev/null") {
  TempDir capture;
  // The folder changes inside the shell, so the test's own current folder stays as it was. With &&
  // the program does not start if the cd fails. The redirections belong to the program and are
  // opened after the cd, so a relative input path would be looked up in workDir.
  std::string command = workDir.empty() ? "" : "cd " + Quoted(workDir) + " && ";
  command += Quoted(I8085RUN_PATH);
  for (const auto& arg : args) command += " " + Quoted(arg);
  // The default /dev/null ends at once, so a program that reads standard input cannot wait for the
  // terminal the tests run in.
  command += " <" + Quoted(input);
  command += " >" + Quoted(capture.Path("out")) + " 2>" + Quoted(capture.Path("err"));
  // std::system returns a wait status, not the exit status: on Linux an exit of 2 comes back as
  // 512. The macros below take it apart.
  const int status = std::system(command.c_str());
  ProcessResult result;
  result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = ReadFileBytes(capture.Path("out"));
  result.Err = ReadFileBytes(capture.Path("err"));
  return result;
}

class RunProcessTest : public ::testing::Test {
 protected:
  // The project and its program share the given name, so a test can keep several pairs in one
  // folder: "hlt" gives hlt.MEM and hlt.hex.
  std::string Project(const std::string& name, const std::vector<Chunk>& chunks,
                      const std::string& machine = kPlainMachine) {
    return WriteProject(dir, chunks, machine, name + ".MEM", name + ".hex");
  }

  TempDir dir;
};

TEST_F(RunProcessTest, ExitStatusTellsHowTheRunEnded) {
  struct Case {
    const char* stop;
    int exit;
    std::vector<std::uint8_t> code;
    Args options;
  };
  // Each program can end in one way only. The jump to itself needs a limit of 5 to stop, and the
  // breakpoint at 0001h is met after the nop, before the hlt. The stop's name also names the
  // project files and is the value expected in the JSON, so the exit status and the report are
  // checked against each other.
  const Case cases[] = {
      {"hlt", 0, {0x00, 0x76}, {}},
      {"error", 1, {0x32, 0x00, 0x01, 0x76}, {}},  // sta 0100h: ROM
      {"steps", 3, {0xC3, 0x00, 0x00}, {"--steps", "5"}},
      {"input", 4, {0xDB, 0x00, 0x76}, {}},  // in 00h with no answers
      {"break", 5, {0x00, 0x76}, {"--break", "0001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    Args args{Project(c.stop, {{0x0000, c.code}}), "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = RunProgram(args);
    EXPECT_EQ(run.Exit, c.exit) << run.Err;
    EXPECT_EQ(json::parse(run.Out)["stop"], c.stop);
  }
}

TEST_F(RunProcessTest, StepLimitIsOneMillionUnlessGiven) {
  const auto run = RunProgram({Project("forever", {{0x0000, {0xC3, 0x00, 0x00}}}), "--json"});  // jmp 0000h
  EXPECT_EQ(run.Exit, 3);
  EXPECT_EQ(json::parse(run.Out)["steps"], 1000000);
}

TEST_F(RunProcessTest, PlainTextUnlessJsonIsAsked) {
  const auto run = RunProgram({Project("halt", {{0x0000, {0x76}}})});
  EXPECT_EQ(run.Exit, 0);
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // check.
  EXPECT_EQ(run.Out.rfind("stop: hlt\n", 0), 0u) << run.Out;
  EXPECT_EQ(run.Err, "");
}

TEST_F(RunProcessTest, HelpAndVersionExit0) {
  const auto help = RunProgram({"--help"});
  EXPECT_EQ(help.Exit, 0);
  EXPECT_EQ(help.Out.rfind("Użycie: i8085run [OPCJE] PROJEKT.MEM\n", 0), 0u) << help.Out;
  EXPECT_NE(help.Out.find("(domyślnie 1000000)"), std::string::npos);
  const auto version = RunProgram({"--version"});
  EXPECT_EQ(version.Exit, 0);
  // The version is joined to its neighbours by the compiler, so the macro has to be a string
  // literal.
  EXPECT_EQ(version.Out, "i8085run " I8085_VERSION "\n");
  EXPECT_EQ(version.Err, "");
}

TEST_F(RunProcessTest, UsageErrorsAreExit2AndRunNothing) {
  // The project is good and would halt with exit 0, so where a row uses it, the 2 comes from the
  // other arguments.
  const std::string project = Project("usage", {{0x0000, {0x3E, 0x01, 0x76}}});  // mvi a,01h; hlt
  // The rows fail at different points. A malformed value is refused from its text alone, while
  // 1:TRAP and --break 0001 are well formed and fail only against the loaded project: 0001h is the
  // operand of the mvi at 0000h. All must look the same from outside.
  const Args cases[] = {
      {project, "--bogus"},
      {},
      {project, "second.MEM"},
      {project, "--input", "0=1"},
      {project, "--input", "001"},
      {project, "--input", "GG=1"},
      {project, "--raise", "0:TRAP"},
      {project, "--raise", "1:RST8"},
      {project, "--raise", "TRAP"},
      {project, "--raise", "1:TRAP"},  // the project has no TRAP
      {project, "--dump", "8000"},
      {project, "--dump", "8001:8000"},
      {project, "--dump", "8000:1FFFF"},
      {project, "--break", "XYZ"},
      {project, "--break", "12345"},
      {project, "--break", "0001"},  // an operand: no listing line
      {project, "--sid", "2"},
      {project, "--disassemble", "maybe"},
      {project, "--steps", "-1"},
      {project, "--steps", "many"},
      {project, "--seed", "x"},
      {dir.Path("none.MEM")},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const auto run = RunProgram(args);
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, "");
    // One line, named by the program.
    EXPECT_EQ(run.Err.rfind("i8085run: ", 0), 0u) << run.Err;
    // The first line end is the last character, so there is exactly one line. An empty text would
    // also satisfy this, as npos equals size() - 1 when the size is 0; the prefix check before it
    // rules that out.
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  }
}

TEST_F(RunProcessTest, RepeatedOptionsAccumulate) {
  const std::string project = Project("repeat", {{0x0000, {0xDB, 0x00, 0xDB, 0x00, 0xDB, 0x00,  // in 00h, 3 times
                                                           0x76}}});
  // The two --input options form one queue, 1, 2h, 3, for the three reads. Both ends of a dump are
  // included, so 0004:0006 gives three bytes: DB 00 76.
  const auto run = RunProgram({project, "--json", "--input", "00=1", "--input", "00=2h,3", "--dump", "0000:0001",
                               "--dump", "0004:0006"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const json result = json::parse(run.Out);
  EXPECT_EQ(result["ports"], (json{{"00", "I:01 I:02 I:03 "}}));
  EXPECT_EQ(result["memory"], (json{{"0000", "DB00"}, {"0004", "DB0076"}}));
}

// A relative program name: beside the project, whatever the current folder; else in the current
// folder; else the message names the file beside the project.
TEST_F(RunProcessTest, RelativeProgramFileIsFoundBesideTheProjectThenInTheCurrentFolder) {
  TempDir projectDir, otherDir;
  const std::string project = projectDir.Path("rel.MEM");
  // Written by hand because WriteProject names the program by its absolute path, which would skip
  // the search tested here.
  WriteFileBytes(project, "HEX:prog.hex\r\n" + kPlainMachine + "END\r\n");
  WriteFileBytes(otherDir.Path("prog.hex"), HexProgram({{0x0000, {0x3E, 0x2A, 0x76}}}));  // mvi a,2Ah; hlt

  // So far only the other folder holds prog.hex, so 2A in A shows that the current folder was
  // searched.
  const auto fromCurrent = RunProgram({project, "--json"}, otherDir.Dir().string());
  ASSERT_EQ(fromCurrent.Exit, 0) << fromCurrent.Err;
  EXPECT_EQ(json::parse(fromCurrent.Out)["registers"]["A"], "2A");

  // The project is named without a folder and run from its own, so both places searched are the
  // same and hold no program. The message has the bare name for the same reason.
  const auto missing = RunProgram({"rel.MEM", "--json"}, projectDir.Dir().string());
  EXPECT_EQ(missing.Exit, 2);
  EXPECT_EQ(missing.Out, "");
  EXPECT_EQ(missing.Err, "i8085run: prog.hex: nie ma takiego pliku (ENOENT)\n");

  // This program loads a different value, so A tells which of the two files was taken.
  WriteFileBytes(projectDir.Path("prog.hex"), HexProgram({{0x0000, {0x3E, 0x17, 0x76}}}));  // mvi a,17h; hlt
  // The first folder still has its own prog.hex with 2Ah, so 17 there proves that the file beside
  // the project wins.
  for (const std::string& folder : {otherDir.Dir().string(), projectDir.Dir().parent_path().string()}) {
    SCOPED_TRACE(folder);
    const auto beside = RunProgram({project, "--json"}, folder);
    ASSERT_EQ(beside.Exit, 0) << beside.Err;
    EXPECT_EQ(json::parse(beside.Out)["registers"]["A"], "17");
  }
}

TEST_F(RunProcessTest, SidOutPauseAndDisassembleReachTheRun) {
  // Tracing stops at pchl, whose target is known only at run time, so the bytes at 0010h load as
  // data and reaching them raises the question that --disassemble answers.
  const std::string project = Project("options", {{0x0000, {0x21, 0x10, 0x00,    // lxi h,0010h
                                                            0xE9}},              // pchl: into data
                                                  {0x0010, {0x20,                // rim
                                                            0xD3, 0x01,          // out 01h
                                                            0x76}}});
  const auto yes = RunProgram({project, "--json", "--sid", "1", "--out-pause", "--disassemble", "yes"});
  ASSERT_EQ(yes.Exit, 0) << yes.Err;
  const json result = json::parse(yes.Out);
  // rim puts the SID level in bit 7 and the three interrupt masks, set since the reset, in bits 0
  // to 2: 80h + 07h = 87h.
  EXPECT_EQ(result["registers"]["A"], "87");
  // One more than the instructions: lxi, pchl, the step that only traces the data into code, rim,
  // out, hlt.
  EXPECT_EQ(result["steps"], 6);
  EXPECT_EQ(result["messages"], json::array({"Zapis do portu 01 bajtu 87", "Wykonanie instrukcji HLT"}));

  const auto no = RunProgram({project, "--json", "--sid", "0", "--disassemble", "no"});
  EXPECT_EQ(no.Exit, 1);
  EXPECT_EQ(json::parse(no.Out)["message"], "Coś chyba poszło nie tak.");
}

TEST_F(RunProcessTest, SameSeedSameOutput) {
  const std::string project = Project("seed", {{0x0000, {0x76}}});
  // The program writes nothing to RAM, so the 256 dumped bytes are just what the seed filled in.
  auto output = [&](const char* seed) {
    return RunProgram({project, "--json", "--seed", seed, "--dump", "8000:80FF"});
  };
  const auto first = output("7");
  ASSERT_EQ(first.Exit, 0) << first.Err;
  EXPECT_EQ(output("7").Out, first.Out);
  EXPECT_NE(json::parse(output("8").Out)["memory"], json::parse(first.Out)["memory"]);
}

// A result that cannot be written is exit 2, never a run that went well.
TEST_F(RunProcessTest, AFailedWriteOfStandardOutputIsExit2) {
  const std::string project = Project("full", {{0x0000, {0x76}}});
  // Every write to /dev/full fails for lack of space. The command is built here because RunProgram
  // sends standard output to a file of its own. The program itself halts normally, so the 2 can
  // come only from the failed write.
  const std::string command = Quoted(I8085RUN_PATH) + " --json " + Quoted(project) + " >/dev/full 2>/dev/null";
  const int status = std::system(command.c_str());
  // WEXITSTATUS means something only after a normal exit, hence the assertion first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// "-" is standard input (a project, a HEX file or a source, told by what it holds) and, for the
// listing file, standard output with the file's own CR LF.
TEST_F(RunProcessTest, DashIsStandardInputAndOutput) {
  const std::string hexProject = Project("dash", {{0x0000, {0x3E, 0x2A, 0x76}}});  // mvi a,2Ah; hlt
  WriteFileBytes(dir.Path("dash.asm"), " mvi a,17h\n hlt\n");
  // The source loads 17h and the HEX file 2Ah, so A shows which was read. The project works from
  // standard input because it names its program by an absolute path.
  const std::pair<std::string, std::string> inputs[] = {
      {dir.Path("dash.asm"), "17"}, {dir.Path("dash.hex"), "2A"}, {hexProject, "2A"}};
  for (const auto& [file, a] : inputs) {
    SCOPED_TRACE(file);
    // "-q" stands after "-" to show that options are still read there. It also keeps the warnings
    // about empty interrupt vectors out of the error text, which must be empty.
    const auto run = RunProgram({"--json", "--seed", "1", "-", "-q"}, "", file);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(json::parse(run.Out)["registers"]["A"], a);
    EXPECT_EQ(run.Err, "");
  }
  const auto listing = RunProgram({dir.Path("dash.asm"), "--save-listing", "-"});
  EXPECT_EQ(listing.Exit, 0) << listing.Err;
  EXPECT_NE(listing.Out.find("\r\n"), std::string::npos);
  EXPECT_NE(listing.Out.find("mvi"), std::string::npos);
}

// A mutated source (a Polish letter cut in half) once made --json abort on its message.
TEST_F(RunProcessTest, ASourceThatIsNotUtf8NeverAborts) {
  WriteFileBytes(dir.Path("cut.asm"), "start: \xFF\xFE db 1\npętla: dcr b\n jnz p\xC4\n");
  for (const char* form : {"--json", "--listing"}) {
    SCOPED_TRACE(form);
    const auto run = RunProgram({dir.Path("cut.asm"), form});
    EXPECT_EQ(run.Exit, 1) << run.Err;
    EXPECT_EQ(run.Err, "Błędy w pliku źródłowym cut.asm\nplik nie jest tekstem UTF-8 (wiersz 1)\n");
  }
}

TEST_F(RunProcessTest, ListingOptionsWriteWhatRunWritesAndExit0) {
  // The bytes give the listing two runs of code with a gap between them and, after the jmp, one
  // byte of data.
  const std::string project = Project("listing", {{0x0000, {0x3E, 0x05, 0xC3, 0x00, 0x01, 0x41}}, {0x0100, {0x76}}});

  std::ostringstream listing, err;
  // Run() called in process gives the reference, so the program is held to the same bytes without
  // a copy of the listing here.
  ASSERT_EQ(cli::Run({.ProjectFile = project, .Listing = true}, listing, err), 0);
  const auto printed = RunProgram({project, "--listing"});
  EXPECT_EQ(printed.Exit, 0);
  EXPECT_EQ(printed.Out, listing.str());
  EXPECT_NE(printed.Out, "");

  std::ostringstream none;
  ASSERT_EQ(cli::Run({.ProjectFile = project, .SaveListing = dir.Path("run.asm")}, none, err), 0);
  const auto saved = RunProgram({project, "--save-listing", dir.Path("process.asm")});
  EXPECT_EQ(saved.Exit, 0);
  EXPECT_EQ(saved.Out, "");
  EXPECT_EQ(ReadFileBytes(dir.Path("process.asm")), ReadFileBytes(dir.Path("run.asm")));
  // Two empty files would also be equal, so the content is checked as well.
  EXPECT_NE(ReadFileBytes(dir.Path("process.asm")), "");
}

}  // namespace
}  // namespace i8085::testing
