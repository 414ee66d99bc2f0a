// Reading exercise files: every field as the teacher wrote it, and each kind of mistake refused with
// the file, the case and the field named.
#include "exercise/exercise_file.h"

#include <gtest/gtest.h>

#include "support/emulator_fixture.h"

namespace i8085 {
namespace {

// The input mixes the accepted spellings: an address of three lower-case digits, a byte with the h
// suffix, a port of one digit, and flags given both as 0 or 1 and as true or false.
TEST(ExerciseFileTest, ReadsEveryField) {
  const ExerciseFileResult read = ParseExercise(R"({
    "title": "Suma elementów tablicy", "text": "Tablica zaczyna się pod 8000h.", "machine": "maszyna.MEM",
    "limits": {"steps": 5000, "cycles": 4000},
    "cases": [
      {"name": "trzy liczby", "memory": {"8000": "03 05 07", "7ff": "ffh"}, "registers": {"C": "03", "HL": "8000"},
       "flags": {"CY": 1, "Z": false}, "input": {"00": "38 45", "1": ""}, "raise": {"TRAP": [30, 10], "RST7_5": [20]},
       "breakpoints": ["0040"],
       "expect": {"memory": {"8100": "0F"}, "registers": {"A": "0F", "SP": "FFFF"}, "flags": {"UI": 0},
                  "output": {"10": "0F", "11": ""}, "stop": "break"}},
      {"name": "pusta", "expect": {}}]})",
                                                "zadanie.json");
  ASSERT_EQ(read.Error, "");
  // A reference into the result above, which lives until the end of the test.
  const Exercise& e = *read.Read;
  EXPECT_EQ(e.Title, "Suma elementów tablicy");
  EXPECT_EQ(e.Text, "Tablica zaczyna się pod 8000h.");
  EXPECT_EQ(e.Machine, "maszyna.MEM");
  EXPECT_EQ(e.StepLimit, 5000u);
  EXPECT_EQ(e.CycleLimit, 4000u);
  ASSERT_EQ(e.Cases.size(), 2u);
  const ExerciseCase& c = e.Cases[0];
  EXPECT_EQ(c.Name, "trzy liczby");
  // The blocks stay in the order of the file, 8000h before 07FFh, and are not sorted by address;
  // the registers below do the same.
  EXPECT_EQ(c.Memory, (std::vector<ExerciseBytes>{{0x8000, {3, 5, 7}}, {0x07FF, {0xFF}}}));
  EXPECT_EQ(c.Registers, (std::vector<std::pair<ExerciseRegister, std::uint16_t>>{{ExerciseRegister::C, 3},
                                                                                  {ExerciseRegister::HL, 0x8000}}));
  EXPECT_EQ(c.Flags, (std::vector<std::pair<ExerciseFlag, bool>>{{ExerciseFlag::CY, true}, {ExerciseFlag::Z, false}}));
  // Port 1 was given an empty string and is kept as an entry without bytes, which is not the same
  // as a port left out.
  EXPECT_EQ(c.Input, (std::map<std::uint8_t, std::vector<std::uint8_t>>{{0x00, {0x38, 0x45}}, {0x01, {}}}));
  // Ordered by step, whatever the source.
  EXPECT_EQ(c.Raise, (std::vector<std::pair<std::uint64_t, InterruptSource>>{
                         {10, InterruptSource::TRAP}, {20, InterruptSource::RST7_5}, {30, InterruptSource::TRAP}}));
  EXPECT_EQ(c.Breakpoints, std::vector<std::uint16_t>{0x0040});
  EXPECT_EQ(c.Expect.Memory, (std::vector<ExerciseBytes>{{0x8100, {0x0F}}}));
  EXPECT_EQ(c.Expect.Registers.size(), 2u);
  // An empty expected output: the port must not be written at all.
  EXPECT_EQ(c.Expect.Output, (std::map<std::uint8_t, std::vector<std::uint8_t>>{{0x10, {0x0F}}, {0x11, {}}}));
  EXPECT_EQ(c.Expect.Stop, ExerciseStop::Break);
  // An empty expect object is valid and equals a default one, so it sets no expectation. Leaving
  // the field out altogether is an error, as the next test shows.
  EXPECT_EQ(e.Cases[1].Expect, ExerciseExpect{});

