#pragma once
// The machine a project describes: the processor over the checked memory image (which addresses
// are ROM, RAM or nothing, and which cells a step changed), the ports with their directions, and
// the interrupt lines. It has no host and makes no text: a refused access comes back in the step's
// record, and what lies behind an existing port is a PortDevice.

#include <cstdint>
#include <vector>

#include "core/cpu.h"
#include "core/machine_state.h"
#include "core/zeroed_storage.h"
#include "machine/step_journal.h"
#include "project/project.h"

namespace i8085 {

// What is behind the ports. Asked only for a port of the right direction; synchronous: Input
// returns when the byte is there.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t Input(std::uint8_t port) = 0;
  virtual void Output(std::uint8_t port, std::uint8_t value) = 0;
};

class Machine {
  // Declared first: Memory below refers into it.
  ZeroedPtr<MemoryImage> memoryStorage_;

 public:
  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Cpu Processor;
  MemoryImage& Memory;  // one array of 65536 cells, allocated once

  // The project whose port ranges say which ports exist (it outlives the machine), and the device
  // behind them.
  void UsePorts(const ProjectDescrRecT& project, PortDevice& device) {
    project_ = &project;
    device_ = &device;
  }
  // What is behind the ports now, and another device in its place: devices on some of the ports pass
  // the others on to the one they replaced.
  PortDevice* Ports() const { return device_; }
  void UsePortDevice(PortDevice& device) { device_ = &device; }

  // What the steps since the last ZeroClock took: T-states (each step's own, its not-taken count
  // where a conditional transfer did not transfer, 12 for an interrupt entry) and instructions.
  struct Clock {
    std::uint64_t TStates = 0;
    std::uint64_t Instructions = 0;
  };
  const Clock& Elapsed() const { return clock_; }
  void ZeroClock() {
    if (journal_ != nullptr) journal_->NoteClockZeroed(clock_.TStates, clock_.Instructions);
    clock_ = {};
  }

  StepResult Step() { return Step(clock_); }
  // A step counted on a clock of the caller's, which adds it with Count when its steps are done: a
  // local clock stays in registers, where the machine's is stored back at every step.
  // Each way returns the processor's record as it was made: copying it would read back, whole, the
  // bytes the step has just stored one by one, which stalls.
  StepResult Step(Clock& clock) {
    if (journal_ == nullptr) {
      Bus bus{*this, Memory.data()};
      const StepResult step = Processor.Step(bus);
      clock.TStates += step.TStates;
      clock.Instructions += step.Kind == StepResult::KindT::Instruction;
      return step;
    }
    journal_->Begin(Processor.State);
    JournalingBus bus{*this, Memory.data()};
    const StepResult step = Processor.Step(bus);
    journal_->End(Processor.State, step);
    clock.TStates += step.TStates;
    clock.Instructions += step.Kind == StepResult::KindT::Instruction;
    return step;
  }
  void Count(const Clock& steps) {
    clock_.TStates += steps.TStates;
    clock_.Instructions += steps.Instructions;
  }

  // A store as an instruction makes it: refused (false) outside RAM, marked changed otherwise.
  bool Write(std::uint16_t address, std::uint8_t value) {
    marksSince_ = 0;
    Bus bus{*this, Memory.data()};
    return bus.Write(address, value);
  }

  // The journal every step is recorded in, so that it can be undone; null records nothing. Stores
  // made by hand are no steps: whoever makes one clears the journal.
  void UseJournal(StepJournal* journal) {
    journal_ = journal;
    marksSince_ = 0;
  }
  StepJournal* Journal() const { return journal_; }
  // A change by hand (reset, load, an edit): the steps before it can no longer be undone.
  void ForgetSteps() {
    if (journal_ != nullptr) journal_->Clear();
  }
  // Undoes what the journal hands out of its last step: a note of the machine's own (false for a
  // note of another layer), then the step itself.
  bool UndoNote(const StepJournal::TakenNote& note);
  void Undo(const StepJournal::TakenStep& step);

  bool IsReadable(std::uint16_t address) const { return Memory[address].MemKind != MemNone; }
  bool IsWritable(std::uint16_t address) const { return Memory[address].MemKind == MemRam; }
  bool IsInputPort(std::uint8_t port) const;
  bool IsOutputPort(std::uint8_t port) const;

  // Cells written since the marks were last cleared, each once, so clearing costs only what was
  // written.
  const std::vector<std::uint16_t>& ChangedCells() const { return changedCells_; }
  void ClearChangedMarks();
  // Forgets the marks without touching the cells (the cells were rewritten as a whole).
  void ForgetChangedMarks() { changedCells_.clear(); }

 private:
  // The machine's bus: checked memory and the ports of the project. Final, so the processor's step
  // inlines every access. The journaling one saves each cell before storing into it.
  template <bool kJournaled>
  class BusOf final {
   public:
    Machine& M;
    ByteData* Cells;  // M.Memory's, held here so an access costs no extra load
    std::uint8_t Fetch(std::uint16_t address) const { return Cells[address].Value; }
    bool Read(std::uint16_t address, std::uint8_t& value) const {
      const ByteData& cell = Cells[address];
      if (cell.MemKind == MemNone) return false;
      value = cell.Value;
      return true;
    }
    bool Write(std::uint16_t address, std::uint8_t value) {
      ByteData& cell = Cells[address];
      if (cell.MemKind != MemRam) return false;
      if constexpr (kJournaled) M.journal_->SaveCell(address, cell);
      cell.Value = value;
      if (!cell.Changed) {
        cell.Changed = true;
        if constexpr (kJournaled) {
          if (M.changedCells_.empty()) M.marksSince_ = M.journal_->LastNumber();
        }
        M.changedCells_.push_back(address);
      }
      return true;
    }
    bool In(std::uint8_t port, std::uint8_t& value) const {
      if (!M.IsInputPort(port)) return false;
      value = M.device_->Input(port);
      return true;
    }
    bool Out(std::uint8_t port, std::uint8_t value) const {
      if (!M.IsOutputPort(port)) return false;
      M.device_->Output(port, value);
      return true;
    }
    bool Sid() const { return M.Processor.State.SIDLine; }
  };
  using Bus = BusOf<false>;
  using JournalingBus = BusOf<true>;

  Clock clock_;
  const ProjectDescrRecT* project_ = nullptr;
  PortDevice* device_ = nullptr;
  StepJournal* journal_ = nullptr;
  std::vector<std::uint16_t> changedCells_;
  // The number of the step that marked the first of the cells now marked (0: not known). When it is
  // the last step, that step marked them all and undoing it unmarks them, so clearing them needs no
  // note: a full-speed run the window follows clears them after nearly every store.
  std::uint64_t marksSince_ = 0;
};

}  // namespace i8085
