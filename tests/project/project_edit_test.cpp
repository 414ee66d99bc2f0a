#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "project/project.h"
#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

using Lines = std::vector<std::string>;

// What the add dialog asks for each element kind: caption, the word in the prompts, the presets.
struct AddDialog {
  const char* Caption;
  const char* Word;
  const char* From;
  const char* To;
};

AddDialog AddDialogOf(ElementKind kind) {
  switch (kind) {
    case ElementKind::Ram: return {"Dodanie elementu pamięci RAM", "RAM", "8000h", "FFFFh"};
    case ElementKind::Rom: return {"Dodanie elementu pamięci ROM", "ROM", "0000h", "7FFFh"};
    case ElementKind::InputPort: return {"Dodanie portu IN", "PORT", "00h", "1Fh"};
    case ElementKind::OutputPort: return {"Dodanie portu OUT", "PORT", "00h", "1Fh"};
    case ElementKind::IoPort: return {"Dodanie portu IN/OUT", "PORT", "00h", "1Fh"};
  }
  return {"", "", "", ""};
}

std::string OverlapMessage(const std::string& from, const std::string& to) {
  return "Podane granice adresowe [" + from + ".." + to + "] nakładają się na istniejące:";
}

class ProjectEditTest : public EmulatorTest {
 protected:
  // Opens a project given as the text of its file, unchanged, in the UiState given.
  void Open(const std::string& projectText, int uiState = UiProjectOpen) {
    ParseProjectText(projectText, emu.Project);
    emu.RefreshProjectList();
    emu.SetUiState(uiState);
    emu.ProjectChanged = false;
    host.ClearRecords();
  }

  // The user clicks the project list line with exactly this text.
  void Select(const std::string& line) {
    const Lines& lines = emu.ProjectList.Lines;
    const auto it = std::find(lines.begin(), lines.end(), line);
    ASSERT_NE(it, lines.end()) << "no project line " << line;
    emu.ListSelectedByUser(ListId::Project, static_cast<int>(it - lines.begin()));
  }

  void ExpectEdited(const Lines& lines) {
    EXPECT_EQ(emu.ProjectList.Lines, lines);
    EXPECT_EQ(emu.ProjectList.Selected, -1);
    EXPECT_TRUE(emu.ProjectChanged);
    EXPECT_EQ(emu.UiState, UiProjectOpen);
    EXPECT_TRUE(host.Buttons[ButtonId::OpenHex]);
    EXPECT_FALSE(host.Buttons[ButtonId::Step]);
    EXPECT_FALSE(host.EventsStartingWith("Reset Project").empty());
  }

  // The command left the project as it was: the same list, not marked changed, the same state.
  void ExpectUntouched(const Lines& lines, int uiState) {
    EXPECT_EQ(emu.ProjectList.Lines, lines);
    EXPECT_FALSE(emu.ProjectChanged);
    EXPECT_EQ(emu.UiState, uiState);
    EXPECT_TRUE(host.EventsStartingWith("Reset Project").empty());
  }

  // Scripts the two range questions of adding an element of the kind, answered with from and to.
  void ExpectAddQuestions(ElementKind kind, const std::string& from, const std::string& to) {
    const AddDialog d = AddDialogOf(kind);
    host.ExpectElementKind(kind);
    host.ExpectInput(d.Caption, std::string("Przestrzeń ") + d.Word + " [od]", d.From, from);
    host.ExpectInput(d.Caption, std::string("Przestrzeń ") + d.Word + " [do]", d.To, to);
  }
};

// ---------------------------------------------------------------- the project list

TEST_F(ProjectEditTest, ListShowsEveryElementInOrder) {
  std::string text = "HEX:prog.hex\nROM:0000:0FFF\nROM:1000:1FFF\nRAM:8000:FFFF\n";
  for (int i = 1; i <= 11; ++i) text += "IN:" + HexByteText(static_cast<std::uint8_t>(i)) + ":20\n";
  text += "IN:40:4F\nOUT:50:5F\nIO:A0:AF\n";
  text += "TRAP:\nRST1:\nRST2:\nRST3:\nRST4:\nRST5:\nRST6:\nRST7:\nRST5.5:\nRST6.5:\nRST7.5:\nRSTV:\n";
  Open(text);

  Lines expected = {"HEX:prog.hex", "ROM.1: od 0000 do 0FFF", "ROM.2: od 1000 do 1FFF",
                    "RAM.1: od 8000 do FFFF", "Porty wejścia:"};
  for (int i = 1; i <= 11; ++i) {
    expected.push_back("INP." + std::to_string(i) + ": od " + HexByteText(static_cast<std::uint8_t>(i)) + " do 20");
  }
  const Lines tail = {"INP.12: od 40 do 4F", "Porty wyjścia:", "OUT.1: od 50 do 5F",
                      "Porty wejścia/wyjścia:", "IOP.1: od A0 do AF", "TRAP jest dostępne",
                      "RST 1 jest dostępne", "RST 2 jest dostępne", "RST 3 jest dostępne",
                      "RST 4 jest dostępne", "RST 5 jest dostępne", "RST 6 jest dostępne",
                      "RST 7 jest dostępne", "RST 5.5 jest dostępne", "RST 6.5 jest dostępne",
                      "RST 7.5 jest dostępne", "RSTV jest dostępne"};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(emu.ProjectList.Lines, expected);
}

