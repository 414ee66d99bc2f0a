// Every kind of error names its line, its cause and the part of the line at fault, all errors of a file are reported in line order,
// and a source with errors places nothing a caller could mistake for a program.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "asm/assembler.h"
#include "asm_test_support.h"

namespace i8085::testing {
namespace {

struct ErrorCase {
  const char* Name;
  const char* Source;
  int Line;
  int Column;              // 1-based, in characters
  const char* Underlined;  // the characters from Column an editor underlines
  const char* Text;
};

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> CharactersOf(std::string_view text) {
  std::vector<std::string> characters;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) characters.emplace_back();
    characters.back() += c;
  }
  return characters;
}

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, NameTheLineTheCauseAndThePartAtFault) {
  const ErrorCase& c = GetParam();
  const AssemblyResult result = Assemble(c.Source, "prog.asm");
  ASSERT_EQ(result.Errors.size(), 1u) << ErrorList(result);
  const AssemblyError& error = result.Errors[0];
  EXPECT_EQ(error.Line, c.Line);
  EXPECT_EQ(error.Text, c.Text);
  EXPECT_EQ(error.Message(), "prog.asm:" + std::to_string(c.Line) + ": " + c.Text);
  ASSERT_EQ(error.Column, c.Column);
  const auto line = CharactersOf(result.SourceLines.at(static_cast<std::size_t>(c.Line) - 1));
  ASSERT_EQ(error.Length, static_cast<int>(CharactersOf(c.Underlined).size()));
  ASSERT_LE(error.Column - 1 + error.Length, static_cast<int>(line.size()));
  std::string underlined;
  for (int i = error.Column - 1; i < error.Column - 1 + error.Length; ++i) underlined += line[static_cast<std::size_t>(i)];
  EXPECT_EQ(underlined, c.Underlined);
}

