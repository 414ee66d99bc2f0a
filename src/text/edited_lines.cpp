#include "text/edited_lines.h"

#include <algorithm>
#include <cstdint>

namespace i8085 {

namespace {

// The common subsequence is found exactly while the changed middle of the two texts is at most
// this many pairs of lines (some 8 MB of table); a larger rewrite is mapped line by line.
constexpr std::size_t kLargestTable = std::size_t{1} << 22;

}  // namespace

std::vector<int> MapEditedLines(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<int> map(before.size(), 0);
  // The lines before the first change and after the last one stay as they are.
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) {
    map[head] = static_cast<int>(head) + 1;
    ++head;
  }
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    map[before.size() - 1 - tail] = static_cast<int>(after.size() - tail);
    ++tail;
  }
  const std::size_t n = before.size() - head - tail;  // the changed middle of each text
  const std::size_t m = after.size() - head - tail;

  // Pairs of lines left alone (middle indexes), in order, ending with the end of both middles.
  std::vector<std::pair<std::size_t, std::size_t>> kept;
  if (n > 0 && m > 0 && (n + 1) * (m + 1) <= kLargestTable) {
    // common[i][j]: the longest common subsequence of the middles from line i and line j on.
    const std::size_t width = m + 1;
    std::vector<std::uint16_t> common((n + 1) * width, 0);
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = m; j-- > 0;) {
        common[i * width + j] = before[head + i] == after[head + j]
                                    ? static_cast<std::uint16_t>(common[(i + 1) * width + j + 1] + 1)
                                    : std::max(common[(i + 1) * width + j], common[i * width + j + 1]);
      }
    }
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
      if (before[head + i] == after[head + j]) {
        kept.emplace_back(i++, j++);
      } else if (common[(i + 1) * width + j] >= common[i * width + j + 1]) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  kept.emplace_back(n, m);

  // Each stretch of changed lines between two kept ones maps in order onto the stretch that
  // replaced it.
  std::size_t i = 0, j = 0;
  for (const auto& [keptI, keptJ] : kept) {
    for (std::size_t k = 0; i + k < keptI && j + k < keptJ; ++k) {
      map[head + i + k] = static_cast<int>(head + j + k) + 1;
    }
    if (keptI < n) map[head + keptI] = static_cast<int>(head + keptJ) + 1;
    i = keptI + 1;
    j = keptJ + 1;
  }
  return map;
}

}  // namespace i8085
