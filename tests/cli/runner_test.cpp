// The headless runner through Run(): what a run reports, how the options answer the questions a
// user would answer, and the listing outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/project_files.h"
#include "cli/run_options.h"
#include "cli/runner.h"
#include "devices/port_log.h"
#include "text/lines.h"
#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

using cli::RunOptions;
using nlohmann::json;
using Strings = std::vector<std::string>;

const std::string kHltMessage = "Wykonanie instrukcji HLT";

struct Outcome {
  int Exit = -1;
  std::string Out, Err;
  json Result;  // stdout parsed, for runs that ran
};

Outcome RunCaptured(const RunOptions& options) {
  std::ostringstream out, err;
  Outcome outcome;
  outcome.Exit = cli::Run(options, out, err);
  outcome.Out = out.str();
  outcome.Err = err.str();
  return outcome;
}

// Runs with JSON output; stdout must be exactly one JSON document.
Outcome RunJson(RunOptions options) {
  options.Json = true;
  Outcome outcome = RunCaptured(options);
  if (outcome.Exit != 2) outcome.Result = json::parse(outcome.Out);
  return outcome;
}

json Call(const std::string& from, const std::string& to, int kind) {
  return json{{"from", from}, {"to", to}, {"kind", kind}};
}

class RunnerTest : public ::testing::Test {
 protected:
  std::string Project(const std::vector<Chunk>& chunks, const std::string& machine = kPlainMachine) {
    return WriteProject(dir, chunks, machine);
  }

  TempDir dir;
};

// ---------------------------------------------------------------- the result object

TEST_F(RunnerTest, JsonResultHasEveryKeyWithHexStringsAndIntegerFlags) {
  const auto project = Project({{0x0000,
                                 {0x31, 0x34, 0x12,   // lxi sp,1234h
                                  0x01, 0xBC, 0x0A,   // lxi b,0ABCh
                                  0x11, 0xEF, 0xCD,   // lxi d,0CDEFh
                                  0x21, 0x01, 0x80,   // lxi h,8001h
                                  0x3E, 0x5A,         // mvi a,5Ah
                                  0x37,               // stc
                                  0x76}}});           // hlt
  const auto run = RunJson({.ProjectFile = project, .Seed = 1});
  const json& r = run.Result;
  ASSERT_TRUE(r.is_object());

  std::set<std::string> keys;
  for (const auto& [key, value] : r.items()) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"stop", "message", "steps", "cycles", "registers", "flags", "interrupts",
                                         "messages", "messages_dropped", "ports", "ports_dropped", "calls", "memory"}));

  EXPECT_EQ(r["stop"], "hlt");
  EXPECT_EQ(r["message"], kHltMessage);
  ASSERT_TRUE(r["steps"].is_number_integer());
  EXPECT_EQ(r["steps"], 7);
  ASSERT_TRUE(r["cycles"].is_number_integer());
  EXPECT_EQ(r["cycles"], 4 * 10 + 7 + 4 + 5);  // the T-states of the instructions
  EXPECT_EQ(r["registers"], (json{{"PC", "000F"}, {"SP", "1234"}, {"A", "5A"}, {"B", "0A"}, {"C", "BC"},
                                  {"D", "CD"}, {"E", "EF"}, {"H", "80"}, {"L", "01"}, {"F", "01"}}));
  EXPECT_EQ(r["flags"], (json{{"S", 0}, {"Z", 0}, {"UI", 0}, {"AC", 0}, {"P", 0}, {"V", 0}, {"CY", 1}}));
  for (const auto& [name, value] : r["flags"].items()) EXPECT_TRUE(value.is_number_integer()) << name;
  EXPECT_EQ(r["interrupts"], (json{{"IE", 0}, {"M5_5", 1}, {"M6_5", 1}, {"M7_5", 1}, {"pending", json::array()},
                                   {"SOD", 0}, {"SID", 0}}));
  EXPECT_EQ(r["messages"], json(Strings{kHltMessage}));
  EXPECT_EQ(r["messages_dropped"], 0);
  EXPECT_EQ(r["ports"], json::object());
  EXPECT_EQ(r["ports_dropped"], json::object());
  EXPECT_EQ(r["calls"], json::array());
  EXPECT_EQ(r["memory"], json::object());
  EXPECT_EQ(run.Exit, 0);
}

TEST_F(RunnerTest, PlainTextNamesTheStopTheMessageTheStepsTheRegistersAndThePorts) {
  const auto project = Project({{0x0000, {0x3E, 0x48,    // mvi a,48h
                                          0xD3, 0x01,    // out 01h
                                          0x76}}});      // hlt
  RunOptions options{.ProjectFile = project, .Dumps = {{0x0000, 0x0001}}};
  const auto run = RunCaptured(options);
  EXPECT_EQ(run.Exit, 0);

  Strings lines;
  std::istringstream in(run.Out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto lineStarting = [&lines](const std::string& prefix) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
    return it == lines.end() ? std::string("(none)") : *it;
  };
  EXPECT_EQ(lineStarting("stop:"), "stop: hlt");
  EXPECT_EQ(lineStarting("message:"), "message: " + kHltMessage);
  EXPECT_EQ(lineStarting("steps:"), "steps: 3");
  EXPECT_EQ(lineStarting("cycles:"), "cycles: 22");
  const std::string registers = lineStarting("registers:");
  for (const char* shown : {"PC=0004", "SP=0000", "A=48"}) EXPECT_NE(registers.find(shown), std::string::npos) << shown;
  EXPECT_NE(lineStarting("port 01").find("O:48[H] "), std::string::npos);
  EXPECT_NE(lineStarting("memory 0000").find("3E48"), std::string::npos);
  // Pending requests are named only when there are some.
  EXPECT_EQ(lineStarting("interrupts:"), "interrupts: IE=0 M5_5=1 M6_5=1 M7_5=1 SOD=0 SID=0");
  EXPECT_EQ(run.Out.find('{'), std::string::npos) << "plain text, not JSON";
  EXPECT_EQ(run.Err, "") << "the end at HLT is no error";
}

// ---------------------------------------------------------------- how a run ends

TEST_F(RunnerTest, StepLimitEndsTheRunWithExit3) {
  const auto project = Project({{0x0000, {0xC3, 0x00, 0x00}}});  // jmp 0000h, forever
  for (const std::uint64_t limit : {0u, 1u, 7u}) {
    SCOPED_TRACE(limit);
    const auto run = RunJson({.ProjectFile = project, .Steps = limit});
    EXPECT_EQ(run.Exit, 3);
    EXPECT_EQ(run.Result["stop"], "steps");
    EXPECT_EQ(run.Result["message"], "");
    EXPECT_EQ(run.Result["steps"], limit);
    EXPECT_EQ(run.Result["registers"]["PC"], "0000");
  }
}

