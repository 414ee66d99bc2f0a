#pragma once
// The runner as the command line calls it, for the targets that end in a run: every run must end
// with a printed result, whatever the input.

#include <cstddef>
#include <sstream>
#include <string>

#include "cli/runner.h"
#include "fuzz_support.h"

namespace i8085::fuzz {

struct RunOutput {
  std::string Out;
  std::string Err;
};

// Both result forms, chosen by the input's size so that a finding replays the same way.
inline RunOutput RunToResult(cli::RunOptions& options, std::size_t inputSize) {
  options.Json = inputSize % 2 == 1;
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::Run(options, out, err);
  Require(status == cli::kExitHlt || status == cli::kExitError || status == cli::kExitSteps ||
              status == cli::kExitInput,
          "the run ended with a result");
  Require(out.str().rfind(options.Json ? "{\"stop\":" : "stop: ", 0) == 0, "the result was printed");
  return {out.str(), err.str()};
}

}  // namespace i8085::fuzz
