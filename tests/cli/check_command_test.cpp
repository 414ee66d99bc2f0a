// i8085run --check on the grading example: a line a program, the JSON report, and the exit statuses.
#include "cli/check_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/runner.h"
#include "support/emulator_fixture.h"

namespace i8085::cli {
namespace {

// Runs the check command in process, on the example exercise and on broken ones written to a
// scratch folder, and compares its exit status and exact texts. Each test fills CheckOptions,
// Check() hands them to RunCheck with two string streams, and the returned Outcome is compared.
// Submissions() fixes the order of the programs, and the expected lines and result indexes depend
// on it.
const std::string kGrading = std::string(I8085_EXAMPLES_DIR) + "/grading/";

struct Outcome {
  int Exit = -1;
  std::string Out, Err;
};

// The calls fill CheckOptions by position: exercise, programs, jobs, JSON. Reordering its fields
// would change what they ask for.
Outcome Check(CheckOptions options) {
  std::ostringstream out, err;
  Outcome outcome;
  outcome.Exit = RunCheck(options, out, err);
  outcome.Out = out.str();
  outcome.Err = err.str();
  return outcome;
}

std::vector<std::string> Submissions() {
  std::vector<std::string> files;
  for (const char* name : {"anna.asm", "bartek.asm", "cezary.asm", "dorota.asm"}) files.push_back(kGrading + "prace/" + name);
  return files;
}

TEST(CheckCommandTest, ALineAProgramWithTheFirstDifferenceOfEachFailedCase) {
  // Two jobs run the four programs, yet the lines must come in argument order. Failed programs are
  // a result, not a usage error, so the error text stays empty.
  const Outcome outcome = Check({kGrading + "zadanie.json", Submissions(), 2, false});
  EXPECT_EQ(outcome.Exit, kExitError);
  EXPECT_EQ(outcome.Err, "");
  const std::string p = kGrading + "prace/";
  // A failed case adds its name and first difference to the line. A program that does not load
  // counts as 0 of 3 and lists its assembly errors instead, joined by semicolons.
  EXPECT_EQ(outcome.Out,
            p + "anna.asm: zaliczone 3 z 3\n" +
            p + "bartek.asm: zaliczone 1 z 3; „2 + 3”: port 10h: oczekiwano 05h, wysłano 06h; „przeniesienie”: port 10h: "
                "oczekiwano 2Ch, wysłano C8h\n" +
            p + "cezary.asm: zaliczone 1 z 3; „zero i zero”: zużyto 4644 taktów, a limit to 100; „przeniesienie”: zużyto "
                "3636 taktów, a limit to 100\n" +
            p + "dorota.asm: zaliczone 0 z 3; program się nie ładuje: wiersz 4: nieznana mnemonika 'mvx'; wiersz 7: "
                "niezdefiniowana etykieta 'koniec'\n");
  // Every case passed: exit 0.
  EXPECT_EQ(Check({kGrading + "zadanie.json", {p + "anna.asm"}, 0, false}).Exit, kExitHlt);
}

TEST(CheckCommandTest, TheJsonReportHoldsEveryCaseAndEqualsTheSerialOne) {
  const Outcome parallel = Check({kGrading + "zadanie.json", Submissions(), 4, true});
  const Outcome serial = Check({kGrading + "zadanie.json", Submissions(), 1, true});
  // Comparing the whole text shows that neither the order nor the content of the results depends
  // on the number of jobs, so parsing one of them is enough.
  EXPECT_EQ(parallel.Out, serial.Out);
  const auto report = nlohmann::json::parse(parallel.Out);
  EXPECT_EQ(report["exercise"], kGrading + "zadanie.json");
  EXPECT_EQ(report["title"], "Suma dwóch liczb");
  // Asserted, because the constant report is indexed below, and nlohmann's const operator[] is
  // undefined past the end.
  ASSERT_EQ(report["results"].size(), 4u);
  const auto& bartek = report["results"][1];
  EXPECT_EQ(bartek["file"], kGrading + "prace/bartek.asm");
  EXPECT_EQ(bartek["passed"], 1);
  EXPECT_EQ(bartek["failed"], 2);
  // A program that loaded has null here; one that did not has an array with a text for each error,
  // as the last check shows.
  EXPECT_TRUE(bartek["load_error"].is_null());
  ASSERT_EQ(bartek["cases"].size(), 3u);
  EXPECT_EQ(bartek["cases"][0]["name"], "2 + 3");
  EXPECT_EQ(bartek["cases"][0]["ok"], false);
  EXPECT_EQ(bartek["cases"][0]["steps"], 6);
  EXPECT_EQ(bartek["cases"][0]["cycles"], 43);
  EXPECT_EQ(bartek["cases"][0]["differences"], nlohmann::json::array({"port 10h: oczekiwano 05h, wysłano 06h"}));
  EXPECT_EQ(report["results"][3]["load_error"],
            nlohmann::json::array({"wiersz 4: nieznana mnemonika 'mvx'", "wiersz 7: niezdefiniowana etykieta 'koniec'"}));
}

TEST(CheckCommandTest, AnExerciseOrMachineThatCannotBeReadIsExit2) {
  testing::TempDir dir;
  // The case has no name, so the message calls it by its position, "nr 1".
  testing::WriteFileBytes(dir.Path("zle.json"), R"({"title": "T", "cases": [{"expect": {"stop": "koniec"}}]})");
  testing::WriteFileBytes(dir.Path("maszyna.json"), R"({"title": "T", "machine": "brak.MEM", "cases": [{"expect": {}}]})");
  const struct {
    std::string File;
    std::string Err;
  } rows[] = {
      {dir.Path("brak.json"), "i8085run: --check: " + dir.Path("brak.json") + ": nie ma takiego pliku (ENOENT)\n"},
      {dir.Path("zle.json"), "i8085run: --check: " + dir.Path("zle.json") +
                                 ": przypadek „nr 1”: pole „expect.stop”: oczekiwano \"hlt\", \"break\" albo \"error\"\n"},
  };
  for (const auto& row : rows) {
    const Outcome outcome = Check({row.File, Submissions(), 0, false});
    EXPECT_EQ(outcome.Exit, kExitUsage);
    EXPECT_EQ(outcome.Out, "");
    EXPECT_EQ(outcome.Err, row.Err);
  }
  // This exercise reads well and its machine does not, so the message names the machine file,
  // looked up beside the exercise.
  const Outcome machine = Check({dir.Path("maszyna.json"), Submissions(), 0, false});
  EXPECT_EQ(machine.Exit, kExitUsage);
  EXPECT_EQ(machine.Err, "i8085run: --check: " + dir.Path("brak.MEM") + ": nie ma takiego pliku (ENOENT)\n");
}

}  // namespace
}  // namespace i8085::cli