TEST_F(ProjectEditTest, ListHasAHeadingOnlyForPortListsInUse) {
  const struct {
    const char* Project;
    Lines Expected;
  } kCases[] = {
      {"", {"HEX:"}},
      {"RAM:8000:80FF\n", {"HEX:", "RAM.1: od 8000 do 80FF"}},
      {"IN:00:1F\nRST5:\n", {"HEX:", "Porty wejścia:", "INP.1: od 00 do 1F", "RST 5 jest dostępne"}},
      {"OUT:20:2F\n", {"HEX:", "Porty wyjścia:", "OUT.1: od 20 do 2F"}},
      {"IO:40:4F\nRST6.5:\n",
       {"HEX:", "Porty wejścia/wyjścia:", "IOP.1: od 40 do 4F", "RST 6.5 jest dostępne"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Project);
    Open(c.Project);
    EXPECT_EQ(emu.ProjectList.Lines, c.Expected);
  }
}

// ---------------------------------------------------------------- creating a project

// The answers to the six questions of a new project; the first one left empty cancels there.
struct Creation {
  std::optional<std::string> Name = "demo";
  std::optional<std::string> Hex = "demo.hex";
  std::optional<std::string> RomFrom = "0000h";
  std::optional<std::string> RomTo = "7FFFh";
  std::optional<std::string> RamFrom = "8000h";
  std::optional<std::string> RamTo = "FFFFh";
};

class CreateProjectTest : public ProjectEditTest {
 protected:
  CreateProjectTest() {
    emu.SetUiState(UiNoProject);
    host.ClearRecords();
  }

  void ExpectCreationQuestions(const Creation& a) {
    const struct {
      const char* Caption;
      const char* Prompt;
      const char* Preset;
      const std::optional<std::string>& Reply;
    } kQuestions[] = {
        {"Nowy projekt emulacji", "Nazwa pliku", "", a.Name},
        {"Kod binarny", "Nazwa pliku hex", "", a.Hex},
        {"Przestrzeń pamięci ROM", "Przestrzeń ROM [od]", "0000h", a.RomFrom},
        {"Przestrzeń pamięci ROM", "Przestrzeń ROM [do]", "7FFFh", a.RomTo},
        {"Przestrzeń pamięci RAM", "Przestrzeń RAM [od]", "8000h", a.RamFrom},
        {"Przestrzeń pamięci RAM", "Przestrzeń RAM [do]", "FFFFh", a.RamTo},
    };
    for (const auto& q : kQuestions) {
      host.ExpectInput(q.Caption, q.Prompt, q.Preset, q.Reply);
      if (!q.Reply) return;
    }
  }
};

TEST_F(CreateProjectTest, AsksEachQuestionAndOpensTheNewProject) {
  Creation answers;
  answers.Name = "demo.old";
  answers.Hex = "prog.hex";
  answers.RomTo = "9000h";  // reaches into the RAM: creation makes no overlap check
  ExpectCreationQuestions(answers);
  emu.CreateProjectButtonClick();

  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.ProjectFileName, "demo.MEM");
  ExpectEdited({"HEX:prog.hex", "ROM.1: od 0000 do 9000", "RAM.1: od 8000 do FFFF"});
  EXPECT_FALSE(host.Buttons[ButtonId::CreateProject]);
  EXPECT_TRUE(host.Buttons[ButtonId::SaveProject]);

  // Where the two ranges meet, the addresses are ROM once the map is built.
  emu.BuildAddressMap();
  EXPECT_FALSE(emu.IsWritable(0x8800));
  EXPECT_TRUE(emu.IsReadable(0x8800));
  EXPECT_TRUE(emu.IsWritable(0x9001));
}

// A new project is named without looking at the disk: a file of that name there is asked about
// before it is replaced; once saved, the file is the project's own.
TEST_F(CreateProjectTest, SavingOverAnExistingFileAsksFirst) {
  TempDir dir;
  const std::string existing = "HEX:inny.hex\r\nEND\r\n";
  WriteFileBytes(dir.Path("demo.MEM"), existing);
  Creation answers;
  answers.Name = dir.Path("demo");
  ExpectCreationQuestions(answers);
  emu.CreateProjectButtonClick();
  ASSERT_EQ(emu.ProjectFileName, dir.Path("demo.MEM"));

  const std::string question = "Plik demo.MEM już istnieje. Zastąpić?";
  host.ExpectYesNo("Czy potwierdzasz operację?", question, false);
  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(dir.Path("demo.MEM")), existing);
  EXPECT_TRUE(emu.ProjectChanged);

  host.ExpectYesNo("Czy potwierdzasz operację?", question, true);
  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(dir.Path("demo.MEM")), "HEX:demo.hex\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nEND\r\n");
  EXPECT_FALSE(emu.ProjectChanged);
  ExpectAddQuestions(ElementKind::InputPort, "00h", "0Fh");
  emu.AddObjectButtonClick();
  ASSERT_TRUE(emu.ProjectChanged);
  emu.SaveProjectButtonClick();  // no question: an unexpected one fails the test
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_TRUE(host.AllAnswered());
}

