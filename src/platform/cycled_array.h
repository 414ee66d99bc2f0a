#pragma once
// An array of many megabytes that a long run cycles through, such as the step history's rings:
// aligned to 2 MiB and backed by 2 MiB pages where the system allows. Walking 16 MiB of 4 KiB pages
// takes thousands of address translations, more than a processor caches, and on a virtual machine a
// missed one costs a full-speed run more than recording its step does.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace i8085 {

void* AllocateCycled(std::size_t bytes);
void FreeCycled(void* memory, std::size_t bytes);

// Left uninitialized, as its users write an item before they read it.
template <typename T>
class CycledArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  CycledArray() = default;
  explicit CycledArray(std::size_t count)
      : items_(count == 0 ? nullptr : static_cast<T*>(AllocateCycled(count * sizeof(T)))), count_(count) {}
  ~CycledArray() { FreeCycled(items_, count_ * sizeof(T)); }
  CycledArray(CycledArray&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  CycledArray& operator=(CycledArray&& other) noexcept {
    std::swap(items_, other.items_);
    std::swap(count_, other.count_);
    return *this;
  }
  CycledArray(const CycledArray&) = delete;
  CycledArray& operator=(const CycledArray&) = delete;

  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T* Data() { return items_; }
  std::size_t Size() const { return count_; }

 private:
  T* items_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace i8085