// Every error stop other than HLT ends the run with exit 1 and its own text; the refused step counts.
TEST_F(RunnerTest, ErrorStopsEndTheRunWithTheirMessage) {
  const std::string narrow = "ROM:0000:0FFF\r\nRAM:8000:8FFF\r\nIO:00:1F\r\n";
  struct Case {
    const char* name;
    std::string machine;
    std::vector<std::uint8_t> code;  // at 0000h
    std::string message;
    int steps;
    std::string pc;
  };
  const Case cases[] = {
      {"write into ROM", kPlainMachine, {0x32, 0x00, 0x01, 0x76},  // sta 0100h
       "Zapis danych w obszar inny niż pamięć RAM: adres=0100", 1, "0003"},
      {"read outside memory", narrow, {0x3A, 0x00, 0x40, 0x76},  // lda 4000h
       "Odczyt danych spoza obszaru pamięci: adres=4000", 1, "0003"},
      {"port outside the project", kPlainMachine, {0x3E, 0x01, 0xD3, 0x80, 0x76},  // mvi a,1; out 80h
       "Operacja z portem spoza dopuszczalnych: adres=80", 2, "0004"},
      {"jump out of the code", kPlainMachine, {0xC3, 0x00, 0x40},  // jmp 4000h
       "Program totalnie trafił w krzaki.", 1, "4000"},
      {"jump into an instruction", kPlainMachine, {0x21, 0x01, 0x00, 0xE9},  // lxi h,0001h; pchl
       "Na adresie 0000 znajduje się instrukcja: lxi h,00001h   ; 00001\r\nPC wskazuje na jej środek [0001]", 2,
       "0001"},
      {"code outside memory", "ROM:0100:0FFF\r\n", {0x00, 0x76}, "Program się chyba zgubił.", 1, "0000"},
      {"RSTV not supported", kPlainMachine, {0xCB, 0x76}, "Nie określono obsługi przerwań od wskaźnika V.", 1,
       "0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunJson({.ProjectFile = WriteProject(dir, {{0x0000, c.code}}, c.machine)});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Result["stop"], "error");
    EXPECT_EQ(run.Result["message"], c.message);
    EXPECT_EQ(run.Result["messages"], json(Strings{c.message}));
    EXPECT_EQ(run.Result["steps"], c.steps);
    EXPECT_EQ(run.Result["registers"]["PC"], c.pc);
  }
}

// A step with two refused accesses: the run's message is the first, both are in the messages.
TEST_F(RunnerTest, MessageIsTheFirstErrorStopOfTheFinalStep) {
  const auto project = Project({{0x0000, {0x21, 0x00, 0x40,   // lxi h,4000h
                                          0x34,               // inr m: read and write outside memory
                                          0x76}}},
                               "ROM:0000:0FFF\r\n");
  const auto run = RunJson({.ProjectFile = project});
  const std::string read = "Odczyt danych spoza obszaru pamięci: adres=4000";
  const std::string write = "Zapis danych w obszar inny niż pamięć RAM: adres=4000";
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Result["stop"], "error");
  EXPECT_EQ(run.Result["message"], read);
  EXPECT_EQ(run.Result["messages"], json(Strings{read, write}));
  EXPECT_EQ(run.Result["steps"], 2);
}

// The load's warning is a message but not the error stop; stderr gets every message but the stop at
// HLT.
TEST_F(RunnerTest, LoadWarningsAreMessagesPrintedToStderrBeforeTheRunsOwn) {
  const auto project = Project({{0x0000, {0x76}}}, kPlainMachine + "TRAP:\r\n");  // 0024h holds nothing
  const auto run = RunJson({.ProjectFile = project});
  const std::string warning = "Brak obsługi przerwania typu TRAP";
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Result["stop"], "hlt");
  EXPECT_EQ(run.Result["message"], kHltMessage);
  EXPECT_EQ(run.Result["messages"], json(Strings{warning, kHltMessage}));
  EXPECT_EQ(run.Err, warning + "\n");
}

// A project or program that cannot be used: exit 2, one line naming the file and why, no result.
TEST_F(RunnerTest, UnusableProjectOrProgramIsExit2WithTheFileAndTheReason) {
  WriteFileBytes(dir.Path("nohex.MEM"), "HEX:none.hex\r\n" + kPlainMachine + "END\r\n");
  WriteFileBytes(dir.Path("dirhex.MEM"), "HEX:.\r\n" + kPlainMachine + "END\r\n");
  WriteFileBytes(dir.Path("nameless.MEM"), kPlainMachine + "END\r\n");
  WriteFileBytes(dir.Path("prog.txt"), "start: hlt\n");
  const std::pair<std::string, std::string> cases[] = {
      {dir.Path("none.MEM"), dir.Path("none.MEM") + ": nie ma takiego pliku (ENOENT)"},
      {dir.Dir().string(), dir.Dir().string() + ": to jest katalog (EISDIR)"},
      {dir.Path("nohex.MEM"), dir.Path("none.hex") + ": nie ma takiego pliku (ENOENT)"},
      {dir.Path("dirhex.MEM"), dir.Path(".") + ": to jest katalog (EISDIR)"},
      {dir.Path("nameless.MEM"), dir.Path("nameless.MEM") + ": projekt nie podaje pliku programu (wiersz HEX: jest pusty)"},
      {dir.Path("prog.txt"), dir.Path("prog.txt") + ": to nie jest plik projektu (nie ma w nim żadnego wiersza HEX:, "
                                                    "ROM:, RAM:, IN:, OUT:, IO:, przerwania ani END)"},
      {dir.Path("none.asm"), dir.Path("none.asm") + ": nie ma takiego pliku (ENOENT)"},
      {dir.Path("none.hex"), dir.Path("none.hex") + ": nie ma takiego pliku (ENOENT)"},
  };
  for (const auto& [project, message] : cases) {
    SCOPED_TRACE(project);
    const auto run = RunJson({.ProjectFile = project});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "i8085run: " + message + "\n");
  }
}

// ---------------------------------------------------------------- programs on their own

const Strings kMissingHandlers = {"Brak obsługi przerwania typu TRAP", "Brak obsługi przerwania typu RTS 5.5",
                                  "Brak obsługi przerwania typu RTS 6.5", "Brak obsługi przerwania typu RTS 7.5"};

// A source or a HEX file runs on the default machine: its ports 00h..FFh both ways, RAM from
// 8000h, TRAP and RST 5.5, 6.5 and 7.5 wired (their empty vectors warned about).
TEST_F(RunnerTest, ProgramOnItsOwnRunsOnTheDefaultMachine) {
  const std::vector<std::uint8_t> code = {0x3E, 0x2A,         // mvi a,2Ah
                                          0x32, 0x00, 0x80,   // sta 8000h
                                          0xD3, 0xFF,         // out 0FFh
                                          0x76};              // hlt
  WriteFileBytes(dir.Path("prog.hex"), HexProgram({{0x0000, code}}));
  WriteFileBytes(dir.Path("prog.asm"), "        mvi a,42\n        sta 8000h\n        out 0FFh\n        hlt\n");
  for (const char* program : {"prog.hex", "prog.asm"}) {
    SCOPED_TRACE(program);
    const auto run = RunJson({.ProjectFile = dir.Path(program), .Raises = {{1, InterruptSource::RST7_5}},
                              .Dumps = {{0x8000, 0x8000}}});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Result["stop"], "hlt");
    EXPECT_EQ(run.Result["ports"], (json{{"FF", "O:2A[*] "}}));
    EXPECT_EQ(run.Result["memory"], (json{{"8000", "2A"}}));
    Strings messages = kMissingHandlers;
    messages.push_back(kHltMessage);
    EXPECT_EQ(run.Result["messages"], json(messages));
    EXPECT_EQ(run.Result["interrupts"]["pending"], json(Strings{"RST7_5"}));  // masked since the reset
  }
  // RST 1 is not wired.
  const auto refused = RunJson({.ProjectFile = dir.Path("prog.asm"), .Raises = {{1, InterruptSource::RST1}}});
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_EQ(refused.Err, "i8085run: --raise: projekt nie obsługuje przerwania RST1\n");
}

