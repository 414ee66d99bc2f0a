#pragma once
// A source file as an editor edits it: UTF-8 text with "\n" line ends and no byte-order mark, and
// what the file had besides, so that saving gives back the bytes the file was read from and an
// edit changes only the lines the user changed.

#include <optional>
#include <string>
#include <string_view>

namespace i8085 {

enum class LineEnd { Lf, CrLf, Cr };

struct SourceFileText {
  std::string Text;  // "\n" ends every line
  bool ByteOrderMark = false;
  // The file's line end; of a file that mixes them, its most common one (on a tie, the one met
  // first), so a save makes the file consistent; LF for a file without any line end.
  LineEnd LineEnds = LineEnd::Lf;
  // Why the bytes are no source text ("plik nie jest tekstem UTF-8 (wiersz 3)"), empty when they
  // are. A refused file has no Text: an editor that opened it anyway would save its bytes changed.
  std::string Error;

  static SourceFileText Decode(std::string_view bytes);
  // The bytes of an edited text in this file's form: the mark if it had one, each line end (any of
  // "\n", "\r\n", "\r", so pasted text cannot bring in another kind) as the file's line end.
  std::string Encode(std::string_view text) const;
};

// The 1-based line (as SplitLines counts lines) of the first byte that is not valid UTF-8; empty
// for a valid text.
std::optional<int> FirstLineNotUtf8(std::string_view text);

// The one reason given for a file that is not UTF-8 text: "plik nie jest tekstem UTF-8 (wiersz 3)".
std::string NotUtf8Reason(int line);

}  // namespace i8085
