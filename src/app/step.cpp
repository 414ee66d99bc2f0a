// One step: the checks made before an instruction runs, one step of the machine, and what the step
// shows and says: the registers, flags and views it changed, the call queue, the error stops of
// refused accesses, HLT and RSTV, the advance of the listing's selection. Quiet steps
// (QuietStepper) share its tables and its reports.
#include <array>

#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

// What an instruction shows, in the order the window is told. Calls, returns and restarts show
// theirs only when they transfer control.
enum class Note : std::uint8_t { End, A, B, C, D, E, H, L, SP, Flags, StackWritten, StackRead, Data, IntState };
using Notes = std::array<Note, 4>;

// The register field of an opcode: B C D E H L M A.
constexpr Note RegisterNote(int field) {
  constexpr Note kByField[] = {Note::B, Note::C, Note::D, Note::E, Note::H, Note::L, Note::Data, Note::A};
  return kByField[field];
}

constexpr Notes PairNotes(int pair) {
  switch (pair) {
    case 0: return {Note::B, Note::C};
    case 1: return {Note::D, Note::E};
    case 2: return {Note::H, Note::L};
    default: return {};
  }
}

constexpr Notes NotesOf(int op) {
  using enum Note;
  const int high = op >> 3 & 7, low = op & 7, pair = op >> 4 & 3;
  if (op >= 0x40 && op < 0x80) {  // mov; hlt says its own
    if (op == 0x76 || high == low) return {};
    return {RegisterNote(high)};
  }
  if (op >= 0x80 && op < 0xC0) return high == 7 ? Notes{Flags} : Notes{A, Flags};  // cmp leaves A
  if (op < 0x40) {
    switch (low) {
      case 1:
        if ((op & 0x08) != 0) return {H, L, Flags};  // dad
        return pair == 3 ? Notes{SP, StackRead} : PairNotes(pair);  // lxi
      case 3: return pair == 3 ? Notes{StackRead, SP} : PairNotes(pair);  // inx, dcx
      case 4:
      case 5: return high == 6 ? Notes{Data, Flags} : Notes{RegisterNote(high), Flags};  // inr, dcr
      case 6: return {RegisterNote(high)};  // mvi
      default: break;
    }
    switch (op) {
      case 0x02: case 0x12: case 0x22: case 0x32: return {Data};  // stax, shld, sta
      case 0x0A: case 0x1A: case 0x3A: case 0x20: return {A};     // ldax, lda, rim
      case 0x2A: return {H, L};                                   // lhld
      case 0x08: case 0x10: return {H, L, Flags};                 // dsub, arhl
      case 0x18: return {D, E, Flags};                            // rdel
      case 0x28: case 0x38: return {D, E};                        // ldhi, ldsi
      case 0x07: case 0x0F: case 0x17: case 0x1F: case 0x27: return {A, Flags};
      case 0x2F: return {A};                      // cma
      case 0x37: case 0x3F: return {Flags};       // stc, cmc
      case 0x30: return {IntState};               // sim
      default: return {};                         // nop
    }
  }
  switch (op) {
    case 0xC1: case 0xD1: case 0xE1: {  // pop
      const Notes halves = PairNotes(pair);
      return {halves[0], halves[1], StackRead, SP};
    }
    case 0xF1: return {StackRead, A, Flags, SP};  // pop psw
    case 0xC5: case 0xD5: case 0xE5: case 0xF5: return {SP, StackWritten};  // push
    case 0xE3: return {H, L, StackWritten, SP};  // xthl
    case 0xEB: return {H, L, D, E};              // xchg
    case 0xF9: return {StackRead, SP};           // sphl
    case 0xD9: return {Data};                    // shlx
    case 0xED: return {H, L};                    // lhlx
    case 0xDB: return {A};                       // in
    case 0xF3: case 0xFB: return {IntState};     // di, ei
    case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: return {A, Flags};
    case 0xFE: return {Flags};                   // cpi
    default: break;
  }
  if (low == 0 || op == 0xC9) return {SP, StackRead};           // returns
  if (low == 4 || low == 7 || op == 0xCD || op == 0xCB) return {SP, StackWritten};  // calls, rst, rstv
  return {};  // jumps, pchl, out
}

