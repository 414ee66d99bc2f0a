// The runner's command line: what each option sets, and the one-line message of each wrong call.
#include "cli/run_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace i8085::cli {
namespace {

using Args = std::vector<std::string>;
using Action = CommandLine::Action;

// One call mixes "--name value" with "--name=value" and puts the project between options, so
// neither the form nor the place of an argument may matter.
TEST(RunCommandLine, OptionsInEitherFormSetTheirFields) {
  const auto line = ParseRunCommandLine({"--steps", "0", "p.MEM", "--seed=7", "--input", "00=1,2h", "--input=00=3",
                                         "--raise", "2:TRAP", "--break=1F", "--dump", "0000:0003", "--sid=1",
                                         "--disassemble", "yes", "--out-pause", "--json", "--listing",
                                         "--save-listing", "l.asm", "-q"});
  // Asserted with the parser's own message: after a refused line the fields below would mean
  // nothing.
  ASSERT_EQ(line.Do, Action::Run) << line.Error;
  const RunOptions& o = line.Options;
  EXPECT_EQ(o.ProjectFile, "p.MEM");
  // Zero is a valid limit and must not be taken for an option left out, which gives 1000000.
  EXPECT_EQ(o.Steps, 0u);
  EXPECT_EQ(o.Seed, 7u);
  // The second --input for port 00 appends to the first instead of replacing it: "1,2h" and then
  // "3" give three answers. They stay texts, so "2h" keeps its suffix.
  EXPECT_EQ(o.Inputs.at(0x00), (std::vector<std::string>{"1", "2h", "3"}));
  ASSERT_EQ(o.Raises.size(), 1u);
  EXPECT_EQ(o.Raises[0].first, 2u);
  // Addresses are hexadecimal without a suffix: "1F" is 001Fh, not an error.
  EXPECT_EQ(o.Breaks, std::vector<std::uint16_t>{0x001F});
  EXPECT_EQ(o.Dumps.size(), 1u);
  EXPECT_TRUE(o.Sid && o.Disassemble && o.OutPause && o.Json && o.Listing && o.Quiet);
  // A lone "-" is a file name, not an option, so it fills ProjectFile even after a real option.
  EXPECT_TRUE(ParseRunCommandLine({"--quiet", "-"}).Options.Quiet);
  EXPECT_EQ(ParseRunCommandLine({"--quiet", "-"}).Options.ProjectFile, "-");
  EXPECT_EQ(o.SaveListing, "l.asm");

  // After "--" nothing is an option, so a name that begins with two dashes can still be given.
  const auto defaults = ParseRunCommandLine({"--", "--odd name.MEM"});
  ASSERT_EQ(defaults.Do, Action::Run) << defaults.Error;
  EXPECT_EQ(defaults.Options.ProjectFile, "--odd name.MEM");
  EXPECT_EQ(defaults.Options.Steps, 1000000u);
  // No seed is a state of its own, different from a seed of 0.
  EXPECT_FALSE(defaults.Options.Seed.has_value());
  EXPECT_FALSE(defaults.Options.Sid || defaults.Options.Disassemble || defaults.Options.Json);
}

TEST(RunCommandLine, ACheckTakesTheExerciseAndEveryProgramAfterIt) {
  // The programs stand before --check, between the options and after "--", and keep that order. As
  // a.asm comes first, the parser cannot settle on it as the project before it has seen --check.
  // The job count is joined to its option here and a separate word in the next call.
  const auto line = ParseRunCommandLine({"a.asm", "--check", "z.json", "-j3", "--json", "b.asm", "--", "-c.asm"});
  ASSERT_EQ(line.Do, Action::Check) << line.Error;
  EXPECT_EQ(line.Check.ExerciseFile, "z.json");
  EXPECT_EQ(line.Check.Programs, (Args{"a.asm", "b.asm", "-c.asm"}));
  EXPECT_EQ(line.Check.Jobs, 3u);
  EXPECT_TRUE(line.Check.Json);
  const auto plain = ParseRunCommandLine({"--check=z.json", "--jobs", "2", "a.asm"});
  ASSERT_EQ(plain.Do, Action::Check) << plain.Error;
  EXPECT_EQ(plain.Check.Jobs, 2u);
  EXPECT_FALSE(plain.Check.Json);
  // A count of 0 can only mean that none was given, since a typed 0 is refused (see the -j0 row in
  // the table of wrong calls).
  EXPECT_EQ(ParseRunCommandLine({"--check", "z.json", "a.asm"}).Check.Jobs, 0u);  // one a core
}

TEST(RunCommandLine, HelpAndVersionWinOverEverythingAfterThem) {
  // The unknown option after --help must not turn the call into an error, and in the next line a
  // project before -h must not start a run.
  EXPECT_EQ(ParseRunCommandLine({"--help", "--bogus"}).Do, Action::Help);
  EXPECT_EQ(ParseRunCommandLine({"p.MEM", "-h"}).Do, Action::Help);
  EXPECT_EQ(ParseRunCommandLine({"--version"}).Do, Action::Version);
  // The help names every option and the defaults.
  const std::string help = RunHelpText();
  // Each text is only searched for, so the layout of the help may change freely. A new option is
  // covered once its text is added to this list.
  for (const char* shown : {"--steps N", "domyślnie 1000000", "--input", "--raise", "--break", "--sid",
                            "--out-pause", "--disassemble", "--seed", "--dump", "--listing", "--save-listing",
                            "--json", "--quiet", "--version", "5 punkt zatrzymania", "--check ĆWICZENIE.json", "--jobs N"}) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown;
  }
}

