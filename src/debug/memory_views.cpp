// The data memory window and the stack window: 24 lines each, "AAAA  VV", with one highlighted.
#include "debug/memory_views.h"
#include <algorithm>

#include "app/emulator.h"
#include "debug/step_history.h"
#include "text/number_text.h"

namespace i8085 {

// Formatted into the line's own storage: a window is rebuilt at every store into it, so this runs
// on the step path and must not allocate.
void FormatMemoryViewLine(std::string& line, const MemoryImage& memory, std::uint16_t address) {
  const std::uint8_t value = memory[address].Value;
  line.resize(8);
  char* text = line.data();
  text[0] = HexDigitChar(address >> 12u);
  text[1] = HexDigitChar(address >> 8u);
  text[2] = HexDigitChar(address >> 4u);
  text[3] = HexDigitChar(address);
  text[4] = text[5] = ' ';
  text[6] = HexDigitChar(value >> 4u);
  text[7] = HexDigitChar(value);
}

namespace {

constexpr int kViewLines = kMemoryViewLines;

// Makes the window hold exactly its 24 lines, keeping the strings it already has.
void FormatLines(TextList& view, const MemoryImage& memory, std::uint16_t first) {
  view.Lines.resize(kViewLines);
  for (int j = 0; j < kViewLines; ++j) {
    FormatMemoryViewLine(view.Lines[static_cast<std::size_t>(j)], memory, static_cast<std::uint16_t>(first + j));
  }
}

// Without a display nobody reads the lines, and the window keeps only where it is and what it
// highlights.
void FillLines(TextList& view, const MemoryImage& memory, std::uint16_t first, bool shown) {
  view.Selected = -1;
  if (shown) FormatLines(view, memory, first);
}

}  // namespace

// Empties both windows so that each is rebuilt from scratch the next time it is shown; where they
// were (DataViewFirst and the others) is kept.
void Emulator::ResetMemoryViews() {
  DataView = {};
  DataViewFilled = false;
  StackView = {};
  StackViewFilled = false;
  ListReset(ListId::DataView);
  ListReset(ListId::StackView);
}

void Emulator::ClearChangedFlags() { machine_.ClearChangedMarks(); }

// The machine's changed cells are exactly the cells whose Changed flag is set. Since the last ShowDataAt they
// are mostly one or two, so looking them up costs less than looking at the window's 24 cells.
bool Emulator::ShownCellChanged() const {
  const std::vector<std::uint16_t>& changed = machine_.ChangedCells();
  if (changed.size() < kViewLines) {
    return std::any_of(changed.begin(), changed.end(),
                       [this](std::uint16_t a) { return a >= DataViewFirst && a <= DataViewLast; });
  }
  for (std::uint32_t a = DataViewFirst; a <= DataViewLast; ++a) {
    if (Memory[a].Changed) return true;
  }
  return false;
}

namespace {

// Never wraps past FFFFh: near the top the window is clamped to FFE8h..FFFFh.
std::uint16_t DataViewFirstFor(std::uint16_t address) {
  return address + kViewLines >= 65536 ? static_cast<std::uint16_t>(65536 - kViewLines) : address;
}

}  // namespace

void Emulator::FillDataView(std::uint16_t address) {
  DataViewFirst = DataViewFirstFor(address);
  DataViewLast = static_cast<std::uint16_t>(DataViewFirst + kViewLines - 1);
  FillLines(DataView, Memory, DataViewFirst, FormatsMemoryViewText());
  ListReset(ListId::DataView);
}

// Called only on a filled window.
bool Emulator::HighlightData(std::uint16_t address) {
  if (address < DataViewFirst || address > DataViewLast) return false;
  DataView.Selected = address - DataViewFirst;
  DataViewAddress = address;
  return true;
}

void Emulator::ShowDataAt(std::uint16_t address) {
  // Filled anew where it was not, where it shows a changed cell and where the address is outside it.
  const bool refill = !DataViewFilled || DataViewChanged() || address < DataViewFirst || address > DataViewLast;
  StepHistory::NoteDataViewMove(*this, refill ? DataViewFirstFor(address) : DataViewFirst, address);
  if (refill) FillDataView(address);
  HighlightData(address);
  DataViewFilled = true;
  ListSelectionChanged(ListId::DataView);
  ClearChangedFlags();
}

namespace {

enum class MemoryOperand { None, HL, BC, DE, Operand };

// Which address the next instruction will read or write, for the data window to follow.
constexpr MemoryOperand MemoryOperandOf(InstructionId id) {
  using Id = InstructionId;
  switch (id) {
    case Id::AdcM: case Id::AddM: case Id::AnaM: case Id::CmpM: case Id::DcrM: case Id::InrM:
    case Id::OraM: case Id::SbbM: case Id::SubM: case Id::XraM: case Id::MviM:
    case Id::MovAM: case Id::MovBM: case Id::MovCM: case Id::MovDM: case Id::MovEM: case Id::MovHM:
    case Id::MovLM:
    case Id::MovMA: case Id::MovMB: case Id::MovMC: case Id::MovMD: case Id::MovME: case Id::MovMH:
    case Id::MovML:
      return MemoryOperand::HL;
    case Id::LdaxB: case Id::StaxB:
      return MemoryOperand::BC;
    case Id::LdaxD: case Id::StaxD: case Id::Lhlx: case Id::Shlx:
      return MemoryOperand::DE;
    case Id::Lda: case Id::Sta: case Id::Lhld: case Id::Shld: case Id::LxiB: case Id::LxiD: case Id::LxiH:
      return MemoryOperand::Operand;
    default:
      return MemoryOperand::None;
  }
}

}  // namespace

const std::array<bool, 256> kFollowedOpcode = [] {
  std::array<bool, 256> followed{};
  for (std::size_t op = 0; op < followed.size(); ++op) {
    followed[op] = MemoryOperandOf(OpcodeTable[op].Identity) != MemoryOperand::None;
  }
  return followed;
}();

void Emulator::ShowMemoryOperand() {
  switch (MemoryOperandOf(OpcodeTable[Memory[State.PC].Value].Identity)) {
    case MemoryOperand::HL: ShowDataAt(State.HL()); break;
    case MemoryOperand::BC: ShowDataAt(State.BC()); break;
    case MemoryOperand::DE: ShowDataAt(State.DE()); break;
    case MemoryOperand::Operand:
      ShowDataAt(static_cast<std::uint16_t>(Memory[static_cast<std::uint16_t>(State.PC + 1)].Value |
                                            Memory[static_cast<std::uint16_t>(State.PC + 2)].Value << 8));
      break;
    case MemoryOperand::None: break;
  }
}

// SP is the last line; the window wraps from FFFFh to 0000h.
void Emulator::FillStackView() {
  StackViewFirst = static_cast<std::uint16_t>(State.SP - (kViewLines - 1));
  FillLines(StackView, Memory, StackViewFirst, FormatsMemoryViewText());
  ListReset(ListId::StackView);
}

// Called only on a filled window.
bool Emulator::HighlightStack() {
  const auto offset = static_cast<std::uint16_t>(State.SP - StackViewFirst);
  if (offset >= kViewLines) return false;
  StackView.Selected = offset;
  return true;
}

void Emulator::RefreshStackView(bool written) {
  // Filled anew where it was not and where SP is outside it.
  const bool refill = !StackViewFilled || static_cast<std::uint16_t>(State.SP - StackViewFirst) >= kViewLines;
  StepHistory::NoteStackViewMove(*this, refill);
  if (StackViewFilled && written && FormatsMemoryViewText()) {
    // The addresses stay; only a changed byte changes its line.
    for (int j = 0; j < kViewLines; ++j) {
      const std::uint8_t value = Memory[static_cast<std::uint16_t>(StackViewFirst + j)].Value;
      std::string& shown = StackView.Lines[static_cast<std::size_t>(j)];
      const char high = HexDigitChar(value >> 4u), low = HexDigitChar(value);
      if (shown[6] != high || shown[7] != low) {
        shown[6] = high;
        shown[7] = low;
        ListLineChanged(ListId::StackView, j);
      }
    }
  }
  if (refill) FillStackView();
  HighlightStack();
  StackViewFilled = true;
  ListSelectionChanged(ListId::StackView);
}

void Emulator::DeferMemoryViewText(bool deferred) {
  if (!deferred) FormatMemoryViewText();
  memoryViewTextDeferred_ = deferred;
}

void Emulator::FormatMemoryViewText() {
  if (!Shows()) return;
  if (DataViewFilled) FormatLines(DataView, Memory, DataViewFirst);
  if (StackViewFilled) FormatLines(StackView, Memory, StackViewFirst);
}

void Emulator::ShowMemoryMenuItemClick() {
  if (!(IsUiState(UiStopped) || IsUiState(UiStepping))) return;
  RunTimerHold hold(*this);
  std::string text;
  while (host_.InputQuery("", "Adres", text)) {
    if (const auto address = ParseNumber(text)) {
      ShowDataAt(*address);
      return;
    }
    NumberFormatError(text);
  }
}

}  // namespace i8085
