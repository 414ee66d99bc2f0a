// The source editor's help: line styles, completion words, call tips and hover texts, each read
// as the assembler reads the source.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "asm/writing_help.h"

namespace i8085 {
inline const char* StyleName(SourceStyle style) {
  switch (style) {
    case SourceStyle::Default: return "Default";
    case SourceStyle::Comment: return "Comment";
    case SourceStyle::Label: return "Label";
    case SourceStyle::Mnemonic: return "Mnemonic";
    case SourceStyle::Register: return "Register";
    case SourceStyle::Directive: return "Directive";
    case SourceStyle::Number: return "Number";
    case SourceStyle::String: return "String";
    case SourceStyle::Name: return "Name";
    case SourceStyle::Operator: return "Operator";
  }
  return "?";
}
inline void PrintTo(const StyledSpan& span, std::ostream* out) {
  *out << "{" << span.Start << ", " << span.Length << ", " << StyleName(span.Style) << "}";
}
}  // namespace i8085

namespace i8085::testing {
namespace {

// The spans must cover the line byte by byte, in order, with no empty span.
void ExpectCovers(std::string_view line, const std::vector<StyledSpan>& spans) {
  std::size_t at = 0;
  for (const StyledSpan& span : spans) {
    ASSERT_EQ(span.Start, at) << "gap or overlap in " << ::testing::PrintToString(std::string(line));
    ASSERT_GT(span.Length, 0u);
    at += span.Length;
  }
  ASSERT_EQ(at, line.size()) << ::testing::PrintToString(std::string(line));
}

// The styled tokens, blanks left out: "Mnemonic(mov) Register(a) Operator(,) Register(b)".
std::string Styled(std::string_view line) {
  const std::vector<StyledSpan> spans = StyleSourceLine(line);
  ExpectCovers(line, spans);
  std::string text;
  for (const StyledSpan& span : spans) {
    std::string_view piece = line.substr(span.Start, span.Length);
    if (span.Style == SourceStyle::Default) {
      piece.remove_prefix(std::min(piece.find_first_not_of(" \t"), piece.size()));
      piece = piece.substr(0, piece.find_last_not_of(" \t") + 1);
      if (piece.empty()) continue;
    }
    if (!text.empty()) text += ' ';
    text += std::string(StyleName(span.Style)) + "(" + std::string(piece) + ")";
  }
  return text;
}

struct StyleCase {
  const char* Line;
  const char* Styled;
};

constexpr StyleCase kStyleCases[] = {
    {"start:  mvi a, 0FFh ; init", "Label(start) Label(:) Mnemonic(mvi) Register(a) Operator(,) Number(0FFh) Comment(; init)"},
    {"MOV M,A", "Mnemonic(MOV) Register(M) Operator(,) Register(A)"},
    {"Loop : Lxi SP, stack+2", "Label(Loop) Label(:) Mnemonic(Lxi) Register(SP) Operator(,) Name(stack) Operator(+) Number(2)"},
    {"\tpush psw", "Mnemonic(push) Register(psw)"},
    {"ldax b", "Mnemonic(ldax) Register(b)"},
    // Where the instruction reads a value, a register name is only a name (the assembler refuses it).
    {"mvi b, c", "Mnemonic(mvi) Register(b) Operator(,) Name(c)"},
    {"jmp h", "Mnemonic(jmp) Name(h)"},
    {"db a, b", "Directive(db) Name(a) Operator(,) Name(b)"},
    {"mvx a,b", "Name(mvx) Name(a) Operator(,) Name(b)"},
    // Every undocumented mnemonic.
    {"dsub", "Mnemonic(dsub)"},
    {"ARHL", "Mnemonic(ARHL)"},
    {"rdel", "Mnemonic(rdel)"},
    {"ldhi 5", "Mnemonic(ldhi) Number(5)"},
    {"LDSI 5", "Mnemonic(LDSI) Number(5)"},
    {"rstv", "Mnemonic(rstv)"},
    {"shlx", "Mnemonic(shlx)"},
    {"lhlx", "Mnemonic(lhlx)"},
    {"jnui $+3", "Mnemonic(jnui) Number($) Operator(+) Number(3)"},
    {"JUI x", "Mnemonic(JUI) Name(x)"},
    // Directives with and without the dot; equ and set give their name the label's style.
    {"count equ 10d", "Label(count) Directive(equ) Number(10d)"},
    {"x .SET 101b", "Label(x) Directive(.SET) Number(101b)"},
    {"four: .equ 4", "Label(four) Label(:) Directive(.equ) Number(4)"},
    {".org 100h", "Directive(.org) Number(100h)"},
    {"  DEFW 17q, 17O, 0beefH", "Directive(DEFW) Number(17q) Operator(,) Number(17O) Operator(,) Number(0beefH)"},
    {"ds 2 ; .org", "Directive(ds) Number(2) Comment(; .org)"},
    {"end start", "Directive(end) Name(start)"},
    {"nop .org", "Mnemonic(nop) Default(.org)"},
    // Numbers as the assembler reads them: hex needs its h and a leading digit.
    {"dw FFh, 0FFx, 12", "Directive(dw) Name(FFh) Operator(,) Default(0FFx) Operator(,) Number(12)"},
    {"rst 7", "Mnemonic(rst) Number(7)"},
    {"mvi a, high(tab) SHL 2 mod 17q",
     "Mnemonic(mvi) Register(a) Operator(,) Operator(high) Operator(() Name(tab) Operator()) Operator(SHL) Number(2) "
     "Operator(mod) Number(17q)"},
    {"ani not 80h or 1", "Mnemonic(ani) Operator(not) Number(80h) Operator(or) Number(1)"},
    // Quotes: a ';' inside is text, a doubled quote is two strings in a row, an open one runs on.
    {"db 'it''s', \"x;y\" ; c", "Directive(db) String('it') String('s') Operator(,) String(\"x;y\") Comment(; c)"},
    {"cpi ';'", "Mnemonic(cpi) String(';')"},
    {"db 'open ; no comment", "Directive(db) String('open ; no comment)"},
    {"; only a comment", "Comment(; only a comment)"},
    {"", ""},
    {"   ", ""},
    // A name with a letter outside ASCII is one word, as the assembler names it in its error.
    {"pętla: dcr b", "Label(pętla) Label(:) Mnemonic(dcr) Register(b)"},
    {"x: y: nop", "Label(x) Label(:) Name(y) Default(:) Name(nop)"},
};

class LineStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(LineStyles, FollowTheAssembler) { EXPECT_EQ(Styled(GetParam().Line), GetParam().Styled); }

INSTANTIATE_TEST_SUITE_P(WritingHelp, LineStyles, ::testing::ValuesIn(kStyleCases));

TEST(WritingHelp, SpansAreByteOffsets) {
  // "ł" is two bytes in UTF-8.
  EXPECT_EQ(StyleSourceLine("ł: db 1 ;ż"),
            (std::vector<StyledSpan>{{0, 2, SourceStyle::Label},
                                     {2, 1, SourceStyle::Label},
                                     {3, 1, SourceStyle::Default},
                                     {4, 2, SourceStyle::Directive},
                                     {6, 1, SourceStyle::Default},
                                     {7, 1, SourceStyle::Number},
                                     {8, 1, SourceStyle::Default},
                                     {9, 3, SourceStyle::Comment}}));
}

TEST(WritingHelp, AnyBytesAreStyledWholeAndHoverNeverFails) {
  std::mt19937 random(8085);
  // Mostly the characters the syntax cares about, so that quotes, colons and words meet often.
  const std::string alphabet = "abhlmpsxADHMSX019$'\";:,.+-*/() \t\x80\xC5\x82\xFF";
  std::vector<StyledSpan> spans;
  for (int i = 0; i < 5000; ++i) {
    std::string line(random() % 40, ' ');
    for (char& c : line) {
      c = random() % 4 == 0 ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()];
    }
    StyleSourceLine(line, spans);
    ExpectCovers(line, spans);
    if (::testing::Test::HasFatalFailure()) return;
    for (std::size_t at = 0; at <= line.size(); ++at) HoverText(line, at, {{"x", 70000, SymbolKind::Constant, 1}});
  }
}

struct CompletionCase {
  const char* Prefix;
  std::vector<std::string> Labels;
  std::vector<std::string> Words;
};

TEST(WritingHelp, CompletionOffersMnemonicsDirectivesAndLabels) {
  const CompletionCase cases[] = {
      {"mv", {}, {"mvi"}},
      {"MO", {"Moje"}, {"Moje", "mov"}},
      {"j", {}, {"jc", "jm", "jmp", "jnc", "jnui", "jnz", "jp", "jpe", "jpo", "jui", "jz"}},
      {"d", {"Dane", "dane2"},
       {"daa", "dad", "Dane", "dane2", "db", "dcr", "dcx", "defb", "defs", "defw", "di", "ds", "dsub", "dw"}},
      {".e", {}, {".end", ".equ"}},
      // The assembler takes LOOP and loop as one label; the first spelling given stays.
      {"lo", {"LOOP", "loop", "start"}, {"LOOP"}},
      {"x", {}, {"xchg", "xra", "xri", "xthl"}},
      {"zz", {"start"}, {}},
  };
  for (const CompletionCase& c : cases) {
    EXPECT_EQ(CompletionWords(c.Prefix, c.Labels), c.Words) << c.Prefix;
  }
  // The empty prefix offers every mnemonic of the table once, the undocumented ones too.
  const std::vector<std::string> all = CompletionWords("", {});
  for (const char* word : {"nop", "rstv", "ldsi", "org", ".defs", "end"}) {
    EXPECT_EQ(std::count(all.begin(), all.end(), word), 1) << word;
  }
}

TEST(WritingHelp, CallTipsGiveFormsTimesLengthAndFlags) {
  const std::pair<const char*, const char*> cases[] = {
      {"mov", "mov r1,r2: 4 takty\nmov r,m: 7 taktów\nmov m,r: 7 taktów\ndługość: 1 bajt\nflagi: bez zmian"},
      {"JZ", "jz adres: 10/7 taktów (warunek spełniony/niespełniony)\ndługość: 3 bajty\nflagi: bez zmian"},
      {"cnc", "cnc adres: 18/9 taktów (warunek spełniony/niespełniony)\ndługość: 3 bajty\nflagi: bez zmian"},
      {"rz", "rz: 12/6 taktów (warunek spełniony/niespełniony)\ndługość: 1 bajt\nflagi: bez zmian"},
      {"mvi", "mvi r,dana8: 7 taktów\nmvi m,dana8: 10 taktów\ndługość: 2 bajty\nflagi: bez zmian"},
      {"Add", "add r: 4 takty\nadd m: 7 taktów\ndługość: 1 bajt\nflagi: S Z UI AC P V CY"},
      {"inr", "inr r: 4 takty\ninr m: 10 taktów\ndługość: 1 bajt\nflagi: S Z UI AC P"},
      {"daa", "daa: 4 takty\ndługość: 1 bajt\nflagi: S Z AC P CY"},
      {"dad", "dad rp: 10 taktów\ndługość: 1 bajt\nflagi: UI V CY"},
      {"lxi", "lxi rp,dana16: 10 taktów\ndługość: 3 bajty\nflagi: bez zmian"},
      {"ldax", "ldax rp: 7 taktów\ndługość: 1 bajt\nflagi: bez zmian"},
      {"rst", "rst n: 12 taktów\ndługość: 1 bajt\nflagi: bez zmian"},
      {"pop", "pop rp: 10 taktów, flagi: bez zmian\npop psw: 10 taktów, flagi: S Z UI AC P V CY\ndługość: 1 bajt"},
      {"lda", "lda dana16: 13 taktów\ndługość: 3 bajty\nflagi: bez zmian"},
      {"rstv", "rstv: 12/6 taktów (warunek spełniony/niespełniony)\ndługość: 1 bajt\nflagi: bez zmian"},
      {"org", ""},
      {"mvx", ""},
      {"", ""},
  };
  for (const auto& [word, tip] : cases) EXPECT_EQ(InstructionCallTip(word), tip) << word;
}

TEST(WritingHelp, HoverExplainsNumbersAndTheProgramsNames) {
  const std::vector<AssemblySymbol> symbols = {
      {"START", 0x0100, SymbolKind::Label, 1},
      {"Tab", 0xFF00, SymbolKind::Label, 9},
      {"COUNT", 10, SymbolKind::Constant, 2},
      {"Port", 0x1234, SymbolKind::Constant, 3},
      {"BIG", 70000, SymbolKind::Constant, 4},
  };
  struct Case {
    const char* Line;
    std::size_t Offset;
    const char* Text;
  };
  const Case cases[] = {
      {"mvi a, 0FFh", 8, "0FFh = 255 = 11111111b"},
      {"mvi a, 255", 7, "0FFh = 255 = 11111111b"},
      {"db 101B", 4, "05h = 5 = 00000101b"},
      {"dw 17q", 3, "0Fh = 15 = 00001111b"},
      {"lxi h, 1234h", 11, "1234h = 4660 = 0001001000110100b"},
      {"lxi h, 65535", 7, "0FFFFh = 65535 = 1111111111111111b"},
      {"lxi h, 10000h", 7, ""},  // past a word
      {"jmp start", 5, "START = 0100h"},
      {"start: nop", 0, "START = 0100h"},
      {"lxi h, tab", 8, "Tab = 0FF00h"},
      {"mvi a, count", 8, "COUNT = 0Ah = 10"},
      {"lxi h, port", 8, "Port = 1234h = 4660"},
      {"lxi h, big", 7, "BIG = 70000"},
      {"jmp nowhere", 5, ""},
      {"mov a,b", 4, ""},         // a register
      {"mvi a, 5 ; 0FFh", 12, ""},  // in the comment
      {"mvi a, '5'", 8, ""},
      {"mvi a, 5", 3, ""},        // a blank
      {"mvi a, 5", 100, ""},      // past the line
  };
  for (const Case& c : cases) EXPECT_EQ(HoverText(c.Line, c.Offset, symbols), c.Text) << c.Line << " @" << c.Offset;
}

}  // namespace
}  // namespace i8085::testing
