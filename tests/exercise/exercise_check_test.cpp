// Checking programs against exercise cases: each kind of expectation passing and failing, the limits,
// the machine of a project, and the parallel check equal to the serial one.
#include "exercise/exercise_check.h"

#include <gtest/gtest.h>

#include "app/emulator.h"
#include "app/host.h"
#include "support/emulator_fixture.h"

namespace i8085 {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Sum of the C bytes from 8000h into 8100h and A, the sum also sent to port 10h.
constexpr const char* kSum = R"(        org 0
        lxi h,8000h
        mvi a,0
        mov b,c
        inr b
        dcr b
        jz koniec
petla:  add m
        inx h
        dcr b
        jnz petla
koniec: sta 8100h
        out 10h
        hlt
)";

// Any parse error is reported as a test failure, and an empty Exercise is returned in place of the
// missing one. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a
// function that returns a value.
Exercise ParseOrDie(const std::string& text) {
  ExerciseFileResult read = ParseExercise(text, "zadanie.json");
  EXPECT_EQ(read.Error, "");
  return read.Read.value_or(Exercise{});
}

// Each test gets its own temporary directory. The file zadanie.json is never written there: its
// path only says where the exercise lives, so that a machine file named by the exercise is looked
// for beside it.
struct CheckFixture : ::testing::Test {
  TempDir Dir;
  std::string Program(const std::string& name, const std::string& source) {
    WriteFileBytes(Dir.Path(name), source);
    return Dir.Path(name);
  }
  // Takes the whole route of a check: the JSON text is parsed, the machine built from it, the
  // source written as prog.asm, and the program run against each case.
  SubmissionResult Check(const std::string& exerciseText, const std::string& source) {
    const Exercise exercise = ParseOrDie(exerciseText);
    std::string error;
    const auto machine = ExerciseProject(Dir.Path("zadanie.json"), exercise, error);
    EXPECT_TRUE(machine) << error;
    return CheckProgram(exercise, *machine, Program("prog.asm", source));
  }
};

TEST_F(CheckFixture, EveryKindOfExpectationPassesOnTheRightResultAndNamesTheWrongOne) {
  const std::string exercise = R"({"title": "Suma", "cases": [
    {"name": "trzy liczby", "memory": {"8000": "03 05 07"}, "registers": {"C": "03"},
     "expect": {"memory": {"8100": "0F"}, "registers": {"A": "0F", "HL": "8003"}, "flags": {"CY": 0, "Z": 1},
                "output": {"10": "0F"}, "stop": "hlt"}}]})";
  // 3 + 5 + 7 is 0Fh, and HL moves once per byte from 8000h to 8003h. CY is 0 because no addition
  // overflows, and DCR does not touch it.
  const SubmissionResult right = Check(exercise, kSum);
  ASSERT_EQ(right.Cases.size(), 1u);
  EXPECT_FALSE(right.LoadError);
  // DCR B leaves Z set at the end of the loop.
  EXPECT_TRUE(right.Cases[0].Ok) << ::testing::PrintToString(right.Cases[0].Differences);
  // The bounds are loose on purpose: six instructions of preparation, three passes of four and
  // three at the end make 21 steps, and the test is not tied to the exact count.
  EXPECT_GT(right.Cases[0].Steps, 10u);
  EXPECT_GT(right.Cases[0].Cycles, 50u);

  // One more byte added: every comparison differs.
  std::string wrong = kSum;
  // The 7 is the length of "mvi a,0". Starting the sum at 1 turns 0Fh into 10h in memory, in A and
  // on the port.
  wrong.replace(wrong.find("mvi a,0"), 7, "mvi a,1");
  // The 11 covers eight spaces and "hlt". STC sets CY just before the halt and changes no other
  // flag, so Z, HL and the way of stopping still match and are not in the list.
  wrong.replace(wrong.find("        hlt"), 11, "        stc\n        hlt");
  const SubmissionResult result = Check(exercise, wrong);
  EXPECT_FALSE(result.Cases[0].Ok);
  // The differences come in a fixed order: memory, registers, flags, then output.
  EXPECT_EQ(result.Cases[0].Differences,
            (std::vector<std::string>{"pod 8100h oczekiwano 0Fh, jest 10h", "rejestr A: oczekiwano 0Fh, jest 10h",
                                      "znacznik CY: oczekiwano 0, jest 1",
                                      "port 10h: oczekiwano 0Fh, wysłano 10h"}));
}

