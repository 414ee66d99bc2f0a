#pragma once

#include <string_view>
#include <vector>

namespace i8085 {

// Splits a text file's content into lines. CR LF, LF and a lone CR each end a line; a final line
// without an ending still counts, a final ending adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

// The text without a UTF-8 byte-order mark at its start: Windows editors write one, and it is no
// part of the first line.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace i8085
