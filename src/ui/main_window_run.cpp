// The window's share of running beyond one step at a time: the commands through the run
// controller, the display deferred while a full-speed run goes on, and what a step may believe of
// the flag boxes meanwhile.
#include "ui/main_window.h"

namespace i8085::ui {

namespace {

constexpr bool FlagSet::* kFlagMembers[] = {&FlagSet::S, &FlagSet::Z, &FlagSet::UI, &FlagSet::AC,
                                            &FlagSet::P, &FlagSet::V, &FlagSet::CY};

}  // namespace

void TI8085EmulForm::FullSpeedCommand() { DriveRun(run_.StartFullSpeed()); }
void TI8085EmulForm::StepOverCommand() { DriveRun(run_.StepOver()); }
void TI8085EmulForm::StepOutCommand() { DriveRun(run_.StepOut()); }
void TI8085EmulForm::RunToCursorCommand() { DriveRun(run_.RunToSelectedLine()); }

void TI8085EmulForm::StepCommand() { run_.Step(); }

std::string TI8085EmulForm::StepBackCommand() {
  if (run_.Active()) return {};
  std::string text = history_.StepBackCommand();
  emit DisplayChanged();
  return text;
}

// Uruchom during a full-speed run hands it over to the 100 ms timer.
void TI8085EmulForm::RunCommand() {
  run_.Run();
  driver_->EndIfIdle();
}

void TI8085EmulForm::StopCommand() {
  run_.Stop();
  driver_->EndIfIdle();
}

void TI8085EmulForm::DriveRun(bool started) {
  if (started) {
    deferred_.Begin();
    emu_.DeferMemoryViewText(true);
    driver_->Start();
  }
  emit DisplayChanged();
}

bool TI8085EmulForm::QueryClose() {
  if (!terminating_ && (!MayLeaveProgram() || !emu_.FormCloseQuery())) return false;
  if (run_.Active()) StopCommand();
  return true;
}

void TI8085EmulForm::ShowDeferred() {
  if (!deferred_.Active()) return;
  ShowStale(deferred_.Take());
  emit DisplayChanged();
}

void TI8085EmulForm::EndDeferral() {
  emu_.DeferMemoryViewText(false);
  ShowStale(deferred_.End());
  emit DisplayChanged();
}

// Shown through the notifications themselves, with deferring off for the while.
void TI8085EmulForm::ShowStale(DeferredDisplay::Stale stale) {
  // The memory windows' lines went unformatted meanwhile: formatted now, and shown whole.
  bool memoryViews = false;
  for (ListId list : {ListId::DataView, ListId::StackView}) {
    DeferredDisplay::ListStale& changed = stale.Lists[static_cast<std::size_t>(list)];
    if (changed.Reset || changed.Selection || changed.FirstLine >= 0) changed.Reset = memoryViews = true;
  }
  if (memoryViews) emu_.FormatMemoryViewText();
  const bool wasDeferring = deferred_.Active();
  if (wasDeferring) deferred_.End();
  for (Reg reg : {Reg::PC, Reg::SP, Reg::A, Reg::B, Reg::C, Reg::D, Reg::E, Reg::H, Reg::L}) {
    if (stale.Registers & (1u << static_cast<unsigned>(reg))) NotifyRegister(reg);
  }
  if (stale.Flags) NotifyFlags();
  if (stale.InterruptState) NotifyInterruptState();
  for (std::size_t i = 0; i < stale.Lists.size(); ++i) {
    const auto list = static_cast<ListId>(i);
    const DeferredDisplay::ListStale& changed = stale.Lists[i];
    if (changed.Reset) {
      ListReset(list);
      continue;
    }
    if (changed.FirstLine >= 0) models_[i]->LinesChanged(changed.FirstLine, changed.LastLine);
    if (changed.Selection) ApplySelection(list);
  }
  if (wasDeferring) deferred_.Begin();
}

std::array<QCheckBox*, TI8085EmulForm::kFlagCount> TI8085EmulForm::FlagBoxesInOrder() const {
  return {SignumFlagCheckBox, ZeroFlagCheckBox,     UIFlagCheckBox,   AuxCarryFlagCheckBox,
          ParityFlagCheckBox, OverflowFlagCheckBox, CarryFlagCheckBox};
}

// The user's tick goes to the machine at once. The boxes may be showing flags of many steps ago
// (a full-speed run draws them seldom): only the box the user changed counts.
void TI8085EmulForm::FlagBoxEdited(std::size_t flag) {
  if (drawingFlags_) return;
  FlagSet flags = emu_.State.Flags();
  flags.*kFlagMembers[flag] = FlagBoxesInOrder()[flag]->isChecked();
  emu_.FlagCheckBoxClick(flags);
}

TI8085EmulForm::DialogScope::DialogScope(TI8085EmulForm& form) : form_(form) {
  form_.ShowDeferred();
  form_.driver_->Pause();
}

TI8085EmulForm::DialogScope::~DialogScope() { form_.driver_->Resume(); }

}  // namespace i8085::ui
