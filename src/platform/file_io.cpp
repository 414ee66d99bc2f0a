#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/prepare_write.h"

namespace i8085 {

FileReadResult ReadWholeFile(const std::string& path) {
  FileReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.Error = errno;
    return result;
  }
  // A regular file is read straight into a string of its size (one more byte, so the read that
  // finds the end needs no room): no copy through a buffer, no string grown in steps.
  struct stat info {};
  std::size_t room = 65536;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) room = static_cast<std::size_t>(info.st_size) + 1;
  std::string& content = result.Content;
  for (;;) {
    const std::size_t used = content.size();
    if (used == room) room *= 2;  // a file that grew, or not a regular file
    content.reserve(room);
    PrepareToWrite(content.data() + used, room - used);
    content.resize(room);
    const ssize_t n = ::read(fd, content.data() + used, room - used);
    content.resize(used + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n < 0) {
      if (errno == EINTR) continue;
      result.Error = errno;
      content.clear();
      break;
    }
    if (n == 0) break;
  }
  ::close(fd);
  return result;
}

int FileReadError(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char byte = 0;
  ssize_t n = 0;
  do {
    n = ::read(fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  const int error = n < 0 ? errno : 0;
  ::close(fd);
  return error;
}

namespace {

int WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The file a name stands for once every symbolic link on it is followed, whether that file exists
// or not: renaming over a link would replace the link itself.
std::string ThroughLinks(const std::string& path) {
  std::filesystem::path target = path;
  std::error_code error;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, error); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

}  // namespace

PendingFile::~PendingFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

int PendingFile::Write(const std::string& path, const std::string& content) {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  direct_.reset();
  // A device or a pipe (/dev/null, /dev/stdout) is written as it is: a file renamed over it would
  // replace the device itself.
  struct stat info{};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (::access(path.c_str(), W_OK) < 0) return errno;
    target_ = path;
    direct_ = content;
    return 0;
  }
  target_ = ThroughLinks(path);
  std::string temp = target_ + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  // mkstemp creates the file for its owner only; give it the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int error = ::fchmod(fd, 0666 & ~mask) < 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, content);
  if (error == 0 && ::fsync(fd) < 0) error = errno;
  if (::close(fd) < 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  temp_ = std::move(temp);
  return 0;
}

int PendingFile::Commit() {
  if (direct_) {
    const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = WriteAll(fd, *direct_);
    if (::close(fd) < 0 && error == 0) error = errno;
    direct_.reset();
    return error;
  }
  if (temp_.empty()) return EINVAL;
  const int error = std::rename(temp_.c_str(), target_.c_str()) < 0 ? errno : 0;
  if (error != 0) ::unlink(temp_.c_str());
  temp_.clear();
  return error;
}

int WriteFileReplacing(const std::string& path, const std::string& content) {
  PendingFile file;
  const int error = file.Write(path, content);
  return error != 0 ? error : file.Commit();
}

bool FileExists(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0;
}

namespace {

std::string ErrorName(int error) {
  const char* name = ::strerrorname_np(error);
  return name != nullptr ? name : "E" + std::to_string(error);
}

}  // namespace

std::string FileErrorMessage(int error) {
  return "Error: " + ErrorName(error) + "\r\n" + std::strerror(error);
}

std::string FileErrorReason(int error, bool writing) {
  const char* reason = "błąd systemu";
  switch (error) {
    case ENOENT: reason = writing ? "nie ma takiego katalogu" : "nie ma takiego pliku"; break;
    case EACCES: reason = "brak uprawnień"; break;
    case EPERM: reason = "operacja niedozwolona"; break;
    case EISDIR: reason = "to jest katalog"; break;
    case ENOTDIR: reason = "część ścieżki nie jest katalogiem"; break;
    case ENAMETOOLONG: reason = "za długa nazwa"; break;
    case ELOOP: reason = "za dużo dowiązań symbolicznych"; break;
    case ENOSPC: reason = "brak miejsca na dysku"; break;
    case EDQUOT: reason = "przekroczony przydział miejsca na dysku"; break;
    case EROFS: reason = "system plików tylko do odczytu"; break;
    case EIO: reason = "błąd wejścia/wyjścia"; break;
    case EMFILE: case ENFILE: reason = "za dużo otwartych plików"; break;
    case ENOMEM: reason = "brak pamięci"; break;
    case EFBIG: reason = "plik jest za duży"; break;
    case ETXTBSY: reason = "plik jest w użyciu"; break;
    case EBUSY: reason = "zasób jest zajęty"; break;
    default: break;
  }
  return std::string(reason) + " (" + ErrorName(error) + ")";
}

}  // namespace i8085
