#pragma once
// Where the program file a project names is looked for.

#include <string>

namespace i8085 {

// The path program load reads for `programName` (the project's HEX: line) of the project file
// `projectFileName`. An absolute name is taken as it stands. A relative name is looked for beside
// the project file first, so a project opened from anywhere finds the program kept next to it; when
// no such file is there, the name as it stands (the current folder) is used, so projects that
// relied on the current folder keep working. When the file is in neither place, the path beside the
// project is returned: it is the one a message about the missing file should name.
std::string ProgramFilePath(const std::string& projectFileName, const std::string& programName);

}  // namespace i8085
