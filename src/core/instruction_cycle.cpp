// One step of the processor: the checks made before an instruction runs, the fetch, the dispatch on
// the instruction's identity, the advance of PC and the common end of every step.
#include "app/emulator.h"
#include "text/number_text.h"

namespace i8085 {

void Emulator::StepInstruction(bool ignoreBreakPoint) {
  LastStep.Kind = StepOutcome::Nothing;
  if (AcceptInterrupt()) {
    LastStep.Kind = StepOutcome::Interrupt;
    return;
  }

  const ByteData& cell = Memory[State.PC];
  if (cell.MemKind == MemNone || cell.Kind == CellData || (cell.BreakPoint && !ignoreBreakPoint)) {
    RefuseStep();
    return;
  }

  ClearListingSelection();
  // A host without a display has no flag boxes to edit: the flags are what the machine holds, and
  // F is already composed from them (every change of a flag recomposes it).
  if (Shows()) {
    State.SetFlags(host_.FetchFlagEdits());
    State.ComposeFlags();
  }

  const std::uint8_t opcode = Memory[State.PC].Value;
  LastStep = {StepOutcome::Instruction, opcode, true};
  Execute(OpcodeTable[opcode]);
}

// The checks before an instruction, out of the step's way: they build message texts, and the step
// runs faster without them in its body.
void Emulator::RefuseStep() {
  const ByteData& cell = Memory[State.PC];
  if (cell.MemKind == MemNone) {
    ErrorStop("Program się chyba zgubił.");
  } else if (cell.Kind == CellData) {
    StopRunning();
    if (host_.AskYesNo("Próba wykonania programu z obszaru danych",
                       "Czy wykonać deasemblację od tego miejsca?")) {
      DisassembleFromHere();
    } else {
      ErrorStop("Coś chyba poszło nie tak.");
    }
  } else {
    ErrorStop("Punkt zatrzymania");
  }
}

void Emulator::AfterStep() {
  NotifyRegister(Reg::PC);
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
    // Instructions that set PC themselves end with an AfterStep of their own.
    case Id::Hlt: Hlt(); return;
    case Id::Rnz: Return(!State.ZeroFlag); return;
    case Id::Jnz: Jump(!State.ZeroFlag); return;
    case Id::Jmp: Jump(true); return;
    case Id::Cnz: Call(!State.ZeroFlag); return;
    case Id::Rst0: Restart(0); return;
    case Id::Rz: Return(State.ZeroFlag); return;
    case Id::Ret: Return(true); return;
    case Id::Jz: Jump(State.ZeroFlag); return;
    case Id::Rstv:  // transfers control only when taken
      if (Rstv()) return;
      LastStep.Taken = false;
      break;
    case Id::Cz: Call(State.ZeroFlag); return;
    case Id::Call: Call(true); return;
    case Id::Rst1: Restart(1); return;
    case Id::Rnc: Return(!State.CarryFlag); return;
    case Id::Jnc: Jump(!State.CarryFlag); return;
    case Id::Cnc: Call(!State.CarryFlag); return;
    case Id::Rst2: Restart(2); return;
    case Id::Rc: Return(State.CarryFlag); return;
    case Id::Jc: Jump(State.CarryFlag); return;
    case Id::Cc: Call(State.CarryFlag); return;
    case Id::Jnui: Jump(!State.UIFlag); return;
    case Id::Rst3: Restart(3); return;
    case Id::Rpo: Return(!State.ParityFlag); return;
    case Id::Jpo: Jump(!State.ParityFlag); return;
    case Id::Cpo: Call(!State.ParityFlag); return;
    case Id::Rst4: Restart(4); return;
    case Id::Rpe: Return(State.ParityFlag); return;
    case Id::Pchl: Pchl(); return;
    case Id::Jpe: Jump(State.ParityFlag); return;
    case Id::Cpe: Call(State.ParityFlag); return;
    case Id::Rst5: Restart(5); return;
    case Id::Rp: Return(!State.SignumFlag); return;
    case Id::Jp: Jump(!State.SignumFlag); return;
    case Id::Cp: Call(!State.SignumFlag); return;
    case Id::Rst6: Restart(6); return;
    case Id::Rm: Return(State.SignumFlag); return;
    case Id::Jm: Jump(State.SignumFlag); return;
    case Id::Cm: Call(State.SignumFlag); return;
    case Id::Jui: Jump(State.UIFlag); return;
    case Id::Rst7: Restart(7); return;

    // Every other instruction ends with the normal advance of PC and AfterStep.
    case Id::Nop: break;
    case Id::LxiB: LxiPair(Pair::BC); break;
    case Id::StaxB: Stax(State.BC()); break;
    case Id::InxB: StepPair(Pair::BC, 1); break;
    case Id::InrB: IncDecR(Reg::B, 1); break;
    case Id::DcrB: IncDecR(Reg::B, -1); break;
    case Id::MviB: MviR(Reg::B); break;
    case Id::Rlc: Rlc(); break;
    case Id::Dsub: Dsub(); break;
    case Id::DadB: Dad(PairValue(Pair::BC)); break;
    case Id::LdaxB: Ldax(State.BC()); break;
    case Id::DcxB: StepPair(Pair::BC, -1); break;
    case Id::InrC: IncDecR(Reg::C, 1); break;
    case Id::DcrC: IncDecR(Reg::C, -1); break;
    case Id::MviC: MviR(Reg::C); break;
    case Id::Rrc: Rrc(); break;
    case Id::Arhl: Arhl(); break;
    case Id::LxiD: LxiPair(Pair::DE); break;
    case Id::StaxD: Stax(State.DE()); break;
    case Id::InxD: StepPair(Pair::DE, 1); break;
    case Id::InrD: IncDecR(Reg::D, 1); break;
    case Id::DcrD: IncDecR(Reg::D, -1); break;
    case Id::MviD: MviR(Reg::D); break;
    case Id::Ral: Ral(); break;
    case Id::Rdel: Rdel(); break;
    case Id::DadD: Dad(PairValue(Pair::DE)); break;
    case Id::LdaxD: Ldax(State.DE()); break;
    case Id::DcxD: StepPair(Pair::DE, -1); break;
    case Id::InrE: IncDecR(Reg::E, 1); break;
    case Id::DcrE: IncDecR(Reg::E, -1); break;
    case Id::MviE: MviR(Reg::E); break;
    case Id::Rar: Rar(); break;
    case Id::Rim: Rim(); break;
    case Id::LxiH: LxiPair(Pair::HL); break;
    case Id::Shld: Shld(); break;
    case Id::InxH: StepPair(Pair::HL, 1); break;
    case Id::InrH: IncDecR(Reg::H, 1); break;
    case Id::DcrH: IncDecR(Reg::H, -1); break;
    case Id::MviH: MviR(Reg::H); break;
    case Id::Daa: Daa(); break;
    case Id::Ldhi: Ldhi(); break;
    case Id::DadH: Dad(PairValue(Pair::HL)); break;
    case Id::Lhld: Lhld(); break;
    case Id::DcxH: StepPair(Pair::HL, -1); break;
    case Id::InrL: IncDecR(Reg::L, 1); break;
    case Id::DcrL: IncDecR(Reg::L, -1); break;
    case Id::MviL: MviR(Reg::L); break;
    case Id::Cma: Cma(); break;
    case Id::Sim: Sim(); break;
    case Id::LxiSp: LxiPair(Pair::SP); break;
    case Id::Sta: Sta(); break;
    case Id::InxSp: StepPair(Pair::SP, 1); break;
    case Id::InrM: IncDecM(1); break;
    case Id::DcrM: IncDecM(-1); break;
    case Id::MviM: MviM(); break;
    case Id::Stc: Stc(); break;
    case Id::Ldsi: Ldsi(); break;
    case Id::DadSp: Dad(PairValue(Pair::SP)); break;
    case Id::Lda: Lda(); break;
    case Id::DcxSp: StepPair(Pair::SP, -1); break;
    case Id::InrA: IncDecR(Reg::A, 1); break;
    case Id::DcrA: IncDecR(Reg::A, -1); break;
    case Id::MviA: MviR(Reg::A); break;
    case Id::Cmc: Cmc(); break;
    case Id::MovBB: MovRR(Reg::B, Reg::B); break;
    case Id::MovBC: MovRR(Reg::B, Reg::C); break;
    case Id::MovBD: MovRR(Reg::B, Reg::D); break;
    case Id::MovBE: MovRR(Reg::B, Reg::E); break;
    case Id::MovBH: MovRR(Reg::B, Reg::H); break;
    case Id::MovBL: MovRR(Reg::B, Reg::L); break;
    case Id::MovBM: MovFromM(Reg::B); break;
    case Id::MovBA: MovRR(Reg::B, Reg::A); break;
    case Id::MovCB: MovRR(Reg::C, Reg::B); break;
    case Id::MovCC: MovRR(Reg::C, Reg::C); break;
    case Id::MovCD: MovRR(Reg::C, Reg::D); break;
    case Id::MovCE: MovRR(Reg::C, Reg::E); break;
    case Id::MovCH: MovRR(Reg::C, Reg::H); break;
    case Id::MovCL: MovRR(Reg::C, Reg::L); break;
    case Id::MovCM: MovFromM(Reg::C); break;
    case Id::MovCA: MovRR(Reg::C, Reg::A); break;
    case Id::MovDB: MovRR(Reg::D, Reg::B); break;
    case Id::MovDC: MovRR(Reg::D, Reg::C); break;
    case Id::MovDD: MovRR(Reg::D, Reg::D); break;
    case Id::MovDE: MovRR(Reg::D, Reg::E); break;
    case Id::MovDH: MovRR(Reg::D, Reg::H); break;
    case Id::MovDL: MovRR(Reg::D, Reg::L); break;
    case Id::MovDM: MovFromM(Reg::D); break;
    case Id::MovDA: MovRR(Reg::D, Reg::A); break;
    case Id::MovEB: MovRR(Reg::E, Reg::B); break;
    case Id::MovEC: MovRR(Reg::E, Reg::C); break;
    case Id::MovED: MovRR(Reg::E, Reg::D); break;
    case Id::MovEE: MovRR(Reg::E, Reg::E); break;
    case Id::MovEH: MovRR(Reg::E, Reg::H); break;
    case Id::MovEL: MovRR(Reg::E, Reg::L); break;
    case Id::MovEM: MovFromM(Reg::E); break;
    case Id::MovEA: MovRR(Reg::E, Reg::A); break;
    case Id::MovHB: MovRR(Reg::H, Reg::B); break;
    case Id::MovHC: MovRR(Reg::H, Reg::C); break;
    case Id::MovHD: MovRR(Reg::H, Reg::D); break;
    case Id::MovHE: MovRR(Reg::H, Reg::E); break;
    case Id::MovHH: MovRR(Reg::H, Reg::H); break;
    case Id::MovHL: MovRR(Reg::H, Reg::L); break;
    case Id::MovHM: MovFromM(Reg::H); break;
    case Id::MovHA: MovRR(Reg::H, Reg::A); break;
    case Id::MovLB: MovRR(Reg::L, Reg::B); break;
    case Id::MovLC: MovRR(Reg::L, Reg::C); break;
    case Id::MovLD: MovRR(Reg::L, Reg::D); break;
    case Id::MovLE: MovRR(Reg::L, Reg::E); break;
    case Id::MovLH: MovRR(Reg::L, Reg::H); break;
    case Id::MovLL: MovRR(Reg::L, Reg::L); break;
    case Id::MovLM: MovFromM(Reg::L); break;
    case Id::MovLA: MovRR(Reg::L, Reg::A); break;
    case Id::MovMB: MovToM(State.B); break;
    case Id::MovMC: MovToM(State.C); break;
    case Id::MovMD: MovToM(State.D); break;
    case Id::MovME: MovToM(State.E); break;
    case Id::MovMH: MovToM(State.H); break;
    case Id::MovML: MovToM(State.L); break;
    case Id::MovMA: MovToM(State.A); break;
    case Id::MovAB: MovRR(Reg::A, Reg::B); break;
    case Id::MovAC: MovRR(Reg::A, Reg::C); break;
    case Id::MovAD: MovRR(Reg::A, Reg::D); break;
    case Id::MovAE: MovRR(Reg::A, Reg::E); break;
    case Id::MovAH: MovRR(Reg::A, Reg::H); break;
    case Id::MovAL: MovRR(Reg::A, Reg::L); break;
    case Id::MovAM: MovFromM(Reg::A); break;
    case Id::MovAA: MovRR(Reg::A, Reg::A); break;
    case Id::AddB: Add(State.B, false); break;
    case Id::AddC: Add(State.C, false); break;
    case Id::AddD: Add(State.D, false); break;
    case Id::AddE: Add(State.E, false); break;
    case Id::AddH: Add(State.H, false); break;
    case Id::AddL: Add(State.L, false); break;
    case Id::AddM: Add(ReadMem(State.HL()), false); break;
    case Id::AddA: Add(State.A, false); break;
    case Id::AdcB: Add(State.B, true); break;
    case Id::AdcC: Add(State.C, true); break;
    case Id::AdcD: Add(State.D, true); break;
    case Id::AdcE: Add(State.E, true); break;
    case Id::AdcH: Add(State.H, true); break;
    case Id::AdcL: Add(State.L, true); break;
    case Id::AdcM: Add(ReadMem(State.HL()), true); break;
    case Id::AdcA: Add(State.A, true); break;
    case Id::SubB: Sub(State.B, false, true); break;
    case Id::SubC: Sub(State.C, false, true); break;
    case Id::SubD: Sub(State.D, false, true); break;
    case Id::SubE: Sub(State.E, false, true); break;
    case Id::SubH: Sub(State.H, false, true); break;
    case Id::SubL: Sub(State.L, false, true); break;
    case Id::SubM: Sub(ReadMem(State.HL()), false, true); break;
    case Id::SubA: Sub(State.A, false, true); break;
    case Id::SbbB: Sub(State.B, true, true); break;
    case Id::SbbC: Sub(State.C, true, true); break;
    case Id::SbbD: Sub(State.D, true, true); break;
    case Id::SbbE: Sub(State.E, true, true); break;
    case Id::SbbH: Sub(State.H, true, true); break;
    case Id::SbbL: Sub(State.L, true, true); break;
    case Id::SbbM: Sub(ReadMem(State.HL()), true, true); break;
    case Id::SbbA: Sub(State.A, true, true); break;
    case Id::AnaB: And(State.B); break;
    case Id::AnaC: And(State.C); break;
    case Id::AnaD: And(State.D); break;
    case Id::AnaE: And(State.E); break;
    case Id::AnaH: And(State.H); break;
    case Id::AnaL: And(State.L); break;
    case Id::AnaM: And(ReadMem(State.HL())); break;
    case Id::AnaA: And(State.A); break;
    case Id::XraB: Xor(State.B); break;
    case Id::XraC: Xor(State.C); break;
    case Id::XraD: Xor(State.D); break;
    case Id::XraE: Xor(State.E); break;
    case Id::XraH: Xor(State.H); break;
    case Id::XraL: Xor(State.L); break;
    case Id::XraM: Xor(ReadMem(State.HL())); break;
    case Id::XraA: Xor(State.A); break;
    case Id::OraB: Or(State.B); break;
    case Id::OraC: Or(State.C); break;
    case Id::OraD: Or(State.D); break;
    case Id::OraE: Or(State.E); break;
    case Id::OraH: Or(State.H); break;
    case Id::OraL: Or(State.L); break;
    case Id::OraM: Or(ReadMem(State.HL())); break;
    case Id::OraA: Or(State.A); break;
    case Id::CmpB: Sub(State.B, false, false); break;
    case Id::CmpC: Sub(State.C, false, false); break;
    case Id::CmpD: Sub(State.D, false, false); break;
    case Id::CmpE: Sub(State.E, false, false); break;
    case Id::CmpH: Sub(State.H, false, false); break;
    case Id::CmpL: Sub(State.L, false, false); break;
    case Id::CmpM: Sub(ReadMem(State.HL()), false, false); break;
    case Id::CmpA: Sub(State.A, false, false); break;
    case Id::PopB: PopPair(Pair::BC); break;
    case Id::PushB: PushPair(Pair::BC); break;
    case Id::Adi: Add(Imm8(), false); break;
    case Id::Aci: Add(Imm8(), true); break;
    case Id::PopD: PopPair(Pair::DE); break;
    case Id::Out: Out(); break;
    case Id::PushD: PushPair(Pair::DE); break;
    case Id::Sui: Sub(Imm8(), false, true); break;
    case Id::Shlx: Shlx(); break;
    case Id::In: In(); break;
    case Id::Sbi: Sub(Imm8(), true, true); break;
    case Id::PopH: PopPair(Pair::HL); break;
    case Id::Xthl: Xthl(); break;
    case Id::PushH: PushPair(Pair::HL); break;
    case Id::Ani: And(Imm8()); break;
    case Id::Xchg: Xchg(); break;
    case Id::Lhlx: Lhlx(); break;
    case Id::Xri: Xor(Imm8()); break;
    case Id::PopPsw: PopPsw(); break;
    case Id::Di: Di(); break;
    case Id::PushPsw: PushPsw(); break;
    case Id::Ori: Or(Imm8()); break;
    case Id::Sphl: Sphl(); break;
    case Id::Ei: Ei(); break;
    case Id::Cpi: Sub(Imm8(), false, false); break;
    case Id::Unrecognised: UnrecognisedInstruction(); break;
  }
  FinishStep(row);
}

void Emulator::UnrecognisedInstruction() {
  ErrorStop("Nierozpoznana instrukcja\r\nKod:" + HexByteText(Memory[State.PC].Value) + ", adres:" +
            HexWordText(State.PC));
}

}  // namespace i8085
