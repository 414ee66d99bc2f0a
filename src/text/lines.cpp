#include "text/lines.h"

namespace i8085 {

std::vector<std::string_view> SplitLines(std::string_view text) {
  // Counted first (by their LFs; a file of lone CRs grows as it goes): a 64 KiB program's HEX file
  // has thousands of lines, and a vector grown in steps copies them and touches twice the memory.
  std::size_t ends = 1;
  for (const char c : text) ends += c == '\n';
  std::vector<std::string_view> lines;
  lines.reserve(ends);
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (text.starts_with(kMark)) text.remove_prefix(kMark.size());
  return text;
}

}  // namespace i8085
