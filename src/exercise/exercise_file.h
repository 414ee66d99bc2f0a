#pragma once
// An exercise: a task for students and the cases a program must pass, read from a JSON file (UTF-8)
// a teacher writes once. Every field is checked as the file is read; what is wrong is named by the
// file, the case and the field, and a field the format does not know is an error, so a typo never
// quietly drops a check.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/machine_state.h"

namespace i8085 {

// Bytes from an address on: "8000": "03 05 07".
struct ExerciseBytes {
  std::uint16_t Address = 0;
  std::vector<std::uint8_t> Bytes;
  friend bool operator==(const ExerciseBytes&, const ExerciseBytes&) = default;
};

enum class ExerciseRegister { A, B, C, D, E, H, L, BC, DE, HL, SP, PC };
enum class ExerciseFlag { CY, P, AC, Z, S, V, UI };
// How the run ended: at HLT, at a breakpoint the case names, or at any other stop of the machine
// (a refused access, the program lost, ...).
enum class ExerciseStop { Hlt, Break, Error };

std::string_view RegisterName(ExerciseRegister reg);
std::string_view FlagName(ExerciseFlag flag);
bool IsPairRegister(ExerciseRegister reg);  // BC, DE, HL, SP, PC: four hexadecimal digits

struct ExerciseState {
  std::vector<ExerciseBytes> Memory;
  std::vector<std::pair<ExerciseRegister, std::uint16_t>> Registers;  // in the file's order
  std::vector<std::pair<ExerciseFlag, bool>> Flags;
  friend bool operator==(const ExerciseState&, const ExerciseState&) = default;
};

struct ExerciseExpect : ExerciseState {
  std::map<std::uint8_t, std::vector<std::uint8_t>> Output;  // port: every byte sent, in order
  std::optional<ExerciseStop> Stop;
  friend bool operator==(const ExerciseExpect&, const ExerciseExpect&) = default;
};

struct ExerciseCase : ExerciseState {
  std::string Name;
  std::map<std::uint8_t, std::vector<std::uint8_t>> Input;  // port: the bytes its INs read, in order
  // Interrupt requests raised before the given (1-based) steps: "raise": {"TRAP": [120, 300]}.
  std::vector<std::pair<std::uint64_t, InterruptSource>> Raise;  // ordered by step
  std::vector<std::uint16_t> Breakpoints;  // "breakpoints": ["0040"]: where "break" can stop a run
  ExerciseExpect Expect;
  friend bool operator==(const ExerciseCase&, const ExerciseCase&) = default;
};

struct Exercise {
  static constexpr std::uint64_t kDefaultStepLimit = 1'000'000;

  std::string Title;
  std::string Text;
  // "default": the machine of a program opened on its own; else a project file beside the exercise.
  std::string Machine = "default";
  std::uint64_t StepLimit = kDefaultStepLimit;
  std::optional<std::uint64_t> CycleLimit;  // T-states a case may use at most
  std::vector<ExerciseCase> Cases;
  friend bool operator==(const Exercise&, const Exercise&) = default;
};

struct ExerciseFileResult {
  std::optional<Exercise> Read;
  std::string Error;  // one line: the file, the case and the field, and what is wrong
};

// `fileName` only names the file in an error.
ExerciseFileResult ParseExercise(std::string_view text, const std::string& fileName);
ExerciseFileResult ReadExerciseFile(const std::string& path);

// The project file an exercise's machine names, beside the exercise file; empty for "default".
std::string ExerciseMachinePath(const std::string& exercisePath, const Exercise& exercise);

// The names an interrupt request goes by in exercise files and the runner's --raise: TRAP, RST1 ..
// RST7, RST5_5, RST6_5, RST7_5.
std::string_view RequestSourceName(InterruptSource source);
std::optional<InterruptSource> RequestSourceByName(std::string_view name);

}  // namespace i8085