constexpr std::array<Notes, 256> MakeNotesTable() {
  std::array<Notes, 256> table{};
  for (int op = 0; op < 256; ++op) table[static_cast<std::size_t>(op)] = NotesOf(op);
  return table;
}
constexpr std::array<Notes, 256> kNotes = MakeNotesTable();

constexpr std::uint8_t kHlt = 0x76;
constexpr std::uint8_t kRstv = 0xCB;
constexpr std::uint8_t kIn = 0xDB;
constexpr std::uint8_t kOut = 0xD3;

// What a quiet step still shows at once: the memory windows, whose place depends on the way they
// were moved step by step. No opcode has notes of two of them.
enum class ViewNote : std::uint8_t { None, StackWritten, StackRead, Data };

constexpr std::array<ViewNote, 256> MakeViewNoteTable() {
  std::array<ViewNote, 256> table{};
  for (std::size_t op = 0; op < table.size(); ++op) {
    for (const Note note : kNotes[op]) {
      if (note == Note::StackWritten) table[op] = ViewNote::StackWritten;
      if (note == Note::StackRead) table[op] = ViewNote::StackRead;
      if (note == Note::Data) table[op] = ViewNote::Data;
    }
  }
  return table;
}
constexpr std::array<ViewNote, 256> kViewNotes = MakeViewNoteTable();

// The opcodes a quiet step never runs: a port may show a dialog, HLT and RSTV may stop with a
// message.
constexpr std::array<bool, 256> MakeQuietTable() {
  std::array<bool, 256> quiet{};
  quiet.fill(true);
  for (std::uint8_t op : {kIn, kOut, kHlt, kRstv}) quiet[op] = false;
  return quiet;
}
constexpr std::array<bool, 256> kQuiet = MakeQuietTable();
constexpr std::int32_t kPlainCall = 0;
constexpr std::int32_t kRstvCall = 12;

// Whether a step may fetch at the address: the cell has memory, is no data byte and holds no
// breakpoint (unless the first step of a run leaves it behind).
bool MayFetch(const ByteData& cell, const BreakpointSet& breakpoints, std::uint16_t address, bool ignoreBreakPoint) {
  return cell.MemKind != MemNone && cell.Kind != CellData && (ignoreBreakPoint || !breakpoints.Contains(address));
}

// The call list's kind of an interrupt entry: 1 for TRAP, then RST 1 .. RST 7, RST 5.5, 6.5, 7.5.
constexpr std::int32_t CallKindOf(InterruptSource source) { return static_cast<std::int32_t>(source) + 1; }

}  // namespace

// Flattened: the step, the machine's step and the report of it compile into one body, which is what a
// full-speed run spends its time in.
[[gnu::flatten]] StopReason Emulator::StepInstruction(bool ignoreBreakPoint) {
  stepStop_ = StopReason::None;
  machine_.Processor.RstvEnabled = Project.Available(InterruptSource::RSTV);
  if (!machine_.Processor.InterruptPending()) {
    if (!MayFetch(Memory[State.PC], Breakpoints, State.PC, ignoreBreakPoint)) {
      RefuseStep();
      return stepStop_;
    }
    ClearListingSelection();
  }
  ReportStep(machine_.Step());
  return stepStop_;
}

// Defined here, beside StepInstruction, so that the whole of a step of a run compiles into one body.
[[gnu::flatten]] StopReason Emulator::StepOnce(bool ignoreBreakPoint) {
  const StopReason stop = StepInstruction(ignoreBreakPoint);
  FollowData();
  return stop;
}

