#pragma once
// The 8085 processor on its own: the register file, the flags and the interrupt state, stepped over
// a bus. Step executes one instruction, or accepts one latched interrupt request instead, and says
// in a StepResult what it did; it shows nothing and asks nobody.
//
// The bus is a template parameter, so a step inlines its memory accesses (a virtual call per
// access costs a third of the speed). A bus provides:
//   std::uint8_t Fetch(std::uint16_t address)                 opcode and operand bytes, never refused
//   bool Read(std::uint16_t address, std::uint8_t& value)     false: refused, value untouched
//   bool Write(std::uint16_t address, std::uint8_t value)     false: refused, nothing stored
//   bool In(std::uint8_t port, std::uint8_t& value)           false: refused, value untouched
//   bool Out(std::uint8_t port, std::uint8_t value)           false: refused
//   bool Sid()                                                the level of the serial input line

#include <cstdint>
#include <utility>

#include "core/flags.h"
#include "core/machine_state.h"
#include "core/opcode_table.h"
#include "core/step_result.h"

namespace i8085 {

// Where each request source enters, in the order requests are accepted: TRAP first, then the
// maskable ones while interrupts are enabled.
struct InterruptEntryPoint {
  InterruptSource Source;
  std::uint16_t Vector;
};
inline constexpr InterruptEntryPoint kTrapEntry{InterruptSource::TRAP, 0x24};
inline constexpr std::array<InterruptEntryPoint, 10> kMaskableEntries = {{
    {InterruptSource::RST7_5, 0x3C},
    {InterruptSource::RST6_5, 0x34},
    {InterruptSource::RST5_5, 0x2C},
    {InterruptSource::RST7, 0x38},
    {InterruptSource::RST6, 0x30},
    {InterruptSource::RST5, 0x28},
    {InterruptSource::RST4, 0x20},
    {InterruptSource::RST3, 0x18},
    {InterruptSource::RST2, 0x10},
    {InterruptSource::RST1, 0x08},
}};
inline constexpr std::uint8_t kInterruptEntryTStates = 12;
inline constexpr std::uint16_t kRstvVector = 0x40;

class Cpu {
 public:
  ProcessorStateRecT State;
  // Whether RSTV may transfer control: a machine without a handler for it has it off, and a taken
  // RSTV then runs as a not-taken one.
  bool RstvEnabled = true;

  // Registers, flags and the interrupt system as after power-up; the serial lines keep their levels.
  void Reset() {
    const bool sid = State.SIDLine, sod = State.SODLine;
    State = ProcessorStateRecT{};
    State.SIDLine = sid;
    State.SODLine = sod;
  }

  // Latches a request (TRAP .. RST7_5); it waits until accepted, cleared by SIM or by a reset.
  void RaiseRequest(InterruptSource source) {
    const auto index = static_cast<std::size_t>(source);
    if (index < State.IntRequest.size()) State.IntRequest[index] = true;
  }

  bool IsMasked(InterruptSource source) const {
    switch (source) {
      case InterruptSource::RST5_5: return State.RST55Masked;
      case InterruptSource::RST6_5: return State.RST65Masked;
      case InterruptSource::RST7_5: return State.RST75Masked;
      default: return false;
    }
  }

  // The request the next step accepts, if any.
  const InterruptEntryPoint* PendingInterrupt() const {
    if (Requested(InterruptSource::TRAP)) return &kTrapEntry;
    if (!State.IntEnabled) return nullptr;
    for (const auto& entry : kMaskableEntries) {
      if (Requested(entry.Source) && !IsMasked(entry.Source)) return &entry;
    }
    return nullptr;
  }
  // The common case, nothing latched that could be accepted, answered without a search.
  bool InterruptPending() const {
    return (Requested(InterruptSource::TRAP) || State.IntEnabled) && PendingInterrupt() != nullptr;
  }

  template <typename Bus>
  StepResult Step(Bus& bus) {
    StepResult r;
    if (InterruptPending()) {
      EnterInterrupt(bus, *PendingInterrupt(), r);
      return r;
    }
    const std::uint8_t opcode = bus.Fetch(State.PC);
    const OpcodeDescrRecT& row = OpcodeTable[opcode];
    r.Kind = StepResult::KindT::Instruction;
    r.Opcode = opcode;
    r.From = State.PC;
    r.TStates = row.TStates;
    Execute(bus, opcode, r);
    if (!r.Taken) [[unlikely]] r.TStates = row.TStatesNotTaken;
    return r;
  }

