#include "text/source_file_text.h"

#include <array>
#include <cstddef>

#include "text/lines.h"
#include "text/utf8.h"

namespace i8085 {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Calls `onEnd` for each line end of the text and `onText` for each run of text between them.
template <typename OnText, typename OnEnd>
void ForEachLineEnd(std::string_view text, OnText onText, OnEnd onEnd) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    onText(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      onEnd(LineEnd::CrLf);
      ++i;
    } else {
      onEnd(c == '\n' ? LineEnd::Lf : LineEnd::Cr);
    }
    start = i + 1;
  }
  onText(text.substr(start));
}

std::string_view LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::Lf: break;
  }
  return "\n";
}

}  // namespace

SourceFileText SourceFileText::Decode(std::string_view bytes) {
  SourceFileText file;
  const std::string_view text = WithoutByteOrderMark(bytes);
  file.ByteOrderMark = text.size() != bytes.size();
  if (const auto line = FirstLineNotUtf8(text)) {
    file.Error = NotUtf8Reason(*line);
    return file;
  }

  std::array<std::size_t, 3> counts{};
  std::array<std::size_t, 3> firstSeen{};  // the order in which each kind was first met, 1-based
  std::size_t kinds = 0;
  file.Text.reserve(text.size());
  ForEachLineEnd(
      text, [&file](std::string_view run) { file.Text += run; },
      [&](LineEnd end) {
        const auto kind = static_cast<std::size_t>(end);
        if (counts[kind]++ == 0) firstSeen[kind] = ++kinds;
        file.Text += '\n';
      });
  for (const LineEnd end : {LineEnd::CrLf, LineEnd::Cr}) {
    const auto kind = static_cast<std::size_t>(end);
    const auto best = static_cast<std::size_t>(file.LineEnds);
    const bool tieMetFirst = counts[kind] == counts[best] && counts[kind] > 0 && firstSeen[kind] < firstSeen[best];
    if (counts[kind] > counts[best] || tieMetFirst) file.LineEnds = end;
  }
  return file;
}

std::string SourceFileText::Encode(std::string_view text) const {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16 + kByteOrderMark.size());
  if (ByteOrderMark) bytes += kByteOrderMark;
  const std::string_view end = LineEndText(LineEnds);
  ForEachLineEnd(
      text, [&bytes](std::string_view run) { bytes += run; }, [&bytes, end](LineEnd) { bytes += end; });
  return bytes;
}

std::optional<int> FirstLineNotUtf8(std::string_view text) {
  const auto invalid = FirstInvalidUtf8(text);
  if (!invalid) return std::nullopt;
  int line = 1;
  ForEachLineEnd(text.substr(0, *invalid), [](std::string_view) {}, [&line](LineEnd) { ++line; });
  return line;
}

std::string NotUtf8Reason(int line) { return "plik nie jest tekstem UTF-8 (wiersz " + std::to_string(line) + ")"; }

}  // namespace i8085