// The same work as StepOnce's, in the same order, less the notifications ShowQuietSteps makes
// once: a full-speed run spends its time here.
[[gnu::flatten]] QuietSteps QuietStepper::Run(std::uint64_t maxSteps, const RunGoal& goal, bool ignoreBreakPointAtFirst) {
  Emulator& emu = emu_;
  QuietSteps run;
  emu.stepStop_ = StopReason::None;
  const bool hasGoal = goal.ByDepth || goal.ByPc;
  bool ignoreBreakPoint = ignoreBreakPointAtFirst;
  // Held here rather than reached through the references at every step: none of them moves while
  // quiet steps run. The clock too, which the machine is given before the window is told anything.
  const ProcessorStateRecT& state = emu.machine_.Processor.State;
  const ByteData* const cells = emu.machine_.Memory.data();
  const ListingIndex::Table* const lines = emu.listingIndex_.Lines();
  Machine::Clock clock;
  while (run.Steps < maxSteps) {
    const ByteData& cell = cells[state.PC];
    if (!MayFetch(cell, emu.Breakpoints, state.PC, ignoreBreakPoint) || !kQuiet[cell.Value]) {
      run.Ended = QuietSteps::End::NotQuiet;
      break;
    }
    ignoreBreakPoint = false;
    // The machine accepts a latched interrupt in place of the instruction: that step reports as a
    // whole step does.
    const StepResult step = emu.machine_.Step(clock);
    ++run.Steps;
    const std::uint32_t line = lines ? (*lines)[state.PC] : 0;
    // An interrupt entry, an error stop or the call queue's message: the window is told everything
    // first, and the step reports as StepInstruction's does.
    bool whole = step.Refusal() || line == 0;
    if (step.Flow != ControlFlow::None && !whole) {
      if (step.Flow == ControlFlow::Return) {
        emu.CallQueuePop();
      } else if (step.Flow == ControlFlow::InterruptEntry || emu.CallQueueCount >= CallQueueCapacity) {
        whole = true;
      } else {
        emu.CallQueuePush(step.From, step.To, kPlainCall);
      }
    }
    if (whole) [[unlikely]] {
      emu.machine_.Count(clock);
      ShowState();
      if (step.Kind == StepResult::KindT::Instruction) emu.ClearListingSelection();
      emu.ReportStep(step);
      emu.FollowData();
      run.Ended = QuietSteps::End::Step;
      run.Reason = emu.stepStop_;
      return run;
    }
    emu.Listing.Selected = static_cast<int>(line - 1);
    if (emu.shows_) {
      const ViewNote note = kViewNotes[step.Opcode];
      if (note != ViewNote::None && step.Taken) ShowViewNote(static_cast<int>(note), step);
      emu.FollowData();
    }
    if (hasGoal && goal.Reached(emu.CallQueueCount, state.PC)) {
      run.Ended = QuietSteps::End::Goal;
      break;
    }
  }
  emu.machine_.Count(clock);
  if (run.Steps != 0) ShowState();
  return run;
}

void QuietStepper::ShowViewNote(int note, const StepResult& step) {
  switch (static_cast<ViewNote>(note)) {
    case ViewNote::None: break;
    case ViewNote::StackWritten: emu_.RefreshStackView(true); break;
    case ViewNote::StackRead: emu_.RefreshStackView(false); break;
    case ViewNote::Data: emu_.ShowDataAt(step.Address); break;
  }
}

void QuietStepper::ShowState() {
  if (!emu_.shows_) return;
  for (Reg reg : {Reg::PC, Reg::SP, Reg::A, Reg::B, Reg::C, Reg::D, Reg::E, Reg::H, Reg::L}) {
    emu_.NotifyRegister(reg);
  }
  emu_.NotifyFlags();
  emu_.NotifyInterruptState();
  emu_.ListSelectionChanged(ListId::Listing);
}

