#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

}  // namespace

int WriteFileReplacing(const std::string& path, const std::string& content) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  // mkstemp creates the file for its owner only; give it the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int error = ::fchmod(fd, 0666 & ~mask) < 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, content);
  if (error == 0 && ::fsync(fd) < 0) error = errno;
  if (::close(fd) < 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) < 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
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
