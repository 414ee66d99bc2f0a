#include "text/edited_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace i8085 {
namespace {

using Lines = std::vector<std::string>;

TEST(EditedLines, EachLineFollowsTheEdit) {
  const struct {
    const char* what;
    Lines before, after;
    std::vector<int> map;
  } cases[] = {
      {"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, {1, 2, 3}},
      {"a line inserted above", {"a", "b", "c"}, {"x", "a", "b", "c"}, {2, 3, 4}},
      {"a line removed", {"a", "b", "c"}, {"a", "c"}, {1, 0, 2}},
      {"a line edited in place", {"a", "b", "c"}, {"a", "B", "c"}, {1, 2, 3}},
      {"one line replaced by two", {"a", "b", "c"}, {"a", "b1", "b2", "c"}, {1, 2, 4}},
      {"two lines replaced by one", {"a", "b1", "b2", "c"}, {"a", "b", "c"}, {1, 2, 0, 3}},
      {"lines moved past more lines", {"a", "b", "c", "d", "e"}, {"d", "e", "a", "b", "c"}, {3, 4, 5, 0, 0}},
      {"blank lines, one added", {"", "a", "", "b", ""}, {"", "a", "", "", "b", ""}, {1, 2, 3, 5, 6}},
      {"edits in two places", {"a", "b", "c", "d", "e"}, {"a", "x", "b", "c", "e", "f"}, {1, 3, 4, 0, 5}},
      {"everything new", {"a", "b"}, {"x", "y", "z"}, {1, 2}},
      {"all removed", {"a", "b"}, {}, {0, 0}},
      {"nothing before", {}, {"a"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapEditedLines(c.before, c.after), c.map);
  }
}

// A rewrite too large to compare line against line still maps every line, in order.
TEST(EditedLines, LargeRewriteMapsInOrder) {
  Lines before, after;
  for (int i = 0; i < 3000; ++i) {
    before.push_back("old " + std::to_string(i));
    after.push_back("new " + std::to_string(i));
  }
  after.insert(after.begin(), "head");
  before.insert(before.begin(), "head");
  const std::vector<int> map = MapEditedLines(before, after);
  ASSERT_EQ(map.size(), before.size());
  for (std::size_t i = 0; i < map.size(); ++i) EXPECT_EQ(map[i], static_cast<int>(i) + 1);
}

}  // namespace
}  // namespace i8085
