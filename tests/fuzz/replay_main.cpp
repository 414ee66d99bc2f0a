// Replays saved fuzz inputs through a fuzz target without the fuzzer: every file of the target's
// regression folder (inputs that once failed) and of its seed corpus. A failing input aborts, or is
// reported by the sanitizers when the suite is built with them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The files of the folder in name order, so a failure names the same input on every run; none when
// the folder does not exist (a target without findings has no regression folder).
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("%s\n", file.c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  return true;
}

}  // namespace

int main() {
  const std::vector<std::filesystem::path> corpus = FilesIn(I8085_FUZZ_CORPUS);
  if (corpus.empty()) {
    // An empty seed folder would make this test pass without running the target at all.
    std::fprintf(stderr, "no seed inputs in %s\n", I8085_FUZZ_CORPUS);
    return 1;
  }
  for (const auto& file : FilesIn(I8085_FUZZ_REGRESSIONS)) {
    if (!Replay(file)) return 1;
  }
  for (const auto& file : corpus) {
    if (!Replay(file)) return 1;
  }
  return 0;
}