// --steps K --back N ends where --steps K-N ends, in everything the result shows but the stop and
// the messages; stepping back further than the load stops at the load and says so.
TEST_F(RunnerTest, SteppingBackAfterTheRunEndsWhereTheShorterRunEnds) {
  WriteFileBytes(dir.Path("back.asm"),
                 "        lxi sp,0\n        lxi h,8000h\n        mvi c,5\nloop:   in 10h\n        call add\n        out 11h\n"
                 "        dcr c\n        jnz loop\n        hlt\nadd:    mov m,a\n        inx h\n        adi 3\n"
                 "        daa\n        ret\n        org 24h\n        ret\n");
  const RunOptions base{.ProjectFile = dir.Path("back.asm"), .Inputs = {{0x10, {"1", "2", "3", "4", "5"}}},
                        .Raises = {{9, InterruptSource::TRAP}}, .Seed = 7, .Dumps = {{0x8000, 0x8010}, {0xFFF0, 0xFFFF}}};
  const auto shown = [](const json& r) {
    return json{r["steps"], r["cycles"], r["registers"], r["flags"], r["interrupts"], r["ports"], r["calls"], r["memory"]};
  };
  for (const auto& [k, n] : {std::pair<std::uint64_t, std::uint64_t>{40, 1}, {40, 13}, {25, 25}, {1000, 30}}) {
    SCOPED_TRACE(::testing::Message() << k << " back " << n);
    RunOptions longer = base, shorter = base;
    longer.Steps = k;
    longer.Back = n;
    const auto stepped = RunJson(longer);
    const std::uint64_t made = stepped.Result["steps"].get<std::uint64_t>() + n;  // the run may end at its HLT
    shorter.Steps = made - n;
    const auto expected = RunJson(shorter);
    EXPECT_EQ(stepped.Result["back"], n);
    EXPECT_EQ(shown(stepped.Result), shown(expected.Result));
  }
  RunOptions tooFar = base;
  tooFar.Steps = 3;
  tooFar.Back = 5;
  const auto run = RunJson(tooFar);
  EXPECT_EQ(run.Result["back"], 3);
  EXPECT_EQ(run.Result["steps"], 0);
  EXPECT_EQ(run.Result["registers"]["PC"], "0000");
  EXPECT_NE(run.Err.find("--back: cofnięto 3 z 5 kroków (wcześniej: załadowanie programu)"), std::string::npos);
}

// --trace writes one line per step made: the instruction, or the interrupt entered, with its cycles.
TEST_F(RunnerTest, TraceWritesTheBusCyclesOfEveryStep) {
  WriteFileBytes(dir.Path("trace.asm"),
                 "        lxi sp,0\n        mvi a,8\n        sim\n        ei\n        in 10h\n        hlt\n"
                 "        org 3Ch\n        ret\n");
  const std::string file = dir.Path("trace.jsonl");
  const auto run = RunJson({.ProjectFile = dir.Path("trace.asm"), .Inputs = {{0x10, {"5Ah"}}},
                            .Raises = {{6, InterruptSource::RST7_5}}, .Seed = 1, .Trace = file, .Quiet = true});
  EXPECT_EQ(run.Result["stop"], "hlt");
  const std::string text = ReadFileBytes(file);
  const std::vector<std::string_view> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 8u);  // lxi, mvi, sim, ei, in, RST 7.5, ret, hlt
  EXPECT_EQ(lines[0], R"({"pc":"0000","asm":"lxi sp,00000h","cycles":[["OF",4,"0000","31"],["MR",3,"0001","00"],["MR",3,"0002","00"]]})");
  EXPECT_EQ(lines[4], R"({"pc":"0007","asm":"in 010h","cycles":[["OF",4,"0007","DB"],["MR",3,"0008","10"],["IOR",3,"1010","5A"]]})");
  EXPECT_EQ(lines[5], R"({"pc":"0009","asm":"RST 7.5","cycles":[["BI",6,"",""],["MW",3,"FFFF","00"],["MW",3,"FFFE","09"]]})");
  EXPECT_EQ(lines[6], R"({"pc":"003C","asm":"ret","cycles":[["OF",4,"003C","C9"],["MR",3,"FFFE","09"],["MR",3,"FFFF","00"]]})");
  EXPECT_EQ(lines[7], R"({"pc":"0009","asm":"hlt","cycles":[["OF",4,"0009","76"],["BI",1,"",""]]})");
  // A file that cannot be written is refused before anything runs.
  const auto refused = RunJson({.ProjectFile = dir.Path("trace.asm"), .Trace = dir.Path("missing/trace.jsonl")});
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_NE(refused.Err.find("--trace: "), std::string::npos);
}

// A source that does not assemble: the window's message on stderr and in the result, stop "load",
// exit 1, nothing run.
TEST_F(RunnerTest, SourceErrorsStopTheLoad) {
  const std::string source = dir.Path("zle.asm");
  WriteFileBytes(source, "        mvi a,5\n        jmp nigdzie\n");
  const std::string message = "Błędy w pliku źródłowym zle.asm\r\nwiersz 2: niezdefiniowana etykieta 'nigdzie'";
  const auto run = RunJson({.ProjectFile = source});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Result["stop"], "load");
  EXPECT_EQ(run.Result["message"], message);
  EXPECT_EQ(run.Result["steps"], 0);
  EXPECT_EQ(run.Result["messages"], json(Strings{message}));
  // A terminal gets LF line ends; the result keeps the message as the window shows it.
  const std::string onTerminal = "Błędy w pliku źródłowym zle.asm\nwiersz 2: niezdefiniowana etykieta 'nigdzie'";
  EXPECT_EQ(run.Err, onTerminal + "\n");

  // Named by a project's HEX: line, and asked for its listing, the same.
  WriteFileBytes(dir.Path("zle.MEM"), "HEX:zle.asm\r\n" + kPlainMachine + "END\r\n");
  const auto listing = RunCaptured({.ProjectFile = dir.Path("zle.MEM"), .Listing = true});
  EXPECT_EQ(listing.Exit, 1);
  EXPECT_EQ(listing.Out.rfind("stop: load\nmessage: " + onTerminal + "\n", 0), 0u) << listing.Out;
}