TEST_F(CreateProjectTest, ProjectFileNameIsTheNameBeforeItsFirstFullStop) {
  const struct {
    const char* Typed;
    const char* FileName;
  } kCases[] = {
      {"demo.old", "demo.MEM"}, {".x", "!word.MEM"},   {"plain", "plain.MEM"},
      {"a.b.c", "a.MEM"},       {"dir.v2/p", "dir.MEM"}, {"zadanie 1", "zadanie 1.MEM"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Typed);
    Creation answers;
    answers.Name = c.Typed;
    answers.Hex = std::nullopt;  // the name is kept even when the creation is given up later
    ExpectCreationQuestions(answers);
    emu.CreateProjectButtonClick();
    EXPECT_EQ(emu.ProjectFileName, c.FileName);
  }
}

TEST_F(CreateProjectTest, EmptyNamesAreAskedAgain) {
  host.ExpectInput("Nowy projekt emulacji", "Nazwa pliku", "", "");
  host.ExpectInput("Nowy projekt emulacji", "Nazwa pliku", "", "x");
  host.ExpectInput("Kod binarny", "Nazwa pliku hex", "", "");
  host.ExpectInput("Kod binarny", "Nazwa pliku hex", "", "x.hex");
  host.ExpectInput("Przestrzeń pamięci ROM", "Przestrzeń ROM [od]", "0000h", std::nullopt);
  emu.CreateProjectButtonClick();
  EXPECT_EQ(emu.ProjectFileName, "x.MEM");
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.UiState, UiNoProject);
}

TEST_F(CreateProjectTest, CancelAtAnyQuestionLeavesNoProjectAndEmptyLists) {
  for (int cancelAt = 0; cancelAt < 6; ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    Creation answers;
    std::optional<std::string>* replies[] = {&answers.Name,    &answers.Hex,     &answers.RomFrom,
                                             &answers.RomTo,   &answers.RamFrom, &answers.RamTo};
    *replies[cancelAt] = std::nullopt;
    emu.ProjectFileName = "earlier.MEM";
    emu.SetListingLines({"0000  nop"});
    emu.ShowDataAt(0x1000);
    emu.RefreshStackView(false);
    host.ClearRecords();

    ExpectCreationQuestions(answers);
    emu.CreateProjectButtonClick();

    EXPECT_TRUE(host.AllAnswered());
    EXPECT_EQ(emu.UiState, UiNoProject);
    EXPECT_TRUE(host.Buttons[ButtonId::CreateProject]);
    EXPECT_FALSE(emu.ProjectChanged);
    EXPECT_TRUE(emu.ProjectList.Lines.empty());
    EXPECT_TRUE(emu.Listing.Lines.empty());
    EXPECT_TRUE(emu.DataView.Lines.empty());
    EXPECT_TRUE(emu.StackView.Lines.empty());
    EXPECT_EQ(emu.ProjectFileName, cancelAt == 0 ? "" : "demo.MEM");
  }
}

TEST_F(CreateProjectTest, NewProjectKeepsNothingOfAProjectClosedEarlier) {
  Open("HEX:old.hex\nROM:0000:0FFF\nRAM:1000:1FFF\nRAM:2000:2FFF\nIN:00:0F\nOUT:10:1F\nIO:20:2F\nTRAP:\nRSTV:\n");
  emu.CloseProjectButtonClick();
  ASSERT_EQ(emu.UiState, UiNoProject);

  ExpectCreationQuestions({});
  emu.CreateProjectButtonClick();
  ExpectEdited({"HEX:demo.hex", "ROM.1: od 0000 do 7FFF", "RAM.1: od 8000 do FFFF"});

  TempDir dir;
  emu.ProjectFileName = dir.Path("demo.MEM");
  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(emu.ProjectFileName), "HEX:demo.hex\r\nROM:0000:7FFF\r\nRAM:8000:FFFF\r\nEND\r\n");
}

// ---------------------------------------------------------------- the range question

TEST_F(ProjectEditTest, RangeQuestionRepeatsUntilTheBoundsMakeARange) {
  host.ExpectInput("C", "Przestrzeń ROM [od]", "1234h", "");     // empty: asked again
  host.ExpectInput("C", "Przestrzeń ROM [od]", "", "12x");       // not a number
  host.ExpectInput("C", "Przestrzeń ROM [od]", "12x", "8000h");  // the bad text is offered again
  host.ExpectInput("C", "Przestrzeń ROM [do]", "5678h", "zz");
  host.ExpectInput("C", "Przestrzeń ROM [do]", "zz", "");
  host.ExpectInput("C", "Przestrzeń ROM [do]", "", "8000h");
  // Both bounds 8000h: the wrong-bounds message, and both questions again with the texts kept.
  host.ExpectInput("C", "Przestrzeń ROM [od]", "8000h", "8000h");
  host.ExpectInput("C", "Przestrzeń ROM [do]", "8000h", "7FFFh");
  host.ExpectInput("C", "Przestrzeń ROM [od]", "8000h", "4096");
  host.ExpectInput("C", "Przestrzeń ROM [do]", "7FFFh", "32769");

  std::uint16_t from = 0x1234, to = 0x5678;
  EXPECT_TRUE(emu.AskElementRange("C", from, RangeKind::Rom, to));
  EXPECT_EQ(from, 0x1000);
  EXPECT_EQ(to, 0x8001);
  EXPECT_EQ(host.Messages, (Lines{"Błędna postać liczby: 12x", "Błędna postać liczby: zz",
                                  "Niewłaściwe granice adresowe: 8000h & 8000h",
                                  "Niewłaściwe granice adresowe: 8000h & 7FFFh"}));
}