  // What may be left out: the text, the machine (the default one) and the limits (no T-state budget).
  const ExerciseFileResult least = ParseExercise(R"({"title": "T", "cases": [{"expect": {"stop": "hlt"}}]})", "z.json");
  ASSERT_EQ(least.Error, "");
  // A missing machine is filled in with a name, and a missing step limit with a constant, so both
  // always have a value after parsing. The T-state limit stays an empty optional instead.
  EXPECT_EQ(least.Read->Machine, "default");
  EXPECT_EQ(least.Read->StepLimit, Exercise::kDefaultStepLimit);
  EXPECT_FALSE(least.Read->CycleLimit);
  // A case without a name is called by its position, counted from one.
  EXPECT_EQ(least.Read->Cases[0].Name, "nr 1");
}

TEST(ExerciseFileTest, RefusesEachMistakeNamingTheFileTheCaseAndTheField) {
  // A valid expect object for rows whose mistake is elsewhere, so that its absence is not what
  // gets reported.
  const std::string good = R"("expect": {"stop": "hlt"})";
  // The error is the complete message: the file name as passed in, then the case if the mistake
  // lies in one, then the path of the field with dots. Mistakes in the JSON itself name no field,
  // since there are no fields yet.
  const struct {
    std::string Text;
    std::string Error;
  } cases[] = {
      {R"({"title": "T", "cases": [{"name": "a", "expect": {}}], "limit": {}})",
       "z.json: pole „limit”: nieznane pole (dozwolone: title, text, machine, limits, cases)"},
      {R"({"cases": [{"name": "a", "expect": {}}]})", "z.json: pole „title”: brak pola"},
      {R"({"title": "T", "cases": []})", "z.json: pole „cases”: oczekiwano niepustej listy przypadków [ … ]"},
      {R"({"title": "T", "limits": {"steps": 0}, "cases": [{)" + good + "}]}",
       "z.json: pole „limits.steps”: oczekiwano liczby całkowitej większej od zera"},
      {R"({"title": "T", "limits": {"cycles": -5}, "cases": [{)" + good + "}]}",
       "z.json: pole „limits.cycles”: oczekiwano liczby całkowitej większej od zera"},
      {R"({"title": 5, "cases": [{)" + good + "}]}", "z.json: pole „title”: oczekiwano tekstu w cudzysłowie"},
      {R"({"title": "T", "cases": [{"name": "a"}]})",
       "z.json: przypadek „a”: pole „expect”: brak pola: przypadek musi podać, czego oczekuje"},
      {R"({"title": "T", "cases": [{"name": "a", "expected": {}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „expected”: nieznane pole (dozwolone: name, memory, registers, flags, input, "
       "raise, breakpoints, expect)"},
      {R"({"title": "T", "cases": [)" "{" + good + R"(}, {"memory": 1, )" + good + "}]}",
       "z.json: przypadek „nr 2”: pole „memory”: oczekiwano obiektu { … }"},
      {R"({"title": "T", "cases": [{"name": "a", "memory": {"80000": "01"}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „memory.80000”: adres „80000” nie jest liczbą szesnastkową 0000..FFFF"},
      {R"({"title": "T", "cases": [{"name": "a", "memory": {"8000": "03 5G"}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „memory.8000”: „5G” nie jest bajtem szesnastkowym (np. 0F albo 0Fh)"},
      {R"({"title": "T", "cases": [{"name": "a", "memory": {"FFFF": "01 02"}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „memory.FFFF”: bajty wychodzą poza adres FFFFh"},
      {R"({"title": "T", "cases": [{"name": "a", "registers": {"M": "01"}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „registers.M”: nieznany rejestr (A, B, C, D, E, H, L, BC, DE, HL, SP, PC)"},
      {R"({"title": "T", "cases": [{"name": "a", "registers": {"A": "100"}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „registers.A”: oczekiwano bajtu szesnastkowego (np. \"0F\")"},
      {R"({"title": "T", "cases": [{"name": "a", "flags": {"CY": 2}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „flags.CY”: oczekiwano 0 albo 1"},
      {R"({"title": "T", "cases": [{"name": "a", "input": {"100": "01"}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „input.100”: port „100” nie jest liczbą szesnastkową 00..FF"},
      {R"({"title": "T", "cases": [{"name": "a", "raise": {"RST 7.5": [1]}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „raise.RST 7.5”: nieznane przerwanie (TRAP, RST1..RST7, RST5_5, RST6_5, RST7_5)"},
      {R"({"title": "T", "cases": [{"name": "a", "raise": {"TRAP": 5}, )" + good + "}]}",
       "z.json: przypadek „a”: pole „raise.TRAP”: oczekiwano listy numerów kroków, np. [100, 250]"},
      {R"({"title": "T", "cases": [{"name": "a", "expect": {"stop": "halt"}}]})",
       "z.json: przypadek „a”: pole „expect.stop”: oczekiwano \"hlt\", \"break\" albo \"error\""},
      {R"({"title": "T", "cases": [{"name": "a", "expect": {"output": {"10": "01"}, "port": {}}}]})",
       "z.json: przypadek „a”: pole „expect.port”: nieznane pole (dozwolone: memory, registers, flags, output, stop)"},
      {R"({"title": "T", "cases": [{"name": "a", )" + good + R"(}, {"name": "a", )" + good + "}]}",
       "z.json: przypadek „a”: pole „cases[1].name”: dwa przypadki o tej samej nazwie"},
      {"{\"title\": \"T\",\n  \"cases\": [}", "z.json: błąd składni JSON (wiersz 2, kolumna 12)"},
      {"{\"title\": \"\xFF\"}", "z.json: plik nie jest tekstem UTF-8"},
      {R"({"title": "T", "limits": {"steps": 1e1111}, "cases": []})", "z.json: liczba w pliku JSON poza zakresem"},
  };
  // An unnamed second case is reported as "nr 2", counted from one, while the path "cases[1].name"
  // of a repeated name counts from zero. Two bytes at FFFFh are refused because the second would
  // fall on 10000h, and "100" for A because it needs more than eight bits. Steps of 0 and cycles
  // of -5 show that limits start at 1.
  for (const auto& c : cases) {
    const ExerciseFileResult read = ParseExercise(c.Text, "z.json");
    // A refused text yields no Exercise at all, not one filled in up to the mistake.
    EXPECT_FALSE(read.Read) << c.Text;
    // The text itself is added to the failure output because the rows have no names.
    EXPECT_EQ(read.Error, c.Error) << c.Text;
  }
}

TEST(ExerciseFileTest, AFileThatCannotBeReadIsNamed) {
  // The directory is new, so brak.json cannot exist in it.
  testing::TempDir dir;
  const ExerciseFileResult read = ReadExerciseFile(dir.Path("brak.json"));
  EXPECT_FALSE(read.Read);
  // Here the message starts with the whole path given to ReadExerciseFile, while the tests above
  // pass ParseExercise a short name and get that back.
  EXPECT_EQ(read.Error, dir.Path("brak.json") + ": nie ma takiego pliku (ENOENT)");
  // A byte-order mark before the JSON is taken as UTF-8's.
  testing::WriteFileBytes(dir.Path("bom.json"), "\xEF\xBB\xBF{\"title\": \"T\", \"cases\": [{\"expect\": {}}]}");
  EXPECT_EQ(ReadExerciseFile(dir.Path("bom.json")).Error, "");
}

}  // namespace
}  // namespace i8085
