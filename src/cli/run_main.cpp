// i8085run: runs a project without a window, for automatic checking of student programs, scripted
// demonstrations and regression tests of 8085 programs.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/runner.h"

int main(int argc, char** argv) {
  using namespace i8085::cli;
  RunOptions options;
  std::vector<std::string> inputs, raises, breaks, dumps;
  std::string sid = "0", disassemble = "no";
  std::uint32_t seed = 0;
  std::string saveListingFile;

  CLI::App app{"Runs an i8085 emulator project without a window."};
  app.add_option("PROJECT", options.ProjectFile, "the project file (.MEM)")->required();
  app.add_option("--steps", options.Steps, "stop after N steps")->check(CLI::NonNegativeNumber);
  app.add_option("--input", inputs, "answers to IN from port PP: PP=V[,V...], V decimal or hex with h");
  app.add_option("--raise", raises, "raise SOURCE's request just before step N: N:SOURCE");
  app.add_option("--sid", sid, "level of the SID line")->check(CLI::IsMember({"0", "1"}));
  app.add_flag("--out-pause", options.OutPause, "show a message at every OUT");
  app.add_option("--disassemble", disassemble, "answer to the data-area question")->check(CLI::IsMember({"yes", "no"}));
  app.add_option("--break", breaks, "set a breakpoint at ADDR (hex)");
  auto* seedOption = app.add_option("--seed", seed, "seed of the RAM fill of reset");
  app.add_option("--dump", dumps, "include memory FROM:TO (hex) in the result");
  app.add_flag("--listing", options.Listing, "print the listing after loading and exit");
  auto* saveListing =
      app.add_option("--save-listing", saveListingFile, "write the listing file to FILE after loading and exit");
  app.add_flag("--json", options.Json, "print the result as JSON");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  auto usage = [](const std::string& what) {
    std::cerr << "i8085run: " << what << '\n';
    return kExitUsage;
  };
  for (const auto& text : inputs) {
    const auto parsed = ParseInputOption(text);
    if (!parsed) return usage("bad --input " + text + " (expected PP=V[,V...])");
    auto& answers = options.Inputs[parsed->first];
    answers.insert(answers.end(), parsed->second.begin(), parsed->second.end());
  }
  for (const auto& text : raises) {
    const auto parsed = ParseRaiseOption(text);
    if (!parsed) return usage("bad --raise " + text + " (expected N:SOURCE, SOURCE one of TRAP, RST1..RST7, RST5_5, RST6_5, RST7_5)");
    options.Raises.push_back(*parsed);
  }
  for (const auto& text : breaks) {
    const auto parsed = ParseHexAddress(text);
    if (!parsed) return usage("bad --break " + text + " (expected hex digits)");
    options.Breaks.push_back(*parsed);
  }
  for (const auto& text : dumps) {
    const auto parsed = ParseDumpOption(text);
    if (!parsed) return usage("bad --dump " + text + " (expected FROM:TO, hex, FROM <= TO)");
    options.Dumps.push_back(*parsed);
  }
  options.Sid = sid == "1";
  options.Disassemble = disassemble == "yes";
  if (*seedOption) options.Seed = seed;
  if (*saveListing) options.SaveListing = saveListingFile;

  return Run(options, std::cout, std::cerr);
}