// One program and one case each: what the check says.
TEST_F(CheckFixture, StopsLimitsInputsAndInterruptsDecideTheVerdict) {
  // A row passes when its list is empty. Limits are inclusive: MVI and HLT take 7 + 5 = 12
  // T-states and pass with a limit of 12, while the 22 of the longer program exceed 20 although A
  // is right.
  const struct {
    const char* What;
    std::string Source;
    // Spliced between the title and the closing brace, so the text must be a list of JSON members
    // without braces of its own.
    std::string Exercise;  // the fields besides the title
    // Compared in full, so an additional difference fails the row too. For memory at most eight
    // wrong bytes are listed per block and the rest counted: ten wrong ones give eight lines and
    // one saying 2 more.
    std::vector<std::string> Differences;  // none: the case passes
  } rows[] = {
      {"an error stop where HLT was expected", "        org 0\n        jmp 7000h\n",
       R"("cases": [{"expect": {"stop": "hlt"}}])",
       {"oczekiwano zatrzymania na HLT, a program zatrzymał się z błędem: Program totalnie trafił w krzaki."}},
      {"an error stop the case expects", "        org 0\n        jmp 7000h\n", R"("cases": [{"expect": {"stop": "error"}}])", {}},
      {"a loop that never ends", "        org 0\nx:      jmp x\n", R"("limits": {"steps": 1000}, "cases": [{"expect": {}}])",
       {"przekroczono limit kroków (1000)"}},
      // JMP 10, MVI 7 and HLT 5 T: 22 in all.
      {"over the T-state budget", "        org 0\n        jmp x\nx:      mvi a,1\n        hlt\n",
       R"("limits": {"cycles": 20}, "cases": [{"expect": {"registers": {"A": "01"}}}])",
       {"zużyto 22 taktów, a limit to 20"}},
      {"within the T-state budget", "        org 0\n        mvi a,1\n        hlt\n",
       R"("limits": {"cycles": 12}, "cases": [{"expect": {"registers": {"A": "01"}}}])", {}},
      {"more INs than bytes given", "        org 0\n        in 00h\n        in 00h\n        hlt\n",
       R"("cases": [{"input": {"00": "01"}, "expect": {}}])",
       {"program czyta port 00h więcej razy, niż podaje przypadek (bajtów: 1)"}},
      {"the bytes sent, in order and all of them",
       "        org 0\n        in 00h\n        out 10h\n        in 00h\n        out 10h\n        out 11h\n        hlt\n",
       R"("cases": [{"input": {"00": "01 02"}, "expect": {"output": {"10": "01", "11": "", "12": "07"}}}])",
       {"port 10h: oczekiwano 01h, wysłano 01h 02h", "port 11h: oczekiwano (nic), wysłano 02h",
        "port 12h: oczekiwano 07h, wysłano (nic)"}},
      {"registers, pairs and flags set by the case",
       "        org 0\n        mov a,m\n        aci 0\n        xchg\n        hlt\n",
       R"("cases": [{"memory": {"8000": "41"}, "registers": {"HL": "8000", "D": "12"}, "flags": {"CY": 1},
                    "expect": {"registers": {"A": "42", "DE": "8000", "HL": "1200"}, "flags": {"CY": 0, "Z": 1}}}])",
       {"znacznik Z: oczekiwano 1, jest 0"}},
      {"bytes set in ROM are read as the program's table", "        org 0\n        lda 1000h\n        hlt\n",
       R"("cases": [{"memory": {"1000": "5A"}, "expect": {"registers": {"A": "5A"}}}])", {}},
      {"a breakpoint named by the case", "        org 0\n        nop\nx:      jmp x\n",
       R"("cases": [{"breakpoints": ["0001"], "expect": {"stop": "break", "registers": {"PC": "0001"}}}])", {}},
      {"a breakpoint on no instruction", "        org 0\n        mvi a,1\n        hlt\n",
       R"("cases": [{"breakpoints": ["0001"], "expect": {}}])",
       {"punkt zatrzymania 0001h nie wskazuje początku instrukcji programu"}},
      // The handler counts in B; the main loop ends when port 00h gives a non-zero byte.
      {"TRAP raised before the steps named",
       "        org 0\n        lxi sp,0FFFFh\n        mvi b,0\nx:      in 00h\n        ora a\n        jz x\n        hlt\n"
       "        org 24h\n        inr b\n        ret\n",
       R"("cases": [{"input": {"00": "00 00 00 00 00 00 00 00 01"}, "raise": {"TRAP": [5, 9]},
                    "expect": {"registers": {"B": "02"}, "stop": "hlt"}}])",
       {}},
      {"memory differences beyond eight are counted", "        org 0\n        hlt\n",
       R"("cases": [{"memory": {"8000": "00 00 00 00 00 00 00 00 00 00"},
                    "expect": {"memory": {"8000": "01 01 01 01 01 01 01 01 01 01"}}}])",
       {"pod 8000h oczekiwano 01h, jest 00h", "pod 8001h oczekiwano 01h, jest 00h", "pod 8002h oczekiwano 01h, jest 00h",
        "pod 8003h oczekiwano 01h, jest 00h", "pod 8004h oczekiwano 01h, jest 00h", "pod 8005h oczekiwano 01h, jest 00h",
        "pod 8006h oczekiwano 01h, jest 00h", "pod 8007h oczekiwano 01h, jest 00h", "i jeszcze 2 różnych bajtów od 8000h"}},
  };
  // In the row with preset registers, A takes 41h from 8000h and ACI 0 adds the preset carry,
  // giving 42h. XCHG then swaps HL = 8000h with DE = 1200h. In the TRAP row each of the two raises
  // enters the handler at 24h once, so B ends at 2; SP is loaded first because the interrupt
  // pushes a return address.
  for (const auto& row : rows) {
    const SubmissionResult result = Check(R"({"title": "T", )" + row.Exercise + "}", row.Source);
    ASSERT_EQ(result.Cases.size(), 1u) << row.What;
    // A source that fails to load would put its errors into the differences, so this line tells a
    // mistake in the row's program from a wrong verdict.
    EXPECT_FALSE(result.LoadError) << row.What << ": " << result.LoadError.value_or("");
    EXPECT_EQ(result.Cases[0].Differences, row.Differences) << row.What;
    EXPECT_EQ(result.Cases[0].Ok, row.Differences.empty()) << row.What;
  }
}