 private:
  using Dir = RefusedAccess::Direction;
  using Space = RefusedAccess::Space;

  bool Requested(InterruptSource source) const { return State.IntRequest[static_cast<std::size_t>(source)]; }

  template <typename Bus>
  void EnterInterrupt(Bus& bus, const InterruptEntryPoint& entry, StepResult& r) {
    r.Kind = StepResult::KindT::Interrupt;
    r.Source = entry.Source;
    r.TStates = kInterruptEntryTStates;
    r.Flow = ControlFlow::InterruptEntry;
    r.From = State.PC;
    r.To = entry.Vector;
    State.IntEnabled = false;
    Push(bus, State.PC, r);
    State.PC = entry.Vector;
    State.IntRequest[static_cast<std::size_t>(entry.Source)] = false;
  }

  // ---- accesses. A word access refuses at most once and names the word's own address; the stack
  // names the address actually refused.
  template <typename Bus>
  std::uint8_t ReadByte(Bus& bus, std::uint16_t address, StepResult& r) {
    r.Address = address;
    std::uint8_t value = 0xFF;
    if (bus.Read(address, value)) return value;
    r.Refuse(address, Dir::Read, Space::Memory);
    return 0xFF;
  }
  template <typename Bus>
  void WriteByte(Bus& bus, std::uint16_t address, std::uint8_t value, StepResult& r) {
    r.Address = address;
    if (!bus.Write(address, value)) r.Refuse(address, Dir::Write, Space::Memory);
  }
  template <typename Bus>
  std::uint16_t ReadWord(Bus& bus, std::uint16_t address, StepResult& r) {
    r.Address = address;
    std::uint8_t low = 0xFF, high = 0xFF;
    const bool lowRead = bus.Read(address, low);
    const bool highRead = bus.Read(static_cast<std::uint16_t>(address + 1), high);
    if (!lowRead) low = 0xFF;
    if (!highRead) high = 0xFF;
    if (!lowRead || !highRead) r.Refuse(address, Dir::Read, Space::Memory);
    return static_cast<std::uint16_t>(low | high << 8);
  }
  template <typename Bus>
  void WriteWord(Bus& bus, std::uint16_t address, std::uint16_t word, StepResult& r) {
    r.Address = address;
    const bool lowWritten = bus.Write(address, static_cast<std::uint8_t>(word));
    const bool highWritten = bus.Write(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(word >> 8));
    if (!lowWritten || !highWritten) r.Refuse(address, Dir::Write, Space::Memory);
  }
  template <typename Bus>
  void Push(Bus& bus, std::uint16_t word, StepResult& r) {
    const auto high = static_cast<std::uint16_t>(State.SP - 1);
    const auto low = static_cast<std::uint16_t>(State.SP - 2);
    State.SP = low;
    if (!bus.Write(high, static_cast<std::uint8_t>(word >> 8))) {
      r.Refuse(high, Dir::Write, Space::Memory);
      bus.Write(low, static_cast<std::uint8_t>(word));
    } else if (!bus.Write(low, static_cast<std::uint8_t>(word))) {
      r.Refuse(low, Dir::Write, Space::Memory);
    }
  }
  template <typename Bus>
  std::uint16_t Pop(Bus& bus, StepResult& r) {
    const std::uint16_t lowAt = State.SP;
    const auto highAt = static_cast<std::uint16_t>(State.SP + 1);
    State.SP = static_cast<std::uint16_t>(State.SP + 2);
    std::uint8_t low = 0xFF, high = 0xFF;
    const bool lowRead = bus.Read(lowAt, low);
    const bool highRead = bus.Read(highAt, high);
    if (!lowRead) {
      low = 0xFF;
      r.Refuse(lowAt, Dir::Read, Space::Memory);
    } else if (!highRead) {
      r.Refuse(highAt, Dir::Read, Space::Memory);
    }
    if (!highRead) high = 0xFF;
    return static_cast<std::uint16_t>(low | high << 8);
  }

