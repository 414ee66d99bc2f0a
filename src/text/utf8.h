#pragma once
// Texts that reach a terminal, a JSON result or a message box must be valid UTF-8, whatever bytes
// a file held: these check a text, make any text valid and cut a long one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace i8085 {

// The offset of the first byte that does not start or continue a valid UTF-8 character (an
// overlong form, a surrogate and anything above U+10FFFF are invalid too); empty for a valid text.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);

// The number of characters of a valid UTF-8 text: a Polish letter is one, as on the screen.
std::size_t CharCount(std::string_view text);

// The text with each byte that is not part of a valid character replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// At most `maxChars` characters of the text, cut at a character's boundary and ended by "…" when
// it was longer: an echo of a line in a message stays one line on the screen.
std::string ShortText(std::string_view text, std::size_t maxChars);

}  // namespace i8085
