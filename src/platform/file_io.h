#pragma once
// File system services: files are read whole and written whole, and a failure comes back as an
// errno value that the caller turns into its message.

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
// never destroys the previous file. Returns 0 or the errno of the failure.
int WriteFileReplacing(const std::string& path, const std::string& content);

bool FileExists(const std::string& path);

// "Error: " + the errno name (e.g. ENOENT) + "\r\n" + its description.
std::string FileErrorMessage(int error);

// The reason in Polish with the errno name, for the command-line tools: "nie ma takiego pliku
// (ENOENT)". `writing` words the reason for a file being created (ENOENT: its folder is missing).
std::string FileErrorReason(int error, bool writing = false);

}  // namespace i8085