TEST_F(ProjectEditTest, RangeQuestionPresetsFollowTheKind) {
  host.ExpectInput("R", "Przestrzeń RAM [od]", "00ABh", "00ABh");
  host.ExpectInput("R", "Przestrzeń RAM [do]", "F00Dh", "F00Dh");
  std::uint16_t from = 0x00AB, to = 0xF00D;
  EXPECT_TRUE(emu.AskElementRange("R", from, RangeKind::Ram, to));

  // Ports: two digits of the low byte; bounds above FFh are still compared and returned whole.
  host.ExpectInput("P", "Przestrzeń PORT [od]", "20h", "0100h");
  host.ExpectInput("P", "Przestrzeń PORT [do]", "0Fh", "01FFh");
  from = 0x0120;
  to = 0x000F;
  EXPECT_TRUE(emu.AskElementRange("P", from, RangeKind::Port, to));
  EXPECT_EQ(from, 0x0100);
  EXPECT_EQ(to, 0x01FF);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(ProjectEditTest, RangeQuestionCancelledAtEitherBoundGivesUp) {
  std::uint16_t from = 0, to = 0x7FFF;
  host.ExpectInput("C", "Przestrzeń ROM [od]", "0000h", std::nullopt);
  EXPECT_FALSE(emu.AskElementRange("C", from, RangeKind::Rom, to));

  host.ExpectInput("C", "Przestrzeń ROM [od]", "0000h", "10h");
  host.ExpectInput("C", "Przestrzeń ROM [do]", "7FFFh", std::nullopt);
  EXPECT_FALSE(emu.AskElementRange("C", from, RangeKind::Rom, to));
  EXPECT_TRUE(host.Messages.empty());
}

// ---------------------------------------------------------------- adding elements

TEST_F(ProjectEditTest, AddAppendsAnElementOfEachKind) {
  const std::string kProject = "HEX:t.hex\nROM:0000:0FFF\nRAM:1000:1FFF\n";
  const Lines kBase = {"HEX:t.hex", "ROM.1: od 0000 do 0FFF", "RAM.1: od 1000 do 1FFF"};
  const struct {
    ElementKind Kind;
    const char* From;
    const char* To;
    Lines Expected;
  } kCases[] = {
      {ElementKind::Ram, "8000h", "FFFFh", {kBase[0], kBase[1], kBase[2], "RAM.2: od 8000 do FFFF"}},
      {ElementKind::Rom, "2000h", "2FFFh", {kBase[0], kBase[1], "ROM.2: od 2000 do 2FFF", kBase[2]}},
      {ElementKind::InputPort, "00h", "1Fh", {kBase[0], kBase[1], kBase[2], "Porty wejścia:", "INP.1: od 00 do 1F"}},
      {ElementKind::OutputPort, "10h", "1Fh", {kBase[0], kBase[1], kBase[2], "Porty wyjścia:", "OUT.1: od 10 do 1F"}},
      {ElementKind::IoPort, "200", "255",
       {kBase[0], kBase[1], kBase[2], "Porty wejścia/wyjścia:", "IOP.1: od C8 do FF"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(AddDialogOf(c.Kind).Caption);
    Open(kProject, UiStopped);  // an edit with the program loaded goes back to UiState 2
    ExpectAddQuestions(c.Kind, c.From, c.To);
    emu.AddObjectButtonClick();
    EXPECT_TRUE(host.Messages.empty());
    ExpectEdited(c.Expected);
  }
}

TEST_F(ProjectEditTest, AddToAFullListIsRefusedAfterTheKindDialog) {
  const struct {
    ElementKind Kind;
    std::string Line;
    int Capacity;
  } kCases[] = {
      {ElementKind::Ram, "RAM:8000:8000\n", MaxRamRanges},
      {ElementKind::Rom, "ROM:0000:0000\n", MaxRomRanges},
      {ElementKind::InputPort, "IN:00:00\n", MaxPortRanges},
      {ElementKind::OutputPort, "OUT:00:00\n", MaxPortRanges},
      {ElementKind::IoPort, "IO:00:00\n", MaxPortRanges},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Line);
    std::string text;
    for (int i = 0; i < c.Capacity; ++i) text += c.Line;
    Open(text, UiStopped);
    const Lines before = emu.ProjectList.Lines;
    host.ExpectElementKind(c.Kind);  // no range question follows
    emu.AddObjectButtonClick();
    EXPECT_EQ(host.Messages, Lines{"Zbyt duża liczba elementów"});
    ExpectUntouched(before, UiStopped);
  }
}

TEST_F(ProjectEditTest, FourthRomIsAcceptedAndTheFifthRefused) {
  Open("ROM:0000:0FFF\nROM:1000:1FFF\nROM:2000:2FFF\n");
  ExpectAddQuestions(ElementKind::Rom, "3000h", "3FFFh");
  emu.AddObjectButtonClick();
  ASSERT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.ProjectList.Lines.back(), "ROM.4: od 3000 do 3FFF");

  host.ExpectElementKind(ElementKind::Rom);
  emu.AddObjectButtonClick();
  EXPECT_EQ(host.Messages, Lines{"Zbyt duża liczba elementów"});
  EXPECT_EQ(emu.ProjectList.Lines.size(), 5u);
}

TEST_F(ProjectEditTest, AddedRangesMayNotOverlapExistingOnes) {
  const struct {
    const char* Name;
    const char* Project;
    ElementKind Kind;
    const char* From;
    const char* To;
    std::string Message;  // empty: accepted
    const char* Added;
  } kCases[] = {
      {"RAM inside ROM", "ROM:0000:7FFF\nRAM:8000:FFFF\n", ElementKind::Ram, "4000h", "5000h",
       OverlapMessage("4000", "5000"), nullptr},
      {"RAM enclosing RAM", "ROM:0000:0FFF\nRAM:8000:8FFF\n", ElementKind::Ram, "7000h", "9FFFh",
       OverlapMessage("7000", "9FFF"), nullptr},
      {"RAM ending on the first address of RAM", "ROM:0000:0FFF\nRAM:8000:8FFF\n", ElementKind::Ram, "7000h",
       "8000h", OverlapMessage("7000", "8000"), nullptr},
      {"RAM just after RAM", "ROM:0000:0FFF\nRAM:8000:8FFF\n", ElementKind::Ram, "9000h", "9FFFh", "",
       "RAM.2: od 9000 do 9FFF"},
      {"ROM inside RAM", "ROM:0000:0FFF\nRAM:8000:8FFF\n", ElementKind::Rom, "8800h", "8900h",
       OverlapMessage("8800", "8900"), nullptr},
      {"output port over an input port", "IN:00:1F\n", ElementKind::OutputPort, "10h", "1Fh",
       OverlapMessage("0010", "001F"), nullptr},
      {"bidirectional port touching an output port", "OUT:20:2F\n", ElementKind::IoPort, "00h", "20h",
       OverlapMessage("0000", "0020"), nullptr},
      {"input port over an input port", "IN:00:1F\n", ElementKind::InputPort, "05h", "06h",
       OverlapMessage("0005", "0006"), nullptr},
      {"port range above FFh", "IN:00:1F\n", ElementKind::InputPort, "0100h", "01FFh", "",
       "INP.2: od 00 do FF"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    Open(c.Project, UiStopped);
    const Lines before = emu.ProjectList.Lines;
    ExpectAddQuestions(c.Kind, c.From, c.To);
    emu.AddObjectButtonClick();
    if (c.Message.empty()) {
      EXPECT_TRUE(host.Messages.empty());
      Lines expected = before;
      expected.push_back(c.Added);
      ExpectEdited(expected);
    } else {
      EXPECT_EQ(host.Messages, Lines{c.Message});
      ExpectUntouched(before, UiStopped);
    }
  }
}

TEST_F(ProjectEditTest, AddGivenUpChangesNothing) {
  Open("ROM:0000:0FFF\n", UiStopped);
  const Lines before = emu.ProjectList.Lines;
  host.ExpectElementKind(std::nullopt);
  emu.AddObjectButtonClick();
  host.ExpectElementKind(ElementKind::Ram);
  host.ExpectInput("Dodanie elementu pamięci RAM", "Przestrzeń RAM [od]", "8000h", "8000h");
  host.ExpectInput("Dodanie elementu pamięci RAM", "Przestrzeń RAM [do]", "FFFFh", std::nullopt);
  emu.AddObjectButtonClick();
  EXPECT_TRUE(host.Messages.empty());
  ExpectUntouched(before, UiStopped);
}

// ---------------------------------------------------------------- removing elements

TEST_F(ProjectEditTest, RemoveOrChangeWithNothingSelectedIsRefused) {
  Open("HEX:t.hex\nROM:0000:0FFF\n", UiStopped);
  const Lines before = emu.ProjectList.Lines;
  emu.DeleteObjectButtonClick();
  emu.EditObjectButtonClick();
  EXPECT_EQ(host.Messages, (Lines{"Nie wybrano elementu do usunięcia", "Nie wybrano elementu do usunięcia"}));
  ExpectUntouched(before, UiStopped);
}

TEST_F(ProjectEditTest, ProgramFileLineCannotBeRemoved) {
  Open("HEX:t.hex\nROM:0000:0FFF\n", UiStopped);
  const Lines before = emu.ProjectList.Lines;
  Select("HEX:t.hex");
  emu.DeleteObjectButtonClick();
  EXPECT_EQ(host.Messages, Lines{"Tego elementu nie można usunąć."});
  ExpectUntouched(before, UiStopped);
}

TEST_F(ProjectEditTest, RemovingAnElementMovesTheLaterOnesDown) {
  Open("HEX:t.hex\nROM:0000:0FFF\nROM:1000:1FFF\nROM:2000:2FFF\nRAM:8000:FFFF\n", UiStopped);
  Select("ROM.1: od 0000 do 0FFF");
  emu.DeleteObjectButtonClick();  // no confirmation question
  EXPECT_TRUE(host.Messages.empty());
  ExpectEdited({"HEX:t.hex", "ROM.1: od 1000 do 1FFF", "ROM.2: od 2000 do 2FFF", "RAM.1: od 8000 do FFFF"});
}

TEST_F(ProjectEditTest, RemovingATwoDigitElementOfSixteen) {
  std::string text;
  for (int i = 1; i <= 16; ++i) {
    const std::string n = HexByteText(static_cast<std::uint8_t>(i));
    text += "IN:" + n + ":" + n + "\n";
  }
  Open(text);
  Select("INP.12: od 0C do 0C");
  emu.DeleteObjectButtonClick();

  Lines expected = {"HEX:", "Porty wejścia:"};
  int n = 1;
  for (int value : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16}) {
    const std::string v = HexByteText(static_cast<std::uint8_t>(value));
    expected.push_back("INP." + std::to_string(n++) + ": od " + v + " do " + v);
  }
  ExpectEdited(expected);
}

TEST_F(ProjectEditTest, RemovingTheLastPortOfAListDropsItsHeading) {
  Open("HEX:t.hex\nIN:00:0F\nIO:40:4F\n");
  Select("IOP.1: od 40 do 4F");
  emu.DeleteObjectButtonClick();
  ExpectEdited({"HEX:t.hex", "Porty wejścia:", "INP.1: od 00 do 0F"});
}

TEST_F(ProjectEditTest, HeadingsAndInterruptLinesCannotBeRemovedOrChanged) {
  const std::string kProject = "HEX:t.hex\nIN:00:0F\nOUT:10:1F\nIO:20:2F\nTRAP:\nRST7.5:\n";
  const char* const kLines[] = {"Porty wejścia:", "Porty wyjścia:", "Porty wejścia/wyjścia:", "TRAP jest dostępne",
                                "RST 7.5 jest dostępne"};
  for (const char* line : kLines) {
    for (const bool remove : {true, false}) {
      SCOPED_TRACE(std::string(line) + (remove ? " remove" : " change"));
      Open(kProject, UiStopped);
      const Lines before = emu.ProjectList.Lines;
      Select(line);
      if (remove) {
        emu.DeleteObjectButtonClick();
      } else {
        emu.EditObjectButtonClick();
      }
      EXPECT_TRUE(host.Events.empty());  // no message, no question, no refresh
      ExpectUntouched(before, UiStopped);
    }
  }
}

// ---------------------------------------------------------------- changing elements

TEST_F(ProjectEditTest, ChangingTheProgramFileOffersTheCurrentName) {
  Open("HEX:old.hex\nROM:0000:0FFF\n", UiStopped);
  const Lines before = emu.ProjectList.Lines;
  Select("HEX:old.hex");
  host.ExpectInput("Zmiana nazwy pliku", "Nazwa pliku hex", "old.hex", std::nullopt);
  emu.EditObjectButtonClick();
  ExpectUntouched(before, UiStopped);

  Select("HEX:old.hex");
  host.ExpectInput("Zmiana nazwy pliku", "Nazwa pliku hex", "old.hex", "");
  host.ExpectInput("Zmiana nazwy pliku", "Nazwa pliku hex", "", " C:\\progs\\new.hex");
  emu.EditObjectButtonClick();
  ExpectEdited({"HEX: C:\\progs\\new.hex", "ROM.1: od 0000 do 0FFF"});  // taken exactly as typed
  EXPECT_TRUE(host.Messages.empty());
}

struct ChangeCase {
  const char* Line;     // the line selected
  const char* Caption;  // of both range questions
  const char* Word;
  const char* PresetFrom;
  const char* PresetTo;
  const char* From;
  const char* To;
  std::string Message;  // empty: accepted
  const char* Changed;  // the selected line after an accepted change
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.Line << " -> " << c.From << ".." << c.To; }

class ChangeElement : public ProjectEditTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeElement, ChecksOverlapsLeavingOutOnlyTheElementItself) {
  const ChangeCase& c = GetParam();
  Open("HEX:t.hex\nROM:0000:0FFF\nROM:2000:2FFF\nRAM:8000:8FFF\nRAM:3000:3FFF\n"
       "IN:00:0F\nIN:10:1F\nOUT:20:2F\nOUT:30:3F\nIO:40:4F\n",
       UiStopped);
  const Lines before = emu.ProjectList.Lines;
  const auto index = std::find(before.begin(), before.end(), c.Line) - before.begin();
  Select(c.Line);
  host.ExpectInput(c.Caption, std::string("Przestrzeń ") + c.Word + " [od]", c.PresetFrom, c.From);
  host.ExpectInput(c.Caption, std::string("Przestrzeń ") + c.Word + " [do]", c.PresetTo, c.To);
  emu.EditObjectButtonClick();

