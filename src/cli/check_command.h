#pragma once
// i8085run --check: every program given checked on every case of an exercise, in parallel, with a
// line a program (or a JSON report) as the result.

#include <ostream>
#include <string>
#include <vector>

namespace i8085::cli {

struct CheckOptions {
  std::string ExerciseFile;
  std::vector<std::string> Programs;
  unsigned Jobs = 0;  // threads; 0: one per core
  bool Json = false;
};

// Exit 0 when every case of every program passed, 1 when any failed (a program that does not load
// fails every case), 2 for an exercise or machine that cannot be read, or a result that cannot be
// written.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace i8085::cli
