/*
 * Checks which cells and ports a project's declared ranges cover, and what instructions do on
 * cells the map refuses. The first fixture writes ROM and RAM ranges into the project and rebuilds
 * the map, whose kinds are then read cell by cell; the port test asks the lookup functions
 * directly, with no emulator. The second fixture maps memory itself, puts one instruction at 0100h
 * and steps it, so outcomes show in registers, cells and the host's messages. Those messages pile
 * up until the records are cleared.
 */
#include "devices/address_map.h"

#include <gtest/gtest.h>

#include "support/emulator_fixture.h"

namespace i8085::testing {
namespace {

class AddressMapTest : public EmulatorTest {
 protected:
  // The count doubles as the write index and starts again from 0, so a call replaces the earlier
  // lists. The rebuild comes last, when both lists are complete.
  void Ranges(std::initializer_list<MemRangeRecT> rom, std::initializer_list<MemRangeRecT> ram) {
    auto& p = emu.Project;
    p.RomCount = 0;
    for (auto r : rom) p.RomRanges[p.RomCount++] = r;
    p.RamCount = 0;
    for (auto r : ram) p.RamRanges[p.RamCount++] = r;
    emu.BuildAddressMap();
  }
};

TEST_F(AddressMapTest, RamThenRomSoOverlapsAreRom) {
  // The second ROM range lies inside the RAM range, so 9000h is claimed by both lists and must
  // come out as ROM, while 9100h, one past its end, is RAM again.
  Ranges({{0x0000, 0x7FFF}, {0x9000, 0x90FF}}, {{0x8000, 0xFFFF}});
  EXPECT_EQ(emu.Memory[0x0000].MemKind, MemRom);
  EXPECT_EQ(emu.Memory[0x7FFF].MemKind, MemRom);
  EXPECT_EQ(emu.Memory[0x8000].MemKind, MemRam);
  EXPECT_EQ(emu.Memory[0x9000].MemKind, MemRom);
  EXPECT_EQ(emu.Memory[0x9100].MemKind, MemRam);
  EXPECT_EQ(emu.Memory[0xFFFF].MemKind, MemRam);
  EXPECT_TRUE(emu.IsReadable(0x0000));
  EXPECT_FALSE(emu.IsWritable(0x0000));
  EXPECT_TRUE(emu.IsWritable(0xFFFF));
}

TEST_F(AddressMapTest, ReversedRangesCoverNothingAndNothingWraps) {
  // Both ends belong to a range, so 3000h-3000h is one cell, but a start above its end covers
  // nothing. The range up to FFFFh is there because a 16-bit address stepped past it becomes
  // 0000h, which must stay unmapped.
  Ranges({{0x2000, 0x1000}}, {{0xFFFE, 0xFFFF}, {0x3000, 0x3000}});
  EXPECT_EQ(emu.Memory[0x1800].MemKind, MemNone);
  EXPECT_EQ(emu.Memory[0x2000].MemKind, MemNone);
  EXPECT_EQ(emu.Memory[0xFFFF].MemKind, MemRam);
  EXPECT_EQ(emu.Memory[0x0000].MemKind, MemNone);
  EXPECT_EQ(emu.Memory[0x3000].MemKind, MemRam);
  EXPECT_EQ(emu.Memory[0x3001].MemKind, MemNone);
  EXPECT_FALSE(emu.IsReadable(0x0000));
}

TEST(PortMap, DirectionalAndBidirectionalLists) {
  ProjectDescrRecT p;
  p.InPortCount = 1;
  p.InPorts[0] = {0x00, 0x1F};
  p.OutPortCount = 1;
  p.OutPorts[0] = {0x20, 0x2F};
  p.IoPortCount = 1;
  p.IoPorts[0] = {0x40, 0x4F};
  p.InPorts[1] = {0x80, 0x8F};  // stale entry behind the count
  struct Case { std::uint8_t port; bool in, out; };
  // Both ends of each range are tried. 30h lies in a gap between the lists, and 80h is found only
  // behind InPortCount, so a lookup that ignored the count would accept it as an input.
  for (const Case c : {Case{0x00, true, false}, Case{0x1F, true, false}, Case{0x20, false, true},
                       Case{0x2F, false, true}, Case{0x40, true, true}, Case{0x4F, true, true},
                       Case{0x30, false, false}, Case{0x80, false, false}, Case{0xFF, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.port));
    EXPECT_EQ(IsInputPort(p, c.port), c.in);
    EXPECT_EQ(IsOutputPort(p, c.port), c.out);
  }
}

// The machine's checked accesses, made by the instructions that use them: the byte accesses of LDA
// and STA, the word accesses of LHLD and SHLD, the stack's of PUSH B and POP B, each run from ROM at
// 0100h.
class MemoryAccessTest : public EmulatorTest {
 protected:
  MemoryAccessTest() {
    // ROM 0000-7FFF, RAM 8000-EFFF, nothing above.
    MapMemory(0x0000, 0x7FFF, MemRom);
    MapMemory(0x8000, 0xEFFF, MemRam);
    emu.SetUiState(UiStepping);
  }

