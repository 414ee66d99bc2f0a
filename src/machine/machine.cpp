/*
 * Puts back what steps did to memory, changed marks, processor state and clock, from what the step
 * journal hands out. To go back one step, the caller passes the taken notes to UndoNote, newest
 * first, and only then the step to Undo. The port queries answer false until UsePorts has set a
 * project.
 */
#include "machine/machine.h"

#include <algorithm>
#include <iterator>

#include "devices/address_map.h"

namespace i8085 {

Machine::Machine() : memoryStorage_(MakeZeroed<MemoryImage>()), Memory(*memoryStorage_) {}

bool Machine::IsInputPort(std::uint8_t port) const { return project_ != nullptr && i8085::IsInputPort(*project_, port); }
bool Machine::IsOutputPort(std::uint8_t port) const {
  return project_ != nullptr && i8085::IsOutputPort(*project_, port);
}

void Machine::ClearChangedMarks() {
  // Must come before the clearing, since the note is made from the list as it stands.
  if (journal_ != nullptr && marksSince_ != journal_->LastNumber()) journal_->NoteMarksCleared(changedCells_);
  for (std::uint16_t address : changedCells_) Memory[address].Changed = false;
  changedCells_.clear();
}

bool Machine::UndoNote(const StepJournal::TakenNote& note) {
  switch (note.Item.Kind) {
    case StepJournal::kMarksCleared:
      for (std::uint16_t address : note.Cells) Memory[address].Changed = true;
      changedCells_.insert(changedCells_.end(), note.Cells.begin(), note.Cells.end());
      return true;
    case StepJournal::kClockZeroed: {
      const auto clock = note.Item.As<StepJournal::ClockNote>();
      clock_ = {clock.TStates, clock.Instructions};
      return true;
    }
    default: return false;
  }
}

void Machine::Undo(const StepJournal::TakenStep& step) {
  for (std::size_t i = 0; i < step.CellCount; ++i) {
    const StepJournal::SavedCell& saved = step.Cells[i];
    ByteData& cell = Memory[saved.Address];
    // Cells come newest first, so for an address saved twice the oldest value is written last and
    // stays.
    cell.Value = saved.Value;
    if (!saved.Changed && cell.Changed) {
      // Marked by this step, so it is the newest of the marked cells.
      cell.Changed = false;
      const auto it = std::find(changedCells_.rbegin(), changedCells_.rend(), saved.Address);
      // A reverse iterator's base is one past its element, so next(it).base() is the forward
      // iterator to the mark found.
      if (it != changedCells_.rend()) changedCells_.erase(std::next(it).base());
    }
  }
  Processor.State = step.State;
  marksSince_ = 0;  // the marks given back are older, and the step's number is used again
  // If the clock was zeroed after this step, its note must have been undone already, or this
  // unsigned subtraction would wrap below zero.
  clock_.TStates -= step.TStates;
  clock_.Instructions -= step.Instruction ? 1 : 0;
}

}  // namespace i8085
