#include "debug/run_controller.h"

#include <algorithm>

#include "debug/listing_line_commands.h"
#include "text/number_text.h"

namespace i8085 {

namespace {

// The instructions that may enter a subroutine and return behind themselves.
constexpr bool IsCallInstruction(InstructionId id) {
  using Id = InstructionId;
  switch (id) {
    case Id::Call: case Id::Cnz: case Id::Cz: case Id::Cnc: case Id::Cc: case Id::Cpo: case Id::Cpe:
    case Id::Cp: case Id::Cm:
    case Id::Rst0: case Id::Rst1: case Id::Rst2: case Id::Rst3: case Id::Rst4: case Id::Rst5:
    case Id::Rst6: case Id::Rst7: case Id::Rstv:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool RunController::CanRun() const {
  return emu_.IsUiState(UiStopped) || emu_.IsUiState(UiStepping) || emu_.IsUiState(UiRunning);
}

std::string RunController::StateText() const {
  // An error stop ends free running before its message shows, while its slice is still going.
  if (Active() && emu_.Running) return "Pełna szybkość";
  if (emu_.Running) return "Praca ciągła";  // also after Step pressed while running
  switch (emu_.UiState) {
    case UiNoProject: return "Brak projektu";
    case UiProjectOpen: return "Projekt otwarty, program nie załadowany";
    case UiStepping: return "Praca krokowa";
    case UiStopped:
    case UiRunning: return "Zatrzymany";  // UiRunning without Running: the data-area question ended it
    default: return "";
  }
}

bool RunController::RefuseWhenLost() {
  if (!emu_.State.ProgramLost) return false;
  Step();  // shows the refusal and executes nothing
  return true;
}

void RunController::Begin(RunMode mode, bool ignoreBreakPointAtStart) {
  mode_ = mode;
  goal_ = {};
  ignoreBreakPoint_ = ignoreBreakPointAtStart;
  stopRequested_ = false;
  emu_.Running = true;
  emu_.SetTimerEnabled(false);  // the slices drive this run, not the 100 ms timer
  emu_.SetRegisterEditsReadOnly(true);
  emu_.SetUiState(UiRunning);
}

bool RunController::StartFullSpeed(bool ignoreBreakPointAtStart) {
  if (!CanStart()) return false;
  Begin(RunMode::FullSpeed, ignoreBreakPointAtStart);
  return true;
}

bool RunController::StepOver() {
  if (!CanStart() || RefuseWhenLost()) return false;
  const ByteData& cell = emu_.Memory[emu_.State.PC];
  const OpcodeDescrRecT& row = OpcodeTable[cell.Value];
  // A data byte or a cell without memory is left to the step's own question or error stop.
  if (cell.MemKind == MemNone || cell.Kind == CellData || !IsCallInstruction(row.Identity)) {
    Step();
    return false;
  }
  Begin(RunMode::StepOver, true);
  goal_ = {.ByDepth = true, .Depth = emu_.CallQueueCount, .ByPc = true,
           .Pc = static_cast<std::uint16_t>(emu_.State.PC + row.Length)};
  return true;
}

bool RunController::StepOut() {
  if (!CanStart() || RefuseWhenLost()) return false;
  if (emu_.CallQueueCount == 0) {
    emu_.GetHost().ShowMessage(kNothingToLeave);
    return false;
  }
  Begin(RunMode::StepOut, true);
  goal_ = {.ByDepth = true, .Depth = emu_.CallQueueCount};
  return true;
}

bool RunController::RunToCursor(std::uint16_t address) {
  if (!CanStart()) return false;
  Begin(RunMode::RunToCursor, true);
  goal_ = {.ByPc = true, .Pc = address};
  return true;
}

bool RunController::RunToSelectedLine() {
  const auto address = ListingLineAddress(emu_, emu_.Listing.Selected);
  return address && RunToCursor(*address);
}

void RunController::Stop() {
  if (Active()) stopRequested_ = true;
  mode_ = RunMode::Idle;
  if (CanRun()) emu_.PauseButtonClick();
}

void RunController::Step() {
  if (!CanRun()) return;
  emu_.StepButtonClick();
}

void RunController::Run() {
  if (!CanRun()) return;
  if (Active()) stopRequested_ = true;
  mode_ = RunMode::Idle;
  emu_.RunButtonClick();
}

void RunController::Tick() {
  emu_.GeneralTimerTimer();
}

RunStop RunController::Finish(RunStop stop) {
  if (stop == RunStop::Running) return stop;
  if (stop == RunStop::Reached) {
    emu_.StopRunning();
    emu_.SetRegisterEditsReadOnly(false);
    emu_.SetUiState(UiStepping);
  }
  mode_ = RunMode::Idle;
  stopRequested_ = false;
  return stop;
}

SliceResult RunController::RunSlice(std::uint64_t maxSteps) {
  // A timer of the window may fire while a dialog of the step in progress is open.
  if (mode_ == RunMode::Idle || inSlice_) return {mode_ == RunMode::Idle ? RunStop::Idle : RunStop::Running, 0};
  inSlice_ = true;
  bool errorStop = false;
  // Why free running is off: an error stop, Stop() or Run(), or the data-area question answered Yes.
  auto whyEnded = [&] {
    if (errorStop) return RunStop::ErrorStop;
    return stopRequested_ || mode_ == RunMode::Idle ? RunStop::Stopped : RunStop::Ended;
  };
  std::uint64_t steps = 0;
  StopReason reason = StopReason::None;
  RunStop stop = emu_.Running ? RunStop::Running : RunStop::Stopped;
  while (stop == RunStop::Running && steps < maxSteps) {
    // Quiet steps as long as they may, then one whole step where a quiet one may not go on.
    const QuietSteps quiet = quiet_.Run(maxSteps - steps, goal_, ignoreBreakPoint_);
    steps += quiet.Steps;
    if (quiet.Steps != 0) ignoreBreakPoint_ = false;
    if (quiet.Ended == QuietSteps::End::Goal) {
      stop = RunStop::Reached;
      break;
    }
    if (quiet.Ended == QuietSteps::End::Count) break;
    if (quiet.Ended == QuietSteps::End::Step) {
      reason = quiet.Reason;
    } else {
      reason = emu_.StepOnce(ignoreBreakPoint_);
      ignoreBreakPoint_ = false;
      ++steps;
    }
    if (reason != StopReason::None) {
      errorStop = IsErrorStop(reason);
      // Anuluj on an IN dialog, or Escape on an OUT message, is the user's way out of a run that asks
      // again at once (the dialog blocks Zatrzymaj): the step completes, with FFh for the IN, and the
      // run ends behind it as Zatrzymaj would end it.
      if (IsPortDialogDismissed(reason) && mode_ != RunMode::Idle) Stop();
    }
    if (!emu_.Running || mode_ == RunMode::Idle) {
      stop = whyEnded();
    } else if (goal_.Reached(emu_.CallQueueCount, emu_.State.PC)) {
      stop = RunStop::Reached;
    }
  }
  inSlice_ = false;
  return {Finish(stop), steps, reason};
}

SliceResult RunController::RunFor(std::chrono::steady_clock::duration budget) {
  using Clock = std::chrono::steady_clock;
  // Small enough to look at the clock often on a slow machine, large enough to cost nothing.
  constexpr std::uint64_t kChunk = 8192;
  // Without a pace from an earlier call the first chunk only learns it, so that a short budget
  // ends on time too. With one, the first chunk is half the budget's worth: on a machine so slow
  // that the learning chunk alone used the budget, every call would otherwise end after the same
  // number of steps and show a loop whose period divides it frozen at one point.
  constexpr std::uint64_t kFirstChunk = 256;
  const auto start = Clock::now();
  const auto deadline = start + budget;
  SliceResult total;
  std::uint64_t chunk = kFirstChunk;
  if (stepsPerSecond_ > 0) {
    const double half = stepsPerSecond_ * std::chrono::duration<double>(budget).count() / 2;
    chunk = half >= kChunk ? kChunk : std::max<std::uint64_t>(1, static_cast<std::uint64_t>(half));
  }
  for (;;) {
    const SliceResult slice = RunSlice(chunk);
    total.Stop = slice.Stop;
    total.Steps += slice.Steps;
    total.Reason = slice.Reason;
    if (total.Stop != RunStop::Running) break;
    const auto now = Clock::now();
    if (now >= deadline) break;
    // The run ends when its time is up, not after a whole number of chunks: a loop whose period
    // divides the chunk would otherwise be caught at the same point every time the window looks.
    const auto elapsed = std::chrono::duration<double>(now - start).count();
    const auto left = std::chrono::duration<double>(deadline - now).count();
    const double stepsLeft = elapsed > 0 ? static_cast<double>(total.Steps) * left / elapsed : kChunk;
    chunk = stepsLeft >= kChunk ? kChunk : std::max<std::uint64_t>(1, static_cast<std::uint64_t>(stepsLeft));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (total.Stop == RunStop::Running && seconds > 0 && total.Steps > 0)
    stepsPerSecond_ = static_cast<double>(total.Steps) / seconds;
  return total;
}

}  // namespace i8085
