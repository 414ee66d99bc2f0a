#pragma once
// The emulator object: it lives as long as the main window and owns all working state. The
// handlers named after the window's controls and events are its methods; a window connects each
// control to the handler of the same name and shows what the host notifications report.
//
// The methods are implemented beside the subsystem they belong to (devices/, loader/, project/,
// debug/, app/). The processor itself is the machine's (machine/): a step here runs one step of the
// machine and turns its record into the notifications, views, call-queue entries and messages.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/quiet_stepper.h"
#include "app/run_goal.h"
#include "app/stop_reason.h"
#include "app/text_list.h"
#include "core/machine_state.h"
#include "core/opcode_table.h"
#include "core/step_result.h"
#include "core/zeroed_storage.h"
#include "debug/breakpoint_set.h"
#include "devices/input_dialog.h"
#include "devices/port_log.h"
#include "loader/cell_texts.h"
#include "loader/listing_index.h"
#include "loader/listing_lines.h"
#include "machine/machine.h"
#include "project/project.h"

namespace i8085 {

// Main window button states.
enum UiStateValue : int {
  UiNoProject = 1,
  UiProjectOpen = 2,
  UiStopped = 3,
  UiStepping = 4,
  UiRunning = 5,
};

// The kinds of range question: the word in the prompt and the form of the preset texts.
enum class RangeKind { Rom, Ram, Port };

class SourceProgram;

// The opcodes whose memory operand the data window follows (FollowMemoryOperand).
extern const std::array<bool, 256> kFollowedOpcode;

struct CallQueueEntryRecT {
  std::uint16_t FromAddress = 0;
  std::uint16_t TargetAddress = 0;
  std::int32_t CallKind = 0;
};
inline constexpr int CallQueueCapacity = 512;

class Emulator {
  // Declared first: State and Memory below refer into it.
  Machine machine_;

 public:
  explicit Emulator(Host& host);
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Seeds the generator behind the RAM fill of a reset (tests and the runner want repeatable runs).
  void SetRandomSeed(std::uint32_t seed) { Random.seed(seed); }

  // ---------------------------------------------------------------- state
  ProcessorStateRecT& State = machine_.Processor.State;
  MemoryImage& Memory = machine_.Memory;  // one array of 65536 cells, allocated once
  CellTexts Texts;      // the cells' listing texts
  // Where a run stops before the fetch: set from the listing's lines, so only on addresses that
  // start an instruction or hold a data byte; a program load clears them all, the code tracer
  // those of the cells it claims.
  BreakpointSet Breakpoints;

  ProjectDescrRecT Project;
  std::string ProjectFileName;
  bool ProjectChanged = false;
  // ProjectFileName names the file this project was read from or saved to, so saving may replace
  // it without asking. False for a project made in memory (created, or a program opened on its own).
  bool OwnsProjectFile = false;

  bool ProgramLoaded = false;
  bool Running = false;
  int UiState = 0;

  PortOperationLog PortLog;

  std::array<CallQueueEntryRecT, CallQueueCapacity> CallQueue{};
  std::uint16_t CallQueueCount = 0;
  bool CallQueueOverflowShown = false;

  ListingList Listing;   // one line per instruction and data cell, in address order
  // The source the listing's program was assembled from; empty for a HEX program. A load that
  // fails keeps it, as it keeps the listing.
  std::shared_ptr<const SourceProgram> Source;
  TextList DataView;     // the data memory window
  TextList StackView;    // the stack window
  TextList ProjectList;  // the project editor's list

  std::uint16_t DataViewFirst = 0;
  std::uint16_t DataViewLast = 0;
  std::uint16_t DataViewAddress = 0;
  bool DataViewFilled = false;
  std::uint16_t StackViewFirst = 0;
  bool StackViewFilled = false;

  // The text view window's content while it is shown (the call list or the port log).
  std::vector<std::string> ViewLines;

  // ---------------------------------------------------------------- machine (app/step.cpp)
  Machine& GetMachine() { return machine_; }
  void ResetMachine();
  // A click on a request button: latches the source's request (TRAP .. RST7_5).
  void RaiseRequest(InterruptSource source);
  // The "SI" box: the level of the serial input line.
  void SIDCheckBoxClick(bool checked) { State.SIDLine = checked; }
  // Why the step stopped (None when it did not).
  StopReason StepInstruction(bool ignoreBreakPoint);
  void AfterStep();
  // Register pair setters: both halves, each notified, high half first.
  void SetBC(std::uint16_t value);
  void SetDE(std::uint16_t value);
  void SetHL(std::uint16_t value);