  if (c.Message.empty()) {
    EXPECT_TRUE(host.Messages.empty());
    Lines expected = before;
    expected[static_cast<std::size_t>(index)] = c.Changed;
    ExpectEdited(expected);
  } else {
    EXPECT_EQ(host.Messages, Lines{c.Message});
    ExpectUntouched(before, UiStopped);
  }
}

const ChangeCase kChangeCases[] = {
    {"ROM.2: od 2000 do 2FFF", "Zmiana elementu pamięci ROM", "ROM", "2000h", "2FFFh", "1000h", "2FFFh", "",
     "ROM.2: od 1000 do 2FFF"},
    {"ROM.2: od 2000 do 2FFF", "Zmiana elementu pamięci ROM", "ROM", "2000h", "2FFFh", "0800h", "2FFFh",
     OverlapMessage("0800", "2FFF"), nullptr},
    {"ROM.2: od 2000 do 2FFF", "Zmiana elementu pamięci ROM", "ROM", "2000h", "2FFFh", "2000h", "3000h",
     OverlapMessage("2000", "3000"), nullptr},  // RAM.2 is checked although ROM.2 is left out
    {"RAM.2: od 3000 do 3FFF", "Zmiana elementu pamięci RAM", "RAM", "3000h", "3FFFh", "3000h", "4FFFh", "",
     "RAM.2: od 3000 do 4FFF"},
    {"RAM.2: od 3000 do 3FFF", "Zmiana elementu pamięci RAM", "RAM", "3000h", "3FFFh", "2FFFh", "3FFFh",
     OverlapMessage("2FFF", "3FFF"), nullptr},  // ROM.2 is checked although RAM.2 is left out
    {"RAM.1: od 8000 do 8FFF", "Zmiana elementu pamięci RAM", "RAM", "8000h", "8FFFh", "3FFFh", "8000h",
     OverlapMessage("3FFF", "8000"), nullptr},
    {"OUT.1: od 20 do 2F", "Zmiana elementu portu OUT", "PORT", "20h", "2Fh", "20h", "2Eh", "",
     "OUT.1: od 20 do 2E"},
    {"INP.2: od 10 do 1F", "Zmiana elementu portu IN", "PORT", "10h", "1Fh", "12h", "1Fh", "",
     "INP.2: od 12 do 1F"},
    {"INP.2: od 10 do 1F", "Zmiana elementu portu IN", "PORT", "10h", "1Fh", "38h", "3Fh",
     OverlapMessage("0038", "003F"), nullptr},  // OUT.2: only INP.2 is left out
    {"INP.1: od 00 do 0F", "Zmiana elementu portu IN", "PORT", "00h", "0Fh", "00h", "10h",
     OverlapMessage("0000", "0010"), nullptr},
    {"IOP.1: od 40 do 4F", "Zmiana elementu portu IN/OUT", "PORT", "40h", "4Fh", "0150h", "015Fh", "",
     "IOP.1: od 50 do 5F"},
};