constexpr ErrorCase kErrorCases[] = {
    {"UnknownMnemonic", " nop\n mvx a,b", 2, 2, "mvx", "nieznana mnemonika 'mvx'"},
    // A word before a mnemonic or a directive was meant as a label.
    {"LabelWithoutColon", "start nop", 1, 1, "start", "nieznana mnemonika 'start' (etykieta bez dwukropka?)"},
    {"DataLabelWithoutColon", "tabela db 1, 2", 1, 1, "tabela", "nieznana mnemonika 'tabela' (etykieta bez dwukropka?)"},
    {"UnknownWordBeforeNoMnemonic", "start a, b", 1, 1, "start", "nieznana mnemonika 'start'"},
    {"UnknownDirective", " .foo 1", 1, 2, ".foo", "nieznana dyrektywa '.foo'"},
    {"RegisterNotAllowed", " mov a,q", 1, 8, "q", "niepoprawny argument 'q' instrukcji 'mov'"},
    {"NoMovFromMemoryToMemory", " mov m,m", 1, 8, "m", "niepoprawny argument 'm' instrukcji 'mov'"},
    {"PushSp", " push sp", 1, 7, "sp", "niepoprawny argument 'sp' instrukcji 'push'"},
    {"PairOperandOnlyNamesThePair", " lxi a,5", 1, 6, "a", "niepoprawny argument 'a' instrukcji 'lxi'"},
    {"MissingValue", " mvi a", 1, 2, "mvi", "brak argumentu instrukcji 'mvi'"},
    {"MissingValueAfterComma", " mvi a,", 1, 2, "mvi", "brak argumentu instrukcji 'mvi'"},
    {"MissingJumpTarget", " JMP", 1, 2, "JMP", "brak argumentu instrukcji 'jmp'"},
    {"MissingRegister", " mov a", 1, 2, "mov", "brak argumentu instrukcji 'mov'"},
    {"SuperfluousOperand", " nop 1", 1, 6, "1", "nadmiarowy argument '1' instrukcji 'nop'"},
    {"MissingOrg", " org", 1, 2, "org", "brak argumentu dyrektywy 'org'"},
    {"MissingDbItem", " db 1,,2", 1, 2, "db", "brak argumentu dyrektywy 'db'"},
    {"UndefinedLabel", " jmp nowhere", 1, 6, "nowhere", "niezdefiniowana etykieta 'nowhere'"},
    {"UndefinedInData", " dw 1\n db x+1", 2, 5, "x", "niezdefiniowana etykieta 'x'"},
    {"DuplicateLabel", "a1: nop\n\na1: nop", 3, 1, "a1", "powtórzona etykieta 'a1' (pierwsza definicja w wierszu 1)"},
    {"DuplicateInOtherCase", "x: nop\nX equ 5", 2, 1, "X", "powtórzona etykieta 'X' (pierwsza definicja w wierszu 1)"},
    {"RegisterAsLabel", "b: nop", 1, 1, "b", "niepoprawna nazwa etykiety 'b': to nazwa rejestru"},
    {"RegisterAsValue", " mvi a,b", 1, 8, "b", "rejestr 'b' w miejscu wartości"},
    {"ByteTooLarge", " mvi a,256", 1, 8, "256", "wartość 256 poza zakresem bajtu"},
    {"ByteTooNegative", " adi -129", 1, 6, "-129", "wartość -129 poza zakresem bajtu"},
    {"DataByteTooLarge", " db 1, 300", 1, 8, "300", "wartość 300 poza zakresem bajtu"},
    {"WordTooLarge", " lxi h,65536", 1, 8, "65536", "wartość 65536 poza zakresem słowa"},
    {"WordTooNegative", " dw -32769", 1, 5, "-32769", "wartość -32769 poza zakresem słowa"},
    {"ProductTooLarge", " jmp 300*300", 1, 6, "300*300", "wartość 90000 poza zakresem słowa"},
    {"HugeNumber", " dw 99999999999999999999", 1, 5, "99999999999999999999", "wartość poza zakresem słowa"},
    {"OrgTooLarge", " org 10000h", 1, 6, "10000h", "wartość 65536 poza zakresem słowa"},
    {"NegativeDs", " ds -1", 1, 5, "-1", "wartość -1 poza zakresem 0..65535"},
    {"RstNumber", " rst 8", 1, 6, "8", "numer 8 poza zakresem 0..7 instrukcji 'rst'"},
    {"BadDecimal", " mvi a,12x", 1, 8, "12x", "niepoprawna liczba '12x'"},
    {"BadHex", " mvi a,0GGh", 1, 8, "0GGh", "niepoprawna liczba '0GGh'"},
    {"BadBinary", " mvi a,102b", 1, 8, "102b", "niepoprawna liczba '102b'"},
    {"DivisionByZero", " dw 1/(2-2)", 1, 5, "1/(2-2)", "dzielenie przez zero"},
    {"DanglingOperator", " dw 1+", 1, 5, "1+", "niepoprawne wyrażenie '1+'"},
    {"UnclosedParenthesis", " dw (1+2", 1, 5, "(", "brak nawiasu zamykającego w '(1+2'"},
    {"TwoCharactersInAnExpression", " mvi a,'ab'", 1, 8, "'ab'", "w wyrażeniu może stać tylko jeden znak, nie 'ab'"},
    {"EmptyString", " db ''", 1, 5, "''", "pusty napis"},
    {"UnclosedQuote", " db 'abc ; x", 1, 5, "'abc ; x", "niezamknięty cudzysłów"},
    {"EquWithoutName", " equ 5", 1, 2, "equ", "brak nazwy przed dyrektywą 'equ'"},
    {"BadEquName", "1x equ 5", 1, 1, "1x", "niepoprawna nazwa etykiety '1x'"},
    {"OrgBeforeItsLabel", " org later\nlater: nop", 1, 6, "later",
     "argument dyrektywy 'org' używa etykiety 'later' zdefiniowanej dopiero dalej"},
    {"DsBeforeItsEquate", " ds size\nsize equ 4", 1, 5, "size",
     "argument dyrektywy 'ds' używa etykiety 'size' zdefiniowanej dopiero dalej"},
    {"OrgUndefined", " org nowhere", 1, 6, "nowhere", "niezdefiniowana etykieta 'nowhere'"},
    {"EquateOfItself", "y equ 1\nx equ x+y\n", 2, 7, "x", "nie można wyznaczyć wartości 'x'"},
    {"OverlappingCode", " org 10h\n nop\n nop\n org 11h\n dw 0", 5, 2, "dw", "adres 0011h zajęty już przez wiersz 3"},
    {"OperandsOfEnd", " end 0,1", 1, 8, "1", "nadmiarowy argument '1' dyrektywy 'end'"},
    {"EndNamesAnUndefinedStart", " nop\n end start", 2, 6, "start", "niezdefiniowana etykieta 'start'"},
    {"StartBeyondAWord", " end 10000h", 1, 6, "10000h", "wartość 65536 poza zakresem słowa"},
    // Memory ends at FFFFh: nothing wraps onto 0000h.
    {"CodePastFFFFh", " org 0FFFFh\n lxi h,1234h", 2, 2, "lxi", "wyjście poza koniec pamięci (FFFFh)"},
    {"DataPastFFFFh", " org 0FFFEh\n db 'abc'", 2, 2, "db", "wyjście poza koniec pamięci (FFFFh)"},
    {"DsPastFFFFh", " org 0FFF0h\n ds 11h", 2, 2, "ds", "wyjście poza koniec pamięci (FFFFh)"},
    // A product or shift past 64 bits is an error, not a value wrapped to 0.
    {"ProductOverflows", " dw 1099511627776*16777216", 1, 5, "1099511627776*16777216",
     "przepełnienie w wyrażeniu '1099511627776*16777216': wynik poza zakresem liczb 64-bitowych"},
    {"SumOverflows", " dw 9223372036854775807+1", 1, 5, "9223372036854775807+1",
     "przepełnienie w wyrażeniu '9223372036854775807+1': wynik poza zakresem liczb 64-bitowych"},
    {"ShiftOverflows", " dw 3 shl 62", 1, 5, "3 shl 62",
     "przepełnienie w wyrażeniu '3 shl 62': wynik poza zakresem liczb 64-bitowych"},
    {"NegativeShift", " dw 1 shl -1", 1, 5, "1 shl -1", "ujemna liczba bitów przesunięcia w '1 shl -1'"},
    {"ModByZero", " dw 5 mod (2-2)", 1, 5, "5 mod (2-2)", "dzielenie przez zero"},
    {"HighOfMoreThanAWord", " mvi a,high 12345h", 1, 8, "high 12345h", "wartość 74565 poza zakresem słowa"},
    {"NotOfMoreThanAWord", " dw not 10000h", 1, 5, "not 10000h", "wartość 65536 poza zakresem słowa"},
    {"ByteAsWordWithoutHighFF", " mvi a,0FEFFh", 1, 8, "0FEFFh", "wartość 65279 poza zakresem bajtu"},
    {"OperatorWithoutOperand", " dw 5 and", 1, 5, "5 and", "niepoprawne wyrażenie '5 and'"},
    {"OperatorAsLabel", "low: nop", 1, 1, "low", "niepoprawna nazwa etykiety 'low': to nazwa operatora"},
    {"BadOctal", " mvi a,18q", 1, 8, "18q", "niepoprawna liczba '18q'"},
    {"DecimalSuffixOnHexDigits", " mvi a,1bd", 1, 8, "1bd", "niepoprawna liczba '1bd'"},
    // A letter outside ASCII is named, once for the line.
    {"ForeignLetterInALabel", "pętla: dcr b", 1, 2, "ę",
     "niedozwolony znak 'ę' w nazwie 'pętla' (tylko litery A-Z, cyfry i _)"},
    {"ForeignLetterInAnOperand", " jnz pętla", 1, 7, "ę",
     "niedozwolony znak 'ę' w nazwie 'pętla' (tylko litery A-Z, cyfry i _)"},
    {"ForeignFirstLetter", "ósma equ 8", 1, 1, "ó", "niedozwolony znak 'ó' w nazwie 'ósma' (tylko litery A-Z, cyfry i _)"},
    {"ForeignLetterWithoutColon", "żółw dcr b", 1, 1, "ż",
     "niedozwolony znak 'ż' w nazwie 'żółw' (tylko litery A-Z, cyfry i _)"},
    // set: redefinable, but not mixed with equ or a label.
    {"SetOnAnEqu", "x equ 1\nx set 2", 2, 1, "x", "symbolu 'x' z wiersza 1 nie można zmienić dyrektywą 'set'"},
    {"SetOnALabel", "x: nop\nx set 2", 2, 1, "x", "symbolu 'x' z wiersza 1 nie można zmienić dyrektywą 'set'"},
    {"EquOnASet", "x set 1\nX equ 2", 2, 1, "X", "powtórzona etykieta 'X' (pierwsza definicja dyrektywą 'set' w wierszu 1)"},
    {"LabelOnASet", "x set 1\nx: nop", 2, 1, "x", "powtórzona etykieta 'x' (pierwsza definicja dyrektywą 'set' w wierszu 1)"},
    {"SetUsedAboveItsFirstSet", " db n\nn set 1", 1, 5, "n",
     "symbol 'n' nie ma tu jeszcze wartości (pierwsze 'set' w wierszu 2)"},
    {"SetWithoutName", " set 5", 1, 2, "set", "brak nazwy przed dyrektywą 'set'"},
    // A long piece of the line is quoted cut, so the message stays one line on a screen.
    {"LongNameIsCut", " jmp abcdefghijabcdefghijabcdefghijabcdefghijXYZ", 1, 6, "abcdefghijabcdefghijabcdefghijabcdefghijXYZ",
     "niezdefiniowana etykieta 'abcdefghijabcdefghijabcdefghijabcdefghij…'"},
    {"LongNameIsCutAtALetter", "ąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąą: nop", 1, 1, "ą",
     "niedozwolony znak 'ą' w nazwie 'ąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąą…' (tylko litery A-Z, cyfry i _)"},
    // Columns count characters: a Polish letter is one, and so is a tab.
    {"ColumnsAfterPolishLetters", " db 'żółć', 300", 1, 13, "300", "wartość 300 poza zakresem bajtu"},
    {"ColumnAfterATab", "\tmvx", 1, 2, "mvx", "nieznana mnemonika 'mvx'"},
    // A character that starts no term, or follows a complete one.
    {"UnexpectedCharacter", " mvi a,#5", 1, 8, "#", "niepoprawne wyrażenie '#5'"},
    {"UnexpectedCharacterAfterAValue", " mvi a,5)", 1, 9, ")", "niepoprawne wyrażenie '5)'"},
    {"UnexpectedLetterAfterAValue", " mvi a, 5 ż", 1, 11, "ż", "niepoprawne wyrażenie '5 ż'"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Errors, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ErrorReport, ListsEveryErrorOfTheFileInLineOrder) {
  // Pass one finds the duplicate and the org; pass two the rest. The report is by line all the same.
  const AssemblyResult result = Assemble(
      "        jmp nowhere\n"     // 1
      "start:  mvi a,1\n"         // 2
      "        mvx\n"             // 3
      "start:  nop\n"             // 4
      "        mvi b,256\n"       // 5
      "        org later\n"       // 6
      "later:  mov a,q\n"         // 7
      "        ret\n",            // 8
      "many.asm");
  std::vector<std::string> messages;
  for (const auto& e : result.Errors) messages.push_back(e.Message());
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "many.asm:1: niezdefiniowana etykieta 'nowhere'",
                          "many.asm:3: nieznana mnemonika 'mvx'",
                          "many.asm:4: powtórzona etykieta 'start' (pierwsza definicja w wierszu 2)",
                          "many.asm:5: wartość 256 poza zakresem bajtu",
                          "many.asm:6: argument dyrektywy 'org' używa etykiety 'later' zdefiniowanej dopiero dalej",
                          "many.asm:7: niepoprawny argument 'q' instrukcji 'mov'",
                      }));
}

