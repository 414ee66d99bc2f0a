// The code tracer and program load: a static disassembler that follows jumps and calls from the
// reset address and the interrupt vectors, telling instructions from data.
#include "app/emulator.h"
#include "loader/interrupt_vectors.h"
#include "platform/prepare_write.h"
#include "project/program_file.h"
#include "project/program_path.h"
#include "text/number_text.h"

namespace i8085 {

// Depth first: a branch target is traced completely, with every target found inside it, before the
// trace goes on behind the branching instruction. Which stream claims a byte and which label a
// cell ends with follow from that order. The pending continuations live on an explicit stack, so
// no program can exhaust the call stack; a jump is a tail call and needs no continuation.
void Emulator::TraceCode(std::uint16_t address, const std::string& label) {
  std::vector<std::uint16_t> continuations;
  Texts.SetLabel(address, label);
  for (;;) {
    ByteData& first = Memory[address];
    bool stop = first.Kind != CellLoaded && first.Kind != CellData;
    if (!stop) {
      const std::uint16_t start = address;
      const OpcodeDescrRecT& row = OpcodeTable[first.Value];
      first.Kind = CellInstruction;
      Breakpoints.Clear(start);  // a claimed cell is no longer the line its breakpoint was set on
      std::uint8_t operands[2] = {0, 0};
      for (int i = 1; i < row.Length; ++i) {
        ByteData& operand = Memory[static_cast<std::uint16_t>(start + i)];
        operands[i - 1] = operand.Value;  // claimed whatever it was
        operand.Kind = CellOperand;
        Breakpoints.Clear(static_cast<std::uint16_t>(start + i));
      }
      address = static_cast<std::uint16_t>(start + row.Length);
      Texts.SetInstruction(start, first.Value, operands[0], operands[1]);

      const std::uint16_t target = MakeWord(operands[0], operands[1]);
      switch (row.Flow) {
        case FlowBranch:
          continuations.push_back(address);
          [[fallthrough]];
        case FlowJump:
          address = target;
          Texts.SetAddressLabel(target);
          break;
        case FlowEnd:
          stop = true;
          break;
        default:  // FlowNext and the restarts, whose targets are not followed
          break;
      }
    }
    if (stop) {
      if (continuations.empty()) return;
      address = continuations.back();
      continuations.pop_back();
    }
  }
}

void Emulator::MarkLeftoverData() {
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    ByteData& cell = Memory[a];
    if (cell.Kind == CellLoaded) {
      cell.Kind = CellData;
      Texts.SetData(static_cast<std::uint16_t>(a), cell.Value);
    }
  }
}

bool Emulator::LoadProgram(const std::string& fileName) {
  PrepareToWrite(&Memory, sizeof Memory);
  Memory.fill({.Value = 0xFF});
  Breakpoints.ClearAll();
  Texts.Clear();
  machine_.ForgetChangedMarks();
  machine_.ForgetSteps();
  if (IsSourceFileName(fileName)) {
    if (!LoadSourceFile(fileName)) return false;
  } else {
    if (!LoadHexFile(fileName)) return false;
    Source.reset();
  }

  SetListingLines({});
  TraceCode(0x0000, AddressLabel(0x0000));
  for (const auto& entry : kVectors) {
    if (!Project.Available(entry.Source)) continue;
    if (Memory[entry.Vector].Kind == CellEmpty) {
      host_.ShowMessage(entry.Warning);
    } else {
      TraceCode(entry.Vector, entry.Label);
    }
  }
  MarkLeftoverData();
  RestoreBreakpoints();
  ProgramLoaded = true;
  FillListing();
  ResetMachine();
  BuildAddressMap();
  for (int s = 0; s < kRequestSourceCount; ++s) {
    const auto source = static_cast<InterruptSource>(s);
    SetRequestButtonEnabled(source, Project.Available(source));
  }
  return true;
}

// A load that failed left no address with memory: the run buttons would only lead to "Program się
// chyba zgubił.", so the window goes back to the state of a project whose program is not loaded.
void Emulator::OpenHexButtonClick() {
  SetUiState(UiStopped);
  if (!LoadProgram(ProgramFilePath(ProjectFileName, Project.HexFileName))) SetUiState(UiProjectOpen);
}

void Emulator::DisassembleFromHere() {
  TraceCode(State.PC, AddressLabel(State.PC));
  SetListingLines({});
  FillListing();
  SelectListingLine(State.PC);
}

}  // namespace i8085