INSTANTIATE_TEST_SUITE_P(ProjectEdit, ChangeElement, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           // "ROM.2: od ..." changed to 1000h..2FFFh: ROM2To1000h2FFFh
                           const std::string line = info.param.Line;
                           return line.substr(0, 3) + line.substr(4, 1) + "To" + info.param.From + info.param.To;
                         });

TEST_F(ProjectEditTest, ChangeGivenUpChangesNothing) {
  Open("HEX:t.hex\nROM:0000:0FFF\n", UiStopped);
  const Lines before = emu.ProjectList.Lines;
  Select("ROM.1: od 0000 do 0FFF");
  host.ExpectInput("Zmiana elementu pamięci ROM", "Przestrzeń ROM [od]", "0000h", "0100h");
  host.ExpectInput("Zmiana elementu pamięci ROM", "Przestrzeń ROM [do]", "0FFFh", std::nullopt);
  emu.EditObjectButtonClick();
  EXPECT_TRUE(host.Messages.empty());
  ExpectUntouched(before, UiStopped);
}

// ---------------------------------------------------------------- interrupt configuration

using Sources = std::array<bool, kInterruptSourceCount>;

Sources SourcesOf(std::initializer_list<InterruptSource> sources) {
  Sources s{};
  for (InterruptSource source : sources) s[static_cast<std::size_t>(source)] = true;
  return s;
}

