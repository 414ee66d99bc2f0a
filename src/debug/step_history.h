#pragma once
// Krok wstecz: undoes the last steps exactly, as they were made by the Step button, a run at full
// speed or any other run: registers, flags, interrupt state, memory with its changed marks, the port
// log, the call list, the T-state counter, the listing's selection and the memory windows. The
// machine's journal keeps the steps; the notes of this layer (the call list, the port log and the
// memory windows) ride with them.
//
// Reset, a program load and any edit by hand (a register, a flag, a memory cell) are no steps: they
// end the history, and stepping back stops there.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/emulator.h"
#include "machine/step_journal.h"

namespace i8085 {

class StepHistory {
 public:
  // Records every step of the emulator's machine from now on, within the bounds given.
  explicit StepHistory(Emulator& emulator, std::size_t maxSteps = StepJournal::kDefaultMaxSteps,
                       std::size_t maxBytes = StepJournal::kDefaultMaxBytes);
  ~StepHistory();
  StepHistory(const StepHistory&) = delete;
  StepHistory& operator=(const StepHistory&) = delete;

  // Undoes the last step and shows the state before it; false when there is nothing to undo.
  bool StepBack();
  // Where the Step button is enabled (stopped or stepping) and a step is recorded.
  bool CanStepBack() const;
  // "Krok wstecz" as the window's command: stepping back where it may, with its status text.
  std::string StepBackCommand();

  std::size_t Size() const { return journal_.Size(); }
  // Another layer's notes (the devices'): undone by it, when it says a note is its own.
  void UndoAlso(std::function<bool(const StepJournal::TakenNote&)> undo) { undoers_.push_back(std::move(undo)); }
  const StepJournal& Journal() const { return journal_; }

  static constexpr const char* kNothingToUndo = "Brak wcześniejszych kroków";

  // ---- the notes of this layer, made where the emulator changes what they keep (no-ops while no
  // history records).
  static void NoteCallQueue(Emulator& emu);
  static void NotePortAppend(Emulator& emu, std::uint8_t port);
  // The memory windows' places packed: the first address each shows, the data window's followed
  // address, whether each is filled and its highlighted line plus one (0: none). The stack window
  // mostly highlights SP's line, and then says only that: SP comes back with the step, and a PUSH
  // or POP that moves just the highlight needs no note.
  struct Views {
    std::uint16_t DataFirst, DataAddress, StackFirst;
    bool DataFilled, StackFilled;
    int DataSelected, StackSelected;
    bool StackOnSp;  // StackSelected is SP's line
  };
  static constexpr std::uint64_t kOnSp = 0x3F;  // beyond any line plus one
  static std::uint64_t Pack(const Views& v) {
    return std::uint64_t{v.DataFirst} | std::uint64_t{v.DataAddress} << 16 | std::uint64_t{v.StackFirst} << 32 |
           std::uint64_t{v.DataFilled} << 48 | std::uint64_t{v.StackFilled} << 49 |
           std::uint64_t((v.DataSelected + 1) & 0x3F) << 50 |
           (v.StackOnSp ? kOnSp : std::uint64_t((v.StackSelected + 1) & 0x3F)) << 56;
  }
  static std::uint64_t ViewsKey(const Emulator& emu) {
    const int stackSelected = emu.StackView.Selected;
    return Pack({emu.DataViewFirst, emu.DataViewAddress, emu.StackViewFirst, emu.DataViewFilled, emu.StackViewFilled,
                 emu.DataView.Selected, stackSelected,
                 stackSelected == static_cast<std::uint16_t>(emu.State.SP - emu.StackViewFirst)});
  }

  // Called where a memory window is about to move (ShowDataAt, RefreshStackView), with where it
  // goes: notes where both windows are, unless stepping back would put them there by itself. The
  // oldest note of a step is the one stepping back uses, so a step that has one needs no more. So
  // only the steps that really move a window pay for a note. Inline: a full-speed run the window
  // follows calls them at most steps.
  static void NoteDataViewMove(Emulator& emu, std::uint16_t first, std::uint16_t address) {
    StepJournal* journal = emu.GetMachine().Journal();
    if (journal == nullptr) return;
    if (emu.DataViewFilled && first == emu.DataViewFirst && address == emu.DataViewAddress &&
        emu.DataView.Selected == address - first) {
      return;
    }
    NoteMove(emu, *journal);
  }
  // `refill`: the window is filled anew around SP; otherwise its highlight goes to SP's line.
  static void NoteStackViewMove(Emulator& emu, bool refill) {
    StepJournal* journal = emu.GetMachine().Journal();
    if (journal == nullptr) return;
    if (!refill) {
      // Stepping back puts a highlight on SP's line on the line of SP as it was: nothing to note
      // when the highlight was on either (a PUSH or POP moves it with SP).
      const int selected = emu.StackView.Selected;
      if (selected == static_cast<std::uint16_t>(emu.State.SP - emu.StackViewFirst) ||
          (!journal->Empty() && selected == static_cast<std::uint16_t>(journal->SpBefore() - emu.StackViewFirst))) {
        return;
      }
    }
    NoteMove(emu, *journal);
  }

 private:
  enum NoteKind : std::uint8_t { kCallQueueNote = 1, kPortLogNote, kViewsNote };
  [[gnu::noinline]] static void NoteMove(const Emulator& emu, StepJournal& journal) {
    if (!journal.Empty() && !journal.LastNoteIs(kViewsNote)) journal.Add(kViewsNote, ViewsKey(emu));
  }
  void ShowState();

  Emulator& emu_;
  std::vector<std::function<bool(const StepJournal::TakenNote&)>> undoers_;
  StepJournal journal_;
};

}  // namespace i8085
