#pragma once
// What undoes the machine's last steps: for each step the processor state after it (16 bytes), the
// cells it stored into as they were, and whatever else changed with it (the clock zeroed, changed
// marks cleared, and the notes of the layers above: the call list, the port log, the memory windows).
// Bounded by both a number of steps and a number of bytes; the oldest steps go first.
//
// Undoing a step restores the state right after the step before it (or the state the history
// started from): a change made between two steps (a request raised, the SID line set) is undone with
// the step before it, and a note belongs to the step begun last for the same reason.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/machine_state.h"
#include "core/step_result.h"

namespace i8085 {

class StepJournal {
 public:
  static constexpr std::size_t kDefaultMaxSteps = 1'000'000;
  static constexpr std::size_t kDefaultMaxBytes = std::size_t{64} << 20;

  // A note of an upper layer: a kind of its own (below kFirstMachineKind) and up to 16 bytes.
  struct Note {
    std::uint8_t Kind = 0;
    std::array<std::byte, 16> Data{};
    template <typename T>
    static Note Of(std::uint8_t kind, const T& value) {
      static_assert(sizeof(T) <= 16 && std::is_trivially_copyable_v<T>);
      Note note;
      note.Kind = kind;
      std::memcpy(note.Data.data(), &value, sizeof(T));
      return note;
    }
    template <typename T>
    T As() const {
      T value;
      std::memcpy(&value, Data.data(), sizeof(T));
      return value;
    }
  };
  static constexpr std::uint8_t kFirstMachineKind = 200;

  explicit StepJournal(std::size_t maxSteps = kDefaultMaxSteps, std::size_t maxBytes = kDefaultMaxBytes);

  // ---- what the machine records
  void Begin(const ProcessorStateRecT& state) {
    if (count_ == 0) [[unlikely]] {
      if (!hasBase_) Pack(base_, state);
      hasBase_ = true;
    } else if (count_ == maxSteps_ || bytes_ + kStepBytes > maxBytes_) [[unlikely]] {
      DropOldest();
    }
    records_[head_].Cells = 0;
    ++count_;
    ++last_;
    bytes_ += kStepBytes;
  }
  void SaveCell(std::uint16_t address, const ByteData& cell) {
    cells_[cellHead_] = {address, cell.Value, cell.Changed};
    if (++cellHead_ == cells_.size()) cellHead_ = 0;
    ++records_[head_].Cells;
  }
  void End(const ProcessorStateRecT& state, const StepResult& step) {
    Record& r = records_[head_];
    Pack(r, state);
    r.TStates = step.TStates;
    r.Instruction = step.Kind == StepResult::KindT::Instruction;
    if (++head_ == maxSteps_) head_ = 0;
  }
  // A note of an upper layer, for the step begun last; dropped when no step is recorded.
  void Add(const Note& note);
  // The cells whose changed marks are about to be cleared.
  void NoteMarksCleared(const std::vector<std::uint16_t>& cells);
  // The clock as it was before it was zeroed.
  void NoteClockZeroed(std::uint64_t tStates, std::uint64_t instructions);

  // ---- reading and undoing
  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The number of the step begun last: it grows by one with every step recorded.
  std::uint64_t LastNumber() const { return last_; }
  // Whether older steps were dropped to keep within the bounds since the last Clear.
  bool DroppedAny() const { return dropped_ != 0; }
  std::uint64_t Dropped() const { return dropped_; }
  std::size_t Bytes() const { return bytes_; }
  void Clear();

  // The undo of the last step, handed out in two parts and removed from the journal: first its notes,
  // newest first (the machine's own kinds among them, for Machine::UndoNote), then the machine's part
  // (Machine::Undo).
  struct TakenNote {
    Note Item;
    std::vector<std::uint16_t> Cells;  // the cells of a kMarksCleared note
  };
  std::vector<TakenNote> TakeNotes();
  struct SavedCell {
    std::uint16_t Address;
    std::uint8_t Value;
    bool Changed;
  };
  struct TakenStep {
    ProcessorStateRecT State;
    std::uint8_t TStates = 0;
    bool Instruction = false;
    std::uint8_t CellCount = 0;
    std::array<SavedCell, 3> Cells{};  // newest first
  };
  TakenStep TakeStep();

