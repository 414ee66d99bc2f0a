#pragma once
// The log of every port's operations. Each port keeps its newest entries, at most kKeptEntries of
// them, and counts the older ones it had to drop: a program that writes a port in a loop at full
// speed would otherwise fill the memory within a minute. An entry is kept as two bytes and becomes
// text ("I:41[A] ", "O:0D ") only when the log is read.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace i8085 {

class PortOperationLog {
 public:
  static constexpr std::size_t kKeptEntries = 100'000;

  void Append(std::uint8_t port, bool isInput, std::uint8_t value) {
    Port& log = ports_[port];
    const auto entry = static_cast<std::uint16_t>(value | (isInput ? kInputBit : 0));
    if (log.Entries.size() < kKeptEntries) {
      log.Entries.push_back(entry);
      return;
    }
    // Full: the oldest entry, at Next, makes room for the newest.
    log.Entries[log.Next] = entry;
    if (++log.Next == kKeptEntries) log.Next = 0;
    ++log.Dropped;
  }
  // What the next Append to the port overwrites once the port's log is full (else nothing), so that
  // UndoAppend can put it back.
  std::uint16_t NextOverwritten(std::uint8_t port) const {
    const Port& log = ports_[port];
    return log.Entries.size() < kKeptEntries ? 0 : log.Entries[log.Next];
  }
  // Takes back the port's newest entry, given what its Append overwrote.
  void UndoAppend(std::uint8_t port, std::uint16_t overwritten) {
    Port& log = ports_[port];
    if (log.Dropped == 0) {
      if (!log.Entries.empty()) log.Entries.pop_back();
      return;
    }
    log.Next = log.Next == 0 ? kKeptEntries - 1 : log.Next - 1;
    log.Entries[log.Next] = overwritten;
    --log.Dropped;
  }
  // Empties every port's log (a reset).
  void Clear();

  bool Empty(std::uint8_t port) const { return ports_[port].Entries.empty(); }
  // How many of the port's oldest entries were dropped to keep the newest.
  std::uint64_t Dropped(std::uint8_t port) const { return ports_[port].Dropped; }
  // The entries kept for the port, oldest first, each ended by a blank.
  std::string Text(std::uint8_t port) const;

  friend bool operator==(const PortOperationLog&, const PortOperationLog&) = default;

 private:
  static constexpr std::uint16_t kInputBit = 0x100;

  struct Port {
    std::vector<std::uint16_t> Entries;  // the value, with kInputBit for an input
    std::size_t Next = 0;                // once full: the oldest entry, overwritten next
    std::uint64_t Dropped = 0;
    friend bool operator==(const Port&, const Port&) = default;
  };

  std::array<Port, 256> ports_;
};

}  // namespace i8085
