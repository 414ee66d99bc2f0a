#include "machine/step_journal.h"

#include <algorithm>

namespace i8085 {

StepJournal::StepJournal(std::size_t maxSteps, std::size_t maxBytes)
    : maxSteps_(std::max<std::size_t>(maxSteps, 1)),
      maxBytes_(maxBytes),
      records_(std::make_unique<Record[]>(maxSteps_)),
      cells_(2 * maxSteps_) {}

ProcessorStateRecT StepJournal::Unpack(const Record& r) {
  ProcessorStateRecT s;
  std::memcpy(static_cast<void*>(&s), r.Regs.data(), sizeof r.Regs);  // PC .. F, laid out first
  s.ExpandFlags();
  const unsigned bits = r.Bits;
  s.ProgramLost = bits & 1;
  s.IntEnabled = bits >> 1 & 1;
  s.RST55Masked = bits >> 2 & 1;
  s.RST65Masked = bits >> 3 & 1;
  s.RST75Masked = bits >> 4 & 1;
  s.SIDLine = bits >> 5 & 1;
  s.SODLine = bits >> 6 & 1;
  for (std::size_t i = 0; i < 9; ++i) s.IntRequest[i] = bits >> (7 + i) & 1;
  s.IntRequest[9] = r.RequestsHigh & 1;
  s.IntRequest[10] = r.RequestsHigh >> 1 & 1;
  return s;
}

void StepJournal::Add(const Note& note) {
  if (count_ == 0) return;
  sides_.push_back({last_, note, {}});
  bytes_ += kSideBytes;
}

void StepJournal::NoteMarksCleared(const std::vector<std::uint16_t>& cells) {
  if (count_ == 0 || cells.empty()) return;
  sides_.push_back({last_, Note{kMarksCleared, {}}, cells});
  bytes_ += kSideBytes + cells.size() * sizeof(std::uint16_t);
}

void StepJournal::NoteClockZeroed(std::uint64_t tStates, std::uint64_t instructions) {
  Add(Note::Of(kClockZeroed, ClockNote{tStates, instructions}));
}

void StepJournal::Clear() {
  hasBase_ = false;
  head_ = cellHead_ = count_ = 0;
  dropped_ = 0;
  bytes_ = 0;
  sides_.clear();
  sideFirst_ = 0;
}

void StepJournal::PopSide() {
  // The front of the notes: dropped with its step.
  bytes_ -= kSideBytes + sides_[sideFirst_].Cells.size() * sizeof(std::uint16_t);
  sides_[sideFirst_] = {};
  if (++sideFirst_ == sides_.size()) {
    sides_.clear();
    sideFirst_ = 0;
  } else if (sideFirst_ >= 4096 && sideFirst_ * 2 >= sides_.size()) {
    sides_.erase(sides_.begin(), sides_.begin() + static_cast<std::ptrdiff_t>(sideFirst_));
    sideFirst_ = 0;
  }
}

void StepJournal::DropOldest() {
  // Room for one more step: the oldest ones go, with their notes, until the step and its cells fit.
  do {
    if (count_ == 0) return;
    const std::uint64_t oldestNumber = last_ - count_ + 1;
    while (sideFirst_ < sides_.size() && sides_[sideFirst_].Step <= oldestNumber) PopSide();
    base_ = records_[Oldest()];
    --count_;
    bytes_ -= kStepBytes;
    ++dropped_;
  } while (count_ == maxSteps_ || bytes_ + kStepBytes > maxBytes_);
}

std::vector<StepJournal::TakenNote> StepJournal::TakeNotes() {
  std::vector<TakenNote> notes;
  while (sides_.size() > sideFirst_ && sides_.back().Step == last_ && count_ != 0) {
    Side& side = sides_.back();
    bytes_ -= kSideBytes + side.Cells.size() * sizeof(std::uint16_t);
    notes.push_back({side.Item, std::move(side.Cells)});
    sides_.pop_back();
  }
  if (sides_.size() == sideFirst_) {
    sides_.clear();
    sideFirst_ = 0;
  }
  return notes;
}

StepJournal::TakenStep StepJournal::PeekStep() const {
  TakenStep taken;
  const Record& r = records_[Last()];
  taken.State = Unpack(Before());
  taken.TStates = r.TStates;
  taken.Instruction = r.Instruction;
  taken.CellCount = r.Cells;
  std::size_t at = cellHead_;
  for (std::size_t i = 0; i < r.Cells; ++i) {
    at = at == 0 ? cells_.size() - 1 : at - 1;
    taken.Cells[i] = cells_[at];
  }
  return taken;
}

StepJournal::TakenStep StepJournal::TakeStep() {
  TakenStep taken = PeekStep();
  // Notes not taken yet belong to this step: they go with it.
  while (sides_.size() > sideFirst_ && sides_.back().Step == last_) {
    bytes_ -= kSideBytes + sides_.back().Cells.size() * sizeof(std::uint16_t);
    sides_.pop_back();
  }
  cellHead_ = (cellHead_ + cells_.size() - taken.CellCount) % cells_.size();
  head_ = Last();
  --count_;
  --last_;
  bytes_ -= kStepBytes;
  return taken;
}

}  // namespace i8085
