#include "platform/source_file.h"

#include "platform/file_io.h"

namespace i8085 {

SourceFileText ReadSourceFile(const std::string& path) {
  const FileReadResult read = ReadWholeFile(path);
  if (read.Error != 0) {
    SourceFileText file;
    file.Error = FileErrorReason(read.Error);
    return file;
  }
  return SourceFileText::Decode(read.Content);
}

std::string WriteSourceFile(const std::string& path, const SourceFileText& file, std::string_view text) {
  const int error = WriteFileReplacing(path, file.Encode(text));
  return error == 0 ? std::string() : FileErrorReason(error, true);
}

}  // namespace i8085