// Nothing can run, but there is still one result per case, each carrying the load error. The
// totals therefore count both cases as failed instead of showing an empty result.
TEST_F(CheckFixture, AProgramThatDoesNotLoadFailsEveryCaseWithItsErrors) {
  const SubmissionResult result =
      Check(R"({"title": "T", "cases": [{"name": "a", "expect": {}}, {"name": "b", "expect": {}}]})", "        mvx b,a\n");
  ASSERT_TRUE(result.LoadError);
  // The joined text names the line in words, so only a part of it is searched for; SourceErrors
  // below gives the line number and the bare message separately.
  EXPECT_NE(result.LoadError->find("wiersz 1: nieznana mnemonika 'mvx'"), std::string::npos) << *result.LoadError;
  // The same errors for an editor to mark on their lines.
  ASSERT_EQ(result.SourceErrors.size(), 1u);
  EXPECT_EQ(result.SourceErrors[0].Line, 1);
  EXPECT_EQ(result.SourceErrors[0].Text, "nieznana mnemonika 'mvx'");
  ASSERT_EQ(result.Cases.size(), 2u);
  for (const auto& c : result.Cases) {
    EXPECT_FALSE(c.Ok);
    EXPECT_EQ(c.Differences, std::vector<std::string>{*result.LoadError});
  }
  EXPECT_EQ(result.Passed(), 0);
  EXPECT_EQ(result.Failed(), 2);
}