  // Only PC is set here: the other registers keep what the caller or the last step left, which is
  // how values in A, HL, BC and SP reach the instruction.
  void Execute(std::vector<std::uint8_t> code) {
    code.push_back(0x00);  // the step ends on a listed instruction
    PlaceCode(0x0100, code);
    emu.State.PC = 0x0100;
    emu.StepInstruction(true);
  }
  static std::uint8_t Low(std::uint16_t address) { return static_cast<std::uint8_t>(address); }
  static std::uint8_t High(std::uint16_t address) { return static_cast<std::uint8_t>(address >> 8); }
  std::uint8_t ReadByte(std::uint16_t address) {
    Execute({0x3A, Low(address), High(address)});  // lda
    return emu.State.A;
  }
  void WriteByte(std::uint16_t address, std::uint8_t value) {
    emu.State.A = value;
    Execute({0x32, Low(address), High(address)});  // sta
  }
  std::uint16_t ReadWord(std::uint16_t address) {
    Execute({0x2A, Low(address), High(address)});  // lhld
    return emu.State.HL();
  }
  void WriteWord(std::uint16_t address, std::uint16_t word) {
    emu.State.H = High(word);
    emu.State.L = Low(word);
    Execute({0x22, Low(address), High(address)});  // shld
  }
  void Push(std::uint16_t word) {
    emu.State.B = High(word);
    emu.State.C = Low(word);
    Execute({0xC5});  // push b
  }
  std::uint16_t Pop() {
    Execute({0xC1});  // pop b
    return emu.State.BC();
  }
};

TEST_F(MemoryAccessTest, ByteAccessesFollowTheMap) {
  Poke(0x7FFF, {0x42});
  EXPECT_EQ(ReadByte(0x7FFF), 0x42);
  WriteByte(0x8000, 0x98);
  EXPECT_EQ(emu.Memory[0x8000].Value, 0x98);
  // A store marks its cell changed (the data window, shown by STA above, takes the marks away).
  EXPECT_TRUE(emu.GetMachine().Write(0x8000, 0x99));
  EXPECT_EQ(emu.Memory[0x8000].Value, 0x99);
  EXPECT_TRUE(emu.Memory[0x8000].Changed);
  EXPECT_FALSE(emu.Memory[0x7FFF].Changed);
  EXPECT_TRUE(host.Messages.empty());

  WriteByte(0x7FFF, 0x00);
  EXPECT_EQ(emu.Memory[0x7FFF].Value, 0x42);
  EXPECT_FALSE(emu.Memory[0x7FFF].Changed);
  // Poke fills the cell although nothing is mapped there, so the FFh read back comes from the
  // refusal and not from the cell's 12h.
  Poke(0xF000, {0x12});
  EXPECT_EQ(ReadByte(0xF000), 0xFF);
  EXPECT_EQ(host.Messages, (std::vector<std::string>{"Zapis danych w obszar inny niż pamięć RAM: adres=7FFF",
                                                     "Odczyt danych spoza obszaru pamięci: adres=F000"}));
  EXPECT_EQ(emu.UiState, UiStopped);
}

TEST_F(MemoryAccessTest, WordAccessesReportAtMostOnceNamingTheWordsAddress) {
  struct Case {
    const char* name;
    std::uint16_t address;
    bool write;
    std::uint16_t expectedRead;
    std::vector<std::string> messages;
  };
  Poke(0xEFFF, {0x34});
  Poke(0x7FFF, {0x78});
  Poke(0x8000, {0x56});
  // Order matters: the reads at EFFFh and 7FFFh need the poked bytes, which the later writes
  // replace at EFFFh and 8000h. A missing byte reads as FFh in its own half, so EFFFh gives 34h
  // low and FFh high. At FFFFh the second address wraps to 0000h, which is ROM holding 00h, giving
  // 00FFh.
  const std::vector<Case> cases = {
      {"read, second byte missing", 0xEFFF, false, 0xFF34, {"Odczyt danych spoza obszaru pamięci: adres=EFFF"}},
      {"read, both missing", 0xF000, false, 0xFFFF, {"Odczyt danych spoza obszaru pamięci: adres=F000"}},
      {"read, first missing", 0xFFFF, false, 0x00FF, {"Odczyt danych spoza obszaru pamięci: adres=FFFF"}},
      {"read, across ROM and RAM", 0x7FFF, false, 0x5678, {}},
      {"write, neither writable", 0x1000, true, 0,
       {"Zapis danych w obszar inny niż pamięć RAM: adres=1000"}},
      {"write, second not writable", 0xEFFF, true, 0,
       {"Zapis danych w obszar inny niż pamięć RAM: adres=EFFF"}},
      {"write, first not writable", 0x7FFF, true, 0,
       {"Zapis danych w obszar inny niż pamięć RAM: adres=7FFF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearRecords();
    if (c.write) {
      WriteWord(c.address, 0xBEEF);
    } else {
      EXPECT_EQ(ReadWord(c.address), c.expectedRead);
    }
    EXPECT_EQ(host.Messages, c.messages);
  }
  // The writes stored exactly the writable halves.
  EXPECT_EQ(emu.Memory[0xEFFF].Value, 0xEF);
  // This comes from the write at 7FFFh: refusing the low byte EFh does not keep the high byte BEh
  // from reaching 8000h.
  EXPECT_EQ(emu.Memory[0x8000].Value, 0xBE);
  EXPECT_EQ(emu.Memory[0x7FFF].Value, 0x78);
}

TEST_F(MemoryAccessTest, WordWriteAtTheTopWrapsToZero) {
  MapMemory(0xFFFF, 0xFFFF, MemRam);
  MapMemory(0x0000, 0x0000, MemRam);
  WriteWord(0xFFFF, 0x1234);
  EXPECT_EQ(emu.Memory[0xFFFF].Value, 0x34);
  EXPECT_EQ(emu.Memory[0x0000].Value, 0x12);
  EXPECT_EQ(ReadWord(0xFFFF), 0x1234);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(MemoryAccessTest, PushAndPopMoveSpByTwoWhateverTheChecksSay) {
  MapMemory(0xF000, 0xFFFF, MemRam);
  // PUSH lowers SP before each byte, high byte first: from 0000h it writes 12h at FFFFh and 34h at
  // FFFEh.
  emu.State.SP = 0x0000;
  Push(0x1234);
  EXPECT_EQ(emu.State.SP, 0xFFFE);
  EXPECT_EQ(emu.Memory[0xFFFF].Value, 0x12);
  EXPECT_EQ(emu.Memory[0xFFFE].Value, 0x34);
  EXPECT_EQ(Pop(), 0x1234);
  EXPECT_EQ(emu.State.SP, 0x0000);
  EXPECT_TRUE(host.Messages.empty());

  // Only the high byte lands in RAM: the low byte is refused with its own address.
  emu.State.SP = 0x8001;
  Push(0xABCD);
  EXPECT_EQ(emu.State.SP, 0x7FFF);
  EXPECT_EQ(emu.Memory[0x8000].Value, 0xAB);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis danych w obszar inny niż pamięć RAM: adres=7FFF"});

  // A pop reading past the memory reports the address refused.
  host.ClearRecords();
  Poke(0xEFFF, {0x77});
  emu.State.SP = 0xEFFF;
  // F000h became RAM at the start of this test and is taken out again, so the pop finds 77h at
  // EFFFh and no high byte. Unlike LHLD, whose message names the word's address, this one names
  // the refused cell.
  MapMemory(0xF000, 0xF000, MemNone);
  EXPECT_EQ(Pop(), 0xFF77);
  EXPECT_EQ(emu.State.SP, 0xF001);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Odczyt danych spoza obszaru pamięci: adres=F000"});

  // Pushing into ROM refuses the first byte only once for the word.
  host.ClearRecords();
  emu.State.SP = 0x1000;
  Push(0x5555);
  EXPECT_EQ(emu.State.SP, 0x0FFE);
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Zapis danych w obszar inny niż pamięć RAM: adres=0FFF"});
}

}  // namespace
}  // namespace i8085::testing
