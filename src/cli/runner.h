#pragma once
// The headless runner: reads a project (or takes a program on its own, on the default machine),
// loads its program and runs it exactly like free running without the timer, answering the
// questions a user would answer from options.

#include <cstdint>
#include <map>
#include <optional>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "core/machine_state.h"

namespace i8085::cli {

struct RunOptions {
  std::string ProjectFile;  // a project, or a program: an assembler source or a HEX file; "-" for stdin
  std::uint64_t Steps = 1000000;
  std::map<std::uint8_t, std::vector<std::string>> Inputs;  // answers per port, as typed into the dialog
  std::vector<std::pair<std::uint64_t, InterruptSource>> Raises;  // (1-based step, source)
  bool Sid = false;
  bool OutPause = false;
  bool Disassemble = false;
  std::vector<std::uint16_t> Breaks;
  std::optional<std::uint32_t> Seed;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> Dumps;
  std::uint64_t Back = 0;            // steps undone after the run has stopped
  std::optional<std::string> Trace;  // where each step's bus cycles go, one JSON line a step
  // The terminal on these ports (data, status) connected to standard input and output.
  std::optional<std::pair<std::uint8_t, std::optional<std::uint8_t>>> Console;
  bool Listing = false;
  std::optional<std::string> SaveListing;
  bool Json = false;
  bool Quiet = false;  // the warnings of a load that succeeds stay off stderr (they stay in the result)
};

// Load: the program is a source that did not assemble.
enum class StopReason { Hlt, Break, Error, Steps, Input, Load };

// Exit statuses of the runner.
inline constexpr int kExitHlt = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitSteps = 3;
inline constexpr int kExitInput = 4;
inline constexpr int kExitBreak = 5;

// Runs the project as the options say. Messages go to `err` as they happen; the result (or the
// listing) to `out`. Every text written is valid UTF-8, its lines ended by LF (a listing file
// written to "-" keeps its CR LF). Returns the exit status; a failed write of `out` is exit 2.
// With a console, `in` is what the terminal receives, a line at a time, and what the program prints
// goes to `out` as it is printed, before the result.
int Run(const RunOptions& options, std::ostream& out, std::ostream& err, std::istream& in = std::cin);

// `status`, or exit 2 with the reason on `err` when `out` could not be written whole (a full disk,
// a closed pipe).
int StatusAfterWriting(std::ostream& out, std::ostream& err, int status);

// The file given as "-": standard input read whole, kept in a private folder for as long as the
// object lives, under a name that tells what it holds (a project, a HEX file or a source).
class StandardInputFile {
 public:
  explicit StandardInputFile(std::istream& in);
  ~StandardInputFile();
  StandardInputFile(const StandardInputFile&) = delete;
  StandardInputFile& operator=(const StandardInputFile&) = delete;
  // Empty when standard input could not be read or kept.
  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

// "PP=V[,V...]": the port and its answers, each a number (decimal, or hex ending in h) that fits a
// byte, blanks around it dropped.
struct InputOption {
  std::uint8_t Port = 0;
  std::vector<std::string> Values;
  std::string Error;  // what is wrong, when the text is not such a list
};
InputOption ParseInputOption(const std::string& text);

// Parses "N:SOURCE", "FROM:TO" and hex addresses; empty on a malformed text.
std::optional<std::pair<std::uint64_t, InterruptSource>> ParseRaiseOption(const std::string& text);
std::optional<std::pair<std::uint16_t, std::uint16_t>> ParseDumpOption(const std::string& text);
std::optional<std::uint16_t> ParseHexAddress(const std::string& text);

}  // namespace i8085::cli