// Whatever bytes a file or its name holds, every text of the result and of stderr is valid UTF-8.
TEST_F(RunnerTest, MessagesAreValidUtf8WhateverTheFileHolds) {
  WriteFileBytes(dir.Path("bin.asm"), "start: \xFF\xFE db 1\n");
  const auto binary = RunJson({.ProjectFile = dir.Path("bin.asm")});
  EXPECT_EQ(binary.Exit, 1);
  EXPECT_EQ(binary.Result["message"], "Błędy w pliku źródłowym bin.asm\r\nplik nie jest tekstem UTF-8 (wiersz 1)");

  // A name is bytes too: it is shown with U+FFFD in place of each invalid one.
  const std::string badName = dir.Path("z\xB3y.asm");
  WriteFileBytes(badName, " mvx\n");
  for (const bool asJson : {true, false}) {
    SCOPED_TRACE(asJson);
    const auto run = RunCaptured({.ProjectFile = badName, .Json = asJson});
    EXPECT_EQ(run.Exit, 1);
    const std::string shown = "Błędy w pliku źródłowym z\xEF\xBF\xBDy.asm";
    EXPECT_EQ(run.Err.rfind(shown + "\nwiersz 1: nieznana mnemonika 'mvx'\n", 0), 0u) << run.Err;
    EXPECT_NE(run.Out.find(shown), std::string::npos) << run.Out;
    if (asJson) {
      EXPECT_EQ(json::parse(run.Out)["messages"][0], shown + "\r\nwiersz 1: nieznana mnemonika 'mvx'");
    }
  }
  const auto missing = RunCaptured({.ProjectFile = dir.Path("brak\xFF.MEM")});
  EXPECT_EQ(missing.Err, "i8085run: " + dir.Path("brak\xEF\xBF\xBD.MEM") + ": nie ma takiego pliku (ENOENT)\n");
}

// A source whose code or data lands in RAM loses it at the load: the runner says so, as the window
// does, and says which lines; --quiet keeps the load's warnings off stderr, never its errors.
TEST_F(RunnerTest, DataInRamIsWarnedAboutAndQuietKeepsWarningsOffStderr) {
  WriteFileBytes(dir.Path("ram.asm"), " lda licznik\n hlt\n org 8000h\nlicznik: db 5\n");
  const std::string warning =
      "Ostrzeżenia w pliku źródłowym ram.asm\r\nwiersz 4: dane w pamięci RAM zostaną zastąpione losowymi bajtami "
      "przy ładowaniu";
  const auto run = RunJson({.ProjectFile = dir.Path("ram.asm"), .Seed = 1});
  EXPECT_EQ(run.Exit, 0);
  ASSERT_GE(run.Result["messages"].size(), 1u);
  EXPECT_EQ(run.Result["messages"][0], warning);
  EXPECT_EQ(run.Err.rfind("Ostrzeżenia w pliku źródłowym ram.asm\nwiersz 4: ", 0), 0u) << run.Err;
  EXPECT_NE(run.Err.find("Brak obsługi przerwania typu TRAP\n"), std::string::npos) << run.Err;

  const auto quiet = RunJson({.ProjectFile = dir.Path("ram.asm"), .Seed = 1, .Quiet = true});
  EXPECT_EQ(quiet.Exit, 0);
  EXPECT_EQ(quiet.Err, "");
  EXPECT_EQ(quiet.Result["messages"], run.Result["messages"]);

  WriteFileBytes(dir.Path("zle.asm"), " mvx\n");
  const auto failed = RunJson({.ProjectFile = dir.Path("zle.asm"), .Quiet = true});
  EXPECT_EQ(failed.Exit, 1);
  EXPECT_EQ(failed.Err, "Błędy w pliku źródłowym zle.asm\nwiersz 1: nieznana mnemonika 'mvx'\n");
}

// A result that cannot be written is a failure, not a run that went well.
TEST_F(RunnerTest, AResultThatCannotBeWrittenIsExit2) {
  const auto project = Project({{0x0000, {0x76}}});
  for (const bool listing : {false, true}) {
    SCOPED_TRACE(listing);
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(cli::Run({.ProjectFile = project, .Listing = listing, .Json = true}, out, err), 2);
    EXPECT_EQ(err.str().rfind("i8085run: nie można zapisać wyniku na standardowe wyjście", 0), 0u) << err.str();
  }
}

// ---------------------------------------------------------------- ports

TEST_F(RunnerTest, InputValuesAreTypedAnswersInOrderAndOutputIsLogged) {
  std::vector<std::uint8_t> code;
  for (int i = 0; i < 4; ++i) code.insert(code.end(), {0xDB, 0x00, 0xD3, 0x10});  // in 00h; out 10h
  code.push_back(0x76);
  const auto project = Project({{0x0000, code}});
  // Decimal, a rejected hex text without its suffix, hex with H, empty (0), and 300 cut to 2Ch.
  const auto run = RunJson({.ProjectFile = project, .Inputs = {{0x00, {"12", "1F", "7eH", "", "300"}}}});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Result["ports"], (json{{"00", "I:0C I:7E[~] I:00 I:2C[,] "}, {"10", "O:0C O:7E[~] O:00 O:2C[,] "}}));
  EXPECT_EQ(run.Result["messages"], json(Strings{"Błędna postać liczby: 1F", kHltMessage}));
  EXPECT_EQ(run.Result["registers"]["A"], "2C");
  EXPECT_EQ(run.Result["steps"], 9);
}

// Each port has its own answers; a port without answers left gets FFh, logged, and the run ends there.
TEST_F(RunnerTest, InputRunningOutEndsTheRunAfterThatStepWithExit4) {
  const auto project = Project({{0x0000, {0xDB, 0x01,    // in 01h
                                          0xDB, 0x00,    // in 00h
                                          0xDB, 0x00,    // in 00h: its last answer is rejected, none left
                                          0xDB, 0x00,    // in 00h
                                          0x76}}});
  const auto run = RunJson({.ProjectFile = project, .Inputs = {{0x00, {"5", "zz"}}, {0x01, {"7"}}}});
  EXPECT_EQ(run.Exit, 4);
  EXPECT_EQ(run.Result["stop"], "input");
  EXPECT_EQ(run.Result["message"], "");
  EXPECT_EQ(run.Result["steps"], 3);
  EXPECT_EQ(run.Result["registers"]["PC"], "0006");
  EXPECT_EQ(run.Result["registers"]["A"], "FF");
  EXPECT_EQ(run.Result["ports"], (json{{"00", "I:05 I:FF "}, {"01", "I:07 "}}));
  EXPECT_EQ(run.Result["messages"], json(Strings{"Błędna postać liczby: zz"}));
}

// ---------------------------------------------------------------- devices on the ports