  // ---------------------------------------------------------------- address map and ports (devices/)
  void BuildAddressMap();
  bool IsReadable(std::uint16_t address) const { return machine_.IsReadable(address); }
  bool IsWritable(std::uint16_t address) const { return machine_.IsWritable(address); }
  bool IsInputPort(std::uint8_t port) const { return machine_.IsInputPort(port); }
  bool IsOutputPort(std::uint8_t port) const { return machine_.IsOutputPort(port); }
  // The error stops of a refused access.
  void ReadViolation(std::uint16_t address);
  void WriteViolation(std::uint16_t address);
  void PortViolation(std::uint8_t port);
  // The user behind an existing port: IN asks for the byte, OUT can show it; both are logged. The
  // byte comes from the port input, the input dialog unless another was set.
  std::uint8_t PortInput(std::uint8_t port);
  void UseInputDevice(InputDevice& device) { inputDevice_ = &device; }
  void PortOutput(std::uint8_t port, std::uint8_t value);
  void LogPortOperation(std::uint8_t port, bool isInput, std::uint8_t value);
  void ViewPortOperationsMenuItemClick();  // shows the port log

  // ---------------------------------------------------------------- program file (loader/)
  // The texts of a cell as the listing shows them.
  std::string LabelText(std::uint16_t address) const { return Texts.LabelText(address); }
  std::string CodeText(std::uint16_t address) const { return Texts.CodeText(address); }
  std::string AsmText(std::uint16_t address) const { return Texts.AsmText(address); }
  bool LoadHexFile(const std::string& fileName);
  void TraceCode(std::uint16_t address, const std::string& label);
  void MarkLeftoverData();
  // True when the program was loaded; a load that failed has shown why.
  bool LoadProgram(const std::string& fileName);
  // Program load of an assembler source: the file assembled in memory and its bytes placed. Its
  // errors are listed in one message and nothing is placed.
  bool LoadSourceFile(const std::string& fileName);
  // The source line that placed the first byte of the listing line ("suma.asm:12: add m"); empty
  // when there is none.
  std::string ListingLineSource(int index) const;
  void OpenHexButtonClick();
  void DisassembleFromHere();
  void FillListing();
  bool AskListingFileName(std::string& name);
  void SaveDisasmTextMenuItemClick();

  // ---------------------------------------------------------------- project (project/)
  // Reads the file and, when it could be read, makes it the open project under that name.
  void ReadProjectFile(const std::string& fileName);
  // The project the file describes; empty, after the failure message, when it cannot be read.
  std::optional<ProjectDescrRecT> ReadProjectRecord(const std::string& fileName);
  // Makes a project read from the file the open one.
  void UseProject(const std::string& fileName, ProjectDescrRecT project);
  // The project a file opens (the open dialog, a drop): a project file read, or for a program (an
  // assembler source or a HEX file) the default machine, once the program could be read. Empty,
  // after the failure message, when the file cannot be read. A program with a project file of its
  // name beside it may open that project instead, if the user agrees: fileName then names it.
  std::optional<ProjectDescrRecT> ReadProjectOrProgram(std::string& fileName);
  // Makes that project the open one. A program's project is named beside the program and unsaved,
  // and the program is loaded at once.
  void OpenProjectOrProgram(const std::string& fileName, ProjectDescrRecT project);
  void WriteProjectFile();
  void RefreshProjectList();
  void CreateProjectButtonClick();
  void OpenProjectButtonClick();
  void SaveProjectButtonClick();
  void CloseProjectButtonClick();
  void AddObjectButtonClick();
  void DeleteObjectButtonClick();
  void EditObjectButtonClick();
  void ConfigInterruptButtonClick();
  // Asks both bounds of a range; true with a valid pair (From < To) in from and to.
  bool AskElementRange(const std::string& caption, std::uint16_t& from, RangeKind kind, std::uint16_t& to);
  // Asks the program file name; empty when cancelled.
  std::optional<std::string> AskHexFileName(const std::string& caption, const std::string& initial);
  // skip: the 1-based number of the range left out of the check, 0 for none.
  bool RangeOverlapsRom(std::uint16_t from, std::uint16_t to, int skip) const;
  bool RangeOverlapsRam(std::uint16_t from, std::uint16_t to, int skip) const;
  bool RangeOverlapsPorts(std::uint16_t from, std::uint16_t to, ElementKind skipKind, int skip) const;
  void ReportOverlap(std::uint16_t from, std::uint16_t to);
  std::optional<std::string> SelectedProjectLine() const;
  std::optional<std::pair<std::string, int>> SelectedElement();

