/*
 * Loads small 8085 programs into the emulator and checks what becomes of each memory cell: its
 * kind, label, code and assembly text, and the listing lines built from them. A load traces code
 * from 0000h, then from the vectors of the supported interrupt sources, and turns the loaded bytes
 * no trace reached into data. Supported sources and memory ranges must therefore be set before
 * Load is called. Tests of a single step fill cells through Loaded and call TraceCode or
 * MarkLeftoverData themselves. Further tests cover failed loads, disassembly while stepping, and
 * call chains that fill the memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

// Program load of inline bytes, with the project's interrupt sources and ranges as the test sets them.
class ProgramLoadTest : public EmulatorTest {
 protected:
  const ByteData& Cell(std::uint16_t address) const { return emu.Memory[address]; }
  // The listing line of the address, empty when it has none.
  std::string LineOf(std::uint16_t address) const {
    // A listing line starts with its address as four hex digits, so 0038h is found by the prefix
    // "0038". An operand cell has no line of its own and gives the empty string.
    const std::string prefix = HexWordText(address);
    for (const auto& line : emu.Listing.Lines) {
      if (line.starts_with(prefix)) return line;
    }
    return {};
  }
  // Cells made CellLoaded by hand, for driving TraceCode on its own.
  void Loaded(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    // Only Value and Kind are written; labels, texts and breakpoints stay as they were. The
    // address is 16 bits wide, so bytes running past FFFFh go on at 0000h.
    for (std::uint8_t b : bytes) {
      emu.Memory[address].Value = b;
      emu.Memory[address].Kind = CellLoaded;
      ++address;
    }
  }
};

// ---------------------------------------------------------------- classification and texts

TEST_F(ProgramLoadTest, ResetCodeIsClassifiedAndTheJumpBackOnlyRelabels) {
  // 3E 05 is a two-byte mvi, so the next opcode is C3h at 0002h. Its target 0000h is already an
  // instruction: the trace gives it its label again and does not decode it a second time.
  Load({{0x0000, {0x3E, 0x05, 0xC3, 0x00, 0x00}}});
  EXPECT_EQ(Cell(0x0000).Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(0x0000), "L0000");
  // The code text is padded to six characters, the width of a three-byte instruction, which keeps
  // the listing columns aligned.
  EXPECT_EQ(emu.CodeText(0x0000), "3E05  ");
  EXPECT_EQ(emu.AsmText(0x0000), "mvi a,005h   ; 005");
  EXPECT_EQ(Cell(0x0001).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0002).Kind, CellInstruction);
  EXPECT_EQ(emu.CodeText(0x0002), "C30000");
  EXPECT_EQ(emu.AsmText(0x0002), "jmp L0000");
  EXPECT_EQ(emu.LabelText(0x0002), "");
  EXPECT_EQ(Cell(0x0003).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0004).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0005).Kind, CellEmpty);
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_TRUE(host.Messages.empty());
}

// One instruction with the exact code and assembly texts expected for it, padding and trailing
// comment included.
struct TextCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // at 0000h, where the reset trace reads them as one instruction
  const char* code;
  const char* assembly;
};

class TraceInstructionTextTest : public ProgramLoadTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TraceInstructionTextTest, CodeAndAssemblyTexts) {
  // The cells behind the instruction are empty, so the trace ends there and nothing else
  // influences the texts.
  Load({{0x0000, GetParam().bytes}});
  EXPECT_EQ(Cell(0x0000).Kind, CellInstruction);
  EXPECT_EQ(emu.CodeText(0x0000), GetParam().code);
  EXPECT_EQ(emu.AsmText(0x0000), GetParam().assembly);
}

// Word operands are stored low byte first: 21 34 12 gives 01234h, and its decimal comment is
// padded to five digits, 04660. Byte operands get three digits, so 3Fh shows as 063. The operand
// of a jump or call is shown as a label instead, with no number comment: C3 00 01 becomes "jmp
// L0100".
INSTANTIATE_TEST_SUITE_P(
    OperandKinds, TraceInstructionTextTest,
    ::testing::Values(TextCase{"None", {0x00}, "00    ", "nop"},
                      TextCase{"NoneFullEightCharacters", {0xF5}, "F5    ", "push psw"},
                      TextCase{"Byte", {0x3E, 0x3F}, "3E3F  ", "mvi a,03Fh   ; 063"},
                      TextCase{"ByteWithBlankAfterMnemonic", {0xD3, 0xFE}, "D3FE  ", "out 0FEh   ; 254"},
                      TextCase{"ByteZero", {0xC6, 0x00}, "C600  ", "adi 000h   ; 000"},
                      TextCase{"Word", {0x21, 0x34, 0x12}, "213412", "lxi h,01234h   ; 04660"},
                      TextCase{"WordWithBlankAfterMnemonic", {0x22, 0x00, 0x80}, "220080", "shld 08000h   ; 32768"},
                      TextCase{"WordMaximum", {0x01, 0xFF, 0xFF}, "01FFFF", "lxi b,0FFFFh   ; 65535"},
                      TextCase{"CodeAddress", {0xC3, 0x00, 0x01}, "C30001", "jmp L0100"},
                      TextCase{"CodeAddressOfACall", {0xCD, 0xEF, 0xBE}, "CDEFBE", "call LBEEF"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DataCase {
  const char* name;
  std::uint8_t value;
  const char* code;
  const char* assembly;
};

class TraceDataTextTest : public ProgramLoadTest, public ::testing::WithParamInterface<DataCase> {};

TEST_P(TraceDataTextTest, LeftoverByteGetsDataTexts) {
  // C9h is a ret, which ends the reset trace at 0000h. The byte at 0001h is loaded but never
  // reached, so it is left over and becomes data.
  Load({{0x0000, {0xC9, GetParam().value}}});
  EXPECT_EQ(Cell(0x0001).Kind, CellData);
  EXPECT_EQ(emu.CodeText(0x0001), GetParam().code);
  EXPECT_EQ(emu.AsmText(0x0001), GetParam().assembly);
  EXPECT_EQ(emu.LabelText(0x0001), "");
}

// The values sit on both sides of the limits of the quoted character: 20h and 7Eh are the first
// and last to show one, while 1Fh, 7Fh and FFh show only the number.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TraceDataTextTest,
    ::testing::Values(DataCase{"Letter", 0x41, "41    ", ".defb 041h  ; 065 'A'"},
                      DataCase{"ControlCharacter", 0x0D, "0D    ", ".defb 00Dh  ; 013"},
                      DataCase{"Delete", 0x7F, "7F    ", ".defb 07Fh  ; 127"},
                      DataCase{"Space", 0x20, "20    ", ".defb 020h  ; 032 ' '"},
                      DataCase{"Tilde", 0x7E, "7E    ", ".defb 07Eh  ; 126 '~'"},
                      DataCase{"BelowSpace", 0x1F, "1F    ", ".defb 01Fh  ; 031"},
                      DataCase{"HighByte", 0xFF, "FF    ", ".defb 0FFh  ; 255"},
                      DataCase{"Zero", 0x00, "00    ", ".defb 000h  ; 000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramLoadTest, MarkLeftoverDataTouchesOnlyLoadedCellsAndKeepsTheirLabels) {
  Loaded(0x0100, {0x41});
  // The label and the breakpoint are put on the cell first, to show that turning it into data
  // changes its kind and texts and leaves both of these in place.
  emu.Texts.SetLabel(0x0100, "L0100");
  emu.Breakpoints.Set(0x0100);
  Loaded(0x0200, {0x42});
  // This cell has a value but is no longer CellLoaded, so MarkLeftoverData must pass over it; its
  // assembly text stays empty because no trace ever wrote one.
  emu.Memory[0x0200].Kind = CellOperand;
  emu.MarkLeftoverData();
  EXPECT_EQ(Cell(0x0100).Kind, CellData);
  EXPECT_EQ(emu.AsmText(0x0100), ".defb 041h  ; 065 'A'");
  EXPECT_EQ(emu.CodeText(0x0100), "41    ");
  EXPECT_EQ(emu.LabelText(0x0100), "L0100");
  EXPECT_TRUE(emu.Breakpoints.Contains(0x0100));
  EXPECT_EQ(Cell(0x0200).Kind, CellOperand);
  EXPECT_EQ(emu.AsmText(0x0200), "");
  EXPECT_EQ(Cell(0x0101).Kind, CellEmpty);
}

// ---------------------------------------------------------------- flow kinds

struct FlowCase {
  // The two flags are independent: a conditional jump or a call follows both paths, jmp only its
  // target, ret and pchl neither, and hlt only the code behind it.
  const char* name;
  std::uint8_t opcode;
  bool followsTarget;    // the byte at the target 0010h becomes code
  bool goesOnBehind;     // the byte behind the instruction becomes code
};

class TraceFlowKindTest : public ProgramLoadTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(TraceFlowKindTest, WhichPathsBecomeCode) {
  const std::uint8_t op = GetParam().opcode;
  const int length = OpcodeTable[op].Length;
  std::vector<std::uint8_t> bytes{op};
  // Three-byte opcodes get the operand 0010h, low byte first. For lxi the same two bytes are a
  // plain constant, so 0010h must stay data there although the operand looks like an address.
  if (length == 3) bytes.insert(bytes.end(), {0x10, 0x00});
  // A ret follows the instruction as the byte to be judged. If it is reached it becomes an
  // instruction and ends that path at once, so the result does not depend on anything behind it.
  bytes.push_back(0xC9);
  Load({{0x0000, bytes}, {0x0010, {0xC9}}});

  const auto behind = static_cast<std::uint16_t>(length);
  // The byte was loaded in either case, so one that is not reached becomes data and not empty.
  EXPECT_EQ(Cell(behind).Kind, GetParam().goesOnBehind ? CellInstruction : CellData);
  EXPECT_EQ(Cell(0x0010).Kind, GetParam().followsTarget ? CellInstruction : CellData);
  EXPECT_EQ(emu.LabelText(0x0010), GetParam().followsTarget ? "L0010" : "");
}

// Rst2 is a case of its own kind: opcode D7h restarts at 2 × 8 = 10h, the very address where the
// ret is loaded. Its source is not supported in this test, so the byte there still has to stay
// data without a label.
INSTANTIATE_TEST_SUITE_P(
    Opcodes, TraceFlowKindTest,
    ::testing::Values(FlowCase{"Jnz", 0xC2, true, true}, FlowCase{"Jmp", 0xC3, true, false},
                      FlowCase{"Cnz", 0xC4, true, true}, FlowCase{"Cz", 0xCC, true, true},
                      FlowCase{"Call", 0xCD, true, true}, FlowCase{"Jnui", 0xDD, true, true},
                      FlowCase{"Jui", 0xFD, true, true}, FlowCase{"Ret", 0xC9, false, false},
                      FlowCase{"Pchl", 0xE9, false, false}, FlowCase{"Hlt", 0x76, false, true},
                      FlowCase{"Rst2", 0xD7, false, true}, FlowCase{"Rst7", 0xFF, false, true},
                      FlowCase{"Rstv", 0xCB, false, true}, FlowCase{"ConditionalReturn", 0xC0, false, true},
                      FlowCase{"Lxi", 0x21, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramLoadTest, AnRstInstructionMakesItsRestartAddressCodeOnlyWhenTheSourceIsSupported) {
  // RST 7 restarts at 7 × 8 = 56 = 38h, where the second block puts a nop and a ret.
  const std::vector<Block> program{{0x0000, {0xFF, 0xC9}}, {0x0038, {0x00, 0xC9}}};
  Load(program);
  EXPECT_EQ(Cell(0x0038).Kind, CellData);
  EXPECT_EQ(emu.LabelText(0x0038), "");
  EXPECT_EQ(LineOf(0x0038), "0038  00            .defb 000h  ; 000");

  // Loading again rebuilds every classification and label.
  Support(InterruptSource::RST7);
  // The same bytes give a different result now: the vector is traced under its source name, and
  // the ret at 0039h becomes code through it.
  Load(program);
  EXPECT_EQ(Cell(0x0038).Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(0x0038), "RST7");
  EXPECT_EQ(Cell(0x0039).Kind, CellInstruction);
  EXPECT_EQ(LineOf(0x0038), "0038  00     RST7: nop");
}

// ---------------------------------------------------------------- depth-first order and overlaps

TEST_F(ProgramLoadTest, ABranchTargetIsTracedWithItsOwnTargetsBeforeTheCodeBehindTheBranch) {
  // The nested call's target 0004h lies inside the stream behind the outer call. Traced depth
  // first, 0004h starts "mvi a" and 0006h is a ret; the stream behind the outer call then claims
  // 0004h as an operand and stops at 0005h. Any other order would make 0005h an "lxi b".
  Load({{0x0000, {0xCD, 0x10, 0x00, 0x06, 0x3E, 0x01, 0xC9}}, {0x0010, {0xCD, 0x04, 0x00, 0xC9}}});
  EXPECT_EQ(Cell(0x0003).Kind, CellInstruction);
  EXPECT_EQ(emu.AsmText(0x0003), "mvi b,03Eh   ; 062");
  EXPECT_EQ(Cell(0x0004).Kind, CellOperand);
  // The label was set when the nested call traced 0004h. Claiming the cell as an operand takes its
  // line away but leaves the label, so "call L0004" still names a labelled cell.
  EXPECT_EQ(emu.LabelText(0x0004), "L0004");
  // 0005h was the operand of the mvi a that used to start at 0004h. It remains an operand, which
  // stops the stream behind the outer call, and no line covers it: the listing goes from the two
  // bytes at 0003h straight to 0006h.
  EXPECT_EQ(Cell(0x0005).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0006).Kind, CellInstruction);
  EXPECT_EQ(emu.AsmText(0x0006), "ret");
  EXPECT_EQ(Cell(0x0007).Kind, CellEmpty);
  EXPECT_EQ(Cell(0x0013).Kind, CellInstruction);
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  CD1000 L0000: call L0010",
                                   "0003  063E          mvi b,03Eh   ; 062",
                                   "0006  C9            ret",
                                   "0010  CD0400 L0010: call L0004",
                                   "0013  C9            ret",
                               }));
}

TEST_F(ProgramLoadTest, AnOperandCoveringAnEarlierInstructionRemovesItsLine) {
  // jz 0004h traces the ret at 0004h first; the mvi behind the jz then takes it as its operand.
  Load({{0x0000, {0xCA, 0x04, 0x00, 0x3E, 0xC9, 0xC9}}});
  EXPECT_EQ(emu.AsmText(0x0003), "mvi a,0C9h   ; 201");
  EXPECT_EQ(Cell(0x0004).Kind, CellOperand);
  EXPECT_EQ(emu.LabelText(0x0004), "L0004");
  // The ret at 0004h ended the first path, so 0005h is reached only now, as the byte behind the
  // two-byte mvi at 0003h.
  EXPECT_EQ(Cell(0x0005).Kind, CellInstruction);
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  CA0400 L0000: jz L0004",
                                   "0003  3EC9          mvi a,0C9h   ; 201",
                                   "0005  C9            ret",
                               }));
}

TEST_F(ProgramLoadTest, AJumpIntoTheMiddleOfATracedInstructionOnlyLabelsTheOperand) {
  // The lxi fills 0000h to 0002h, and the jmp at 0003h targets 0001h, its low operand byte. A cell
  // already claimed as an operand is not decoded as code, so the 34h there never gets an
  // instruction of its own.
  Load({{0x0000, {0x21, 0x34, 0x12, 0xC3, 0x01, 0x00}}});
  EXPECT_EQ(Cell(0x0001).Kind, CellOperand);
  EXPECT_EQ(emu.LabelText(0x0001), "L0001");
  EXPECT_EQ(emu.AsmText(0x0000), "lxi h,01234h   ; 04660");
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  213412 L0000: lxi h,01234h   ; 04660",
                                   "0003  C30100        jmp L0001",
                               }));
}

TEST_F(ProgramLoadTest, AnUnloadedBranchTargetIsLabelledButStaysEmpty) {
  // C2 00 20 targets 2000h, where nothing was loaded. The label is set before the trace finds the
  // cell empty and stops, and an empty cell gets no listing line.
  Load({{0x0000, {0xC2, 0x00, 0x20, 0xC9}}});
  EXPECT_EQ(Cell(0x2000).Kind, CellEmpty);
  EXPECT_EQ(Cell(0x2000).Value, 0xFF);
  EXPECT_EQ(emu.LabelText(0x2000), "L2000");
  EXPECT_EQ(Cell(0x0003).Kind, CellInstruction);  // the trace goes on behind the jump
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  C20020 L0000: jnz L2000",
                                   "0003  C9            ret",
                               }));
}

TEST_F(ProgramLoadTest, ALastLoadedThreeByteOpcodeReadsFFhFromTheEmptyCellsBehindIt) {
  // The 21h at 0001h needs two operand bytes that were not loaded. Both read FFh, which makes
  // 0FFFFh, or 65535, and both cells turn from empty into operands. The trace then stops at 0004h,
  // which is still empty.
  Load({{0x0000, {0x00, 0x21}}});
  EXPECT_EQ(emu.CodeText(0x0001), "21FFFF");
  EXPECT_EQ(emu.AsmText(0x0001), "lxi h,0FFFFh   ; 65535");
  for (std::uint16_t a : {0x0002, 0x0003}) {
    EXPECT_EQ(Cell(a).Kind, CellOperand) << a;
    EXPECT_EQ(Cell(a).Value, 0xFF) << a;
  }
  EXPECT_EQ(Cell(0x0004).Kind, CellEmpty);
  EXPECT_EQ(emu.Listing.Lines.size(), 2u);
}

TEST_F(ProgramLoadTest, TheTraceWrapsFromFFFFhTo0000h) {
  // Set up by hand because the trace has to begin at FFFFh. The mvi there takes the 42h at 0000h
  // as its operand, so the next opcode is the call at 0001h, whose target is 0020h.
  Loaded(0xFFFF, {0x3E});
  Loaded(0x0000, {0x42, 0xCD, 0x20, 0x00});
  Loaded(0x0020, {0xC9});
  emu.TraceCode(0xFFFF, "TOP");
  EXPECT_EQ(Cell(0xFFFF).Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(0xFFFF), "TOP");
  EXPECT_EQ(emu.CodeText(0xFFFF), "3E42  ");
  EXPECT_EQ(emu.AsmText(0xFFFF), "mvi a,042h   ; 066");
  EXPECT_EQ(Cell(0x0000).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0001).Kind, CellInstruction);
  EXPECT_EQ(emu.AsmText(0x0001), "call L0020");
  EXPECT_EQ(Cell(0x0020).Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(0x0020), "L0020");
}

TEST_F(ProgramLoadTest, AThreeByteInstructionAtFFFEhTakesItsHighByteFrom0000h) {
  // The low byte 10h lies at FFFFh and the high byte 00h at 0000h, which gives the target 0010h
  // only if the operand address wraps.
  Loaded(0xFFFE, {0xC3, 0x10});
  Loaded(0x0000, {0x00});
  Loaded(0x0010, {0xC9});
  emu.TraceCode(0xFFFE, "LFFFE");
  EXPECT_EQ(emu.AsmText(0xFFFE), "jmp L0010");
  EXPECT_EQ(Cell(0xFFFF).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0000).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0010).Kind, CellInstruction);
}

TEST_F(ProgramLoadTest, TraceCodeLabelsTheStartEvenWhenItStopsAtOnce) {
  Loaded(0x0100, {0xC9});
  emu.TraceCode(0x0100, "FIRST");
  // The cell is already an instruction, so this second trace decodes nothing, yet the new label
  // replaces the old one.
  emu.TraceCode(0x0100, "SECOND");
  EXPECT_EQ(emu.LabelText(0x0100), "SECOND");
  EXPECT_EQ(Cell(0x0100).Kind, CellInstruction);
  emu.TraceCode(0x0300, "NOWHERE");
  EXPECT_EQ(emu.LabelText(0x0300), "NOWHERE");
  EXPECT_EQ(Cell(0x0300).Kind, CellEmpty);
}

TEST_F(ProgramLoadTest, ALaterTraceReclaimsDataAndClearsBreakPoints) {
  Loaded(0x0100, {0x3E, 0x41, 0xC9});
  // Turns all three bytes into data first. The trace must be able to claim data cells, not only
  // freshly loaded ones, or a later disassembly from a data byte would find nothing to decode.
  emu.MarkLeftoverData();
  // The breakpoint is on the byte that is about to become the operand of the mvi. No instruction
  // starts there afterwards, so the breakpoint has to go.
  emu.Breakpoints.Set(0x0101);
  emu.TraceCode(0x0100, "L0100");
  EXPECT_EQ(Cell(0x0100).Kind, CellInstruction);
  EXPECT_EQ(emu.AsmText(0x0100), "mvi a,041h   ; 065");
  EXPECT_EQ(Cell(0x0101).Kind, CellOperand);
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0101));
  EXPECT_EQ(Cell(0x0102).Kind, CellInstruction);
}

// ---------------------------------------------------------------- interrupt vectors

struct VectorCase {
  // For one interrupt source: the vector address its handler is traced from, the label the trace
  // puts there, and the message shown when nothing is loaded at it.
  const char* name;
  InterruptSource source;
  std::uint16_t vector;
  const char* label;
  const char* warning;
};

// The numbered vectors lie at number × 8, halves included: RST5 at 40 = 28h, RST5_5 at 44 = 2Ch.
// The order of the rows matters too, because MissingHandlersAreReportedInSourceOrder expects the
// warnings in exactly this order.
const VectorCase kVectors[] = {
    {"TRAP", InterruptSource::TRAP, 0x0024, "TRAP", "Brak obsługi przerwania typu TRAP"},
    {"RST1", InterruptSource::RST1, 0x0008, "RST1", "Brak obsługi przerwania typu RTS 1"},
    {"RST2", InterruptSource::RST2, 0x0010, "RST2", "Brak obsługi przerwania typu RTS 2"},
    {"RST3", InterruptSource::RST3, 0x0018, "RST3", "Brak obsługi przerwania typu RTS 3"},
    {"RST4", InterruptSource::RST4, 0x0020, "RST4", "Brak obsługi przerwania typu RTS 4"},
    {"RST5", InterruptSource::RST5, 0x0028, "RST5", "Brak obsługi przerwania typu RTS 5"},
    {"RST6", InterruptSource::RST6, 0x0030, "RST6", "Brak obsługi przerwania typu RTS 6"},
    {"RST7", InterruptSource::RST7, 0x0038, "RST7", "Brak obsługi przerwania typu RTS 7"},
    {"RST5_5", InterruptSource::RST5_5, 0x002C, "RST5_5", "Brak obsługi przerwania typu RTS 5.5"},
    {"RST6_5", InterruptSource::RST6_5, 0x0034, "RST6_5", "Brak obsługi przerwania typu RTS 6.5"},
    {"RST7_5", InterruptSource::RST7_5, 0x003C, "RST7_5", "Brak obsługi przerwania typu RTS 7.5"},
    {"RSTV", InterruptSource::RSTV, 0x0040, "RSTV", "Brak obsługi przerwania typu RTS V"},
};

class VectorLoadTest : public ProgramLoadTest, public ::testing::WithParamInterface<VectorCase> {
 protected:
  // Only this source's request button is enabled (RSTV has none), and every one of the eleven was set.
  void ExpectOnlyItsButtonEnabled() {
    // Fatal, because at() below throws when a source has no entry. Equal sizes and a successful
    // at() for each source together show that no other button was set.
    ASSERT_EQ(host.RequestButtons.size(), static_cast<std::size_t>(kRequestSourceCount));
    for (int s = 0; s < kRequestSourceCount; ++s) {
      const auto source = static_cast<InterruptSource>(s);
      // With RSTV as the parameter no source in the loop is equal to it, so all buttons have to be
      // disabled.
      EXPECT_EQ(host.RequestButtons.at(source), source == GetParam().source) << "button " << s;
    }
  }
};

TEST_P(VectorLoadTest, ASupportedHandlerIsTracedUnderTheSourceName) {
  Support(GetParam().source);
  // The ret at 0000h ends the reset trace at once. The handler can then become code only through
  // its vector, and the ret behind its nop shows that the trace goes on past the first
  // instruction.
  Load({{0x0000, {0xC9}}, {GetParam().vector, {0x00, 0xC9}}});
  const std::uint16_t v = GetParam().vector;
  EXPECT_EQ(Cell(v).Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(v), GetParam().label);
  EXPECT_EQ(Cell(static_cast<std::uint16_t>(v + 1)).Kind, CellInstruction);
  EXPECT_EQ(LineOf(v), HexWordText(v) + "  00     " + GetParam().label + ": nop");
  EXPECT_TRUE(host.Messages.empty());
  ExpectOnlyItsButtonEnabled();
}

TEST_P(VectorLoadTest, ASupportedSourceWithAnEmptyVectorIsReportedAndTheLoadGoesOn) {
  Support(GetParam().source);
  // Nothing is loaded at the vector. The byte at 0050h is there to show that the load does not end
  // with the warning: it still has to be turned into data afterwards.
  Load({{0x0000, {0xC9}}, {0x0050, {0x41}}});
  EXPECT_EQ(host.Messages, std::vector<std::string>{GetParam().warning});
  EXPECT_EQ(Cell(GetParam().vector).Kind, CellEmpty);
  EXPECT_EQ(Cell(0x0050).Kind, CellData);
  EXPECT_TRUE(emu.ProgramLoaded);
  ExpectOnlyItsButtonEnabled();
}

// The row name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores; hence RST5_5 and not RST5.5.
INSTANTIATE_TEST_SUITE_P(Sources, VectorLoadTest, ::testing::ValuesIn(kVectors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramLoadTest, MissingHandlersAreReportedInSourceOrder) {
  for (const auto& v : kVectors) Support(v.source);
  Load({{0x0000, {0xC9}}});
  std::vector<std::string> expected;
  for (const auto& v : kVectors) expected.emplace_back(v.warning);
  EXPECT_EQ(host.Messages, expected);
  EXPECT_TRUE(emu.ProgramLoaded);
  for (int s = 0; s < kRequestSourceCount; ++s) {
    // A missing handler brings a warning but does not disable the button: support in the project
    // alone decides.
    EXPECT_TRUE(host.RequestButtons.at(static_cast<InterruptSource>(s))) << s;
  }
  EXPECT_EQ(host.RequestButtons.count(InterruptSource::RSTV), 0u);
}

TEST_F(ProgramLoadTest, UnsupportedSourcesAreNotLookedAt) {
  // A ret is loaded at the TRAP vector, but the source is not supported, so the byte is neither
  // traced nor labelled and ends up as data.
  Load({{0x0000, {0xC9}}, {0x0024, {0xC9}}});
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(Cell(0x0024).Kind, CellData);
  EXPECT_EQ(emu.LabelText(0x0024), "");
  for (int s = 0; s < kRequestSourceCount; ++s) {
    EXPECT_FALSE(host.RequestButtons.at(static_cast<InterruptSource>(s))) << s;
  }
}

TEST_F(ProgramLoadTest, AVectorAlreadyTracedIsOnlyRelabelled) {
  // The reset trace reaches the TRAP vector, and the lxi at 002Ah, the last loaded byte, claims the
  // unloaded RST5_5 vector 002Ch as its operand: that vector is no longer empty, so it gets its
  // label without a warning, on a cell that has no listing line.
  Support(InterruptSource::TRAP);
  Support(InterruptSource::RST5_5);
  // The path is 0000h to 0024h to 002Ah, where the 21h takes 002Bh and 002Ch as its operand. TRAP
  // therefore meets an instruction and RST5_5 an operand, and neither of them is empty.
  Load({{0x0000, {0xC3, 0x24, 0x00}}, {0x0024, {0xC3, 0x2A, 0x00}}, {0x002A, {0x21}}});
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(Cell(0x0024).Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(0x0024), "TRAP");
  EXPECT_EQ(Cell(0x002C).Kind, CellOperand);
  EXPECT_EQ(emu.LabelText(0x002C), "RST5_5");
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  C32400 L0000: jmp L0024",
                                   "0024  C32A00 TRAP: jmp L002A",
                                   "002A  21FFFF L002A: lxi h,0FFFFh   ; 65535",
                               }));
}

TEST_F(ProgramLoadTest, ALaterVectorTraceCanRelabelAnEarlierVector) {
  // TRAP is traced before RST1; RST1's handler jumps to the TRAP vector, so that trace's label wins.
  Support(InterruptSource::TRAP);
  Support(InterruptSource::RST1);
  Load({{0x0000, {0xC9}}, {0x0008, {0xC3, 0x24, 0x00}}, {0x0024, {0xC9}}});
  // The vector was labelled TRAP first. Following the jmp at 0008h labels its target again before
  // finding that it is already traced, which leaves L0024.
  EXPECT_EQ(emu.LabelText(0x0024), "L0024");
  EXPECT_EQ(emu.LabelText(0x0008), "RST1");
  EXPECT_EQ(LineOf(0x0024), "0024  C9     L0024: ret");
}

// ---------------------------------------------------------------- the rest of program load

TEST_F(ProgramLoadTest, LoadResetsTheMachineAndBuildsTheAddressMap) {
  emu.Project.RamCount = 1;
  // The ROM range lies inside the RAM range on purpose. The checks below expect ROM up to 03FFh,
  // RAM from 0400h to 0FFFh and no memory from 1000h on, so ROM has to win where the two overlap.
  emu.Project.RamRanges[0] = {0x0000, 0x0FFF};
  emu.Project.RomCount = 1;
  emu.Project.RomRanges[0] = {0x0000, 0x03FF};
  // Registers, flags, the interrupt enable and the call queue all get values other than their
  // reset state, so the zeros expected after the load can come only from the load itself.
  emu.State.PC = 0x1234;
  emu.State.SP = 0x2000;
  emu.State.A = 0x55;
  emu.State.H = 0x66;
  emu.State.CarryFlag = true;
  emu.State.ComposeFlags();
  emu.State.IntEnabled = true;
  emu.CallQueueCount = 3;
  EXPECT_FALSE(emu.ProgramLoaded);

  Load({{0x0000, {0x3E, 0x05, 0xC9}}});

  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.State.PC, 0x0000);
  EXPECT_EQ(emu.State.SP, 0x0000);
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_EQ(emu.State.H, 0x00);
  EXPECT_EQ(emu.State.F, 0x00);
  EXPECT_FALSE(emu.State.IntEnabled);
  EXPECT_EQ(emu.CallQueueCount, 0);
  EXPECT_EQ(emu.Listing.Selected, 0);  // the line of 0000h
  EXPECT_EQ(Cell(0x0000).MemKind, MemRom);
  EXPECT_EQ(Cell(0x03FF).MemKind, MemRom);
  EXPECT_EQ(Cell(0x0400).MemKind, MemRam);
  EXPECT_EQ(Cell(0x0FFF).MemKind, MemRam);
  EXPECT_EQ(Cell(0x1000).MemKind, MemNone);
  EXPECT_EQ(Cell(0xFFFF).MemKind, MemNone);
  EXPECT_EQ(Cell(0x0000).Value, 0x3E);  // ROM keeps its loaded bytes through the RAM fill
}

TEST_F(ProgramLoadTest, AWarningComesBeforeTheListingIsFilledAndTheMachineReset) {
  Support(InterruptSource::TRAP);
  emu.State.PC = 0x1234;
  Load({{0x0000, {0xC9}}});
  const auto& ev = host.Events;
  const auto warning = std::find(ev.begin(), ev.end(), "Msg Brak obsługi przerwania typu TRAP");
  ASSERT_NE(warning, ev.end());
  // Both searches start at the warning and not at the beginning, so they find only events recorded
  // after it. The order of these two events between themselves is not checked.
  EXPECT_NE(std::find(warning, ev.end(), "Reset Listing"), ev.end());
  EXPECT_NE(std::find(warning, ev.end(), "Reg PC=0000"), ev.end());
}

// The failure of Ładuj leaves the project open with nothing to run.
TEST_F(ProgramLoadTest, AnUnreadableFileResetsEveryCellAndKeepsEverythingElse) {
  Support(InterruptSource::TRAP);
  emu.Project.RomCount = 1;
  emu.Project.RomRanges[0] = {0x0000, 0x00FF};
  // A successful load first, so that there are labels, texts, a listing and enabled buttons for
  // the failed one to clear or to keep.
  Load({{0x0000, {0xC3, 0x00, 0x20}}, {0x0024, {0xC9}}, {0x0050, {0x41}}});
  emu.Breakpoints.Set(0x0024);
  emu.Memory[0x0050].Changed = true;
  emu.State.PC = 0x0024;
  emu.State.A = 0x77;
  // Copies of what has to survive. The records are cleared afterwards, so that the messages and
  // buttons checked below come from the failed load alone.
  const std::vector<std::string> listing = emu.Listing.Lines;
  const auto buttons = host.RequestButtons;
  host.ClearRecords();

  TempDir dir;
  // The folder is new and this file is never created in it, so opening it fails with ENOENT.
  emu.Project.HexFileName = dir.Path("absent.hex");
  emu.SetUiState(UiProjectOpen);
  emu.OpenHexButtonClick();

  EXPECT_EQ(host.Messages, std::vector<std::string>{"Error: ENOENT\r\nNo such file or directory"});
  // The counter is 32 bits wide because a 16-bit one would wrap from FFFFh to 0 and never reach
  // kMemorySize. The checks inside are fatal, so a broken reset reports one cell and not tens of
  // thousands.
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const ByteData& cell = emu.Memory[a];
    ASSERT_EQ(cell.Value, 0xFF) << a;
    ASSERT_EQ(cell.Kind, CellEmpty) << a;
    ASSERT_EQ(cell.MemKind, MemNone) << a;
    const auto address = static_cast<std::uint16_t>(a);
    ASSERT_TRUE(emu.LabelText(address).empty() && emu.CodeText(address).empty() && emu.AsmText(address).empty())
        << a;
    ASSERT_FALSE(cell.Changed) << a;
  }
  EXPECT_TRUE(emu.Breakpoints.Addresses().empty());
  // The listing still shows the earlier program although its cells are gone, and ProgramLoaded
  // stays true: a failed load leaves both alone.
  EXPECT_EQ(emu.Listing.Lines, listing);
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(host.RequestButtons, buttons);
  EXPECT_EQ(emu.State.PC, 0x0024);  // not reset
  EXPECT_EQ(emu.State.A, 0x77);
  EXPECT_EQ(host.MessageFiles, std::vector<std::string>{dir.Path("absent.hex")});
  // No address has memory now: the run buttons are off until a load succeeds.
  EXPECT_EQ(emu.UiState, UiProjectOpen);
  EXPECT_FALSE(host.Buttons.at(ButtonId::Step));
  EXPECT_FALSE(host.Buttons.at(ButtonId::Run));
  EXPECT_TRUE(host.Buttons.at(ButtonId::OpenHex));
}

TEST_F(ProgramLoadTest, AFirstLoadThatFailsLeavesNoProgramLoaded) {
  TempDir dir;
  emu.LoadProgram(dir.Path("absent.hex"));
  EXPECT_FALSE(emu.ProgramLoaded);
  EXPECT_TRUE(emu.Listing.Lines.empty());
  // No button was ever set, not even to disabled, so the failed load ended before it came to the
  // interrupt sources.
  EXPECT_TRUE(host.RequestButtons.empty());
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Error: ENOENT\r\nNo such file or directory"});
}

TEST_F(ProgramLoadTest, OpenHexButtonStopsTheButtonsAndLoadsTheProjectsProgram) {
  TempDir dir;
  // The last record is the Intel HEX end-of-file record, which is written after the program bytes.
  WriteFileBytes(dir.Path("prog.hex"), HexRecords(0x0000, {0x3E, 0x05, 0xC9}) + ":00000001FF\r\n");
  emu.Project.HexFileName = dir.Path("prog.hex");
  emu.SetUiState(UiProjectOpen);
  emu.OpenHexButtonClick();
  EXPECT_EQ(emu.UiState, UiStopped);
  EXPECT_TRUE(host.Buttons.at(ButtonId::Step));
  EXPECT_FALSE(host.Buttons.at(ButtonId::CreateProject));
  EXPECT_TRUE(emu.ProgramLoaded);
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  3E05   L0000: mvi a,005h   ; 005",
                                   "0002  C9            ret",
                               }));
}

TEST_F(ProgramLoadTest, LoadingAgainDropsBreakPointsAndOldLabels) {
  Load({{0x0000, {0xC3, 0x10, 0x00}}, {0x0010, {0xC9}}});
  emu.Breakpoints.Set(0x0010);
  // The new jump goes to 0020h, so nothing reaches 0010h any more. Its byte is the same as before,
  // but its label, its breakpoint and its kind as code all have to disappear.
  Load({{0x0000, {0xC3, 0x20, 0x00}}, {0x0010, {0xC9}}, {0x0020, {0xC9}}});
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0010));
  EXPECT_EQ(emu.LabelText(0x0010), "");
  EXPECT_EQ(Cell(0x0010).Kind, CellData);
  EXPECT_EQ(emu.LabelText(0x0020), "L0020");
}

// ---------------------------------------------------------------- disassembly during execution

TEST_F(ProgramLoadTest, DisassemblingFromADataByteMakesItCodeThatTheNextStepRuns) {
  emu.Project.RomCount = 1;
  emu.Project.RomRanges[0] = {0x0000, 0x00FF};
  // The jmp at 0000h skips the bytes from 0003h on, and nothing else leads there, so a valid mvi
  // and jmp lie in memory as data. Moving PC to 0003h below makes the next step start on such a
  // byte.
  Load({{0x0000, {0xC3, 0x10, 0x00, 0x3E, 0x41, 0xC3, 0x10, 0x00, 0x42}}, {0x0010, {0xC9}}});
  ASSERT_EQ(Cell(0x0003).Kind, CellData);
  emu.SetUiState(UiStepping);
  emu.State.PC = 0x0003;
  emu.Breakpoints.Set(0x0003);
  // A breakpoint set by double-click on the line of 0010h, which the rebuilt listing must still show.
  emu.ListSelectedByUser(ListId::Listing, static_cast<int>(emu.Listing.Lines.size()) - 1);
  emu.DisAsmListBoxDblClick();
  ASSERT_TRUE(emu.Breakpoints.Contains(0x0010));

  // Prepares the answer yes to the question that the step asks when PC is on data; it has to be in
  // place before the step.
  host.ExpectYesNo("Próba wykonania programu z obszaru danych", "Czy wykonać deasemblację od tego miejsca?",
                   true);
  // This step only disassembles from PC and rebuilds the listing. The instruction itself runs with
  // the next step, as the unchanged PC and A show.
  emu.StepInstruction(false);

  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.State.PC, 0x0003);  // nothing executed yet
  EXPECT_EQ(emu.State.A, 0x00);
  EXPECT_EQ(Cell(0x0003).Kind, CellInstruction);
  EXPECT_EQ(emu.LabelText(0x0003), "L0003");
  EXPECT_EQ(Cell(0x0004).Kind, CellOperand);
  EXPECT_EQ(Cell(0x0005).Kind, CellInstruction);
  // The jmp at 0005h does not go on behind itself, so the new trace never reaches 0008h and the
  // byte stays data.
  EXPECT_EQ(Cell(0x0008).Kind, CellData);
  EXPECT_EQ(emu.Listing.Lines, (std::vector<std::string>{
                                   "0000  C31000 L0000: jmp L0010",
                                   "0003  3E41   L0003: mvi a,041h   ; 065",
                                   "0005  C31000        jmp L0010",
                                   "0008  42            .defb 042h  ; 066 'B'",
                                   "0010 *C9     L0010: ret",
                               }));
  EXPECT_EQ(emu.Listing.Selected, 1);
  // The mark and the breakpoint agree: a double-click removes both.
  emu.ListSelectedByUser(ListId::Listing, 4);
  emu.DisAsmListBoxDblClick();
  EXPECT_FALSE(emu.Breakpoints.Contains(0x0010));
  EXPECT_EQ(emu.Listing.Lines[4], "0010  C9     L0010: ret");
  // Moves the selection back to the line of 0003h after the double-click test, so that the value 2
  // expected at the end can come only from the step.
  emu.ListSelectedByUser(ListId::Listing, 1);

  // The claimed cell lost its breakpoint, and no question is asked any more.
  emu.StepInstruction(false);
  // The mvi has run: A holds its operand 41h, PC is two bytes further at 0005h, and the selection
  // has moved to that line.
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_EQ(emu.State.A, 0x41);
  EXPECT_EQ(emu.State.PC, 0x0005);
  EXPECT_EQ(emu.Listing.Selected, 2);
}

// ---------------------------------------------------------------- deep programs

// CALL a+3 at every third address from 0000h, `calls` of them, then a RET: each call's target is
// traced before the code behind it, so the nesting is as deep as the chain is long.
std::vector<std::uint8_t> CallChain(int calls) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < calls; ++i) {
    // The call number i starts at 3 × i and targets the address right behind itself. For i = 19999
    // that is 60000 = EA60h, stored as 60h and then EAh. At most 21845 calls fit, since the ret
    // behind them then takes the last byte of memory.
    const int target = 3 * i + 3;
    bytes.insert(bytes.end(), {0xCD, static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(target >> 8)});
  }
  bytes.push_back(0xC9);
  return bytes;
}

TEST_F(ProgramLoadTest, TwentyThousandNestedCallsLoad) {
  // 20000 calls fill 60000 bytes and the ret lands on EA60h, which makes 20001 lines. Each trace
  // waits for the one it started, so 20000 of them are open when the ret is reached; the load must
  // cope with that depth.
  Load({{0x0000, CallChain(20000)}});
  ASSERT_EQ(emu.Listing.Lines.size(), 20001u);
  EXPECT_EQ(emu.Listing.Lines[0], "0000  CD0300 L0000: call L0003");
  EXPECT_EQ(emu.Listing.Lines[1], "0003  CD0600 L0003: call L0006");
  EXPECT_EQ(emu.Listing.Lines[19999], "EA5D  CD60EA LEA5D: call LEA60");
  EXPECT_EQ(emu.Listing.Lines[20000], "EA60  C9     LEA60: ret");
  EXPECT_EQ(Cell(0xEA61).Kind, CellEmpty);
}

TEST_F(ProgramLoadTest, ACallChainFillingAllMemoryLoads) {
  // 21845 × 3 = 65535 bytes of calls and one ret fill the memory exactly, so no empty cell is left
  // to end a trace.
  Load({{0x0000, CallChain(21845)}});  // the RET lands on FFFFh
  ASSERT_EQ(emu.Listing.Lines.size(), 21846u);
  EXPECT_EQ(emu.Listing.Lines[21844], "FFFC  CDFFFF LFFFC: call LFFFF");
  EXPECT_EQ(emu.Listing.Lines[21845], "FFFF  C9     LFFFF: ret");
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    // Instructions start at multiples of 3. The ret fits the rule too, because FFFFh = 65535 = 3 ×
    // 21845.
    ASSERT_EQ(Cell(static_cast<std::uint16_t>(a)).Kind, a % 3 == 0 ? CellInstruction : CellOperand) << a;
  }
}

TEST_F(ProgramLoadTest, AMemoryFullOfCallOpcodesLoads) {
  // Every byte is CDh: every call targets CDCDh. The stream behind the reset call runs up to CDCBh,
  // whose operand takes CDCDh; the stream behind CDCDh runs to FFFEh, whose operand takes 0000h.
  Load({{0x0000, std::vector<std::uint8_t>(kMemorySize, 0xCD)}});
  // 0000h was the first instruction traced and ends up as the high operand byte of the call at
  // FFFEh. It keeps its label but loses its line, which is why the listing starts at 0003h.
  EXPECT_EQ(Cell(0x0000).Kind, CellOperand);
  EXPECT_EQ(emu.LabelText(0x0000), "L0000");
  EXPECT_EQ(Cell(0xCDCD).Kind, CellOperand);
  EXPECT_EQ(emu.LabelText(0xCDCD), "LCDCD");
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const CellKind kind = Cell(static_cast<std::uint16_t>(a)).Kind;
    // No cell may be left as data: the two streams together cover the whole memory with
    // instructions and operands.
    ASSERT_TRUE(kind == CellInstruction || kind == CellOperand) << a;
  }
  // The calls from 0003h to CDCBh make 17561 lines and those from CDD0h to FFFEh make 4283,
  // together 21844. The call at CDCDh has no line, because the one at CDCBh took that cell as its
  // operand.
  ASSERT_EQ(emu.Listing.Lines.size(), 21844u);
  EXPECT_EQ(emu.Listing.Lines.front(), "0003  CDCDCD        call LCDCD");
  // The last line of the first stream. The next one starts at CDD0h, five bytes further and not
  // three, because CDCEh and CDCFh remain operands of the call that lost its line.
  EXPECT_EQ(emu.Listing.Lines[17560], "CDCB  CDCDCD        call LCDCD");
  EXPECT_EQ(emu.Listing.Lines[17561], "CDD0  CDCDCD        call LCDCD");
  EXPECT_EQ(emu.Listing.Lines.back(), "FFFE  CDCDCD        call LCDCD");
}

}  // namespace
}  // namespace i8085::testing
