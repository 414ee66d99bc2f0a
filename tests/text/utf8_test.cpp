// Texts made valid UTF-8 before they reach a terminal, a JSON result or a message box.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace i8085 {
namespace {

TEST(Utf8, FirstInvalidByteIsFoundWhereverTheSequenceBreaks) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::size_t> first;
  };
  const Case cases[] = {
      {"ascii", "mvi a,5", std::nullopt},
      {"polish and a four-byte character", "zażółć \xF0\x9F\x98\x80", std::nullopt},
      {"lone continuation", "a\x80", 1},
      {"lead without continuation", "p\xC4", 1},
      {"lead cut by ascii", "p\xC4" "a", 1},
      {"FF FE", "start: \xFF\xFE", 7},
      {"overlong", "\xC0\xAF", 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0},
      {"surrogate", "\xED\xA0\x80", 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"cut four-byte character", "ok\xF0\x9F\x98", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstInvalidUtf8(c.text), c.first);
    // Made valid: each invalid byte becomes U+FFFD, and what was valid stays as it was.
    const std::string valid = ValidUtf8(c.text);
    EXPECT_FALSE(FirstInvalidUtf8(valid).has_value());
    if (!c.first) {
      EXPECT_EQ(valid, c.text);
    }
  }
  EXPECT_EQ(ValidUtf8("a\xFF\xFE" "b"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
  EXPECT_EQ(ValidUtf8("p\xC4" "a"), "p\xEF\xBF\xBD" "a");
}

TEST(Utf8, ShortTextCutsAtACharacterAndSaysSo) {
  EXPECT_EQ(ShortText("abc", 3), "abc");
  EXPECT_EQ(ShortText("abcd", 3), "abc…");
  EXPECT_EQ(ShortText("ąęółż", 2), "ąę…");
  EXPECT_EQ(ShortText("", 0), "");
}

}  // namespace
}  // namespace i8085
