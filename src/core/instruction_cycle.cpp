// One step of the processor: the checks made before an instruction runs, the fetch, the dispatch on
// the instruction's identity, the advance of PC and the common end of every step.
#include <cassert>

#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::StepInstruction(bool ignoreBreakPoint) {
  if (AcceptInterrupt()) return;

  // Only these fields of the cell at PC decide the checks; copying the cell's texts would cost a
  // string copy on every step for nothing.
  const ByteData& cell = Memory[State.PC];
  const MemoryKind memKind = cell.MemKind;
  const CellKind kind = cell.Kind;
  const bool breakPoint = cell.BreakPoint;

  if (memKind == MemNone) {
    ErrorStop("Program się chyba zgubił.");
    return;
  }
  if (kind == CellData) {
    StopRunning();
    if (host_.AskYesNo("Próba wykonania programu z obszaru danych",
                       "Czy wykonać deasemblację od tego miejsca?")) {
      DisassembleFromHere();
    } else {
      ErrorStop("Coś chyba poszło nie tak.");
    }
    return;
  }
  if (breakPoint && !ignoreBreakPoint) {
    ErrorStop("Punkt zatrzymania");
    return;
  }

  ClearListingSelection();
  State.SetFlags(host_.FetchFlagEdits());
  State.ComposeFlags();

  // A copy: an instruction that overwrites its own opcode still advances by the fetched length.
  const OpcodeDescrRecT row = OpcodeTable[Memory[State.PC].Value];
  Execute(row);
}

void Emulator::AfterStep() {
  host_.NotifyRegister(Reg::PC);
  if (!SelectListingLine(State.PC)) CheckPcPosition();
}

// The normal end of an instruction that does not set PC itself.
void Emulator::FinishStep(const OpcodeDescrRecT& row) {
  State.PC = static_cast<std::uint16_t>(State.PC + row.Length);
  AfterStep();
}

void Emulator::Execute(const OpcodeDescrRecT& row) {
  using Id = InstructionId;
  switch (row.Identity) {
    case Id::Nop:
      break;
    case Id::Unrecognised:
      ErrorStop("Nierozpoznana instrukcja\r\nKod:" + HexByteText(Memory[State.PC].Value) +
                ", adres:" + HexWordText(State.PC));
      break;
    default:
      // The semantics of the remaining instructions arrive with the instruction set.
      assert(false && "instruction not implemented yet");
      break;
  }
  FinishStep(row);
}

}  // namespace i8085
