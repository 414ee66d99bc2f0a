// A program given as assembler source: assembled on load and placed as its HEX would be, its errors
// in one message, the student's labels in the listing, the source line of each listing line, and
// breakpoints that follow their lines across a reload.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

using Lines = std::vector<std::string>;

class SourceLoadTest : public EmulatorTest {
 protected:
  SourceLoadTest() {
    emu.SetUiState(UiStopped);
  }

  // The addresses that carry a breakpoint, and the listing lines that carry the mark.
  std::vector<std::uint16_t> Breakpoints() const { return emu.Breakpoints.Addresses(); }
  std::vector<std::uint16_t> MarkedLines() const {
    std::vector<std::uint16_t> marked;
    for (std::size_t i = 0; i < emu.Listing.Lines.size(); ++i) {
      if (emu.Listing.Lines.Mark(i) == '*') marked.push_back(*emu.Listing.Lines.Address(i));
    }
    return marked;
  }
  void ToggleBreakpoint(std::uint16_t address) {
    ASSERT_TRUE(emu.SelectListingLine(address)) << HexWordText(address);
    emu.DisAsmListBoxDblClick();
  }
};

// The bytes, the cells' kinds, the listing and the warnings of the vectors are those of the HEX
// that i8085asm writes for the source. Without labels the listing has nothing to rename; the equ
// names an address but is a constant, not a label.
TEST_F(SourceLoadTest, PlacesAndTracesAsTheHexOfTheSameSource) {
  const std::string source =
      "dest    equ 0010h\n"
      "        org 0\n"
      "        mvi a,5\n"
      "        jmp dest\n"
      "        db 41h, 0Dh\n"
      "        org 0010h\n"
      "        call 0024h\n"
      "        jnz 0004h     ; into the jump's operand\n"
      "        hlt\n"
      "        org 0024h\n"
      "        inr d\n"
      "        ret\n"
      "        org 0FFF0h\n"
      "        dw 1234h\n";
  SetStandardRanges(emu.Project);
  Support(InterruptSource::TRAP);
  Support(InterruptSource::RST5_5);  // 002Ch holds nothing: its warning
  LoadSourceProgram(source);

  ScriptedHost hexHost;
  Emulator hex(hexHost);
  hexHost.Attach(hex);
  hex.SetRandomSeed(12345);
  hex.Project = emu.Project;
  TempDir dir;
  WriteFileBytes(dir.Path("program.hex"), IntelHex(Assemble(source, "program.asm").Bytes));
  hex.LoadProgram(dir.Path("program.hex"));

  ASSERT_TRUE(emu.ProgramLoaded);
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    SCOPED_TRACE(HexWordText(static_cast<std::uint16_t>(a)));
    ASSERT_EQ(emu.Memory[a].Value, hex.Memory[a].Value);
    ASSERT_EQ(emu.Memory[a].Kind, hex.Memory[a].Kind);
    ASSERT_EQ(emu.Memory[a].MemKind, hex.Memory[a].MemKind);
  }
  EXPECT_EQ(Lines(emu.Listing.Lines), Lines(hex.Listing.Lines));
  EXPECT_EQ(emu.Listing.Lines[1], "0002  C31000        jmp L0010");
  // The source's word in RAM is lost at the load, and the source says so; a HEX file cannot.
  EXPECT_EQ(hexHost.Messages, Lines{"Brak obsługi przerwania typu RTS 5.5"});
  EXPECT_EQ(host.Messages, (Lines{"Ostrzeżenia w pliku źródłowym program.asm\r\nwiersz 14: dane w pamięci RAM "
                                  "zostaną zastąpione losowymi bajtami przy ładowaniu",
                                  "Brak obsługi przerwania typu RTS 5.5"}));
}

