// The course's exercise set: every exercise file reads, its model solution passes every case, and
// each typical wrong solution fails the case written to catch its mistake, for the reason expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "exercise/exercise_check.h"
#include "exercise/exercise_file.h"

namespace i8085 {
namespace {

namespace fs = std::filesystem;

// FailingCase and FirstDifference are null together or set together. The check returns after the
// model branch, so FirstDifference is read only for rows that name a failing case; a null one
// there would be handed to starts_with, which is undefined.
struct Solution {
  const char* Program;          // in the solutions folder; its first two characters name the exercise
  const char* FailingCase;      // nullptr: a model solution, which passes every case
  const char* FirstDifference;  // how the failing case's first difference starts
};

// A case name has to equal the name in the exercise file exactly, while a difference text only has
// to be the beginning of the reported one. Texts may therefore stop where the row leaves the rest
// open: "pod 8103h oczekiwano EEh, jest " accepts whatever value was found, and "zużyto " accepts
// whatever follows it.
constexpr Solution kSolutions[] = {
    {"01_dobre.asm", nullptr, nullptr},
    {"01_zle_pusty_blok.asm", "pusty blok", "pod 8100h oczekiwano EEh, jest 77h"},
    {"01_zle_bez_ostatniego.asm", "trzy bajty", "pod 8102h oczekiwano 33h, jest EEh"},
    {"01_zle_jeden_za_duzo.asm", "trzy bajty", "pod 8103h oczekiwano EEh, jest "},

    {"02_dobre.asm", nullptr, nullptr},
    {"02_zle_bez_przeniesienia.asm", "przeniesienie poza 8 bitów", "pod 8101h oczekiwano 01h, jest 00h"},
    {"02_zle_pusta_tablica.asm", "pusta tablica", "pod 8100h oczekiwano 00h, jest "},
    {"02_zle_przeniesienie_raz.asm", "wiele przeniesień", "pod 8101h oczekiwano 0Fh, jest 01h"},

    {"03_dobre.asm", nullptr, nullptr},
    {"03_zle_ze_znakiem.asm", "liczby powyżej 7Fh", "pod 8100h oczekiwano A0h, jest 7Fh"},
    {"03_zle_bez_ostatniego.asm", "największy na końcu", "pod 8100h oczekiwano 09h, jest 05h"},
    {"03_zle_minimum.asm", "największy na końcu", "pod 8100h oczekiwano 09h, jest 02h"},

    {"04_dobre.asm", nullptr, nullptr},
    {"04_zle_siedem_bitow.asm", "tylko najstarszy bit", "pod 8100h oczekiwano 01h, jest 00h"},
    {"04_zle_bez_zerowania.asm", "rejestry i CY ustawione na starcie", "pod 8100h oczekiwano 01h, jest 38h"},

    {"05_dobre.asm", nullptr, nullptr},
    {"05_zle_add_zamiast_adc.asm", "przeniesienie z młodszego bajtu", "pod 8101h oczekiwano 01h, jest 00h"},
    {"05_zle_xra_kasuje_cy.asm", "przeniesienie poza 16 bitów", "pod 8102h oczekiwano 01h, jest 00h"},

    {"06_dobre.asm", nullptr, nullptr},
    {"06_zle_8_bitow.asm", "wynik ponad 8 bitów", "pod 8101h oczekiwano 02h, jest 00h"},
    {"06_zle_mnoznik_zero.asm", "mnożnik 0", "pod 8101h oczekiwano 00h, jest 07h"},
    {"06_zle_o_jeden_za_duzo.asm", "3 × 5", "pod 8100h oczekiwano 0Fh, jest 12h"},

    {"07_dobre.asm", nullptr, nullptr},
    {"07_zle_bez_daa.asm", "korekcja cyfry jedności", "pod 8100h oczekiwano 47h, jest 41h"},
    {"07_zle_add_zamiast_adc.asm", "przeniesienie do setek", "pod 8101h oczekiwano 01h, jest 00h"},
    {"07_zle_przeniesienie_przed_daa.asm", "5000 + 5000", "pod 8102h oczekiwano 01h, jest 00h"},

    {"08_dobre.asm", nullptr, nullptr},
    {"08_zle_ze_znakiem.asm", "liczby powyżej 7Fh", "pod 8000h oczekiwano 00h, jest 7Fh"},
    {"08_zle_poza_tablice.asm", "odwrotna kolejność", "pod 8000h oczekiwano 01h, jest 00h"},
    {"08_zle_jeden_przebieg.asm", "odwrotna kolejność", "pod 8000h oczekiwano 01h, jest 04h"},
    {"08_zle_pusta_tablica.asm", "pusta tablica", "pod 8000h oczekiwano 09h, jest 00h"},

    {"09_dobre.asm", nullptr, nullptr},
    {"09_zle_za_wolny.asm", "stan po resecie", "zużyto "},
    {"09_zle_bez_licznika.asm", "stan po resecie", "zużyto "},
    {"09_zle_dcx_bez_znacznikow.asm", "stan po resecie", "przekroczono limit kroków"},

    {"10_dobre.asm", nullptr, nullptr},
    {"10_zle_niszczy_akumulator.asm", "jedno zgłoszenie", "port 11h: oczekiwano 2Ch, wysłano "},
    {"10_zle_niszczy_hl.asm", "jedno zgłoszenie", "para HL: oczekiwano 3344h, jest 8100h"},
    {"10_zle_bez_stosu.asm", "wskaźnik stosu w ROM na starcie", "oczekiwano zatrzymania na HLT, a program zatrzymał się z błędem: Zapis danych w obszar inny niż pamięć RAM"},
    {"10_zle_bez_zerowania.asm", "bez zgłoszeń", "pod 8100h oczekiwano 00h, jest A5h"},
};

// The first loop indexes the exercise files by number; each row then reads its exercise again and
// builds its own machine, so rows share nothing but that index and the two sets used by the
// closing checks.
TEST(ExerciseSet, ModelSolutionsPassEveryCaseAndWrongOnesFailTheCaseMeantForTheirMistake) {
  const fs::path exercisesDir = I8085_EXERCISES_DIR;
  const fs::path solutionsDir = I8085_SOLUTIONS_DIR;

  // Every exercise file reads, one per number.
  std::map<std::string, fs::path> exerciseByNumber;
  // The iteration order of a folder is unspecified, but the map sorts by the two-character number,
  // so the later loops do not depend on it.
  for (const auto& entry : fs::directory_iterator(exercisesDir)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const ExerciseFileResult read = ReadExerciseFile(entry.path().string());
    // A non-fatal check, so one unreadable file is reported and the others are still read. That is
    // also why Read is tested before it is dereferenced.
    EXPECT_EQ(read.Error, "");
    if (read.Read) {
      EXPECT_FALSE(read.Read->Text.empty());
    }
    // emplace keeps the first path and returns false in second when the number is taken: another
    // file starting with 01 is reported here, and the rows for 01 go on using the first one.
    EXPECT_TRUE(exerciseByNumber.emplace(name.substr(0, 2), entry.path()).second) << "two exercises numbered " << name.substr(0, 2);
  }
  // Fatal, because without exercises each row below would only repeat the same complaint.
  ASSERT_FALSE(exerciseByNumber.empty());

  std::set<std::string> inTable;
  std::set<std::string> numbersWithModel;
  // A row's fatal failure ends only that row.
  const auto checkRow = [&](const Solution& row, const std::string& number) {
    const auto exercisePath = exerciseByNumber.find(number);
    ASSERT_NE(exercisePath, exerciseByNumber.end()) << "no exercise numbered " << number;
    const ExerciseFileResult read = ReadExerciseFile(exercisePath->second.string());
    ASSERT_TRUE(read.Read) << read.Error;
    std::string error;
    const auto machine = ExerciseProject(exercisePath->second.string(), *read.Read, error);
    ASSERT_TRUE(machine) << error;

    const SubmissionResult result = CheckProgram(*read.Read, *machine, (solutionsDir / row.Program).string());
    ASSERT_FALSE(result.LoadError) << *result.LoadError;
    // Without equal counts the loop over a model solution's results could pass although some cases
    // were missing from them.
    ASSERT_EQ(result.Cases.size(), read.Read->Cases.size());
    if (row.FailingCase == nullptr) {
      for (const CaseResult& c : result.Cases) {
        EXPECT_TRUE(c.Ok) << c.Name << ": " << ::testing::PrintToString(c.Differences);
      }
      return;
    }
    // Only the named case is examined. A wrong solution may pass or fail the other cases without
    // any effect on this test.
    const auto failing = std::find_if(result.Cases.begin(), result.Cases.end(),
                                      [&](const CaseResult& c) { return c.Name == row.FailingCase; });
    ASSERT_NE(failing, result.Cases.end()) << "no case named " << row.FailingCase;
    EXPECT_FALSE(failing->Ok);
    // front() on an empty list is undefined, so a failed case that reports no difference has to
    // end the row here.
    ASSERT_FALSE(failing->Differences.empty());
    EXPECT_TRUE(failing->Differences.front().starts_with(row.FirstDifference))
        << "first difference: " << failing->Differences.front();
  };
  for (const Solution& row : kSolutions) {
    SCOPED_TRACE(row.Program);
    // Recorded before the check runs, so a row that fails early still counts as listed and does
    // not set off the closing checks as well.
    inTable.insert(row.Program);
    const std::string number = std::string(row.Program).substr(0, 2);
    if (row.FailingCase == nullptr) numbersWithModel.insert(number);
    checkRow(row, number);
  }

  // Nothing in the set goes unchecked: every exercise has a model solution, every program a row.
  for (const auto& [number, path] : exerciseByNumber) {
    EXPECT_TRUE(numbersWithModel.count(number)) << path << " has no model solution in the table";
  }
  // There is no filter on the extension here: any entry of the solutions folder without a row
  // fails the test, even one that is not a program.
  for (const auto& entry : fs::directory_iterator(solutionsDir)) {
    EXPECT_TRUE(inTable.count(entry.path().filename().string())) << entry.path() << " is not in the table";
  }
}

}  // namespace
}  // namespace i8085
