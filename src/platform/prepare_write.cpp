#include "platform/prepare_write.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace i8085 {

void PrepareToWrite(const void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // A few faults cost less than the call.
  constexpr std::size_t kWorthIt = 8 * 4096;
  if (bytes < kWorthIt) return;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Every page that holds a byte of the region: they are mapped, and populating a page keeps what
  // it holds, so a neighbour sharing the first or last page loses nothing.
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = start & ~(page - 1);
  const std::uintptr_t end = (start + bytes + page - 1) & ~(page - 1);
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace i8085
