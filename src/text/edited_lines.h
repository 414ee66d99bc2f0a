#pragma once
// Following lines through an edit of a text: where each line of the text before the edit went.

#include <string>
#include <vector>

namespace i8085 {

// For each line of `before` ([0] is line 1), the number of the line it is in `after`, 0 for a line
// that the edit removed. The longest run of lines the edit left alone, in order, keeps its lines;
// the lines changed between two of them map in order onto the lines that replaced them, as far as
// there are any (a line edited in place stays that line).
std::vector<int> MapEditedLines(const std::vector<std::string>& before, const std::vector<std::string>& after);

}  // namespace i8085