TEST_F(RunnerTest, DevicesAnswerTheirPortsAndTheResultShowsWhatTheyShow) {
  const auto project = Project({{0x0000, {0xDB, 0x01,          // in 01h: the switches
                                          0xD3, 0x02,          // out 02h: the LEDs
                                          0x3E, 0x7F, 0xD3, 0x03,  // mvi a,7Fh; out 03h: "8"
                                          0x3E, 0x86, 0xD3, 0x04,  // mvi a,86h; out 04h: "1."
                                          0x76}}});
  WriteFileBytes(dir.Path("prog.urz"), "przelaczniki port=01 stan=A5\ndiody port=02 niski\nwyswietlacz porty=03,04\n");
  const auto run = RunJson({.ProjectFile = project});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Result["ports"], (json{{"01", "I:A5 "}, {"02", "O:A5 "}, {"03", "O:7F "}, {"04", "O:86 "}}));
  const json shown = json::parse(R"([{"device":"przelaczniki","ports":["01"],"shows":"10100101"},
                                     {"device":"diody","ports":["02"],"shows":"01011010"},
                                     {"device":"wyswietlacz","ports":["03","04"],"shows":["8","1."]}])");
  EXPECT_EQ(run.Result["devices"], shown);
  // Stepping back undoes what the display was sent.
  const auto back = RunJson({.ProjectFile = project, .Back = 2});
  EXPECT_EQ(back.Result["devices"][2]["shows"], json(Strings{"8", " "}));
  // Without the device file the same ports are asked for as before.
  std::filesystem::remove(dir.Path("prog.urz"));
  EXPECT_EQ(RunJson({.ProjectFile = project}).Result["stop"], "input");
}

TEST_F(RunnerTest, AWrongDeviceFileOrADeviceOnAnUndeclaredPortIsExit2) {
  const auto project = Project({{0x0000, {0x76}}});
  const struct {
    const char* File;
    const char* Error;
  } cases[] = {
      {"diody port=40\n", "prog.urz: Urządzenie „diody”: port 40h nie jest w projekcie portem wyjściowym"},
      {"\nlampa port=01\n", "prog.urz: wiersz 2: nieznane urządzenie „lampa”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    WriteFileBytes(dir.Path("prog.urz"), c.File);
    const auto run = RunCaptured({.ProjectFile = project});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
  }
}

TEST_F(RunnerTest, TheConsoleConnectsATerminalToStandardInputAndOutput) {
  const auto project = Project({{0x0000, {0xDB, 0x11, 0xE6, 0x01, 0xCA, 0x00, 0x00,  // wait for a byte on 11h
                                          0xDB, 0x10, 0xD3, 0x10,                    // echo it on 10h
                                          0xC3, 0x00, 0x00}}});
  std::istringstream in("hej\nżółw");
  std::ostringstream out, err;
  RunOptions options{.ProjectFile = project, .Json = true};
  options.Console = {{0x10, 0x11}};
  // At the end of the input the status read finds nobody to answer: input ran out.
  EXPECT_EQ(cli::Run(options, out, err, in), 4) << err.str();
  const std::string text = out.str();
  const std::string printed = "hej\nżółw\n";  // the result starts a line of its own
  ASSERT_EQ(text.rfind(printed, 0), 0u) << text;
  const json result = json::parse(text.substr(printed.size()));
  EXPECT_EQ(result["stop"], "input");
  EXPECT_EQ(result["devices"][0]["printed"], "hej\nżółw");
  EXPECT_EQ(cli::ParseRunCommandLine({"--console", "10:10", "p.MEM"}).Do, cli::CommandLine::Action::Error);
  EXPECT_EQ(cli::ParseRunCommandLine({"--console", "1", "p.MEM"}).Do, cli::CommandLine::Action::Error);
  EXPECT_EQ(cli::ParseRunCommandLine({"--console", "60", "p.MEM"}).Options.Console,
            (std::pair<std::uint8_t, std::optional<std::uint8_t>>{0x60, std::nullopt}));
}

TEST_F(RunnerTest, TheDeviceExamplesRunWithoutAQuestion) {
  const std::string folder = std::string(I8085_EXAMPLES_DIR) + "/urzadzenia/";
  const auto counter = RunJson({.ProjectFile = folder + "licznik.MEM", .Steps = 3000,
                                .Raises = {{100, InterruptSource::RST7_5}, {1000, InterruptSource::RST7_5}}});
  EXPECT_EQ(counter.Result["stop"], "steps");
  EXPECT_EQ(counter.Result["devices"][0]["shows"], json(Strings{"0", "2"}));
  const auto switches = RunJson({.ProjectFile = folder + "przelaczniki.MEM", .Steps = 3000});
  EXPECT_EQ(switches.Result["devices"][1]["shows"], "00001111");
  std::istringstream in("abc\n");
  std::ostringstream out, err;
  RunOptions options{.ProjectFile = folder + "echo.MEM"};
  options.Console = {{0x40, 0x41}};
  EXPECT_EQ(cli::Run(options, out, err, in), 4) << err.str();
  EXPECT_EQ(out.str().rfind("Echo 8085: pisz, a odpiszę.\nabc\nstop: input\n", 0), 0u) << out.str();
}

// The IN at 0007h is followed by an operand byte of the earlier traced mvi at 0008h, so the step
// whose IN found no answer also ends in the PC check's error stop: that error ends the run.
TEST_F(RunnerTest, ErrorStopInTheStepWhereInputRanOutMakesItAnError) {
  const auto project = Project({{0x0000, {0xCA, 0x08, 0x00,    // jz 0008h (traced first, not taken)
                                          0xC3, 0x07, 0x00}},  // jmp 0007h
                                {0x0007, {0xDB,                // in 06h, its port byte the mvi's opcode
                                          0x06, 0x05,          // mvi b,05h
                                          0x76}}});
  const auto run = RunJson({.ProjectFile = project});
  const std::string midInstruction =
      "Na adresie 0007 znajduje się instrukcja: in 006h   ; 006\r\nPC wskazuje na jej środek [0009]";
  EXPECT_EQ(run.Exit, 1);
  EXPECT_EQ(run.Result["stop"], "error");
  EXPECT_EQ(run.Result["message"], midInstruction);
  EXPECT_EQ(run.Result["steps"], 3);
  EXPECT_EQ(run.Result["ports"], (json{{"06", "I:FF "}}));
}

TEST_F(RunnerTest, OutPauseShowsAMessageAtEveryOut) {
  const auto project = Project({{0x0000, {0x3E, 0x48, 0xD3, 0x01,    // mvi a,48h; out 01h
                                          0x3E, 0x69, 0xD3, 0x01,    // mvi a,69h; out 01h
                                          0x76}}});
  struct Case {
    bool outPause;
    Strings messages;
  };
  const Case cases[] = {
      {false, {kHltMessage}},
      {true, {"Zapis do portu 01 bajtu 48", "Zapis do portu 01 bajtu 69", kHltMessage}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outPause);
    const auto run = RunJson({.ProjectFile = project, .OutPause = c.outPause});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Result["stop"], "hlt");
    EXPECT_EQ(run.Result["messages"], json(c.messages));
    EXPECT_EQ(run.Result["ports"], (json{{"01", "O:48[H] O:69[i] "}}));
    std::string printed;  // every message but the stop at HLT
    for (const auto& m : c.messages) printed += m == kHltMessage ? "" : m + "\n";
    EXPECT_EQ(run.Err, printed);
  }
}

// ---------------------------------------------------------------- interrupts