TEST(ErrorReport, TwoErrorsOnOneLineAreBothReported) {
  const AssemblyResult result = Assemble("x: nop\nx: mvx", "two.asm");
  ASSERT_EQ(result.Errors.size(), 2u) << ErrorList(result);
  EXPECT_EQ(result.Errors[0].Line, 2);
  EXPECT_EQ(result.Errors[1].Line, 2);
}

TEST(ErrorReport, ALabelWithALetterOutsideAsciiIsOneErrorWhereDefinedAndWhereUsed) {
  const AssemblyResult result = Assemble("pętla:\n dcr b\n jnz pętla\n", "pl.asm");
  std::vector<std::string> messages;
  for (const auto& e : result.Errors) messages.push_back(e.Message());
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "pl.asm:1: niedozwolony znak 'ę' w nazwie 'pętla' (tylko litery A-Z, cyfry i _)",
                          "pl.asm:3: niedozwolony znak 'ę' w nazwie 'pętla' (tylko litery A-Z, cyfry i _)",
                      }));
}

// A file that is not UTF-8 text (a binary file, another encoding, a letter cut in half by an edit)
// gets one error for the whole file, naming the first such line, and no message echoes its bytes.
TEST(ErrorReport, ASourceThatIsNotUtf8IsOneErrorNamingItsFirstSuchLine) {
  struct Case {
    const char* name;
    std::string source;
    int line;
  };
  const Case cases[] = {
      {"binary", std::string("\x7F" "ELF\x02\x01\x00\x00\xFF\xFE\n\x00\x01", 13), 1},
      {"bytes after a label", "start: \xFF\xFE db 1\n", 1},
      {"a letter cut in half", " nop\n nop\npętla: dcr b\n jnz p\xC4\n", 4},
      {"Windows-1250 comment", " nop ; liczba bajt\xF3w\n mvx\n", 1},
      {"overlong slash", " nop\n nop\n db '\xC0\xAF'\n", 3},
      {"surrogate", " db '\xED\xA0\x80'\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssemblyResult result = Assemble(c.source, "bin.asm");
    ASSERT_EQ(result.Errors.size(), 1u) << ErrorList(result);
    EXPECT_EQ(result.Errors[0].Line, 0);
    EXPECT_EQ(result.Errors[0].Column, 0);
    EXPECT_EQ(result.Errors[0].Message(), "bin.asm: plik nie jest tekstem UTF-8 (wiersz " + std::to_string(c.line) + ")");
    EXPECT_TRUE(result.Bytes.empty());
  }
  // Polish letters written in UTF-8 are text: in a comment and in a string they assemble.
  EXPECT_TRUE(Assemble(" db 'żółw' ; zażółć gęślą jaźń\n", "pl.asm").Ok());
}

TEST(ErrorReport, LinesAreCountedWhateverTheLineEnds) {
  const AssemblyResult result = Assemble(" nop\r\n nop\r nop\n mvx\r\n", "ends.asm");
  ASSERT_EQ(result.Errors.size(), 1u) << ErrorList(result);
  EXPECT_EQ(result.Errors[0].Line, 4);
}

}  // namespace
}  // namespace i8085::testing