TEST(RunCommandLine, EachWrongCallHasItsOwnOneLineMessage) {
  // Several rows sit just past a limit: 18446744073709551616 is 2^64, one more than a 64-bit count
  // holds, and 4294967296 is 2^32, one more than the largest seed. The word after --steps is its
  // value even with a leading dash, so "-1" is a bad number and not an unknown option. An unknown
  // option is named without its value: "-x=1" is reported as "-x". The messages carry neither the
  // program's name nor a line end.
  const std::pair<Args, std::string> cases[] = {
      {{}, "brak pliku projektu ani programu (opcje opisuje i8085run --help)"},
      {{"a.MEM", "b.MEM"}, "więcej niż jeden plik projektu lub programu: b.MEM"},
      {{"a.MEM", "--bogus"}, "nieznana opcja --bogus (opcje opisuje i8085run --help)"},
      {{"a.MEM", "-x=1"}, "nieznana opcja -x (opcje opisuje i8085run --help)"},
      {{"a.MEM", "--steps"}, "brak wartości po --steps"},
      {{"a.MEM", "--json=yes"}, "opcja --json nie przyjmuje wartości"},
      {{"a.MEM", "--steps", "-1"}, "błędna wartość --steps '-1': oczekiwano liczby kroków (liczby całkowitej od 0)"},
      {{"a.MEM", "--steps=abc"}, "błędna wartość --steps 'abc': oczekiwano liczby kroków (liczby całkowitej od 0)"},
      {{"a.MEM", "--steps", "18446744073709551616"},
       "błędna wartość --steps '18446744073709551616': oczekiwano liczby kroków (liczby całkowitej od 0)"},
      {{"a.MEM", "--seed", "4294967296"}, "błędna wartość --seed '4294967296': oczekiwano liczby całkowitej od 0 do "
                                          "4294967295"},
      {{"a.MEM", "--input", "GG=1"},
       "błędna wartość --input 'GG=1': oczekiwano PP=V[,V...] (PP: port, dwie cyfry szesnastkowe)"},
      {{"a.MEM", "--input", "00=FF,1"},
       "błędna wartość --input '00=FF,1': 'FF' nie jest liczbą (oczekiwano liczby dziesiętnej albo szesnastkowej z "
       "h, np. 38h)"},
      {{"a.MEM", "--raise", "0:TRAP"}, "błędna wartość --raise '0:TRAP': oczekiwano N:ŹRÓDŁO (N od 1; ŹRÓDŁO: TRAP, "
                                       "RST1..RST7, RST5_5, RST6_5, RST7_5)"},
      {{"a.MEM", "--break", "12345"}, "błędna wartość --break '12345': oczekiwano adresu szesnastkowego (do 4 cyfr)"},
      {{"a.MEM", "--dump", "8001:8000"},
       "błędna wartość --dump '8001:8000': oczekiwano OD:DO (adresy szesnastkowe, OD nie większy niż DO)"},
      {{"a.MEM", "--sid", "2"}, "błędna wartość --sid '2': oczekiwano 0 lub 1"},
      {{"a.MEM", "--disassemble", "maybe"}, "błędna wartość --disassemble 'maybe': oczekiwano yes lub no"},
      {{"a.MEM", "--save-listing="}, "błędna wartość --save-listing '': oczekiwano nazwy pliku"},
      {{"--check", "z.json"}, "--check: brak programów do sprawdzenia (opcje opisuje i8085run --help)"},
      {{"--check", "z.json", "a.asm", "--steps", "5"}, "opcja --steps nie działa z --check"},
      {{"--check", "z.json", "a.asm", "--listing"}, "opcja --listing nie działa z --check"},
      {{"--check", "z.json", "-j0", "a.asm"}, "błędna wartość -j '0': oczekiwano liczby wątków od 1 do 1024"},
      {{"a.MEM", "-j", "2"}, "opcja -j działa tylko z --check"},
  };
  for (const auto& [args, message] : cases) {
    // The joined arguments label a failure, as the rows have no names of their own.
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const auto line = ParseRunCommandLine(args);
    EXPECT_EQ(line.Do, Action::Error);
    EXPECT_EQ(line.Error, message);
  }
}

}  // namespace
}  // namespace i8085::cli
