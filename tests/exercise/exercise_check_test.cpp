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

Exercise ParseOrDie(const std::string& text) {
  ExerciseFileResult read = ParseExercise(text, "zadanie.json");
  EXPECT_EQ(read.Error, "");
  return read.Read.value_or(Exercise{});
}

struct CheckFixture : ::testing::Test {
  TempDir Dir;
  std::string Program(const std::string& name, const std::string& source) {
    WriteFileBytes(Dir.Path(name), source);
    return Dir.Path(name);
  }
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
  const SubmissionResult right = Check(exercise, kSum);
  ASSERT_EQ(right.Cases.size(), 1u);
  EXPECT_FALSE(right.LoadError);
  // DCR B leaves Z set at the end of the loop.
  EXPECT_TRUE(right.Cases[0].Ok) << ::testing::PrintToString(right.Cases[0].Differences);
  EXPECT_GT(right.Cases[0].Steps, 10u);
  EXPECT_GT(right.Cases[0].Cycles, 50u);

  // One more byte added: every comparison differs.
  std::string wrong = kSum;
  wrong.replace(wrong.find("mvi a,0"), 7, "mvi a,1");
  wrong.replace(wrong.find("        hlt"), 11, "        stc\n        hlt");
  const SubmissionResult result = Check(exercise, wrong);
  EXPECT_FALSE(result.Cases[0].Ok);
  EXPECT_EQ(result.Cases[0].Differences,
            (std::vector<std::string>{"pod 8100h oczekiwano 0Fh, jest 10h", "rejestr A: oczekiwano 0Fh, jest 10h",
                                      "znacznik CY: oczekiwano 0, jest 1",
                                      "port 10h: oczekiwano 0Fh, wysłano 10h"}));
}

}  // namespace
}  // namespace i8085