  // ---- registers
  std::uint8_t& R8(int code) {  // the register field of an opcode: B C D E H L - A
    switch (code) {
      case 0: return State.B;
      case 1: return State.C;
      case 2: return State.D;
      case 3: return State.E;
      case 4: return State.H;
      case 5: return State.L;
      default: return State.A;
    }
  }
  std::uint16_t PairValue(int code) const {  // BC DE HL SP
    switch (code) {
      case 0: return State.BC();
      case 1: return State.DE();
      case 2: return State.HL();
      default: return State.SP;
    }
  }
  void SetPair(int code, std::uint16_t value) {
    const auto high = static_cast<std::uint8_t>(value >> 8), low = static_cast<std::uint8_t>(value);
    switch (code) {
      case 0: State.B = high; State.C = low; break;
      case 1: State.D = high; State.E = low; break;
      case 2: State.H = high; State.L = low; break;
      default: State.SP = value; break;
    }
  }
  void SetHL(std::uint16_t value) { SetPair(2, value); }
  void SetDE(std::uint16_t value) { SetPair(1, value); }

  // The condition field of a conditional jump, call or return: NZ Z NC C PO PE P M.
  bool Condition(int code) const {
    switch (code) {
      case 0: return !State.ZeroFlag;
      case 1: return State.ZeroFlag;
      case 2: return !State.CarryFlag;
      case 3: return State.CarryFlag;
      case 4: return !State.ParityFlag;
      case 5: return State.ParityFlag;
      case 6: return !State.SignumFlag;
      default: return State.SignumFlag;
    }
  }

