#pragma once
// What the fuzz targets share: a host that shows nothing and gives up every question, and one
// scratch folder per process for the files the emulator insists on reading from disk.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/emulator.h"
#include "app/host.h"

namespace i8085::fuzz {

// The library's quiet host: it shows nothing, so the flags stay as the machine holds them.
using HeadlessHost = QuietHost;

// A private folder for temporary files, removed again when the process ends
// normally (a crashing run leaves it behind with the input that crashed beside it).
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (BaseFolder() / "i8085-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  // Saving a project syncs the file to disk; in memory that costs nothing, on a disk shared with
  // others it made the project target ten times slower. TMPDIR still wins when it is set.
  static std::filesystem::path BaseFolder() {
    std::error_code ignored;
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", ignored) &&
        ::access("/dev/shm", W_OK) == 0) {
      return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path path_;
};

// Replaces the file's content; a failure here is the machine's, not the input's, so it stops the run.
inline void WriteScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || (size != 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

inline void WriteScratchFile(const std::string& path, std::string_view text) {
  WriteScratchFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Stops the run when a property the input must not be able to break does not hold.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace i8085::fuzz