// Keeps the boxes the dialog was shown with, to see that they come from the project.
class ConfigDialogHost : public ScriptedHost {
 public:
  std::optional<Sources> Shown;
  bool AskInterruptConfig(Sources& available) override {
    Shown = available;
    return ScriptedHost::AskInterruptConfig(available);
  }
};

TEST(ConfigInterrupt, DialogShowsTheProjectsSourcesAndStoresTheAnswer) {
  ConfigDialogHost dialogHost;
  Emulator emulator{dialogHost};
  dialogHost.Attach(emulator);
  ParseProjectText("HEX:t.hex\nTRAP:\nRST6.5:\n", emulator.Project);
  emulator.SetUiState(UiStopped);

  dialogHost.ExpectInterruptConfig(
      SourcesOf({InterruptSource::RST1, InterruptSource::RST7_5, InterruptSource::RSTV}));
  emulator.ConfigInterruptButtonClick();

  EXPECT_EQ(dialogHost.Shown, SourcesOf({InterruptSource::TRAP, InterruptSource::RST6_5}));
  EXPECT_EQ(emulator.ProjectList.Lines,
            (Lines{"HEX:t.hex", "RST 1 jest dostępne", "RST 7.5 jest dostępne", "RSTV jest dostępne"}));
  EXPECT_TRUE(emulator.ProjectChanged);
  EXPECT_EQ(emulator.UiState, UiProjectOpen);
}

TEST_F(ProjectEditTest, InterruptConfigurationConfirmedUnchangedStillCountsAsAChange) {
  Open("HEX:t.hex\nTRAP:\n", UiStopped);
  const Lines before = emu.ProjectList.Lines;
  host.ExpectInterruptConfig(SourcesOf({InterruptSource::TRAP}));
  emu.ConfigInterruptButtonClick();
  ExpectEdited(before);
}

TEST_F(ProjectEditTest, InterruptConfigurationCancelledChangesNothing) {
  Open("HEX:t.hex\nTRAP:\n", UiStopped);
  const Lines before = emu.ProjectList.Lines;
  host.ExpectInterruptConfig(std::nullopt);
  emu.ConfigInterruptButtonClick();
  ExpectUntouched(before, UiStopped);
  EXPECT_TRUE(emu.Project.Available(InterruptSource::TRAP));
}

// ---------------------------------------------------------------- closing, opening, saving