  // ---- arithmetic and logic, with the exact flag rules (core/flags.h)
  void SetResultFlags(std::uint8_t r) {
    State.SignumFlag = Sign(r);
    State.ZeroFlag = Zero(r);
    State.ParityFlag = Parity(r);
  }
  void Add(std::uint8_t x, bool withCarry) {
    const std::uint8_t a = State.A;
    const unsigned sum = a + x + (withCarry && State.CarryFlag ? 1u : 0u);
    const auto r = static_cast<std::uint8_t>(sum);
    State.CarryFlag = sum >= 256;
    State.AuxCarryFlag = carry3(a, x, r);
    State.OverflowFlag = ovAdd(a, x, r);
    SetResultFlags(r);
    State.UIFlag = false;
    State.A = r;
  }
  // sub, sbb and (store false) cmp
  void Sub(std::uint8_t x, bool withBorrow, bool store) {
    const std::uint8_t a = State.A;
    const unsigned subtrahend = x + (withBorrow && State.CarryFlag ? 1u : 0u);
    const auto r = static_cast<std::uint8_t>(a - subtrahend);
    State.CarryFlag = a < subtrahend;
    State.AuxCarryFlag = carry3(a, x, r);
    State.OverflowFlag = ovSub(a, x, r);
    SetResultFlags(r);
    State.UIFlag = false;
    if (store) State.A = r;
  }
  void Logic(std::uint8_t r, bool auxCarry) {
    State.CarryFlag = State.OverflowFlag = State.UIFlag = false;
    State.AuxCarryFlag = auxCarry;
    SetResultFlags(r);
    State.A = r;
  }
  // The eight operations of the 80h..BFh block and of the immediate forms, by their opcode field.
  void Alu(int operation, std::uint8_t x) {
    switch (operation) {
      case 0: Add(x, false); break;
      case 1: Add(x, true); break;
      case 2: Sub(x, false, true); break;
      case 3: Sub(x, true, true); break;
      case 4: Logic(static_cast<std::uint8_t>(State.A & x), true); break;
      case 5: Logic(static_cast<std::uint8_t>(State.A ^ x), false); break;
      case 6: Logic(static_cast<std::uint8_t>(State.A | x), false); break;
      default: Sub(x, false, false); break;
    }
    State.ComposeFlags();
  }
  // inr and dcr: AC is always 1, CY and V stay.
  std::uint8_t IncDec(std::uint8_t x, int delta) {
    const auto r = static_cast<std::uint8_t>(x + delta);
    State.AuxCarryFlag = true;
    State.UIFlag = false;
    SetResultFlags(r);
    State.ComposeFlags();
    return r;
  }
  void Dad(std::uint16_t value) {
    const std::uint16_t hl = State.HL();
    const unsigned sum = hl + value;
    State.CarryFlag = sum >= 65536;
    State.OverflowFlag = ov16Add(hl, value, static_cast<std::uint16_t>(sum));
    State.UIFlag = false;
    SetHL(static_cast<std::uint16_t>(sum));
    State.ComposeFlags();
  }
  void Set16ResultFlags(std::uint16_t r) {
    State.SignumFlag = Sign16(r);
    State.ZeroFlag = Zero16(r);
    State.ParityFlag = Parity16(r);
  }
  void Dsub() {
    const std::uint16_t hl = State.HL(), bc = State.BC();
    const auto r = static_cast<std::uint16_t>(hl - bc);
    State.CarryFlag = hl < bc;
    Set16ResultFlags(r);
    State.OverflowFlag = false;
    State.UIFlag = false;
    SetHL(r);
    State.ComposeFlags();
  }
  void Arhl() {
    const std::uint16_t hl = State.HL();
    State.CarryFlag = hl & 1u;
    SetHL(static_cast<std::uint16_t>((hl >> 1) | (hl & 0x8000u)));
    State.ComposeFlags();
  }
  void Rdel() {
    const std::uint16_t de = State.DE();
    const auto r = static_cast<std::uint16_t>(de * 2u + (State.CarryFlag ? 1u : 0u));
    State.CarryFlag = Bit(de, 15);
    Set16ResultFlags(r);
    SetDE(r);
    State.ComposeFlags();
  }
  void Rotate(std::uint8_t r, bool carry) {
    State.CarryFlag = carry;
    State.A = r;
    State.ComposeFlags();
  }
  // The decimal adjust a student adding BCD numbers needs: +06h when the low digit is above 9 or AC
  // is set (AC := carry out of bit 3 of that addition), +60h when A was above 99h or CY is set
  // (CY := 1, else kept). V and UI stay.
  void Daa() {
    const std::uint8_t a = State.A;
    unsigned correction = 0;
    if ((a & 0x0F) > 9 || State.AuxCarryFlag) {
      correction += 0x06;
      State.AuxCarryFlag = (a & 0x0F) + 0x06 > 0x0F;
    } else {
      State.AuxCarryFlag = false;
    }
    if (a > 0x99 || State.CarryFlag) {
      correction += 0x60;
      State.CarryFlag = true;
    }
    const auto r = static_cast<std::uint8_t>(a + correction);
    SetResultFlags(r);
    State.A = r;
    State.ComposeFlags();
  }
  std::uint8_t RimValue(bool sid) const {
    const auto& s = State;
    return static_cast<std::uint8_t>(s.RST55Masked | s.RST65Masked << 1 | s.RST75Masked << 2 | s.IntEnabled << 3 |
                                     Requested(InterruptSource::RST5_5) << 4 | Requested(InterruptSource::RST6_5) << 5 |
                                     Requested(InterruptSource::RST7_5) << 6 | sid << 7);
  }
  void Sim() {
    const std::uint8_t a = State.A;
    if (a & 0x08) {
      State.RST55Masked = a & 0x01;
      State.RST65Masked = a & 0x02;
      State.RST75Masked = a & 0x04;
    }
    if (a & 0x10) State.IntRequest[static_cast<std::size_t>(InterruptSource::RST7_5)] = false;
    if (a & 0x40) State.SODLine = a & 0x80;
  }

  // ---- control transfer. PC is still the instruction's address.
  void Jump(bool condition, std::uint16_t target, StepResult& r) {
    r.Taken = condition;
    State.PC = condition ? target : static_cast<std::uint16_t>(State.PC + 3);
  }
  template <typename Bus>
  void Call(Bus& bus, bool condition, std::uint16_t target, StepResult& r) {
    r.Taken = condition;
    if (!condition) {
      State.PC = static_cast<std::uint16_t>(State.PC + 3);
      return;
    }
    r.Flow = ControlFlow::Call;
    r.To = target;
    Push(bus, static_cast<std::uint16_t>(State.PC + 3), r);
    State.PC = target;
  }
  template <typename Bus>
  void Return(Bus& bus, bool condition, StepResult& r) {
    r.Taken = condition;
    if (!condition) {
      State.PC = static_cast<std::uint16_t>(State.PC + 1);
      return;
    }
    r.Flow = ControlFlow::Return;
    State.PC = Pop(bus, r);
    r.To = State.PC;
  }
  template <typename Bus>
  void Restart(Bus& bus, std::uint16_t target, StepResult& r) {
    r.Flow = ControlFlow::Restart;
    r.To = target;
    Push(bus, static_cast<std::uint16_t>(State.PC + 1), r);
    State.PC = target;
  }

