#pragma once
// Storage for a large record array that starts as all zero bytes. It comes from calloc, so the
// system's shared zero pages stand in for it until a record is written: a process that touches a
// few cells of 64 KiB pays for those pages only.

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace i8085 {

struct FreeStorage {
  void operator()(void* storage) const { std::free(storage); }
};

template <typename T>
using ZeroedPtr = std::unique_ptr<T, FreeStorage>;

// T must be a plain aggregate whose all-zero bytes are its default state (calloc creates it
// implicitly).
template <typename T>
ZeroedPtr<T> MakeZeroed() {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> && std::is_aggregate_v<T>);
  void* storage = std::calloc(1, sizeof(T));
  if (storage == nullptr) throw std::bad_alloc();
  return ZeroedPtr<T>(static_cast<T*>(storage));
}

}  // namespace i8085