// A project with its program loaded and stepped once, then paused.
class CloseProjectTest : public ProjectEditTest {
 protected:
  CloseProjectTest() {
    Open("HEX:p.hex\nROM:0000:0FFF\nRAM:1000:FFFF\n");
    emu.SetUiState(UiStopped);
    LoadHexProgram(HexRecords(0x0000, {0x3E, 0x42, 0x00, 0x76}) + ":00000001FF\r\n");  // mvi a,42h; nop; hlt
    emu.StepButtonClick();
    emu.PauseButtonClick();
    emu.ShowDataAt(0x1000);
    emu.ProjectChanged = true;
    host.ClearRecords();
  }
};

TEST_F(CloseProjectTest, AnsweredNoKeepsEverything) {
  ASSERT_EQ(emu.State.A, 0x42);
  const Lines project = emu.ProjectList.Lines;
  const Lines listing = emu.Listing.Lines;
  host.ExpectYesNo("Czy potwierdzasz operację?", "Zmiany w projekcie nie zostały zapisane, zaniechać?", false);
  emu.CloseProjectButtonClick();

  EXPECT_EQ(host.Events, Lines{"YesNo Czy potwierdzasz operację? | Zmiany w projekcie nie zostały zapisane, zaniechać?"});
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_TRUE(emu.ProjectChanged);
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.ProjectList.Lines, project);
  EXPECT_EQ(emu.Listing.Lines, listing);
  EXPECT_EQ(emu.State.A, 0x42);
  EXPECT_EQ(emu.State.PC, 0x0002);
}

TEST_F(CloseProjectTest, AnsweredYesEmptiesTheWindowAndResetsTheMachine) {
  host.ExpectYesNo("Czy potwierdzasz operację?", "Zmiany w projekcie nie zostały zapisane, zaniechać?", true);
  emu.CloseProjectButtonClick();

  EXPECT_EQ(emu.UiState, UiNoProject);
  for (int b = 0; b < kButtonCount; ++b) {
    const auto button = static_cast<ButtonId>(b);
    EXPECT_EQ(host.Buttons[button], button == ButtonId::CreateProject || button == ButtonId::OpenProject) << b;
  }
  EXPECT_TRUE(emu.ProjectList.Lines.empty());
  EXPECT_TRUE(emu.Listing.Lines.empty());
  EXPECT_TRUE(emu.DataView.Lines.empty());
  EXPECT_TRUE(emu.StackView.Lines.empty());
  EXPECT_FALSE(emu.ProgramLoaded);
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_FALSE(emu.Running);
  EXPECT_EQ(host.TimerEnabled, false);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_FALSE(host.EventsStartingWith("Reg A=00").empty());
}

TEST_F(CloseProjectTest, WithoutChangesClosesWithoutAQuestion) {
  emu.ProjectChanged = false;
  emu.CloseProjectButtonClick();  // the host fails the test on any question
  EXPECT_EQ(emu.UiState, UiNoProject);
  EXPECT_TRUE(emu.ProjectList.Lines.empty());
  EXPECT_FALSE(emu.ProgramLoaded);
}

TEST_F(ProjectEditTest, OpenReadsTheChosenFile) {
  TempDir dir;
  const std::string path = dir.Path("chosen.MEM");
  WriteFileBytes(path, "HEX:a.hex\r\nROM:0000:0FFF\r\nOUT:10:1F\r\nEND\r\n");
  emu.SetUiState(UiNoProject);
  host.ExpectOpenFile(kOpenDialogFilters, path);
  emu.OpenProjectButtonClick();
  EXPECT_EQ(emu.ProjectFileName, path);
  EXPECT_EQ(emu.ProjectList.Lines, (Lines{"HEX:a.hex", "ROM.1: od 0000 do 0FFF", "Porty wyjścia:", "OUT.1: od 10 do 1F"}));
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_FALSE(emu.ProjectChanged);
}

TEST_F(ProjectEditTest, OpenCancelledChangesNothing) {
  emu.SetUiState(UiNoProject);
  emu.ProjectFileName = "kept.MEM";
  host.ClearRecords();
  host.ExpectOpenFile(kOpenDialogFilters, std::nullopt);
  emu.OpenProjectButtonClick();
  EXPECT_EQ(emu.ProjectFileName, "kept.MEM");
  EXPECT_EQ(emu.UiState, UiNoProject);
  EXPECT_EQ(host.Events, Lines{"OpenFile Wszystkie obsługiwane (*.mem *.asm *.a85 *.s *.hex);;Projekt (*.mem);;"
                               "Źródło (*.asm *.a85 *.s);;Program (*.hex);;Wszystkie pliki (*)"});
}

TEST_F(ProjectEditTest, SaveWritesTheEditedProject) {
  TempDir dir;
  Open("HEX:t.hex\nROM:0000:0FFF\n");
  emu.ProjectFileName = dir.Path("t.MEM");
  ExpectAddQuestions(ElementKind::IoPort, "40h", "4Fh");
  emu.AddObjectButtonClick();
  ASSERT_TRUE(emu.ProjectChanged);

  emu.SaveProjectButtonClick();
  EXPECT_EQ(ReadFileBytes(emu.ProjectFileName), "HEX:t.hex\r\nROM:0000:0FFF\r\nIO:40:4F\r\nEND\r\n");
  EXPECT_FALSE(emu.ProjectChanged);
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace i8085::testing
