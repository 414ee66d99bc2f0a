#include "support/emulator_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "text/number_text.h"

namespace i8085::testing {

void SetStandardRanges(ProjectDescrRecT& p) {
  p.RomCount = 1;
  p.RomRanges[0] = {0x0000, 0x0FFF};
  p.RamCount = 1;
  p.RamRanges[0] = {0x1000, 0xFFFF};
  p.InPortCount = 1;
  p.InPorts[0] = {0x00, 0x0F};
  p.OutPortCount = 1;
  p.OutPorts[0] = {0x10, 0x1F};
}

void EmulatorTest::SetUpStoppedMachine() {
  SetStandardRanges(emu.Project);
  emu.BuildAddressMap();
  emu.ProgramLoaded = true;
  emu.SetUiState(UiStopped);
}

void EmulatorTest::MapMemory(std::uint16_t from, std::uint16_t to, MemoryKind kind) {
  for (std::uint32_t a = from; a <= to; ++a) emu.Memory[a].MemKind = kind;
}

void EmulatorTest::Poke(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) emu.Memory[address++].Value = b;
}

void EmulatorTest::MarkInstruction(std::uint16_t address) {
  const std::uint8_t opcode = emu.Memory[address].Value;
  PlaceCode(address, {opcode});
}

void EmulatorTest::PlaceCode(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) emu.Memory[static_cast<std::uint16_t>(address + i)].Value = bytes[i];
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const auto at = static_cast<std::uint16_t>(address + offset);
    const auto length = OpcodeTable[emu.Memory[at].Value].Length;
    emu.Memory[at].Kind = CellInstruction;
    emu.Texts.SetInstruction(at, emu.Memory[at].Value, emu.Memory[static_cast<std::uint16_t>(at + 1)].Value,
                             emu.Memory[static_cast<std::uint16_t>(at + 2)].Value);
    for (int i = 1; i < length; ++i) emu.Memory[static_cast<std::uint16_t>(at + i)].Kind = CellOperand;
    offset += length;
  }
  RebuildListing();
}

void EmulatorTest::RebuildListing() {
  std::vector<std::string> lines;
  for (std::uint32_t a = 0; a < kMemorySize; ++a) {
    const auto kind = emu.Memory[a].Kind;
    if (kind == CellInstruction || kind == CellData) {
      lines.push_back(HexWordText(static_cast<std::uint16_t>(a)) + "  " + emu.AsmText(static_cast<std::uint16_t>(a)));
    }
  }
  emu.SetListingLines(std::move(lines));
}

void EmulatorTest::LoadHexProgram(const std::string& hexText) {
  if (!programDir_) programDir_ = std::make_unique<TempDir>();
  const std::string path = programDir_->Path("program.hex");
  WriteFileBytes(path, hexText);
  emu.Project.HexFileName = path;
  emu.LoadProgram(path);
}

void EmulatorTest::LoadSourceProgram(const std::string& sourceText, const std::string& name) {
  if (!programDir_) programDir_ = std::make_unique<TempDir>();
  const std::string path = programDir_->Path(name);
  WriteFileBytes(path, sourceText);
  emu.Project.HexFileName = path;
  emu.LoadProgram(path);
}

void EmulatorTest::Load(const std::vector<Block>& blocks) {
  std::string text;
  for (const Block& block : blocks) text += HexRecords(block.address, block.bytes);
  LoadHexProgram(text + ":00000001FF\r\n");
}

std::string HexRecords(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 16) {
    const std::size_t count = std::min<std::size_t>(16, bytes.size() - i);
    const auto at = static_cast<std::uint16_t>(address + i);
    unsigned sum = static_cast<unsigned>(count) + (at >> 8) + (at & 0xFF);
    text += ":" + HexByteText(static_cast<std::uint8_t>(count)) + HexWordText(at) + "00";
    for (std::size_t j = 0; j < count; ++j) {
      text += HexByteText(bytes[i + j]);
      sum += bytes[i + j];
    }
    text += HexByteText(static_cast<std::uint8_t>(-sum)) + "\r\n";
  }
  return text;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "i8085-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFileBytes(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

}  // namespace i8085::testing
