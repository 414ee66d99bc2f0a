#pragma once
// Checking a program against an exercise's cases: each case on a machine of its own, headless, from
// a fresh load of the program, with the case's memory, registers and flags set, its INs answered and
// its requests raised; then what the case expects compared with what came out. Checks are
// deterministic (the RAM a load fills is filled from a fixed seed), so a program gets the same
// verdict in the window and in the runner, serial or parallel.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "devices/input_device.h"
#include "exercise/exercise_file.h"
#include "project/project.h"

namespace i8085 {

class Emulator;

struct CaseResult {
  std::string Name;
  bool Ok = false;
  std::uint64_t Steps = 0;
  std::uint64_t Cycles = 0;  // T-states
  // Each thing that came out other than expected, in Polish: "pod 8100h oczekiwano 0Fh, jest 0Eh".
  std::vector<std::string> Differences;
};

struct SubmissionResult {
  std::string File;
  // Set when the program could not be loaded (a source with errors, a file that cannot be read):
  // the message a load shows. Every case then fails with it.
  std::optional<std::string> LoadError;
  // A source's errors, when it did not assemble: for an editor to mark on their lines.
  std::vector<AssemblyError> SourceErrors;
  std::vector<CaseResult> Cases;
  int Passed() const;
  int Failed() const;
};

// The machine an exercise's programs run on: the default one, or the project file it names. Empty,
// with the reason in `error`, when that project cannot be read.
std::optional<ProjectDescrRecT> ExerciseProject(const std::string& exercisePath, const Exercise& exercise,
                                                std::string& error);

// Checks one program (an assembler source or a HEX file) on every case.
SubmissionResult CheckProgram(const Exercise& exercise, const ProjectDescrRecT& machine, const std::string& programPath);

// Checks the programs on `jobs` threads (0: one per core); the results are in the programs' order and
// equal to checking them one after another. `progress`, when given, is told of each program done (from
// the thread that checked it).
std::vector<SubmissionResult> CheckPrograms(const Exercise& exercise, const ProjectDescrRecT& machine,
                                            const std::vector<std::string>& programPaths, unsigned jobs,
                                            const std::function<void(std::size_t)>& progress = {});

// Answers INs from a case's input bytes, each port's in order. Once a port's bytes are used up it
// asks `fallback` (the dialog, in the window) or, without one, cancels the input, which ends a check.
class CaseInput final : public InputDevice {
 public:
  CaseInput(const ExerciseCase& exerciseCase, InputDevice* fallback);
  std::optional<std::string> Ask(std::uint8_t port, const std::string& rejected) override;
  // The port whose bytes ran out while a check ran, if one did.
  std::optional<std::uint8_t> Exhausted() const { return exhausted_; }

 private:
  std::map<std::uint8_t, std::vector<std::uint8_t>> bytes_;
  std::map<std::uint8_t, std::size_t> read_;
  InputDevice* fallback_;
  std::optional<std::uint8_t> exhausted_;
};

// Prepares a loaded emulator for stepping through a case by hand: the case's memory, registers and
// flags set as a check sets them (the changes by hand end the step history). The case's inputs and
// requests are the caller's to supply (see CaseInput).
void ApplyCaseState(Emulator& emulator, const ExerciseCase& exerciseCase);

}  // namespace i8085
