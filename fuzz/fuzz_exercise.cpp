// Exercise text -> exercise, then a small program checked on its cases: a teacher's file, however
// malformed, is refused with one line naming the file, or checked without a crash or a hang (the
// steps of each case are cut to keep a run short).
#include <cstddef>
#include <cstdint>
#include <string>

#include "exercise/exercise_check.h"
#include "fuzz_support.h"

namespace {

using namespace i8085;

struct Fixture {
  fuzz::ScratchFolder folder;
  std::string program = folder.File("p.asm");
  Fixture() {
    // Reads a port, stores and sends what it read, and halts.
    const std::string source = "        org 0\n        in 00h\n        sta 8000h\n        out 10h\n        hlt\n";
    fuzz::WriteScratchFile(program, reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const ExerciseFileResult read =
      ParseExercise(std::string_view(reinterpret_cast<const char*>(data), size), "z.json");
  fuzz::Require(read.Read.has_value() != !read.Error.empty(), "an exercise or an error, never both");
  if (!read.Read) {
    fuzz::Require(read.Error.rfind("z.json: ", 0) == 0 && read.Error.find('\n') == std::string::npos,
                  "an error is one line naming the file");
    return 0;
  }
  Exercise exercise = *read.Read;
  exercise.StepLimit = std::min<std::uint64_t>(exercise.StepLimit, 1000);
  exercise.Machine = "default";
  std::string error;
  const auto machine = ExerciseProject(fixture.program, exercise, error);
  fuzz::Require(machine.has_value(), "the default machine");
  const SubmissionResult result = CheckProgram(exercise, *machine, fixture.program);
  fuzz::Require(result.Cases.size() == exercise.Cases.size(), "a result for every case");
  for (const auto& c : result.Cases) fuzz::Require(c.Ok == c.Differences.empty(), "a failed case says why");
  return 0;
}