  // ---------------------------------------------------------------- debugging aids (debug/)
  // The user selected a line of a list in the window (-1: none).
  void ListSelectedByUser(ListId list, int index);
  // What a window shows of a list: how many lines, the text of one, which one is selected.
  int ListSize(ListId list) const;
  std::string ListLine(ListId list, int index) const;
  int ListSelected(ListId list) const;
  void DisAsmListBoxDblClick();
  // Sets the breakpoint at the address of a listing line, marking the line; false when no line of
  // the listing starts there.
  bool SetBreakpoint(std::uint16_t address);
  void ClearAllBreakPointMenuItemClick();
  void ShowProgramLocationMenuItemClick();
  void ViewCallStackMenuItemClickClick();
  void SaveContentButtonClick();
  // Both run on every step, so they are defined here, where every caller can inline them.
  void ClearListingSelection() {
    Listing.Selected = -1;
    ListSelectionChanged(ListId::Listing);
  }
  bool SelectListingLine(std::uint16_t address) {
    const std::uint32_t line = listingIndex_.LineOf(address);
    if (line == 0) return false;
    Listing.Selected = static_cast<int>(line - 1);
    ListSelectionChanged(ListId::Listing);
    return true;
  }
  void CheckPcPosition();
  void CallQueuePush(std::uint16_t from, std::uint16_t to, std::int32_t kind);
  void CallQueuePop();
  void ShowDataAt(std::uint16_t address);
  void FollowMemoryOperand() {
    if (kFollowedOpcode[Memory[State.PC].Value]) ShowMemoryOperand();
  }
  void RefreshStackView(bool written);
  void ShowMemoryMenuItemClick();
  // While a window defers its display (a full-speed run) nobody reads the memory windows' lines:
  // they go unformatted, and FormatMemoryViewText formats both from memory when the window is
  // about to show them. Ending the deferral formats them too.
  void DeferMemoryViewText(bool deferred);
  void FormatMemoryViewText();
  // Run control: one step, and the Step, Run, Pause and Reset buttons and the timer tick. StepOnce
  // says why the step stopped (None when it did not).
  StopReason StepOnce(bool ignoreBreakPoint);
  void StepButtonClick();
  void RunButtonClick();
  void PauseButtonClick();
  void ResetButtonClick();
  void GeneralTimerTimer();
  // Replaces the listing's lines and rebuilds the address index behind SelectListingLine.
  void SetListingLines(std::vector<std::string> lines);
  // Ends free running: Running off and the timer off, the button state left as it is.
  void StopRunning();

  // Holds free running for as long as it lives: the run timer is off, and at the end it is armed
  // again exactly when Running is still set. Every step and every handler that can show a modal
  // dialog while free running goes on runs under one, because a modal dialog's event loop would
  // deliver ticks and start a step inside the step. Holds nest; only the outermost one acts.
  class RunTimerHold {
   public:
    explicit RunTimerHold(Emulator& emulator);
    ~RunTimerHold();
    RunTimerHold(const RunTimerHold&) = delete;
    RunTimerHold& operator=(const RunTimerHold&) = delete;

   private:
    Emulator& emulator_;
  };

  // ---------------------------------------------------------------- register edits (app/)
  // The text typed into an edit, when the user has finished editing it (Enter or leaving it).
  void RegisterEditingDone(Reg reg, const std::string& text);
  void PCEditEditingDone(const std::string& text);
  void SPEditEditingDone(const std::string& text);
  void AEditEditingDone(const std::string& text);
  void BEditEditingDone(const std::string& text);
  void CEditEditingDone(const std::string& text);
  void DEditEditingDone(const std::string& text);
  void EEditEditingDone(const std::string& text);
  void HEditEditingDone(const std::string& text);
  void LEditEditingDone(const std::string& text);
  void BCEditClick();
  void DEEditClick();
  void HLEditClick();
  // The user ticked or cleared a flag box: the seven flags as the boxes now say. The machine takes
  // them at once; a step no longer asks the window.
  void FlagCheckBoxClick(const FlagSet& flags);

  // ---------------------------------------------------------------- application frame (app/)
  void FormCreate();
  void ApplicationPropertiesDropFiles(const std::vector<std::string>& files);
  // The title bar's close request: false keeps the window open.
  bool FormCloseQuery();
  void ExitButtonClick();
  void InfoButtonClick();

