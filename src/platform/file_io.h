#pragma once
// File system services: files are read whole and written whole, and a failure comes back as an
// errno value that the caller turns into its message.

#include <optional>
#include <string>

namespace i8085 {

struct FileReadResult {
  int Error = 0;  // 0 on success, else the errno of the failure
  std::string Content;
};

FileReadResult ReadWholeFile(const std::string& path);
// What ReadWholeFile would fail with, found by reading one byte: 0 when the file can be read.
int FileReadError(const std::string& path);

// Writes a temporary file beside the target and renames it over the target, so a failed save
// never destroys the previous file. A target that is a symbolic link is written through: the file
// it points to is replaced and the link stays; a device or a pipe is written as it is. Returns 0 or
// the errno of the failure.
int WriteFileReplacing(const std::string& path, const std::string& content);

// WriteFileReplacing in two halves, for a program that writes several files and must write none
// when one of them fails: Write puts the content in a temporary file beside the target, Commit
// renames it over the target. A file neither committed nor written again is removed when the
// object goes. A target that is no regular file (a device, a pipe) is written directly by Commit.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  int Write(const std::string& path, const std::string& content);  // 0 or the errno
  int Commit();                                                    // 0 or the errno

 private:
  std::string target_;
  std::string temp_;
  std::optional<std::string> direct_;  // the content for a target that is no regular file
};

bool FileExists(const std::string& path);

// "Error: " + the errno name (e.g. ENOENT) + "\r\n" + its description.
std::string FileErrorMessage(int error);

// The reason in Polish with the errno name, for the command-line tools: "nie ma takiego pliku
// (ENOENT)". `writing` words the reason for a file being created (ENOENT: its folder is missing).
std::string FileErrorReason(int error, bool writing = false);

}  // namespace i8085
