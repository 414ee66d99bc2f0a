#include "machine/step_journal.h"

#include <algorithm>

namespace i8085 {

StepJournal::StepJournal(std::size_t maxSteps, std::size_t maxBytes)
    : maxSteps_(std::max<std::size_t>(maxSteps, 1)),
      maxBytes_(maxBytes),
      records_(std::make_unique_for_overwrite<Record[]>(maxSteps_)),
      cells_(std::make_unique_for_overwrite<SavedCell[]>(2 * maxSteps_)),
      // Notes come a few a step at most, and a bound is kept at every step's end.
      sides_(maxBytes / sizeof(Side) + 64),
      pool_(maxBytes / sizeof(std::uint16_t) + 65536 + 64) {}

ProcessorStateRecT StepJournal::Unpack(const Record& r) {
  ProcessorStateRecT s;
  std::memcpy(static_cast<void*>(&s), r.Regs.data(), sizeof r.Regs);
  std::memcpy(static_cast<void*>(&s.ProgramLost), r.Lines.data(), sizeof r.Lines);
  s.ExpandFlags();
  return s;
}

void StepJournal::Start(const ProcessorStateRecT& state) {
  if (!hasBase_) Pack(base_, state);
  hasBase_ = true;
}

void StepJournal::RemoveSideBytes(const Side& side) {
  sideBytes_ -= kSideBytes + PooledCount(side) * sizeof(std::uint16_t);
}

void StepJournal::NoteMarksCleared(const std::vector<std::uint16_t>& cells) {
  if (cells.empty() || (count_ == 0 && !inStep_)) return;
  if (cells.size() <= 7) {
    InlineCells shown{};
    std::copy(cells.begin(), cells.end(), shown.Cells.begin());
    shown.Count = static_cast<std::uint16_t>(cells.size());
    Add(kMarksCleared, shown);
    return;
  }
  Add(kMarksClearedPooled, PooledCells{pool_.End(), cells.size()});
  sideBytes_ += cells.size() * sizeof(std::uint16_t);
  for (std::uint16_t cell : cells) pool_.PushBack(cell);
}

void StepJournal::NoteClockZeroed(std::uint64_t tStates, std::uint64_t instructions) {
  Add(kClockZeroed, ClockNote{tStates, instructions});
}

void StepJournal::Clear() {
  hasBase_ = false;
  head_ = cellHead_ = count_ = 0;
  stepCells_ = 0;
  inStep_ = false;
  dropped_ = 0;
  sides_.Clear();
  pool_.Clear();
  sideBytes_ = 0;
}

void StepJournal::PopSide() {
  // The front of the notes: dropped with its step, its cells with it.
  const Side& side = sides_[sides_.First()];
  RemoveSideBytes(side);
  for (std::size_t i = PooledCount(side); i != 0; --i) pool_.PopFront();
  sides_.PopFront();
}

// The back of the notes, the last step's, taken with their cells.
void StepJournal::TakeSide() {
  const Side& side = sides_.Back();
  RemoveSideBytes(side);
  for (std::size_t i = PooledCount(side); i != 0; --i) pool_.PopBack();
  sides_.PopBack();
}

void StepJournal::DropOldest() {
  // Room for one more step: the oldest ones go, with their notes, until it fits.
  while (count_ != 0 && Full()) {
    const std::size_t oldest = Oldest();
    const std::uint64_t oldestNumber = last_ - count_;  // the step in progress is begun, not counted yet
    while (!sides_.Empty() && sides_[sides_.First()].Step <= oldestNumber) PopSide();
    base_ = records_[oldest];
    --count_;
    ++dropped_;
  }
}

std::vector<StepJournal::TakenNote> StepJournal::TakeNotes() {
  std::vector<TakenNote> notes;
  while (count_ != 0 && !sides_.Empty() && sides_.Back().Step == last_) {
    const Side& side = sides_.Back();
    TakenNote taken{side.Item, {}};
    if (side.Item.Kind == kMarksCleared) {
      const auto shown = side.Item.As<InlineCells>();
      taken.Cells.assign(shown.Cells.begin(), shown.Cells.begin() + shown.Count);
    } else if (side.Item.Kind == kMarksClearedPooled) {
      const auto pooled = side.Item.As<PooledCells>();
      for (std::uint64_t i = 0; i < pooled.Count; ++i) taken.Cells.push_back(pool_[pooled.At + i]);
      taken.Item.Kind = kMarksCleared;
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
  taken.TStates = r.TStates;
  taken.Instruction = (r.Info & 1) != 0;
  taken.CellCount = static_cast<std::uint8_t>(r.Info >> 1);
  std::size_t at = cellHead_;
  for (std::size_t i = 0; i < taken.CellCount; ++i) {
    at = at == 0 ? 2 * maxSteps_ - 1 : at - 1;
    taken.Cells[i] = cells_[at];
  }
  return taken;
}

StepJournal::TakenStep StepJournal::TakeStep() {
  TakenStep taken = PeekStep();
  // Notes not taken yet belong to this step: they go with it.
  while (!sides_.Empty() && sides_.Back().Step == last_) TakeSide();
  cellHead_ = (cellHead_ + 2 * maxSteps_ - taken.CellCount) % (2 * maxSteps_);
  head_ = Last();
  --count_;
  --last_;
  return taken;
}

}  // namespace i8085
