#include "cli/check_command.h"

#include <nlohmann/json.hpp>

#include "cli/runner.h"
#include "exercise/exercise_check.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace i8085::cli {

namespace {

// The lines of a load's message after its heading (which names the file the line already names).
std::vector<std::string> LoadErrorLines(const std::string& message) {
  std::vector<std::string> lines;
  for (const std::string_view line : SplitLines(message)) {
    if (!line.empty()) lines.push_back(ValidUtf8(line));
  }
  if (lines.size() > 1) lines.erase(lines.begin());
  return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "; ") + line;
  return text;
}

// "anna.asm: zaliczone 3 z 3" or, with the first difference of each failed case,
// "bartek.asm: zaliczone 1 z 3; „pusta tablica”: przekroczono limit kroków (100000); …".
std::string PlainLine(const SubmissionResult& result) {
  std::string line = ValidUtf8(result.File) + ": zaliczone " + std::to_string(result.Passed()) + " z " +
                     std::to_string(result.Cases.size());
  if (result.LoadError) return line + "; program się nie ładuje: " + JoinedLines(LoadErrorLines(*result.LoadError));
  for (const auto& c : result.Cases) {
    if (!c.Ok) line += "; „" + c.Name + "”: " + c.Differences.front();
  }
  return line;
}

nlohmann::ordered_json JsonReport(const std::string& exerciseFile, const Exercise& exercise,
                                  const std::vector<SubmissionResult>& results) {
  nlohmann::ordered_json report;
  report["exercise"] = ValidUtf8(exerciseFile);
  report["title"] = exercise.Title;
  nlohmann::ordered_json programs = nlohmann::ordered_json::array();
  for (const auto& result : results) {
    nlohmann::ordered_json program;
    program["file"] = ValidUtf8(result.File);
    program["passed"] = result.Passed();
    program["failed"] = result.Failed();
    program["load_error"] = result.LoadError ? nlohmann::ordered_json(LoadErrorLines(*result.LoadError)) : nullptr;
    nlohmann::ordered_json cases = nlohmann::ordered_json::array();
    for (const auto& c : result.Cases) {
      cases.push_back({{"name", c.Name}, {"ok", c.Ok}, {"steps", c.Steps}, {"cycles", c.Cycles}, {"differences", c.Differences}});
    }
    program["cases"] = cases;
    programs.push_back(program);
  }
  report["results"] = programs;
  return report;
}

}  // namespace

int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  auto refuse = [&err](const std::string& what) {
    err << "i8085run: --check: " << ValidUtf8(what) << '\n';
    return kExitUsage;
  };
  const ExerciseFileResult read = ReadExerciseFile(options.ExerciseFile);
  if (!read.Read) return refuse(read.Error);
  const Exercise& exercise = *read.Read;
  std::string machineError;
  const auto machine = ExerciseProject(options.ExerciseFile, exercise, machineError);
  if (!machine) return refuse(machineError);

  const std::vector<SubmissionResult> results = CheckPrograms(exercise, *machine, options.Programs, options.Jobs);
  bool allPassed = true;
  for (const auto& result : results) allPassed = allPassed && result.Failed() == 0;
  if (options.Json) {
    out << JsonReport(options.ExerciseFile, exercise, results).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << '\n';
  } else {
    for (const auto& result : results) out << PlainLine(result) << '\n';
  }
  return StatusAfterWriting(out, err, allPassed ? kExitHlt : kExitError);
}

}  // namespace i8085::cli
