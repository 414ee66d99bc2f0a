#include "debug/step_history.h"

#include <algorithm>

#include "debug/cycle_counter.h"
#include "debug/memory_views.h"

namespace i8085 {

namespace {


struct CallQueueNote {
  CallQueueEntryRecT Slot;  // the entry a push overwrites
  std::uint16_t Count;
  bool OverflowShown;
};

struct PortLogNote {
  std::uint16_t Overwritten;
  std::uint8_t Port;
};

// The places a key packed, with SP as the key's step left it.
StepHistory::Views Unpack(std::uint64_t key, std::uint16_t sp) {
  const auto stackFirst = static_cast<std::uint16_t>(key >> 32);
  const bool onSp = (key >> 56 & 0x3F) == StepHistory::kOnSp;
  return {static_cast<std::uint16_t>(key), static_cast<std::uint16_t>(key >> 16), stackFirst,
          (key >> 48 & 1) != 0, (key >> 49 & 1) != 0, static_cast<int>(key >> 50 & 0x3F) - 1,
          onSp ? static_cast<std::uint16_t>(sp - stackFirst) : static_cast<int>(key >> 56 & 0x3F) - 1, onSp};
}

}  // namespace

StepHistory::StepHistory(Emulator& emulator, std::size_t maxSteps, std::size_t maxBytes)
    : emu_(emulator), journal_(maxSteps, maxBytes) {
  emu_.GetMachine().UseJournal(&journal_);
}

StepHistory::~StepHistory() { emu_.GetMachine().UseJournal(nullptr); }

void StepHistory::NoteCallQueue(Emulator& emu) {
  StepJournal* journal = emu.GetMachine().Journal();
  if (journal == nullptr) return;
  CallQueueNote note{{}, emu.CallQueueCount, emu.CallQueueOverflowShown};
  if (emu.CallQueueCount < CallQueueCapacity) note.Slot = emu.CallQueue[emu.CallQueueCount];
  journal->Add(kCallQueueNote, note);
}

void StepHistory::NotePortAppend(Emulator& emu, std::uint8_t port) {
  StepJournal* journal = emu.GetMachine().Journal();
  if (journal == nullptr) return;
  journal->Add(kPortLogNote, PortLogNote{emu.PortLog.NextOverwritten(port), port});
}

bool StepHistory::CanStepBack() const {
  return (emu_.IsUiState(UiStopped) || emu_.IsUiState(UiStepping)) && emu_.ProgramLoaded && !journal_.Empty();
}

std::string StepHistory::StepBackCommand() {
  if (!(emu_.IsUiState(UiStopped) || emu_.IsUiState(UiStepping)) || !emu_.ProgramLoaded) return {};
  if (!StepBack()) {
    return journal_.DroppedAny() ? std::string(kNothingToUndo) + " (starsze kroki usunięto z historii: pamięta ona " +
                                       GroupedNumber(StepJournal::kDefaultMaxSteps) + " ostatnich kroków)"
                                 : kNothingToUndo;
  }
  emu_.SetUiState(UiStepping);
  std::string text = "Krok wstecz; w historii: " + GroupedNumber(journal_.Size());
  if (journal_.DroppedAny()) text += " (starsze kroki usunięto)";
  return text;
}

bool StepHistory::StepBack() {
  if (journal_.Empty()) return false;
  Machine& machine = emu_.GetMachine();
  // Without a note the step left the windows where they were, but for the stack window's highlight
  // on SP's line, which moves back with SP.
  std::uint64_t views = ViewsKey(emu_);
  for (const StepJournal::TakenNote& note : journal_.TakeNotes()) {
    if (machine.UndoNote(note) ||
        std::any_of(undoers_.begin(), undoers_.end(), [&](const auto& undo) { return undo(note); })) {
      continue;
    }
    switch (note.Item.Kind) {
      case kCallQueueNote: {
        const auto queue = note.Item.As<CallQueueNote>();
        emu_.CallQueueCount = queue.Count;
        emu_.CallQueueOverflowShown = queue.OverflowShown;
        if (queue.Count < CallQueueCapacity) emu_.CallQueue[queue.Count] = queue.Slot;
        break;
      }
      case kPortLogNote: {
        const auto log = note.Item.As<PortLogNote>();
        emu_.PortLog.UndoAppend(log.Port, log.Overwritten);
        break;
      }
      case kViewsNote: views = note.Item.As<std::uint64_t>(); break;
      default: break;
    }
  }
  machine.Undo(journal_.TakeStep());
  const Views places = Unpack(views, emu_.State.SP);
  emu_.DataViewFirst = places.DataFirst;
  emu_.DataViewLast = static_cast<std::uint16_t>(places.DataFirst + kMemoryViewLines - 1);
  emu_.DataViewAddress = places.DataAddress;
  emu_.StackViewFirst = places.StackFirst;
  emu_.DataViewFilled = places.DataFilled;
  emu_.StackViewFilled = places.StackFilled;
  if (!places.DataFilled) emu_.DataView = {};
  if (!places.StackFilled) emu_.StackView = {};
  emu_.DataView.Selected = places.DataSelected;
  emu_.StackView.Selected = places.StackSelected;
  ShowState();
  return true;
}

void StepHistory::ShowState() {
  for (Reg reg : {Reg::PC, Reg::SP, Reg::A, Reg::B, Reg::C, Reg::D, Reg::E, Reg::H, Reg::L}) emu_.NotifyRegister(reg);
  emu_.NotifyFlags();
  emu_.NotifyInterruptState();
  if (!emu_.SelectListingLine(emu_.State.PC)) emu_.ClearListingSelection();
  // The windows show memory as it is again.
  emu_.FormatMemoryViewText();
  for (ListId list : {ListId::DataView, ListId::StackView}) {
    emu_.ListReset(list);
    emu_.ListSelectionChanged(list);
  }
}

}  // namespace i8085