// Code or data a source places in RAM is replaced by random bytes at the load: one message before
// the other load warnings names every such line (a line once, however many bytes it places), with
// the start address the chip would never reach. ROM over RAM keeps its bytes: no warning there.
TEST_F(SourceLoadTest, DataInRamAndAStartElsewhereAreWarnedAboutAtTheLoad) {
  SetStandardRanges(emu.Project);  // ROM 0000h-0FFFh, RAM 1000h-FFFFh
  emu.Project.RomCount = 2;
  emu.Project.RomRanges[1] = {0x2000, 0x20FF};  // over the RAM
  const std::string source =
      "        org 0\n"              // 1
      "        lda licznik\n"        // 2
      "        hlt\n"                // 3
      "        org 0FFEh\n"          // 4
      "graniczne: db 1, 2, 3\n"      // 5: its last byte in RAM
      "        org 1001h\n"          // 6
      "licznik: db 0\n"              // 7
      "bufor:  ds 16\n"              // 8: reserves, places nothing
      "        dw 1, 2, 3\n"         // 9
      "        org 2000h\n"          // 10
      "stale:  db 1, 2, 3\n"         // 11: ROM over RAM
      "        org 3000h\n"          // 12
      "kod:    nop\n"                // 13: code in RAM too
      "        end kod\n";           // 14
  LoadSourceProgram(source);
  ASSERT_TRUE(emu.ProgramLoaded);
  const std::string lost = ": dane w pamięci RAM zostaną zastąpione losowymi bajtami przy ładowaniu";
  EXPECT_EQ(host.Messages, Lines{"Ostrzeżenia w pliku źródłowym program.asm\r\nwiersz 5" + lost + "\r\nwiersz 7" +
                                 lost + "\r\nwiersz 9" + lost + "\r\nwiersz 13" + lost +
                                 "\r\nwiersz 14: adres startowy 3000h: po resecie procesor zaczyna od 0000h, więc "
                                 "program potrzebuje tam skoku (org 0, jmp kod)"});
  EXPECT_EQ(emu.Memory[0x2000].Value, 0x01);  // ROM kept it

  host.ClearRecords();
  LoadSourceProgram("        org 0\n        hlt\n        db 1\n");
  EXPECT_EQ(host.Messages, Lines{});
}

// A source that does not assemble loads nothing: the state is that of a HEX file that cannot be
// read, and one message lists the errors by line, the first ten of them.
TEST_F(SourceLoadTest, ErrorsAreListedInOneMessageAndNothingIsLoaded) {
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += "        mvx a,b\n";
  std::string tenLines;
  for (int i = 1; i <= 10; ++i) tenLines += "\r\nwiersz " + std::to_string(i) + ": nieznana mnemonika 'mvx'";
  const struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"        mvi a,5\n        mvx a,b\n        jmp nigdzie\n",
       "Błędy w pliku źródłowym program.asm\r\nwiersz 2: nieznana mnemonika 'mvx'\r\n"
       "wiersz 3: niezdefiniowana etykieta 'nigdzie'"},
      {twelve, "Błędy w pliku źródłowym program.asm" + tenLines + "\r\n… i jeszcze 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    LoadSourceProgram("        org 0\n        nop\n        hlt\n");
    ASSERT_TRUE(emu.ProgramLoaded);
    const Lines before = emu.Listing.Lines;
    host.ClearRecords();

    LoadSourceProgram(c.source);
    EXPECT_EQ(host.Messages, Lines{c.message});
    EXPECT_EQ(emu.Memory[0x0000].Kind, CellEmpty);  // reset, and nothing placed
    EXPECT_EQ(emu.Memory[0x0000].Value, 0xFF);
    EXPECT_EQ(emu.Memory[0x0000].MemKind, MemNone);
    EXPECT_EQ(Lines(emu.Listing.Lines), before);  // the listing and ProgramLoaded stay
    EXPECT_TRUE(emu.ProgramLoaded);
  }

  host.ClearRecords();
  emu.LoadProgram(std::filesystem::path(emu.Project.HexFileName).replace_filename("brak.asm").string());
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].rfind("Error: ENOENT\r\n", 0), 0u) << host.Messages[0];
}

