#include "project/program_path.h"

#include <filesystem>

#include "platform/file_io.h"

namespace i8085 {

std::string ProgramFilePath(const std::string& projectFileName, const std::string& programName) {
  const std::filesystem::path name(programName);
  if (programName.empty() || name.is_absolute()) return programName;
  const std::filesystem::path folder = std::filesystem::path(projectFileName).parent_path();
  if (folder.empty()) return programName;
  const std::string beside = (folder / name).string();
  if (FileExists(beside) || !FileExists(programName)) return beside;
  return programName;
}

}  // namespace i8085
