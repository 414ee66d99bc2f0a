#include "platform/cycled_array.h"

#include <sys/mman.h>

#include <new>

namespace i8085 {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Below a large page's size the alignment would waste more than the pages save.
std::align_val_t AlignmentFor(std::size_t bytes) {
  return std::align_val_t{bytes >= kLargePage ? kLargePage : alignof(std::max_align_t)};
}

}  // namespace

void* AllocateCycled(std::size_t bytes) {
  void* memory = ::operator new(bytes, AlignmentFor(bytes));
#ifdef MADV_HUGEPAGE
  // Only a hint: where large pages are off or scarce, the pages stay small.
  if (bytes >= kLargePage) ::madvise(memory, bytes / kLargePage * kLargePage, MADV_HUGEPAGE);
#endif
  return memory;
}

void FreeCycled(void* memory, std::size_t bytes) {
  if (memory != nullptr) ::operator delete(memory, bytes, AlignmentFor(bytes));
}

}  // namespace i8085