TEST_F(SourceLoadTest, SourceLabelsNameTheListingInPlaceOfAddressLabels) {
  Support(InterruptSource::TRAP);
  LoadSourceProgram(
      "        org 0\n"
      "start:  lxi h,tabela       ; a word operand stays a number\n"
      "        call pod\n"
      "        jmp start\n"
      "pod:    mov a,m\n"
      "tez:    ret                ; a label no jump names\n"
      "tabela: db 1\n"
      "stala   equ tabela          ; a constant is no name of the address\n"
      "        org 0024h\n"
      "obsluga:\n"
      "        jmp pod\n");
  EXPECT_EQ(emu.Listing.Lines, (Lines{
                                   "0000  210B00 start: lxi h,0000Bh   ; 00011",
                                   "0003  CD0900        call pod",
                                   "0006  C30000        jmp start",
                                   "0009  7E     pod: mov a,m",
                                   "000A  C9     tez: ret",
                                   "000B  01     tabela: .defb 001h  ; 001",
                                   "0024  C30900 TRAP: jmp pod",  // the vector keeps its name
                               }));
  EXPECT_EQ(emu.LabelText(0x0009), "pod");
  EXPECT_EQ(emu.AsmText(0x0003), "call pod");
}

// Names the listing gives cells itself are not taken from the source where they would stand for
// a second cell: one name, one address.
TEST_F(SourceLoadTest, NamesTheListingUsesItselfAreLeftToIt) {
  Support(InterruptSource::TRAP);
  LoadSourceProgram(
      "        org 0\n"
      "        call 0003h\n"
      "        call l0003\n"      // reads as the listing's label of another address
      "        call rst5_5\n"     // a vector's label away from its vector
      "        call trap\n"       // at its vector: spelled as the listing spells it
      "        call druga\n"
      "l0003:  ret\n"
      "rst5_5: ret\n"
      "pierwsza:\n"             // two labels of one address: the first defined
      "druga:  ret\n"
      "        org 0024h\n"
      "trap:   ret\n");
  EXPECT_EQ(emu.Listing.Lines, (Lines{
                                   "0000  CD0300 L0000: call L0003",
                                   "0003  CD0F00 L0003: call L000F",
                                   "0006  CD1000        call L0010",
                                   "0009  CD2400        call TRAP",
                                   "000C  CD1100        call pierwsza",
                                   "000F  C9     L000F: ret",
                                   "0010  C9     L0010: ret",
                                   "0011  C9     pierwsza: ret",
                                   "0024  C9     TRAP: ret",
                               }));
}