  // The last step without taking it: the state before it and the cells it stored into, newest first.
  // Only while a step is recorded.
  TakenStep PeekStep() const;

  static constexpr std::uint8_t kMarksCleared = kFirstMachineKind;
  static constexpr std::uint8_t kClockZeroed = kFirstMachineKind + 1;
  struct ClockNote {
    std::uint64_t TStates;
    std::uint64_t Instructions;
  };

 private:
  struct Record {  // 16 bytes
    std::array<std::uint8_t, 12> Regs;  // PC SP A B C D E H L F, as the state lays them out
    std::uint16_t Bits;                 // ProgramLost IE M5.5 M6.5 M7.5 SID SOD, then requests 0..8
    std::uint8_t TStates;
    std::uint8_t Instruction : 1;
    std::uint8_t Cells : 2;
    std::uint8_t RequestsHigh : 2;     // requests 9 and 10
    std::uint8_t Spare : 3;
  };
  static_assert(sizeof(Record) == 16);
  // The record copies PC .. F as one block and reads the request flags as bytes of 0 and 1.
  static_assert(offsetof(ProcessorStateRecT, PC) == 0 && offsetof(ProcessorStateRecT, F) == 11);
  static_assert(sizeof(bool) == 1);
  using Cell = SavedCell;
  struct Side {
    std::uint64_t Step;
    Note Item;
    std::vector<std::uint16_t> Cells;  // NoteMarksCleared's list
  };
  static constexpr std::size_t kStepBytes = sizeof(Record) + 2 * sizeof(Cell);
  static constexpr std::size_t kSideBytes = sizeof(Side);

  static void Pack(Record& r, const ProcessorStateRecT& s) {
    std::memcpy(r.Regs.data(), &s, sizeof r.Regs);
    // The first eight request flags, which are 0 or 1 each, gathered by one multiplication.
    std::uint64_t low;
    std::memcpy(&low, &s.IntRequest[0], 8);
    const auto requests = static_cast<unsigned>((low * 0x0102040810204080ull) >> 56);
    r.Bits = static_cast<std::uint16_t>(s.ProgramLost | s.IntEnabled << 1 | s.RST55Masked << 2 | s.RST65Masked << 3 |
                                        s.RST75Masked << 4 | s.SIDLine << 5 | s.SODLine << 6 |
                                        (requests | s.IntRequest[8] << 8) << 7);
    r.RequestsHigh = static_cast<std::uint8_t>(s.IntRequest[9] | s.IntRequest[10] << 1);
  }
  static ProcessorStateRecT Unpack(const Record& r);

  // The state before the last step: after the one before it, or the history's start.
  const Record& Before() const { return count_ > 1 ? records_[Last() == 0 ? maxSteps_ - 1 : Last() - 1] : base_; }
  std::size_t Last() const { return head_ == 0 ? maxSteps_ - 1 : head_ - 1; }
  std::size_t Oldest() const { return head_ >= count_ ? head_ - count_ : head_ + maxSteps_ - count_; }
  void DropOldest();
  void PopSide();

  std::size_t maxSteps_;
  std::size_t maxBytes_;
  std::unique_ptr<Record[]> records_;
  Record base_{};        // the state the oldest recorded step started from
  bool hasBase_ = false;
  std::vector<Cell> cells_;  // a ring of twice maxSteps_ entries: a step stores into two cells at most
  std::size_t head_ = 0;       // where the next step's record goes
  std::size_t cellHead_ = 0;   // where the next saved cell goes
  std::size_t count_ = 0;
  std::uint64_t last_ = 0;     // the number of the step begun last
  std::uint64_t dropped_ = 0;
  std::size_t bytes_ = 0;
  // Notes in step order; sides_[sideFirst_..] are live (the dead front is compacted now and then).
  std::vector<Side> sides_;
  std::size_t sideFirst_ = 0;
};

}  // namespace i8085
