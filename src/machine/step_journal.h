#pragma once
// What undoes the machine's last steps: for each step the processor state after it (32 bytes), the
// cells it stored into as they were, and whatever else changed with it (the clock zeroed, changed
// marks cleared, and the notes of the layers above: the call list, the port log, the memory windows).
// Bounded by both a number of steps and a number of bytes; the oldest steps go first.
//
// Undoing a step restores the state right after the step before it (or the state the history
// started from), as a run that stopped there left it: a change of the state made between two steps
// (a request raised, the SID line set) is undone with the later one. A note belongs to the step
// begun last, so a note made between two steps goes with the earlier one.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/machine_state.h"
#include "core/step_result.h"
#include "platform/cycled_array.h"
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
    if (!hasBase_) [[unlikely]] Start(state);
    ++last_;
    inStep_ = true;
  }
  void SaveCell(std::uint16_t address, const ByteData& cell) {
    assert(stepCells_ < 2);  // the cells' ring has room for two a step
    // One word: a store of bytes could alias every member, and the step's code would reload them.
    const std::size_t at = CellSlot(cellsEnd_++);
    if (at == cellsMapped_) [[unlikely]] MapAhead(cells_.Data(), cellsMapped_, cells_.Size());
    cells_[at] = address | std::uint32_t{cell.Value} << 16 | std::uint32_t{cell.Changed} << 24;
    ++stepCells_;
  }
  void End(const ProcessorStateRecT& state, const StepResult& step) {
    if (Full()) [[unlikely]] DropOldest();
    // Made whole in registers and stored at once: stores into a byte array could alias every member.
    const Record r = Pack(state, static_cast<std::uint8_t>(step.TStates | (step.Kind == StepResult::KindT::Instruction) << 5 |
                                                            stepCells_ << 6));
    NextRecord() = r;
    stepCells_ = 0;
    inStep_ = false;
    ++count_;
    bytes_ += kStepBytes;
  }
  // What a step takes of the bounds' bytes: its record and room for two saved cells.
  static constexpr std::size_t kStepBytes = 24;

  // A note of an upper layer, for the step begun last; dropped when no step is recorded. Written in
  // place: the notes of a full-speed run that the window follows come every other step. Up to eight
  // bytes ride in the note, more in the pool.
  template <typename T>
  void Add(std::uint8_t kind, const T& value) {
    static_assert(sizeof(T) <= sizeof(Note::Data) && std::is_trivially_copyable_v<T>);
    if (count_ == 0 && !inStep_) return;
    if constexpr (sizeof(T) <= sizeof(Side::Data)) {
      std::uint64_t data = 0;
      std::memcpy(&data, &value, sizeof(T));
      NewSide(kind, 0).Data = data;
    } else {
      std::array<std::uint16_t, (sizeof(T) + 1) / 2> words{};
      std::memcpy(words.data(), &value, sizeof(T));
      AddPooled(kind, words.data(), words.size());
    }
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
  // Whether the newest note is of this kind and belongs to the step begun last.
  bool LastNoteIs(std::uint8_t kind) const {
    return !sides_.Empty() && sides_.Back().Step == static_cast<std::uint32_t>(last_) && KindOf(sides_.Back()) == kind;
  }
  // SP before the last step, which undoing it gives back. Only while a step is recorded and none is
  // in progress.
  std::uint16_t SpBefore() const {
    static_assert(offsetof(ProcessorStateRecT, SP) + sizeof(std::uint16_t) <= sizeof(Record::Low));
    std::uint16_t sp;
    std::memcpy(&sp, reinterpret_cast<const std::byte*>(&Before().Low) + offsetof(ProcessorStateRecT, SP), sizeof sp);
    return sp;
  }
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
  // The state as it lies in ProcessorStateRecT, less the seven flag booleans (F holds them), with
  // the eighteen booleans after them (ProgramLost IE the three masks, the requests, SID SOD) as bits:
  // half the bytes a full-speed run streams into memory. Made of two words so that it is put
  // together in registers.
  struct Record {  // 16 bytes
    std::uint64_t Low;   // the bytes of PC SP A B C D
    std::uint64_t High;  // bits 0-31: the bytes of E H L F; 32-49: the booleans; 56-63: Info
  };
  // Info: bits 0-4 the T-states; bit 5 an instruction (not an interrupt entry); 6-7 the cells saved.
  static std::uint8_t InfoOf(const Record& r) { return static_cast<std::uint8_t>(r.High >> 56); }
  static_assert(sizeof(Record) + 2 * sizeof(std::uint32_t) == kStepBytes);
  static_assert(offsetof(ProcessorStateRecT, PC) == 0 && offsetof(ProcessorStateRecT, E) == 8 &&
                offsetof(ProcessorStateRecT, F) == 11);
  static constexpr std::size_t kLines = 18;
  static_assert(offsetof(ProcessorStateRecT, ProgramLost) + kLines == offsetof(ProcessorStateRecT, SODLine) + 1);
  // Eight booleans' bytes (each 0 or 1) to the bits of one byte, the first lowest.
  static std::uint64_t Bits(const bool* bytes) {
    std::uint64_t x;
    std::memcpy(&x, bytes, sizeof x);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    return (x * 0x0102040810204080ULL) >> 56;
  }
  static Record Pack(const ProcessorStateRecT& s, std::uint8_t info) {
    std::uint64_t low;
    std::uint32_t ehlf;
    std::memcpy(&low, &s, sizeof low);
    std::memcpy(&ehlf, &s.E, sizeof ehlf);
    const bool* lines = &s.ProgramLost;
    const std::uint64_t bits = Bits(lines) | Bits(lines + 8) << 8 | std::uint64_t{lines[16]} << 16 |
                               std::uint64_t{lines[17]} << 17;
    return {low, ehlf | bits << 32 | std::uint64_t{info} << 56};
  }
  // A note as kept: the low half of its step's number (notes are never a 2^32 steps apart), its kind
  // and the number of its words in the pool, and eight bytes.
  struct Side {  // 16 bytes
    std::uint32_t Step;
    std::uint32_t KindPooled;  // bits 0-7: the kind; 8-31: words in the pool
    std::uint64_t Data;
  };
  static std::uint8_t KindOf(const Side& side) { return static_cast<std::uint8_t>(side.KindPooled); }
  static std::size_t PooledOf(const Side& side) { return side.KindPooled >> 8; }
  Side& NewSide(std::uint8_t kind, std::size_t pooled) {
    Side& side = sides_.Emplace();
    side.Step = static_cast<std::uint32_t>(last_);
    side.KindPooled = kind | static_cast<std::uint32_t>(pooled) << 8;
    bytes_ += sizeof(Side) + pooled * sizeof(std::uint16_t);
    return side;
  }
  void AddPooled(std::uint8_t kind, const std::uint16_t* words, std::size_t count);
  // The cells of a kMarksCleared note: up to three in the note itself (bits 0-15 their number, then
  // each in 16 bits), more in the pool.

  static ProcessorStateRecT Unpack(const Record& r);

  // The records lie in a ring of maxSteps_ + 1: the state the oldest recorded step started from, then
  // one for each step, so that dropping the oldest step leaves its record as that start.
  std::size_t Back(std::size_t at, std::size_t n) const { return at >= n ? at - n : at + slots_ - n; }
  std::size_t Last() const { return Back(head_, 1); }
  // The state before the last step: after the one before it, or the history's start.
  const Record& Before() const { return records_[Back(head_, 2)]; }
  Record& NextRecord() {
    if (head_ == recordsMapped_) [[unlikely]] MapAhead(records_.Data(), recordsMapped_, slots_);
    Record& r = records_[head_];
    head_ = head_ + 1 == slots_ ? 0 : head_ + 1;
    return r;
  }
  void Start(const ProcessorStateRecT& state);

  // Whether one more step would go beyond a bound.
  bool Full() const { return count_ >= maxSteps_ || bytes_ + kStepBytes > maxBytes_; }
  // Room for one more step: the oldest ones go, with their notes, until it fits. Inline: a long
  // full-speed run drops a step for each it records.
  void DropOldest() {
    do {
      const auto oldestNumber = static_cast<std::uint32_t>(last_ - count_);  // the step in progress is not counted yet
      while (!sides_.Empty() && static_cast<std::int32_t>(sides_.Front().Step - oldestNumber) <= 0) PopSide();
      --count_;  // its record is now where the history starts
      bytes_ -= kStepBytes;
      ++dropped_;
    } while (count_ != 0 && Full());
  }
  // The front of the notes: dropped with its step, its words with it.
  void PopSide() {
    const std::size_t pooled = PooledOf(sides_.Front());
    bytes_ -= sizeof(Side) + pooled * sizeof(std::uint16_t);
    pool_.PopFront(pooled);
    sides_.PopFront();
  }
  void TakeSide();

  std::size_t maxSteps_;
  std::size_t maxBytes_;
  std::size_t slots_;  // maxSteps_ + 1 records
  CycledArray<Record> records_;
  bool hasBase_ = false;  // whether the records start with the state the oldest step started from
  std::size_t recordsMapped_ = 0;  // how much of the records MapAhead has mapped
  std::size_t head_ = 0;       // where the next record goes
  std::uint8_t stepCells_ = 0;  // cells saved by the step in progress
  bool inStep_ = false;         // between Begin and End
  std::size_t count_ = 0;
  std::uint64_t last_ = 0;     // the number of the step begun last
  std::uint64_t dropped_ = 0;
  std::size_t bytes_ = 0;  // what the records, cells and notes take, as the bounds count them
  // The memory a ring is about to use is mapped a megabyte at a time, ahead of its first writes: on a
  // virtual machine a page fault per 4 KiB would cost a full-speed run more than recording does.
  static constexpr std::size_t kMapBytes = std::size_t{1} << 20;
  template <typename T>
  static void MapAhead(T* items, std::size_t& mapped, std::size_t capacity) {
    const std::size_t count = std::min(kMapBytes / sizeof(T), capacity - mapped);
    PrepareToWrite(items + mapped, count * sizeof(T));
    mapped += count;
  }
  // A ring that doubles as it fills, up to a bound, so that it takes the memory of the items it holds
  // and a long run cycles through the same (warm) memory; its items numbered from the first ever
  // pushed.
  template <typename T>
  class Ring {
   public:
    // A power of two, so that finding a slot costs no division.
    explicit Ring(std::size_t maxCount) : max_(std::bit_ceil(maxCount)), items_(std::min<std::size_t>(64, max_)) {}
    std::uint64_t First() const { return first_; }
    std::uint64_t End() const { return end_; }
    bool Empty() const { return first_ == end_; }
    T& operator[](std::uint64_t number) { return items_[number & (items_.Size() - 1)]; }
    const T& operator[](std::uint64_t number) const { return items_[number & (items_.Size() - 1)]; }
    T& Back() { return (*this)[end_ - 1]; }
    const T& Back() const { return (*this)[end_ - 1]; }
    const T& Front() const { return (*this)[first_]; }
    // The slot of a new last item, to be written.
    T& Emplace() {
      if (end_ - first_ == items_.Size()) [[unlikely]] Grow();
      return (*this)[end_++];
    }
    void PushBack(const T& item) { Emplace() = item; }
    void PopBack(std::size_t n = 1) { end_ -= n; }
    void PopFront(std::size_t n = 1) { first_ += n; }
    void Clear() { first_ = end_ = 0; }

   private:
    [[gnu::noinline]] void Grow() {
      if (items_.Size() == max_) {  // full: the oldest goes (never, within the bounds)
        ++first_;
        return;
      }
      CycledArray<T> grown(items_.Size() * 2);
      for (std::uint64_t n = first_; n != end_; ++n) grown[n & (grown.Size() - 1)] = (*this)[n];
      items_ = std::move(grown);
    }
    std::size_t max_;
    CycledArray<T> items_;
    std::uint64_t first_ = 0, end_ = 0;
  };
  // The cells the steps stored into, as they were: the address in bits 0-15, the value in 16-23, the
  // changed mark in bit 24. In step order, in a ring with room for two a step (no step stores into
  // more) for as many steps as the bounds allow: the recorded steps' cells are never written over,
  // and dropping a step need not find its cells, which would mean reading its record, a whole
  // history old.
  CycledArray<std::uint32_t> cells_;
  std::uint64_t cellsEnd_ = 0;     // the cells ever saved
  std::size_t CellSlot(std::uint64_t number) const { return number & (cells_.Size() - 1); }
  std::size_t cellsMapped_ = 0;    // how much of the cells MapAhead has mapped
  // The notes in step order, and the cells of the kMarksCleared ones one after another.
  Ring<Side> sides_;
  Ring<std::uint16_t> pool_;
};

}  // namespace i8085