TEST_F(SourceLoadTest, EachListingLineNamesTheSourceLineOfItsFirstByte) {
  LoadSourceProgram(
      "; suma\n"
      "        org 0\n"
      "start:\n"
      "        mvi a,5     ; pięć\n"
      "        jmp start\n"
      "dane:   db 1, 2\n");
  const Lines expected = {"program.asm:4: mvi a,5     ; pięć", "program.asm:5: jmp start", "program.asm:6: dane:   db 1, 2",
                          "program.asm:6: dane:   db 1, 2"};
  ASSERT_EQ(emu.Listing.Lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(emu.ListingLineSource(static_cast<int>(i)), expected[i]);
  EXPECT_EQ(emu.ListingLineSource(-1), "");
  EXPECT_EQ(emu.ListingLineSource(4), "");

  // A HEX program has no source lines.
  Load({{0x0000, {0x76}}});
  EXPECT_EQ(emu.ListingLineSource(0), "");
}

// ---------------------------------------------------------------- breakpoints across a reload

const std::string kBefore =
    "        org 0\n"          // 1
    "start:  mvi a,1\n"        // 2  0000
    "        mvi b,2\n"        // 3  0002
    "        add b\n"          // 4  0004
    "        jmp start\n"      // 5  0005
    "tabela: db 7, 8, 9\n";    // 6  0008..000A

// A line inserted above, and "add b" made a comment: each breakpoint stays on its source line at
// the line's new address, a data byte's on the same byte of its line; the line that no longer
// gives code loses its breakpoint.
const std::string kAfter =
    "        org 0\n"          // 1
    "start:  mvi a,1\n"        // 2  0000
    "        nop\n"            // 3  0002
    "        mvi b,2\n"        // 4  0003
    ";       add b\n"          // 5
    "        jmp start\n"      // 6  0005
    "tabela: db 7, 8, 9\n";    // 7  0008..000A

TEST_F(SourceLoadTest, ReloadedSourceKeepsBreakpointsOnTheirLines) {
  LoadSourceProgram(kBefore);
  for (std::uint16_t address : {0x0002, 0x0004, 0x0009}) ToggleBreakpoint(address);
  ASSERT_EQ(Breakpoints(), (std::vector<std::uint16_t>{0x0002, 0x0004, 0x0009}));

  LoadSourceProgram(kAfter);
  EXPECT_EQ(emu.Listing.Lines[2], "0003 *0602          mvi b,002h   ; 002");
  EXPECT_EQ(Breakpoints(), (std::vector<std::uint16_t>{0x0003, 0x0009}));
  EXPECT_EQ(MarkedLines(), Breakpoints());

  // Unchanged, loaded again: the same breakpoints.
  LoadSourceProgram(kAfter);
  EXPECT_EQ(Breakpoints(), (std::vector<std::uint16_t>{0x0003, 0x0009}));
}

// An edit that did not assemble at first: the failed load clears the cells' flags but leaves the
// listing with its marks, so the breakpoints come back with the corrected source.
TEST_F(SourceLoadTest, BreakpointsOutliveALoadThatFailed) {
  LoadSourceProgram(kBefore);
  ToggleBreakpoint(0x0004);
  LoadSourceProgram(kBefore + "        mvx\n");
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_TRUE(Breakpoints().empty());
  LoadSourceProgram(kBefore + "        nop\n");
  EXPECT_EQ(Breakpoints(), (std::vector<std::uint16_t>{0x0004}));
}

// The same file is the same whatever the spelling of its path; another file with the same text,
// whatever its name, is another program, and a HEX program keeps its rule: a load clears every breakpoint.
TEST_F(SourceLoadTest, OnlyTheSameSourceFileKeepsBreakpoints) {
  LoadSourceProgram(kBefore);
  const std::filesystem::path path = emu.Project.HexFileName;
  ToggleBreakpoint(0x0004);
  const std::string respelled = (path.parent_path() / ".." / path.parent_path().filename() / path.filename()).string();
  emu.LoadProgram(respelled);
  EXPECT_EQ(Breakpoints(), (std::vector<std::uint16_t>{0x0004}));

  LoadSourceProgram(kBefore, "copy.asm");
  EXPECT_TRUE(Breakpoints().empty());
  // A file of the same name in another folder is another file too.
  ToggleBreakpoint(0x0004);
  TempDir other;
  WriteFileBytes(other.Path("copy.asm"), kBefore);
  emu.LoadProgram(other.Path("copy.asm"));
  EXPECT_TRUE(Breakpoints().empty());

  ToggleBreakpoint(0x0004);
  Load({{0x0000, {0x3E, 0x01, 0x06, 0x02, 0x80, 0xC3, 0x00, 0x00}}});
  EXPECT_TRUE(Breakpoints().empty());
  EXPECT_TRUE(MarkedLines().empty());
  // From HEX to the source that was loaded before it: nothing to keep either.
  ToggleBreakpoint(0x0004);
  emu.LoadProgram(path.string());
  EXPECT_TRUE(Breakpoints().empty());
}

}  // namespace
}  // namespace i8085::testing
