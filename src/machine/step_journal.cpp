/*
 * Packs each step's outcome into rings and takes it back from their newest end. Records hold
 * states, cells_ holds overwritten bytes, and sides_ holds notes whose longer data lies in pool_.
 * The step before supplies the state to return to, so one base record precedes the first step.
 * TakeNotes has to run before TakeStep, which discards the notes still left on that step.
 */
#include "machine/step_journal.h"

#include <algorithm>

namespace i8085 {

// The cells' ring has two slots for each step the tighter bound allows, rounded up to a power of
// two for CellSlot's mask. With the defaults 1,000,000 steps is the tighter bound, so 2,000,000
// slots become 2,097,152.
StepJournal::StepJournal(std::size_t maxSteps, std::size_t maxBytes)
    : maxSteps_(std::max<std::size_t>(maxSteps, 1)),
      maxBytes_(maxBytes),
      slots_(maxSteps_ + 1),
      records_(slots_),
      cells_(std::bit_ceil(2 * std::max<std::size_t>(1, std::min(maxSteps_, maxBytes_ / kStepBytes)))),
      // Notes come a few a step at most, and a bound is kept at every step's end.
      sides_(maxBytes / sizeof(Side) + 64),
      pool_(maxBytes / sizeof(std::uint16_t) + 65536 + 64) {}

// The reverse of Pack. The flag booleans are not in the record, so ExpandFlags rebuilds them from
// F once its byte is back.
ProcessorStateRecT StepJournal::Unpack(const Record& r) {
  ProcessorStateRecT s;
  const auto ehlf = static_cast<std::uint32_t>(r.High);
  std::memcpy(static_cast<void*>(&s), &r.Low, sizeof r.Low);
  std::memcpy(static_cast<void*>(&s.E), &ehlf, sizeof ehlf);
  const std::uint64_t bits = r.High >> 32;
  // Walks the booleans from ProgramLost on as one array, which relies on the layout the header's
  // static_assert checks. Info's bits lie above these 18 and are not read.
  bool* lines = &s.ProgramLost;
  for (std::size_t i = 0; i < kLines; ++i) lines[i] = (bits >> i & 1) != 0;
  s.ExpandFlags();
  return s;
}

void StepJournal::Start(const ProcessorStateRecT& state) {
  // The base record is not a step: its info is 0 and count_ stays as it was.
  NextRecord() = Pack(state, 0);
  hasBase_ = true;
}

void StepJournal::AddPooled(std::uint8_t kind, const std::uint16_t* words, std::size_t count) {
  NewSide(kind, count);
  // Words go in the same order as the notes, so the newest note's words are at the pool's end,
  // where TakeNotes and TakeSide expect them.
  for (std::size_t i = 0; i < count; ++i) pool_.PushBack(words[i]);
}

void StepJournal::NoteMarksCleared(const std::vector<std::uint16_t>& cells) {
  const std::size_t n = cells.size();
  if (n == 0 || (count_ == 0 && !inStep_)) return;
  if (n > 3) return AddPooled(kMarksCleared, cells.data(), n);
  const std::uint16_t* cell = cells.data();
  // Cells 0x2000 and 0x2001 give 0x0000200120000002: the count lowest, then the addresses upwards.
  std::uint64_t shown = n | std::uint64_t{cell[0]} << 16;
  if (n > 1) shown |= std::uint64_t{cell[1]} << 32;
  if (n > 2) shown |= std::uint64_t{cell[2]} << 48;
  NewSide(kMarksCleared, 0).Data = shown;
}

void StepJournal::NoteClockZeroed(std::uint64_t tStates, std::uint64_t instructions) {
  Add(kClockZeroed, ClockNote{tStates, instructions});
}

void StepJournal::Clear() {
  hasBase_ = false;
  // last_ is left alone, so step numbers go on from where they were; the mapped counts stay too,
  // as the rings keep their memory.
  head_ = count_ = 0;
  cellsEnd_ = 0;
  stepCells_ = 0;
  inStep_ = false;
  dropped_ = 0;
  sides_.Clear();
  pool_.Clear();
  bytes_ = 0;
}

// The back of the notes, the last step's, taken with their words.
void StepJournal::TakeSide() {
  const Side& side = sides_.Back();
  bytes_ -= sizeof(Side) + PooledOf(side) * sizeof(std::uint16_t);
  pool_.PopBack(PooledOf(side));
  sides_.PopBack();
}

std::vector<StepJournal::TakenNote> StepJournal::TakeNotes() {
  std::vector<TakenNote> notes;
  while (count_ != 0 && !sides_.Empty() && sides_.Back().Step == static_cast<std::uint32_t>(last_)) {
    const Side& side = sides_.Back();
    TakenNote taken{{KindOf(side), {}}, {}};
    const std::size_t pooled = PooledOf(side);
    std::vector<std::uint16_t> words(pooled);
    for (std::size_t i = 0; i < pooled; ++i) words[i] = pool_[pool_.End() - pooled + i];
    if (taken.Item.Kind == kMarksCleared) {
      if (pooled == 0) {
        // The count is in the low 16 bits, so cell i, counted from 1, sits 16 * i bits up.
        for (std::uint64_t i = 1; i <= (side.Data & 0xFFFF); ++i) {
          words.push_back(static_cast<std::uint16_t>(side.Data >> 16 * i));
        }
      }
      taken.Cells = std::move(words);
    } else if (pooled == 0) {
      std::memcpy(taken.Item.Data.data(), &side.Data, sizeof side.Data);
    } else {
      // The pool holds whole words, so an odd-sized value comes back with a padding byte; the min
      // keeps the copy within Data.
      std::memcpy(taken.Item.Data.data(), words.data(), std::min(sizeof taken.Item.Data, pooled * sizeof(std::uint16_t)));
    }
    notes.push_back(std::move(taken));
    TakeSide();
  }
  return notes;
}

StepJournal::TakenStep StepJournal::PeekStep() const {
  TakenStep taken;
  const Record& r = records_[Last()];
  taken.State = Unpack(Before());
  const std::uint8_t info = InfoOf(r);
  taken.TStates = info & 0x1F;
  taken.Instruction = (info & 0x20) != 0;
  taken.CellCount = static_cast<std::uint8_t>(info >> 6);
  for (std::size_t i = 0; i < taken.CellCount; ++i) {
    // cellsEnd_ is one past the newest saved cell, so counting down from it gives newest first.
    const std::uint32_t saved = cells_[CellSlot(cellsEnd_ - 1 - i)];
    taken.Cells[i] = {static_cast<std::uint16_t>(saved), static_cast<std::uint8_t>(saved >> 16), (saved >> 24 & 1) != 0};
  }
  return taken;
}

StepJournal::TakenStep StepJournal::TakeStep() {
  TakenStep taken = PeekStep();
  // Notes not taken yet belong to this step: they go with it.
  while (!sides_.Empty() && sides_.Back().Step == static_cast<std::uint32_t>(last_)) TakeSide();
  cellsEnd_ -= taken.CellCount;
  // The next step's record will overwrite the taken one, and the record before it is again the
  // newest state.
  head_ = Last();
  --count_;
  bytes_ -= kStepBytes;
  // Lowered only after the loop above has matched notes against it; the next step begun gets this
  // number again.
  --last_;
  return taken;
}

}  // namespace i8085
