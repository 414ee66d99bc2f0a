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

void StepJournal::AddSide(const Note& note, const std::uint16_t* cells, std::size_t count) {
  // A note made while no step is recorded or in progress has no step to go with.
  if (count_ == 0 && !inStep_) return;
  sides_.PushBack({last_, pool_.End(), static_cast<std::uint32_t>(count), note});
  for (std::size_t i = 0; i < count; ++i) pool_.PushBack(cells[i]);
  sideBytes_ += kSideBytes + count * sizeof(std::uint16_t);
}

void StepJournal::RemoveSideBytes(const Side& side) {
  sideBytes_ -= kSideBytes + side.CellCount * sizeof(std::uint16_t);
}

void StepJournal::Add(const Note& note) { AddSide(note, nullptr, 0); }

void StepJournal::NoteMarksCleared(const std::vector<std::uint16_t>& cells) {
  if (!cells.empty()) AddSide(Note{kMarksCleared, {}}, cells.data(), cells.size());
}

void StepJournal::NoteClockZeroed(std::uint64_t tStates, std::uint64_t instructions) {
  Add(Note::Of(kClockZeroed, ClockNote{tStates, instructions}));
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
  for (std::uint32_t i = 0; i < side.CellCount; ++i) pool_.PopFront();
  sides_.PopFront();
}

// The back of the notes, the last step's, taken with their cells.
void StepJournal::TakeSide() {
  const Side& side = sides_.Back();
  RemoveSideBytes(side);
  for (std::uint32_t i = 0; i < side.CellCount; ++i) pool_.PopBack();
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
    for (std::uint32_t i = 0; i < side.CellCount; ++i) taken.Cells.push_back(pool_[side.CellsAt + i]);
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