// A TRAP whose handler halts, entered inside a subroutine; each row raises it before another step.
class RaiseTest : public RunnerTest {
 protected:
  std::string InterruptProject() {
    return Project({{0x0000, {0x31, 0x00, 0x00,    // lxi sp,0000h
                              0xCD, 0x00, 0x01,    // call 0100h
                              0x76}},              // hlt
                    {0x0008, {0xC9}},              // RST1: ret
                    {0x0024, {0x76}},              // TRAP: hlt
                    {0x002C, {0xC9}},              // RST5_5: ret
                    {0x003C, {0xC9}},              // RST7_5: ret
                    {0x0100, {0x00, 0x00, 0xC9}}},  // nop; nop; ret
                   kPlainMachine + "TRAP:\r\nRST1:\r\nRST5.5:\r\nRST7.5:\r\n");
  }
};

TEST_F(RaiseTest, TrapIsEnteredJustBeforeTheNamedStepAndTheEntryCountsAsAStep) {
  const auto project = InterruptProject();
  struct Case {
    std::uint64_t step;
    json calls;
    std::string sp;
    int cycles;  // the entry counts 12, the handler's hlt 5
  };
  const Case cases[] = {
      {1, json::array({Call("0000", "0024", 1)}), "FFFE", 12 + 5},
      {3, json::array({Call("0003", "0100", 0), Call("0100", "0024", 1)}), "FFFC", 10 + 18 + 12 + 5},
      {4, json::array({Call("0003", "0100", 0), Call("0101", "0024", 1)}), "FFFC", 10 + 18 + 4 + 12 + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const auto run = RunJson({.ProjectFile = project, .Raises = {{c.step, InterruptSource::TRAP}}});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Result["stop"], "hlt");
    EXPECT_EQ(run.Result["steps"], c.step + 1);  // the entry, then the handler's hlt
    EXPECT_EQ(run.Result["cycles"], c.cycles);
    EXPECT_EQ(run.Result["registers"]["PC"], "0024");
    EXPECT_EQ(run.Result["registers"]["SP"], c.sp);
    EXPECT_EQ(run.Result["calls"], c.calls);
    EXPECT_EQ(run.Result["interrupts"]["pending"], json::array());
  }
}

TEST_F(RaiseTest, EntryPushesTheInterruptedAddress) {
  const auto run = RunJson({.ProjectFile = InterruptProject(),
                            .Raises = {{4, InterruptSource::TRAP}},
                            .Dumps = {{0xFFFC, 0xFFFF}}});
  // The return address 0101h on top of the subroutine's 0006h.
  EXPECT_EQ(run.Result["memory"], (json{{"FFFC", "01010600"}}));
}

TEST_F(RaiseTest, RequestsThatAreNotAcceptedStayPendingInSourceOrder) {
  const auto run = RunJson({.ProjectFile = InterruptProject(),
                            .Steps = 2,
                            .Raises = {{1, InterruptSource::RST7_5}, {2, InterruptSource::RST1},
                                       {1, InterruptSource::RST5_5}}});
  EXPECT_EQ(run.Exit, 3);
  EXPECT_EQ(run.Result["interrupts"]["pending"], json::array({"RST1", "RST5_5", "RST7_5"}));
  EXPECT_EQ(run.Result["interrupts"]["IE"], 0);
  EXPECT_EQ(run.Result["calls"], json::array({Call("0003", "0100", 0)}));

  RunOptions plain{.ProjectFile = InterruptProject(), .Steps = 2,
                   .Raises = {{1, InterruptSource::RST7_5}, {2, InterruptSource::RST1}, {1, InterruptSource::RST5_5}}};
  EXPECT_NE(RunCaptured(plain).Out.find(" M7_5=1 pending=RST1,RST5_5,RST7_5 SOD=0 SID=0\n"), std::string::npos);
}

TEST_F(RaiseTest, RaiseAfterTheLastStepChangesNothing) {
  const auto run = RunJson({.ProjectFile = InterruptProject(), .Steps = 3, .Raises = {{4, InterruptSource::TRAP}}});
  EXPECT_EQ(run.Exit, 3);
  EXPECT_EQ(run.Result["interrupts"]["pending"], json::array());
  EXPECT_EQ(run.Result["registers"]["PC"], "0101");
}

TEST_F(RaiseTest, UnsupportedSourceIsAUsageErrorAndNothingRuns) {
  const auto run = RunJson({.ProjectFile = InterruptProject(), .Raises = {{1, InterruptSource::RST6_5}}});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "i8085run: --raise: projekt nie obsługuje przerwania RST6_5\n");
}

// The 513th nested call is counted but not stored: one message, and the run goes on.
TEST_F(RunnerTest, CallQueueOverflowIsOneMessageAndTheQueueKeeps512Entries) {
  const auto project = Project({{0x0000, {0x31, 0x00, 0x00,      // lxi sp,0000h
                                          0xCD, 0x03, 0x00}}});  // call 0003h, forever
  const auto run = RunJson({.ProjectFile = project, .Steps = 520});
  EXPECT_EQ(run.Exit, 3);
  EXPECT_EQ(run.Result["stop"], "steps");
  EXPECT_EQ(run.Result["messages"], json(Strings{"Liczba wywołań przekroczyła założoną pojemność kolejki."}));
  ASSERT_EQ(run.Result["calls"].size(), 512u);
  EXPECT_EQ(run.Result["calls"].front(), Call("0003", "0003", 0));
  EXPECT_EQ(run.Result["calls"].back(), Call("0003", "0003", 0));
}