TEST_F(CheckFixture, TheMachineOfAProjectBesideTheExercise) {
  // RAM only at 9000h-90FFh, and only port 20h for output.
  WriteFileBytes(Dir.Path("maszyna.MEM"), "HEX:\r\nROM:0000:0FFF\r\nRAM:9000:90FF\r\nOUT:20:20\r\nEND\r\n");
  // The program at address 0 lands in this machine's ROM. The second case sets a byte at 8000h,
  // where the machine has no memory.
  const std::string exercise = R"({"title": "T", "machine": "maszyna.MEM", "cases": [
      {"name": "zapis", "memory": {"9000": "07"}, "expect": {"memory": {"9001": "07"}, "output": {"20": "07"}, "stop": "hlt"}},
      {"name": "poza pamięcią", "memory": {"8000": "01"}, "expect": {}}]})";
  const SubmissionResult right = Check(exercise, "        org 0\n        lda 9000h\n        sta 9001h\n        out 20h\n        hlt\n");
  ASSERT_EQ(right.Cases.size(), 2u);
  EXPECT_TRUE(right.Cases[0].Ok) << ::testing::PrintToString(right.Cases[0].Differences);
  // The case is refused for its own setup, with that as its single difference, and this does not
  // affect the verdict on the first case.
  EXPECT_EQ(right.Cases[1].Differences,
            std::vector<std::string>{"przypadek ustawia bajt pod 8000h, a tam maszyna nie ma pamięci"});
  // Port 10h is no port of this machine.
  const SubmissionResult wrong = Check(exercise, "        org 0\n        lda 9000h\n        sta 9001h\n        out 10h\n        hlt\n");
  ASSERT_FALSE(wrong.Cases[0].Ok);
  // Only the beginning is compared, by rfind with position 0, because the text after the colon is
  // the emulator's own stop message. The stop is the first difference listed.
  EXPECT_EQ(wrong.Cases[0].Differences.front().rfind("oczekiwano zatrzymania na HLT, a program zatrzymał się z błędem: ", 0), 0u)
      << wrong.Cases[0].Differences.front();

  std::string error;
  // The exercise parses although its machine file does not exist; the failure appears when the
  // machine is built, and the error names the full path beside the exercise.
  const Exercise missing = ParseOrDie(R"({"title": "T", "machine": "brak.MEM", "cases": [{"expect": {}}]})");
  EXPECT_FALSE(ExerciseProject(Dir.Path("zadanie.json"), missing, error));
  EXPECT_NE(error.find(Dir.Path("brak.MEM")), std::string::npos) << error;
}

TEST_F(CheckFixture, CheckingInParallelGivesTheSerialResults) {
  // The three cases cover a plain sum, a count of zero, and a sum that wraps: FFh + 02h is 101h,
  // of which 01h is stored.
  const Exercise exercise = ParseOrDie(R"({"title": "Suma", "limits": {"steps": 5000}, "cases": [
    {"name": "trzy", "memory": {"8000": "03 05 07"}, "registers": {"C": "03"}, "expect": {"memory": {"8100": "0F"}}},
    {"name": "pusta", "registers": {"C": "00"}, "expect": {"memory": {"8100": "00"}}},
    {"name": "przeniesienie", "memory": {"8000": "FF 02"}, "registers": {"C": "02"}, "expect": {"memory": {"8100": "01"}}}]})");
  std::string error;
  const auto machine = ExerciseProject(Dir.Path("zadanie.json"), exercise, error);
  ASSERT_TRUE(machine);
  std::string slow = kSum;  // an empty table taken as 256 bytes
  const std::string check = "        inr b\n        dcr b\n        jz koniec\n";
  // Removes the test for a zero count. B = 0 then becomes FFh at the first DCR and the loop runs
  // 256 times, about 1030 steps in all, which stays under the limit of 5000.
  slow.erase(slow.find(check), check.size());
  std::vector<std::string> programs;
  for (int i = 0; i < 12; ++i) {
    // Four programs each of three kinds take turns: the right one, the one with the long loop, and
    // one that does not assemble. Their running times differ, so parallel checks need not finish
    // in the order they began.
    programs.push_back(Program("p" + std::to_string(i) + ".asm", i % 3 == 0 ? kSum : i % 3 == 1 ? slow : "  mvx\n"));
  }
  const auto serial = CheckPrograms(exercise, *machine, programs, 1);
  const auto parallel = CheckPrograms(exercise, *machine, programs, 4);
  ASSERT_EQ(serial.size(), programs.size());
  ASSERT_EQ(parallel.size(), programs.size());
  // Joins a whole result into one string, so that a single comparison covers the verdicts, errors
  // and differences and prints readably. The step and cycle counts are included because they would
  // show state shared between runs even where the verdict stays the same.
  const auto text = [](const SubmissionResult& r) {
    std::string t = r.File + " " + r.LoadError.value_or("-");
    for (const auto& c : r.Cases) {
      t += " | " + c.Name + (c.Ok ? " ok " : " no ") + std::to_string(c.Steps) + " " + std::to_string(c.Cycles);
      for (const auto& d : c.Differences) t += " " + d;
    }
    return t;
  };
  // Comparing by index also requires results in the order of the programs, not in the order of
  // finishing.
  for (std::size_t i = 0; i < programs.size(); ++i) EXPECT_EQ(text(parallel[i]), text(serial[i]));
  EXPECT_EQ(serial[0].Passed(), 3);
  // With C = 3 or C = 2 the removed instructions make no difference, so the one case lost is the
  // empty table.
  EXPECT_EQ(serial[1].Passed(), 2);
  EXPECT_EQ(serial[2].Passed(), 0);
}

}  // namespace
}  // namespace i8085
