#include "debug/step_cycles.h"

#include <algorithm>


namespace i8085 {

namespace {

constexpr std::uint8_t kIn = 0xDB;

// What a read of the address sees, from the machine's memory where `overlay` has no older byte.
std::optional<std::uint8_t> ReadAsBefore(const MemoryImage& memory, std::uint16_t address,
                                         const StepJournal::TakenStep* overlay) {
  if (memory[address].MemKind == MemNone) return std::nullopt;
  if (overlay != nullptr) {
    for (std::size_t i = 0; i < overlay->CellCount; ++i) {
      if (overlay->Cells[i].Address == address) return overlay->Cells[i].Value;
    }
  }
  return memory[address].Value;
}

// The listing's text of the instruction without its comment (the operand's decimal value).
std::string InstructionName(const Machine& machine, const CellTexts& texts, std::uint16_t address) {
  std::string text = texts.AsmText(address);
  text.erase(std::min(text.find(';'), text.size()));
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.empty()) text = std::string(OpcodeTable[machine.Memory[address].Value].TextView());
  return text;
}

NamedCycles Named(const Machine& machine, const CellTexts& texts, const Cpu& cpu, const MemoryPeek& peek,
                  std::optional<std::uint8_t> inData) {
  NamedCycles named{ProbeCycles(cpu, peek, inData), cpu.State.PC, {}};
  if (const InterruptEntryPoint* entry = cpu.PendingInterrupt()) {
    named.Name = InterruptName(entry->Source);
  } else {
    named.Name = InstructionName(machine, texts, cpu.State.PC);
  }
  return named;
}

}  // namespace

std::string InterruptName(InterruptSource source) {
  switch (source) {
    case InterruptSource::TRAP: return "TRAP";
    case InterruptSource::RST5_5: return "RST 5.5";
    case InterruptSource::RST6_5: return "RST 6.5";
    case InterruptSource::RST7_5: return "RST 7.5";
    case InterruptSource::RSTV: return "RSTV";
    default: return "RST " + std::to_string(static_cast<int>(source));
  }
}

std::optional<NamedCycles> LastStepCycles(const Machine& machine, const CellTexts& texts) {
  const StepJournal* journal = machine.Journal();
  if (journal == nullptr || journal->Empty()) return std::nullopt;
  const StepJournal::TakenStep step = journal->PeekStep();
  Cpu cpu = machine.Processor;
  cpu.State = step.State;
  // The journal keeps the state after the step before, without a request raised since: an interrupt
  // entry is known by the vector it went to.
  if (!step.Instruction) {
    const std::uint16_t vector = machine.Processor.State.PC;
    if (vector == kTrapEntry.Vector) cpu.RaiseRequest(kTrapEntry.Source);
    for (const InterruptEntryPoint& entry : kMaskableEntries) {
      if (entry.Vector == vector) cpu.RaiseRequest(entry.Source);
    }
  }
  const MemoryImage& memory = machine.Memory;
  const MemoryPeek peek = [&memory, &step](std::uint16_t address) { return ReadAsBefore(memory, address, &step); };
  // An IN left the byte it read in A.
  std::optional<std::uint8_t> inData;
  if (!cpu.InterruptPending() && ReadAsBefore(memory, cpu.State.PC, &step) == kIn) inData = machine.Processor.State.A;
  return Named(machine, texts, cpu, peek, inData);
}

std::optional<NamedCycles> InstructionCycles(const Machine& machine, const CellTexts& texts, std::uint16_t address) {
  if (machine.Memory[address].Kind != CellInstruction) return std::nullopt;
  Cpu cpu = machine.Processor;
  cpu.State.PC = address;
  cpu.State.IntRequest.fill(false);  // the instruction itself, not an interrupt accepted in its place
  const MemoryImage& memory = machine.Memory;
  const MemoryPeek peek = [&memory](std::uint16_t a) { return ReadAsBefore(memory, a, nullptr); };
  return Named(machine, texts, cpu, peek, std::nullopt);
}

}  // namespace i8085