// A program that writes a port in a loop: the port keeps its newest entries and the result says how
// many older ones it dropped, in JSON and in plain text; with --out-pause the messages are kept
// the same way.
TEST_F(RunnerTest, PortLogAndMessagesKeepTheNewestEntriesAndCountTheDroppedOnes) {
  const auto project = Project({{0x0000, {0x3C,                  // inr a
                                          0xD3, 0x10,            // out 10h
                                          0xC3, 0x00, 0x00}}});  // jmp 0000h
  const std::uint64_t outs = PortOperationLog::kKeptEntries + 300;
  const RunOptions options{.ProjectFile = project, .Steps = 3 * outs, .Seed = 1};
  const auto run = RunJson(options);
  EXPECT_EQ(run.Exit, 3);
  EXPECT_EQ(run.Result["ports_dropped"], (json{{"10", 300}}));
  const std::string log = run.Result["ports"]["10"];
  // The n-th OUT writes n mod 256: the 301st (2Dh) is the oldest kept, the last one writes CCh.
  EXPECT_EQ(log.substr(0, 16), "O:2D[-] O:2E[.] ");
  EXPECT_EQ(log.substr(log.size() - 10), "O:CB O:CC ");
  std::size_t entries = 0;
  for (std::size_t at = log.find("O:"); at != std::string::npos; at = log.find("O:", at + 1)) ++entries;
  EXPECT_EQ(entries, PortOperationLog::kKeptEntries);
  EXPECT_EQ(run.Result["messages_dropped"], 0);
  const std::string plain = RunCaptured(options).Out;
  EXPECT_NE(plain.find("\nport 10 dropped: 300\nport 10: O:2D[-] "), std::string::npos);
  EXPECT_EQ(plain.find("messages dropped"), std::string::npos);

  RunOptions paused = options;
  paused.Steps = 3 * 100'005;
  paused.OutPause = true;
  const auto messages = RunJson(paused).Result;
  EXPECT_EQ(messages["messages_dropped"], 5);
  ASSERT_EQ(messages["messages"].size(), 100'000u);
  EXPECT_EQ(messages["messages"].front(), "Zapis do portu 10 bajtu 06");  // the 6th OUT
  EXPECT_EQ(messages["messages"].back(), "Zapis do portu 10 bajtu A5");   // 100005 mod 256
  EXPECT_NE(RunCaptured(paused).Out.find("\nmessages dropped: 5\n"), std::string::npos);
}

// ---------------------------------------------------------------- breakpoints

class BreakTest : public RunnerTest {
 protected:
  std::string Program() {
    return Project({{0x0000, {0x3E, 0x01,    // mvi a,01h
                              0x3C,          // inr a
                              0x3C,          // inr a
                              0x76}}});      // hlt
  }
};

// A breakpoint is a stop of its own, not an error: exit 5, and nothing on stderr.
TEST_F(BreakTest, RunStopsBeforeTheFirstInstructionWithABreakpoint) {
  const auto project = Program();
  struct Case {
    std::vector<std::uint16_t> breaks;
    int steps;
    std::string pc, a;
  };
  const Case cases[] = {
      {{0x0000}, 1, "0000", "00"},
      {{0x0003}, 3, "0003", "02"},
      {{0x0004, 0x0002}, 2, "0002", "01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pc);
    const auto run = RunJson({.ProjectFile = project, .Breaks = c.breaks});
    EXPECT_EQ(run.Exit, 5);
    EXPECT_EQ(run.Result["stop"], "break");
    EXPECT_EQ(run.Result["message"], "Punkt zatrzymania");
    EXPECT_EQ(run.Result["messages"], json(Strings{"Punkt zatrzymania"}));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Result["steps"], c.steps);
    EXPECT_EQ(run.Result["registers"]["PC"], c.pc);
    EXPECT_EQ(run.Result["registers"]["A"], c.a);
  }
}

TEST_F(BreakTest, AddressWithoutAListingLineIsAUsageError) {
  const auto project = Program();
  for (const std::uint16_t address : {0x0001, 0x0005, 0x8000}) {  // an operand, unloaded, RAM
    SCOPED_TRACE(address);
    const auto run = RunJson({.ProjectFile = project, .Breaks = {address}});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "i8085run: --break: adres " + HexWordText(address) +
                           " nie ma wiersza w listingu (nie zaczyna się tam instrukcja ani bajt danych)\n");
  }
}

// ---------------------------------------------------------------- questions and lines

// PCHL ends the trace, so its target is data: the step that meets it asks the question.
TEST_F(RunnerTest, DisassembleAnswersTheDataAreaQuestion) {
  const auto project = Project({{0x0000, {0x21, 0x10, 0x00,    // lxi h,0010h
                                          0xE9}},              // pchl
                                {0x0010, {0x3E, 0x07,          // mvi a,07h (data until traced)
                                          0x76}}});            // hlt
  const auto no = RunJson({.ProjectFile = project, .Disassemble = false});
  EXPECT_EQ(no.Exit, 1);
  EXPECT_EQ(no.Result["stop"], "error");
  EXPECT_EQ(no.Result["message"], "Coś chyba poszło nie tak.");
  EXPECT_EQ(no.Result["steps"], 3);
  EXPECT_EQ(no.Result["registers"]["PC"], "0010");

  // Yes: the asking step traces and executes nothing; the run goes on through the new code.
  const auto yes = RunJson({.ProjectFile = project, .Disassemble = true});
  EXPECT_EQ(yes.Exit, 0);
  EXPECT_EQ(yes.Result["stop"], "hlt");
  EXPECT_EQ(yes.Result["steps"], 5);
  EXPECT_EQ(yes.Result["registers"]["A"], "07");
  EXPECT_EQ(yes.Result["registers"]["PC"], "0012");
  EXPECT_EQ(yes.Result["messages"], json(Strings{kHltMessage}));
}

TEST_F(RunnerTest, SidLevelIsBit7OfRim) {
  const auto project = Project({{0x0000, {0x3E, 0xC0,    // mvi a,0C0h
                                          0x30,          // sim: SOD := 1
                                          0x20,          // rim
                                          0x76}}});
  struct Case {
    bool sid;
    std::string a;
  };
  for (const Case& c : {Case{false, "07"}, Case{true, "87"}}) {
    SCOPED_TRACE(c.sid);
    const auto run = RunJson({.ProjectFile = project, .Sid = c.sid});
    EXPECT_EQ(run.Result["registers"]["A"], c.a);
    EXPECT_EQ(run.Result["interrupts"]["SID"], c.sid ? 1 : 0);
    EXPECT_EQ(run.Result["interrupts"]["SOD"], 1);
  }
}

// ---------------------------------------------------------------- memory

TEST_F(RunnerTest, DumpsShowEachRangeInclusiveUnderItsStartAddress) {
  const auto project = Project({{0x0000, {0x3E, 0xA5,           // mvi a,0A5h
                                          0x32, 0x01, 0x80,     // sta 8001h
                                          0x76}}});
  const auto run = RunJson({.ProjectFile = project, .Dumps = {{0x0000, 0x0005}, {0x8001, 0x8001}, {0xFFFE, 0xFFFF}}});
  const json& memory = run.Result["memory"];
  ASSERT_EQ(memory.size(), 3u);
  EXPECT_EQ(memory["0000"], "3EA532018076");
  EXPECT_EQ(memory["8001"], "A5");
  const std::string top = memory["FFFE"];
  EXPECT_EQ(top.size(), 4u);
  EXPECT_EQ(top.find_first_not_of("0123456789ABCDEF"), std::string::npos) << top;
}

TEST_F(RunnerTest, SeedMakesTheRamFillRepeatable) {
  const auto project = Project({{0x0000, {0x76}}});
  auto ramWithSeed = [&](std::optional<std::uint32_t> seed) {
    return RunJson({.ProjectFile = project, .Seed = seed, .Dumps = {{0x8000, 0x803F}}}).Result["memory"]["8000"];
  };
  const json first = ramWithSeed(1);
  EXPECT_EQ(first.get<std::string>().size(), 128u);
  EXPECT_EQ(ramWithSeed(1), first);
  EXPECT_NE(ramWithSeed(2), first);
  // Without a seed each run fills differently.
  EXPECT_NE(ramWithSeed(std::nullopt), ramWithSeed(std::nullopt));
}

// ---------------------------------------------------------------- the listing outputs

// The expected texts come from an emulator that loads the same project as the window does.
class ListingOptionTest : public EmulatorTest {
 protected:
  std::string LoadedProject() {
    const auto project = WriteProject(dir,
                                      {{0x0000, {0x3E, 0x05,            // mvi a,05h
                                                 0xC3, 0x00, 0x01,      // jmp 0100h
                                                 0x41, 0x0D}},          // data
                                       {0x0024, {0xC9}},                // TRAP: ret
                                       {0x0100, {0x76}}},               // a second run of code
                                      kPlainMachine + "TRAP:\r\n");
    emu.FormCreate();
    emu.ProjectFileName = project;
    emu.ReadProjectFile(project);
    emu.OpenHexButtonClick();
    return project;
  }

