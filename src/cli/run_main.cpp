// i8085run: runs a project without a window, for automatic checking of student programs, scripted
// demonstrations and regression tests of 8085 programs.
#include <iostream>
#include <string>
#include <vector>

#include "cli/run_options.h"
#include "cli/runner.h"
#include "text/utf8.h"

int main(int argc, char** argv) {
  using namespace i8085::cli;
  const CommandLine line = ParseRunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.Do) {
    case CommandLine::Action::Help:
      std::cout << RunHelpText();
      return 0;
    case CommandLine::Action::Version:
      std::cout << "i8085run " I8085_VERSION "\n";
      return 0;
    case CommandLine::Action::Error:
      std::cerr << "i8085run: " << i8085::ValidUtf8(line.Error) << '\n';
      return kExitUsage;
    case CommandLine::Action::Check:
      return RunCheck(line.Check, std::cout, std::cerr);
    case CommandLine::Action::Run:
      break;
  }
  RunOptions options = line.Options;
  if (options.ProjectFile == "-" && options.Console) {
    std::cerr << "i8085run: --console: standardowe wejście podaje już projekt albo program\n";
    return kExitUsage;
  }
  if (options.ProjectFile == "-") {
    static const StandardInputFile standardInput(std::cin);
    if (standardInput.Path().empty()) {
      std::cerr << "i8085run: nie można odczytać standardowego wejścia\n";
      return kExitUsage;
    }
    options.ProjectFile = standardInput.Path();
  }
  return Run(options, std::cout, std::cerr);
}