  // ---------------------------------------------------------------- window state and messages (app/)
  void ErrorStop(StopReason reason, const std::string& message);
  void SetUiState(int state);
  bool IsUiState(int state) const { return UiState == state; }
  bool ConfirmOperation(const std::string& question);
  bool ConfirmDiscardChanges();
  void NumberFormatError(const std::string& text);

  Host& GetHost() { return host_; }

  // The display notifications, passed on only to a host that shows the display.
  bool Shows() const { return shows_; }
  void NotifyRegister(Reg reg) {
    if (Shows()) host_.NotifyRegister(reg);
  }
  void NotifyFlags() {
    if (Shows()) host_.NotifyFlags();
  }
  void NotifyInterruptState() {
    if (Shows()) host_.NotifyInterruptState();
  }
  void ListReset(ListId list) {
    if (Shows()) host_.ListReset(list);
  }
  void ListLineChanged(ListId list, int index) {
    if (Shows()) host_.ListLineChanged(list, index);
  }
  void ListSelectionChanged(ListId list) {
    if (Shows()) host_.ListSelectionChanged(list);
  }
  void SetButtonEnabled(ButtonId button, bool enabled) {
    if (Shows()) host_.SetButtonEnabled(button, enabled);
  }
  void SetRegisterEditsReadOnly(bool readOnly) {
    if (Shows()) host_.SetRegisterEditsReadOnly(readOnly);
  }
  void SetRequestButtonEnabled(InterruptSource source, bool enabled) {
    if (Shows()) host_.SetRequestButtonEnabled(source, enabled);
  }
  void SetTimerEnabled(bool enabled) {
    if (Shows()) host_.SetTimerEnabled(enabled);
  }

 private:
  // Quiet steps make a step's work as StepOnce does, less its per-step notifications.
  friend class QuietStepper;

  enum class Pair { BC, DE, HL, SP };

  void ProjectEdited();
  void EmptyAllLists();
  // After the listing's lines were replaced or added to: nothing selected, the lines from
  // `firstNew` on indexed by their address, the window told.
  void ListingRefilled(std::size_t firstNew);
  // A source loaded again keeps the breakpoints of its listing on their source lines: where they
  // go, found before the listing is emptied, and setting them once the trace is done.
  std::vector<std::uint16_t> BreakpointsAfterReload(const SourceProgram& reloaded) const;
  void RestoreBreakpoints();

  void PairEditClick(Pair pair);

  // The tail of every step: the data window follows what changed and the next instruction's operand.
  // Without a display there is no window to follow.
  void FollowData() {
    if (!shows_) return;
    if (DataViewChanged()) ShowDataAt(DataViewAddress);
    FollowMemoryOperand();
  }
  [[gnu::cold]] void RefuseStep();
  // Turns the machine's record of a step into what the window shows and says.
  void ReportStep(const StepResult& step);
  [[gnu::cold]] void ReportRefusals(const StepResult& step);
  void ShowStepNotes(const StepResult& step);

  // Memory views.
  void FillDataView(std::uint16_t address);
  bool HighlightData(std::uint16_t address);
  // Runs after every step: nothing written since the last ShowDataAt is answered here.
  bool DataViewChanged() const { return !machine_.ChangedCells().empty() && ShownCellChanged(); }
  bool ShownCellChanged() const;
  void ShowMemoryOperand();
  void ClearChangedFlags();
  void FillStackView();
  bool HighlightStack();

  void ResetMemoryViews();
  bool FormatsMemoryViewText() const { return shows_ && !memoryViewTextDeferred_; }
  void FillRamAtRandom();

  Host& host_;
  const bool shows_;  // the host's ShowsDisplay(), which never changes
  bool memoryViewTextDeferred_ = false;
  std::mt19937 Random;
  int runTimerHolds_ = 0;  // RunTimerHold objects alive
  ListingIndex listingIndex_;
  InputDialog inputDialog_{host_};
  InputDevice* inputDevice_ = &inputDialog_;
  // The first stop of the step in progress.
  StopReason stepStop_ = StopReason::None;

  // The port device of the machine: the user, through PortInput and PortOutput.
  class UserPorts final : public PortDevice {
   public:
    explicit UserPorts(Emulator& emulator) : emulator_(emulator) {}
    std::uint8_t Input(std::uint8_t port) override { return emulator_.PortInput(port); }
    void Output(std::uint8_t port, std::uint8_t value) override { emulator_.PortOutput(port, value); }

   private:
    Emulator& emulator_;
  };
  UserPorts userPorts_{*this};
  // Where a reloaded source's breakpoints go, from its placement until the end of its load.
  std::vector<std::uint16_t> keptBreakpoints_;
};

}  // namespace i8085