  TempDir dir;
};

TEST_F(ListingOptionTest, ListingPrintsTheWindowsLinesAndRunsNothing) {
  const auto project = LoadedProject();
  ASSERT_EQ(emu.Listing.Lines.size(), 6u);
  EXPECT_EQ(emu.Listing.Lines.front(), "0000  3E05   L0000: mvi a,005h   ; 005");
  std::string expected;
  for (const auto& line : emu.Listing.Lines) expected += line + "\n";

  const auto run = RunCaptured({.ProjectFile = project, .Listing = true});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out, expected);
  EXPECT_EQ(run.Err, "");
}

TEST_F(ListingOptionTest, SaveListingWritesWhatThePopupCommandWrites) {
  const auto project = LoadedProject();
  const std::string byWindow = dir.Path("window.asm");
  host.ExpectInput("Nazwa pliku na disasemblację", "Nazwa", "", byWindow);
  emu.SaveDisasmTextMenuItemClick();
  ASSERT_TRUE(host.AllAnswered());
  const std::string expected = ReadFileBytes(byWindow);
  ASSERT_NE(expected.find("       .org 00100h\r\n"), std::string::npos) << expected;

  const std::string byRunner = dir.Path("runner.asm");
  WriteFileBytes(byRunner, "an older file of that name");
  const auto run = RunCaptured({.ProjectFile = project, .SaveListing = byRunner});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(ReadFileBytes(byRunner), expected);

  const std::string nowhere = dir.Path("no/such/folder.asm");
  const auto failed = RunCaptured({.ProjectFile = project, .SaveListing = nowhere});
  EXPECT_EQ(failed.Exit, 2);
  EXPECT_EQ(failed.Err, "i8085run: " + nowhere + ": nie można zapisać pliku: nie ma takiego katalogu (ENOENT)\n");
}

// A source's listing names what the source names, as the window's does.
TEST_F(ListingOptionTest, ListingOfASourceUsesItsLabels) {
  WriteFileBytes(dir.Path("petla.asm"), "start:  dcr a\n        jnz start\n        hlt\n");
  const auto run = RunCaptured({.ProjectFile = dir.Path("petla.asm"), .Listing = true});
  EXPECT_EQ(run.Exit, 0);
  EXPECT_EQ(run.Out,
            "0000  3D     start: dcr a\n"
            "0001  C20000        jnz start\n"
            "0004  76            hlt\n");
}

// ---------------------------------------------------------------- option texts

// Every answer is checked as the dialog would check it, before anything runs: one the dialog
// rejected would be asked again and the next answer taken in its place.
TEST(RunnerOptionParsing, InputTextsAreNumbersThatFitAByteInTheirOrder) {
  struct Case {
    const char* text;
    std::uint8_t port;
    Strings values;
  };
  const Case cases[] = {
      {"00=12", 0x00, {"12"}},
      {"1f=1Fh,0FFh,255, 7", 0x1F, {"1Fh", "0FFh", "255", "7"}},
      {"00=38h, 45h", 0x00, {"38h", "45h"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = cli::ParseInputOption(c.text);
    ASSERT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Port, c.port);
    EXPECT_EQ(parsed.Values, c.values);
  }
  const std::pair<const char*, const char*> bad[] = {
      {"", "oczekiwano PP=V[,V...] (PP: port, dwie cyfry szesnastkowe)"},
      {"0=1", "oczekiwano PP=V[,V...] (PP: port, dwie cyfry szesnastkowe)"},
      {"G0=1", "oczekiwano PP=V[,V...] (PP: port, dwie cyfry szesnastkowe)"},
      {"0012", "oczekiwano PP=V[,V...] (PP: port, dwie cyfry szesnastkowe)"},
      {"00=FF,1", "'FF' nie jest liczbą (oczekiwano liczby dziesiętnej albo szesnastkowej z h, np. 38h)"},
      {"00=1,-1", "'-1' nie jest liczbą (oczekiwano liczby dziesiętnej albo szesnastkowej z h, np. 38h)"},
      {"00=0x10", "'0x10' nie jest liczbą (oczekiwano liczby dziesiętnej albo szesnastkowej z h, np. 38h)"},
      {"00=1e", "'1e' nie jest liczbą (oczekiwano liczby dziesiętnej albo szesnastkowej z h, np. 38h)"},
      {"00=1,,2", "pusta wartość na liście (oczekiwano PP=V[,V...])"},
      {"A0=", "pusta wartość na liście (oczekiwano PP=V[,V...])"},
      {"00=300", "'300' nie mieści się w bajcie (0..255 albo 0..0FFh)"},
      {"00=100h", "'100h' nie mieści się w bajcie (0..255 albo 0..0FFh)"},
  };
  for (const auto& [text, error] : bad) {
    SCOPED_TRACE(text);
    EXPECT_EQ(cli::ParseInputOption(text).Error, error);
  }
}

TEST(RunnerOptionParsing, RaiseTextsNameAStepFrom1AndASource) {
  struct Case {
    const char* text;
    std::uint64_t step;
    InterruptSource source;
  };
  const Case cases[] = {
      {"1:TRAP", 1, InterruptSource::TRAP},       {"12:RST1", 12, InterruptSource::RST1},
      {"3:RST7", 3, InterruptSource::RST7},       {"4:RST5_5", 4, InterruptSource::RST5_5},
      {"5:RST6_5", 5, InterruptSource::RST6_5},   {"6:RST7_5", 6, InterruptSource::RST7_5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = cli::ParseRaiseOption(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->first, c.step);
    EXPECT_EQ(parsed->second, c.source);
  }
  for (const char* bad : {"0:TRAP", ":TRAP", "1:", "1TRAP", "x:TRAP", "1:RST8", "1:RSTV", "1:RST5.5", "-1:TRAP"}) {
    EXPECT_FALSE(cli::ParseRaiseOption(bad).has_value()) << bad;
  }
}

TEST(RunnerOptionParsing, DumpAndBreakTextsAreHexAddresses) {
  EXPECT_EQ(cli::ParseDumpOption("8000:80ff"), (std::pair<std::uint16_t, std::uint16_t>{0x8000, 0x80FF}));
  EXPECT_EQ(cli::ParseDumpOption("0:0"), (std::pair<std::uint16_t, std::uint16_t>{0x0000, 0x0000}));
  for (const char* bad : {"8000", "8000:", ":8000", "G000:8001", "8001:8000", "10000:10001"}) {
    EXPECT_FALSE(cli::ParseDumpOption(bad).has_value()) << bad;
  }
  EXPECT_EQ(cli::ParseHexAddress("1a2B"), 0x1A2B);
  for (const char* bad : {"", "12345", "12h", "XYZ"}) EXPECT_FALSE(cli::ParseHexAddress(bad).has_value()) << bad;
}

}  // namespace
}  // namespace i8085::testing