// The checks before an instruction, out of the step's way: they build message texts, and the step
// runs faster without them in its body.
void Emulator::RefuseStep() {
  const ByteData& cell = Memory[State.PC];
  if (cell.MemKind == MemNone) {
    ErrorStop(StopReason::ProgramLost, "Program się chyba zgubił.");
  } else if (cell.Kind == CellData) {
    StopRunning();
    if (host_.AskYesNo("Próba wykonania programu z obszaru danych",
                       "Czy wykonać deasemblację od tego miejsca?")) {
      DisassembleFromHere();
      if (stepStop_ == StopReason::None) stepStop_ = StopReason::DataTraced;
    } else {
      ErrorStop(StopReason::DataArea, "Coś chyba poszło nie tak.");
    }
  } else {
    ErrorStop(StopReason::Breakpoint, "Punkt zatrzymania");
  }
}

void Emulator::ReportStep(const StepResult& step) {
  if (step.Kind == StepResult::KindT::Interrupt) {
    NotifyInterruptState();
    CallQueuePush(step.From, step.To, CallKindOf(step.Source));
    if (step.Refusal()) ReportRefusals(step);
    NotifyRegister(Reg::SP);
    RefreshStackView(true);
    AfterStep();
    NotifyInterruptState();
    return;
  }
  switch (step.Flow) {
    case ControlFlow::Call:
    case ControlFlow::Restart: CallQueuePush(step.From, step.To, step.Opcode == kRstv ? kRstvCall : kPlainCall); break;
    case ControlFlow::Return: CallQueuePop(); break;
    case ControlFlow::None:
    case ControlFlow::InterruptEntry: break;
  }
  if (step.Refusal()) ReportRefusals(step);
  if (step.Opcode == kHlt) {
    // PC stays on the HLT: the next step executes it again unless an interrupt is entered first.
    ErrorStop(StopReason::Hlt, "Wykonanie instrukcji HLT");
  } else if (step.Opcode == kRstv && !machine_.Processor.RstvEnabled) {
    ErrorStop(StopReason::RstvUnsupported, "Nie określono obsługi przerwań od wskaźnika V.");
  }
  if (step.Taken && kNotes[step.Opcode][0] != Note::End) ShowStepNotes(step);
  AfterStep();
}

void Emulator::ReportRefusals(const StepResult& step) {
  for (std::size_t i = 0; i < step.RefusedCount; ++i) {
    const RefusedAccess& access = step.Refused[i];
    if (access.Where == RefusedAccess::Space::Port) {
      PortViolation(static_cast<std::uint8_t>(access.Address));
    } else if (access.Dir == RefusedAccess::Direction::Read) {
      ReadViolation(access.Address);
    } else {
      WriteViolation(access.Address);
    }
  }
}

void Emulator::ShowStepNotes(const StepResult& step) {
  for (const Note note : kNotes[step.Opcode]) {
    switch (note) {
      case Note::End: return;
      case Note::A: NotifyRegister(Reg::A); break;
      case Note::B: NotifyRegister(Reg::B); break;
      case Note::C: NotifyRegister(Reg::C); break;
      case Note::D: NotifyRegister(Reg::D); break;
      case Note::E: NotifyRegister(Reg::E); break;
      case Note::H: NotifyRegister(Reg::H); break;
      case Note::L: NotifyRegister(Reg::L); break;
      case Note::SP: NotifyRegister(Reg::SP); break;
      case Note::Flags: NotifyFlags(); break;
      case Note::StackWritten: RefreshStackView(true); break;
      case Note::StackRead: RefreshStackView(false); break;
      case Note::Data: ShowDataAt(step.Address); break;
      case Note::IntState: NotifyInterruptState(); break;
    }
  }
}

void Emulator::AfterStep() {
  NotifyRegister(Reg::PC);
  if (!SelectListingLine(State.PC)) CheckPcPosition();
}

void Emulator::RaiseRequest(InterruptSource source) {
  const auto index = static_cast<std::size_t>(source);
  if (index >= State.IntRequest.size() || State.IntRequest[index]) return;
  machine_.Processor.RaiseRequest(source);
  NotifyInterruptState();
}

}  // namespace i8085