  template <typename Bus>
  void Execute(Bus& bus, std::uint8_t opcode, StepResult& r) {
    const std::uint16_t pc = State.PC;
    const auto imm8 = [&bus, pc] { return bus.Fetch(static_cast<std::uint16_t>(pc + 1)); };
    const auto imm16 = [&bus, pc] {
      return static_cast<std::uint16_t>(bus.Fetch(static_cast<std::uint16_t>(pc + 1)) |
                                        bus.Fetch(static_cast<std::uint16_t>(pc + 2)) << 8);
    };
    const int high = opcode >> 3 & 7;  // the destination, pair or condition field
    const int low = opcode & 7;        // the source field

    // 40h..BFh: the register block (MOV and the ALU operations); M is field 6.
    if (opcode >= 0x40 && opcode < 0xC0) {
      if (opcode == 0x76) {  // HLT: PC stays on it, so the next step executes it again
        return;
      }
      const std::uint8_t x = low == 6 ? ReadByte(bus, State.HL(), r) : R8(low);
      if (opcode < 0x80) {
        if (high == 6) {
          WriteByte(bus, State.HL(), x, r);
        } else {
          R8(high) = x;
        }
      } else {
        Alu(high, x);
      }
      State.PC = static_cast<std::uint16_t>(pc + 1);
      return;
    }

    // The length as a constant of each case: one loaded from the opcode table would make every next
    // fetch wait for this one's table load (a NOP/JMP loop ran at half speed).
    int length = 1;
    switch (opcode) {
      // ---- 00h..3Fh
      case 0x00: break;  // nop
      case 0x01: case 0x11: case 0x21: case 0x31: SetPair(high >> 1, imm16()); length = 3; break;  // lxi
      case 0x02: WriteByte(bus, State.BC(), State.A, r); break;                          // stax b
      case 0x12: WriteByte(bus, State.DE(), State.A, r); break;                          // stax d
      case 0x0A: State.A = ReadByte(bus, State.BC(), r); break;                          // ldax b
      case 0x1A: State.A = ReadByte(bus, State.DE(), r); break;                          // ldax d
      case 0x03: case 0x13: case 0x23: case 0x33:                                        // inx
        SetPair(high >> 1, static_cast<std::uint16_t>(PairValue(high >> 1) + 1));
        break;
      case 0x0B: case 0x1B: case 0x2B: case 0x3B:  // dcx
        SetPair(high >> 1, static_cast<std::uint16_t>(PairValue(high >> 1) - 1));
        break;
      case 0x09: case 0x19: case 0x29: case 0x39: Dad(PairValue(high >> 1)); break;  // dad
      case 0x04: case 0x0C: case 0x14: case 0x1C: case 0x24: case 0x2C: case 0x3C:  // inr r
        R8(high) = IncDec(R8(high), 1);
        break;
      case 0x05: case 0x0D: case 0x15: case 0x1D: case 0x25: case 0x2D: case 0x3D:  // dcr r
        R8(high) = IncDec(R8(high), -1);
        break;
      case 0x34: case 0x35: {  // inr m, dcr m
        const std::uint16_t hl = State.HL();
        WriteByte(bus, hl, IncDec(ReadByte(bus, hl, r), opcode == 0x34 ? 1 : -1), r);
        break;
      }
      case 0x06: case 0x0E: case 0x16: case 0x1E: case 0x26: case 0x2E: case 0x3E: R8(high) = imm8(); length = 2; break;
      case 0x36: WriteByte(bus, State.HL(), imm8(), r); length = 2; break;  // mvi m
      case 0x07: Rotate(static_cast<std::uint8_t>(State.A << 1 | State.A >> 7), Bit(State.A, 7)); break;  // rlc
      case 0x0F: Rotate(static_cast<std::uint8_t>(State.A >> 1 | State.A << 7), Bit(State.A, 0)); break;  // rrc
      case 0x17:  // ral
        Rotate(static_cast<std::uint8_t>(State.A << 1 | (State.CarryFlag ? 1u : 0u)), Bit(State.A, 7));
        break;
      case 0x1F:  // rar
        Rotate(static_cast<std::uint8_t>(State.A >> 1 | (State.CarryFlag ? 0x80u : 0u)), Bit(State.A, 0));
        break;
      case 0x08: Dsub(); break;
      case 0x10: Arhl(); break;
      case 0x18: Rdel(); break;
      case 0x20: State.A = RimValue(bus.Sid()); break;
      case 0x30: Sim(); break;
      case 0x22: WriteWord(bus, imm16(), State.HL(), r); length = 3; break;  // shld
      case 0x2A: SetHL(ReadWord(bus, imm16(), r)); length = 3; break;        // lhld
      case 0x32: WriteByte(bus, imm16(), State.A, r); length = 3; break;     // sta
      case 0x3A: State.A = ReadByte(bus, imm16(), r); length = 3; break;     // lda
      case 0x27: Daa(); break;
      case 0x28: SetDE(static_cast<std::uint16_t>(State.HL() + imm8())); length = 2; break;  // ldhi
      case 0x38: SetDE(static_cast<std::uint16_t>(State.SP + imm8())); length = 2; break;    // ldsi
      case 0x2F: State.A = static_cast<std::uint8_t>(~State.A); break;          // cma
      case 0x37: State.CarryFlag = true; State.ComposeFlags(); break;            // stc
      case 0x3F: State.CarryFlag = !State.CarryFlag; State.ComposeFlags(); break;  // cmc

      // ---- C0h..FFh
      case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:
        Return(bus, Condition(high), r);
        return;
      case 0xC9: Return(bus, true, r); return;
      case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA:
        Jump(Condition(high), imm16(), r);
        return;
      case 0xC3: Jump(true, imm16(), r); return;
      case 0xDD: Jump(!State.UIFlag, imm16(), r); return;  // jnui
      case 0xFD: Jump(State.UIFlag, imm16(), r); return;   // jui
      case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC:
        Call(bus, Condition(high), imm16(), r);
        return;
      case 0xCD: Call(bus, true, imm16(), r); return;
      case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
        Restart(bus, static_cast<std::uint16_t>(high * 8), r);
        return;
      case 0xCB:  // rstv
        if (RstvEnabled && State.OverflowFlag) {
          Restart(bus, kRstvVector, r);
          return;
        }
        r.Taken = false;
        break;
      case 0xE9: State.PC = State.HL(); return;  // pchl
      case 0xC1: case 0xD1: case 0xE1: SetPair(high >> 1, Pop(bus, r)); break;  // pop
      case 0xF1: {                                                              // pop psw
        const std::uint16_t word = Pop(bus, r);
        State.A = static_cast<std::uint8_t>(word >> 8);
        State.F = static_cast<std::uint8_t>(word);
        State.ExpandFlags();
        State.ComposeFlags();  // drops bit 3 of the popped byte
        break;
      }
      case 0xC5: case 0xD5: case 0xE5: Push(bus, PairValue(high >> 1), r); break;  // push
      case 0xF5: Push(bus, static_cast<std::uint16_t>(State.A << 8 | State.F), r); break;
      case 0xE3: {  // xthl: read with read checks, written back with write checks
        const std::uint16_t word = Pop(bus, r);
        Push(bus, State.HL(), r);
        SetHL(word);
        break;
      }
      case 0xEB:  // xchg
        std::swap(State.D, State.H);
        std::swap(State.E, State.L);
        break;
      case 0xF9: State.SP = State.HL(); break;                  // sphl
      case 0xD9: WriteWord(bus, State.DE(), State.HL(), r); break;  // shlx
      case 0xED: SetHL(ReadWord(bus, State.DE(), r)); break;        // lhlx
      case 0xD3:  // out
        if (!bus.Out(imm8(), State.A)) r.Refuse(imm8(), Dir::Write, Space::Port);
        length = 2;
        break;
      case 0xDB: {  // in
        const std::uint8_t port = imm8();
        std::uint8_t value = 0xFF;
        if (!bus.In(port, value)) {
          r.Refuse(port, Dir::Read, Space::Port);
          value = 0xFF;
        }
        State.A = value;
        length = 2;
        break;
      }
      case 0xF3: State.IntEnabled = false; break;  // di
      case 0xFB: State.IntEnabled = true; break;   // ei
      default: Alu(high, imm8()); length = 2; break;  // adi aci sui sbi ani xri ori cpi
    }
    State.PC = static_cast<std::uint16_t>(pc + length);
  }
};

}  // namespace i8085
