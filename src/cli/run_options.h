#pragma once
// The runner's command line: its options, their values and its help text, all checked before
// anything is read or run.

#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/runner.h"

namespace i8085::cli {

struct CommandLine {
  enum class Action { Run, Check, Help, Version, Error };
  Action Do = Action::Run;
  RunOptions Options;
  CheckOptions Check;  // for Action::Check
  std::string Error;  // for Action::Error: one line, without the program's name
};

// The arguments after the program's name.
CommandLine ParseRunCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string RunHelpText();

}  // namespace i8085::cli
