// A source file decoded for an editor and encoded back: the bytes come back as they were read,
// whatever mark and line ends the file had, and a file that is not UTF-8 text is refused.
#include "text/source_file_text.h"

#include <gtest/gtest.h>

#include <string>

namespace i8085 {
namespace {

const std::string kMark = "\xEF\xBB\xBF";

TEST(SourceFileText, DecodeThenEncodeGivesBackTheSameBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    bool mark;
    LineEnd ends;
  };
  const Case cases[] = {
      {"empty file", "", "", false, LineEnd::Lf},
      {"the mark alone", kMark, "", true, LineEnd::Lf},
      {"LF, Polish letters", "ąćęłńóśźż: nop\n db 'ŻÓŁW' ; zażółć\n", "ąćęłńóśźż: nop\n db 'ŻÓŁW' ; zażółć\n", false,
       LineEnd::Lf},
      {"mark and CR LF", kMark + "start: mvi a,5\r\n\r\n hlt ; koniec\r\n", "start: mvi a,5\n\n hlt ; koniec\n", true,
       LineEnd::CrLf},
      {"CR", " nop\r ; ósma\r", " nop\n ; ósma\n", false, LineEnd::Cr},
      {"CR LF, no final line end", " nop\r\n hlt", " nop\n hlt", false, LineEnd::CrLf},
      {"no line end at all", "źdźbło", "źdźbło", false, LineEnd::Lf},
      {"blank lines only", "\r\n\r\n", "\n\n", false, LineEnd::CrLf},
      // Only the first mark is the file's; a second one is a character of the text.
      {"two marks", kMark + kMark + "x\n", kMark + "x\n", true, LineEnd::Lf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SourceFileText file = SourceFileText::Decode(c.bytes);
    EXPECT_EQ(file.Error, "");
    EXPECT_EQ(file.Text, c.text);
    EXPECT_EQ(file.ByteOrderMark, c.mark);
    EXPECT_EQ(file.LineEnds, c.ends);
    EXPECT_EQ(file.Encode(file.Text), c.bytes);
  }
}

TEST(SourceFileText, AFileOfMixedLineEndsIsSavedWithItsMostCommonOne) {
  struct Case {
    const char* name;
    std::string bytes;
    LineEnd ends;
    std::string saved;
  };
  const Case cases[] = {
      {"mostly CR LF", " a\r\n b\n c\r\n", LineEnd::CrLf, " a\r\n b\r\n c\r\n"},
      {"mostly CR", " a\r b\r c\r\n", LineEnd::Cr, " a\r b\r c\r"},
      {"a tie: LF met first", " a\n b\r\n", LineEnd::Lf, " a\n b\n"},
      {"a tie: CR LF met first", " a\r\n b\n", LineEnd::CrLf, " a\r\n b\r\n"},
      {"LF then CR is two line ends", " a\n\r b", LineEnd::Lf, " a\n\n b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SourceFileText file = SourceFileText::Decode(c.bytes);
    EXPECT_EQ(file.LineEnds, c.ends);
    EXPECT_EQ(file.Encode(file.Text), c.saved);
  }
}

TEST(SourceFileText, EveryLineEndOfAnEditedTextIsWrittenAsTheFilesOwn) {
  const SourceFileText file = SourceFileText::Decode(kMark + " nop\r\n");
  // A line typed, one pasted with CR LF, one with a lone CR.
  EXPECT_EQ(file.Encode(" nop\n mvi a,1\r\n hlt\r ; ż"), kMark + " nop\r\n mvi a,1\r\n hlt\r\n ; ż");
}

TEST(SourceFileText, ANonUtf8FileIsRefusedNamingItsFirstSuchLine) {
  struct Case {
    const char* name;
    std::string bytes;
    int line;
  };
  const Case cases[] = {
      {"first line", "\xFF\xFE nop", 1},
      {"after the mark and CR LF lines", kMark + " nop\r\n ; ok\r\n db 'b\xB3\xB9" "d'\r\n", 3},
      {"after CR lines", " nop\r nop\r\r\xE6", 4},
      {"a letter cut at the end", " nop\n jnz p\xC4", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SourceFileText file = SourceFileText::Decode(c.bytes);
    EXPECT_EQ(file.Error, "plik nie jest tekstem UTF-8 (wiersz " + std::to_string(c.line) + ")");
    EXPECT_EQ(file.Text, "");
  }
}

}  // namespace
}  // namespace i8085
