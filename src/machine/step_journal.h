#pragma once
// What undoes the machine's last steps: for each step the processor state after it (32 bytes), the
// cells it stored into as they were, and whatever else changed with it (the clock zeroed, changed
// marks cleared, and the notes of the layers above: the call list, the port log, the memory windows).
// Bounded by both a number of steps and a number of bytes; the oldest steps go first.
//
// Undoing a step restores the state right after the step before it (or the state the history
// started from): a change made between two steps (a request raised, the SID line set) is undone with
// the step before it, and a note belongs to the step begun last for the same reason.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/machine_state.h"
#include "core/step_result.h"
#include "platform/prepare_write.h"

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
    T As() const {
      T value;
      std::memcpy(&value, Data.data(), sizeof(T));
      return value;
    }
  };
  static constexpr std::uint8_t kFirstMachineKind = 200;

  explicit StepJournal(std::size_t maxSteps = kDefaultMaxSteps, std::size_t maxBytes = kDefaultMaxBytes);

  // ---- what the machine records, kept to a few stores a step: a full-speed run makes every step here.
  void Begin(const ProcessorStateRecT& state) {
    if (count_ == 0) [[unlikely]] Start(state);
    ++last_;
    inStep_ = true;
  }
  void SaveCell(std::uint16_t address, const ByteData& cell) {
    if (cellHead_ == cellsMapped_) [[unlikely]] MapAhead(cells_.get(), cellsMapped_, 2 * maxSteps_);
    cells_[cellHead_] = {address, cell.Value, cell.Changed};
    cellHead_ = cellHead_ + 1 == 2 * maxSteps_ ? 0 : cellHead_ + 1;
    ++stepCells_;
  }
  void End(const ProcessorStateRecT& state, const StepResult& step) {
    if (Full()) [[unlikely]] DropOldest();
    if (head_ == recordsMapped_) [[unlikely]] MapAhead(records_.get(), recordsMapped_, maxSteps_);
    Record& r = records_[head_];
    Pack(r, state);
    r.TStates = step.TStates;
    r.Info = static_cast<std::uint8_t>((step.Kind == StepResult::KindT::Instruction) | stepCells_ << 1);
    stepCells_ = 0;
    inStep_ = false;
    head_ = head_ + 1 == maxSteps_ ? 0 : head_ + 1;
    ++count_;
  }
  // What a step takes of the bounds' bytes: its record and room for two saved cells.
  static constexpr std::size_t kStepBytes = 40;

  // A note of an upper layer, for the step begun last; dropped when no step is recorded. Written in
  // place: the notes of a full-speed run that the window follows come every other step.
  template <typename T>
  void Add(std::uint8_t kind, const T& value) {
    static_assert(sizeof(T) <= sizeof(Note::Data) && std::is_trivially_copyable_v<T>);
    if (count_ == 0 && !inStep_) return;
    Side& side = sides_.Emplace();
    side.Step = last_;
    side.Item.Kind = kind;
    std::memcpy(side.Item.Data.data(), &value, sizeof(T));
    sideBytes_ += kSideBytes;
  }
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
  std::size_t Bytes() const { return count_ * kStepBytes + sideBytes_; }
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
  // The state as it lies in ProcessorStateRecT, less the seven flag booleans (F holds them), copied
  // in two blocks.
  struct Record {  // 32 bytes
    std::array<std::uint8_t, 12> Regs;   // PC SP A B C D E H L F
    std::array<std::uint8_t, 18> Lines;  // ProgramLost IE the three masks, the requests, SID SOD
    std::uint8_t TStates;
    std::uint8_t Info;  // bit 0: an instruction (not an interrupt entry); bits 1-2: cells saved
  };
  static_assert(sizeof(Record) + 2 * sizeof(SavedCell) == kStepBytes);
  static_assert(offsetof(ProcessorStateRecT, PC) == 0 && offsetof(ProcessorStateRecT, F) == 11);
  static_assert(offsetof(ProcessorStateRecT, ProgramLost) + 18 == offsetof(ProcessorStateRecT, SODLine) + 1);
  static void Pack(Record& r, const ProcessorStateRecT& s) {
    std::memcpy(r.Regs.data(), &s, sizeof r.Regs);
    std::memcpy(r.Lines.data(), &s.ProgramLost, sizeof r.Lines);
  }
  struct Side {  // 32 bytes
    std::uint64_t Step;
    Note Item;
  };
  // The cells of a kMarksCleared note: up to seven in the note itself, more in the pool.
  static constexpr std::uint8_t kMarksClearedPooled = kFirstMachineKind + 2;
  struct InlineCells {
    std::array<std::uint16_t, 7> Cells;
    std::uint16_t Count;
  };
  struct PooledCells {
    std::uint64_t At;  // counted from the pool's first use
    std::uint64_t Count;
  };
  static std::size_t PooledCount(const Side& side) {
    return side.Item.Kind == kMarksClearedPooled ? side.Item.As<PooledCells>().Count : 0;
  }
  static constexpr std::size_t kSideBytes = sizeof(Side);

  static ProcessorStateRecT Unpack(const Record& r);

  // The state before the last step: after the one before it, or the history's start.
  const Record& Before() const { return count_ > 1 ? records_[Last() == 0 ? maxSteps_ - 1 : Last() - 1] : base_; }
  std::size_t Last() const { return head_ == 0 ? maxSteps_ - 1 : head_ - 1; }
  void Start(const ProcessorStateRecT& state);

  void RemoveSideBytes(const Side& side);
  // Whether one more step would go beyond a bound.
  bool Full() const { return count_ >= maxSteps_ || (count_ + 1) * kStepBytes + sideBytes_ > maxBytes_; }
  std::size_t Oldest() const { return head_ >= count_ ? head_ - count_ : head_ + maxSteps_ - count_; }
  void DropOldest();
  void PopSide();
  void TakeSide();

  std::size_t maxSteps_;
  std::size_t maxBytes_;
  std::unique_ptr<Record[]> records_;
  std::unique_ptr<SavedCell[]> cells_;  // a ring of twice maxSteps_ entries: a step stores into two cells at most
  Record base_{};        // the state the oldest recorded step started from
  bool hasBase_ = false;
  std::size_t recordsMapped_ = 0, cellsMapped_ = 0;  // how much of each ring MapAhead has mapped
  std::size_t head_ = 0;       // where the next step's record goes
  std::size_t cellHead_ = 0;   // where the next saved cell goes
  std::uint8_t stepCells_ = 0;  // cells saved by the step in progress
  bool inStep_ = false;         // between Begin and End
  std::size_t count_ = 0;
  std::uint64_t last_ = 0;     // the number of the step begun last
  std::uint64_t dropped_ = 0;
  std::size_t sideBytes_ = 0;
  // The memory a ring is about to use is mapped a megabyte at a time, ahead of its first writes: on a
  // virtual machine a page fault per 4 KiB would cost a full-speed run more than recording does.
  static constexpr std::size_t kMapBytes = std::size_t{1} << 20;
  template <typename T>
  static void MapAhead(T* items, std::size_t& mapped, std::size_t capacity) {
    const std::size_t count = std::min(kMapBytes / sizeof(T), capacity - mapped);
    PrepareToWrite(items + mapped, count * sizeof(T));
    mapped += count;
  }
  // A ring that grows into its capacity as it is used (so memory never used is never touched), with
  // its items numbered from the first ever pushed.
  template <typename T>
  class Ring {
   public:
    // A power of two, so that finding a slot costs no division.
    explicit Ring(std::size_t capacity) : mask_(std::bit_ceil(capacity) - 1) { items_.reserve(mask_ + 1); }
    std::uint64_t First() const { return first_; }
    std::uint64_t End() const { return end_; }
    bool Empty() const { return first_ == end_; }
    T& operator[](std::uint64_t number) { return items_[number & mask_]; }
    const T& operator[](std::uint64_t number) const { return items_[number & mask_]; }
    T& Back() { return (*this)[end_ - 1]; }
    // The slot of a new last item, to be written.
    T& Emplace() {
      const std::size_t slot = end_ & mask_;
      if (slot == items_.size()) [[unlikely]] {
        if (slot == mapped_) MapAhead(items_.data(), mapped_, mask_ + 1);
        items_.emplace_back();
      }
      if (++end_ - first_ > mask_ + 1) ++first_;  // full: the oldest goes (never, within the bounds)
      return items_[slot];
    }
    void PushBack(const T& item) { Emplace() = item; }
    void PopBack() { --end_; }
    void PopFront() { ++first_; }
    void Clear() { first_ = end_ = 0; }

   private:
    std::vector<T> items_;
    std::size_t mask_;
    std::size_t mapped_ = 0;
    std::uint64_t first_ = 0, end_ = 0;
  };
  // The notes in step order, and the cells of the kMarksCleared ones one after another.
  Ring<Side> sides_;
  Ring<std::uint16_t> pool_;
};

}  // namespace i8085
