// The listing file the emulator saves assembles, unchanged, back into the bytes it was traced from:
// every instruction with its operand bytes and every data byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "asm_test_support.h"
#include "loader/listing_text.h"
#include "support/emulator_fixture.h"
#include "text/number_text.h"

namespace i8085::testing {
namespace {

class ListingRoundTrip : public EmulatorTest {
 protected:
  struct Segment {
    std::uint16_t Start;
    std::vector<std::uint8_t> Bytes;
  };

  void Load(const std::vector<Segment>& segments) {
    std::string hex;
    for (const Segment& s : segments) hex += HexRecords(s.Start, s.Bytes);
    LoadHexProgram(hex + ":00000001FF\r\n");
  }

  // Reassembles the saved listing and compares: every listed cell's bytes come back, and nothing
  // is placed outside them.
  void ExpectListingReassembles() {
    const std::string listing = ListingFileText(emu.Memory, emu.Texts);
    const AssemblyResult result = Assemble(listing, "listing.asm");
    ASSERT_TRUE(result.Ok()) << ErrorList(result) << listing;

    std::vector<int> placed(65536, -1);
    for (const PlacedByte& b : result.Bytes) {
      ASSERT_EQ(placed[b.Address], -1) << "placed twice: " << b.Address;
      placed[b.Address] = b.Value;
    }
    std::vector<bool> listed(65536, false);
    for (std::uint32_t a = 0; a < kMemorySize; ++a) {
      const ByteData& cell = emu.Memory[a];
      int length = 0;
      if (cell.Kind == CellInstruction) length = OpcodeTable[cell.Value].Length;
      if (cell.Kind == CellData) length = 1;
      for (int i = 0; i < length; ++i) {
        const auto at = static_cast<std::uint16_t>(a + i);
        listed[at] = true;
        ASSERT_EQ(placed[at], emu.Memory[at].Value)
            << "cell " << HexWordText(at) << " of the line at " << HexWordText(static_cast<std::uint16_t>(a)) << ": "
            << emu.AsmText(static_cast<std::uint16_t>(a)) << "\n" << listing;
      }
    }
    for (std::size_t a = 0; a < placed.size(); ++a) {
      ASSERT_TRUE(placed[a] < 0 || listed[a]) << "stray byte at " << HexWordText(static_cast<std::uint16_t>(a));
    }
  }
};

TEST_F(ListingRoundTrip, EveryDataByteText) {
  // Nothing at 0000h, so all 256 values stay data: the quote, the semicolon and the rest.
  std::vector<std::uint8_t> all;
  for (int v = 0; v < 256; ++v) all.push_back(static_cast<std::uint8_t>(v));
  Load({{0x0100, all}});
  ExpectListingReassembles();
}

TEST_F(ListingRoundTrip, VectorLabelsAndLabelsWithoutALine) {
  // TRAP and RST 5.5 handlers, a jump into the middle of an instruction, a call to an unloaded
  // address, and code after a gap.
  for (auto source : {InterruptSource::TRAP, InterruptSource::RST5_5}) {
    emu.Project.IntAvailable[static_cast<std::size_t>(source)] = true;
  }
  Load({{0x0000, {0x3E, 0x05, 0xC3, 0x01, 0x00}},        // mvi a,05h; jmp 0001h (the operand)
        {0x0024, {0x14, 0xCD, 0x00, 0x90, 0xC9}},        // TRAP: inr d; call 9000h; ret
        {0x002C, {0x1C, 0xFB, 0xC9, 0x41, 0x27, 0x3B}},  // RST5_5: inr e; ei; ret; then data
        {0x0100, {0x00}}});
  ASSERT_EQ(emu.LabelText(0x0024), "TRAP");
  ASSERT_EQ(emu.LabelText(0x9000), "L9000");
  ExpectListingReassembles();
}

TEST_F(ListingRoundTrip, JumpToAVectorTheResetTraceReachedFirst) {
  // The reset trace labels 0024h L0024 and writes "jmp L0024"; the TRAP trace then renames the
  // cell TRAP. The listing must still define L0024.
  emu.Project.IntAvailable[static_cast<std::size_t>(InterruptSource::TRAP)] = true;
  Load({{0x0000, {0xC3, 0x24, 0x00}}, {0x0024, {0xC9}}});
  ExpectListingReassembles();
}

TEST_F(ListingRoundTrip, InstructionAcrossFFFFh) {
  // jmp 0FFFEh; at FFFEh lxi h,... whose last operand byte is 0000h's cell.
  Load({{0xFFFE, {0x21, 0x34}}, {0x0000, {0xC3, 0xFE, 0xFF}}});
  ASSERT_EQ(emu.Memory[0xFFFE].Kind, CellInstruction);
  ExpectListingReassembles();
}

// Random programs: random bytes with jumps and calls into other instructions' middles, to unloaded
// addresses and to interrupt vectors, over gaps and across FFFFh, under random interrupt sources.
TEST_F(ListingRoundTrip, RandomPrograms) {
  static constexpr std::uint8_t kBranches[] = {0xC2, 0xC3, 0xC4, 0xCA, 0xCC, 0xCD, 0xD2, 0xD4, 0xDA, 0xDC,
                                               0xDD, 0xE2, 0xE4, 0xEA, 0xEC, 0xF2, 0xF4, 0xFA, 0xFC, 0xFD};
  static constexpr std::uint16_t kVectors[] = {0x08, 0x10, 0x18, 0x20, 0x24, 0x28, 0x2C,
                                               0x30, 0x34, 0x38, 0x3C, 0x40};
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto below = [&rng](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };

    std::vector<Segment> segments;
    const std::uint32_t count = 1 + below(3);
    for (std::uint32_t i = 0; i < count; ++i) {
      Segment s;
      if (i == 0) {
        s.Start = below(4) == 0 ? static_cast<std::uint16_t>(0x10000 - 1 - below(40)) : 0;  // maybe across FFFFh
      } else {
        s.Start = static_cast<std::uint16_t>(below(2) == 0 ? below(0x300) : 0xF000 + below(0x1000));
      }
      s.Bytes.resize(16 + below(200));
      for (auto& b : s.Bytes) b = static_cast<std::uint8_t>(rng());
      segments.push_back(std::move(s));
    }
    auto target = [&]() -> std::uint16_t {
      const std::uint32_t kind = below(10);
      if (kind == 0) return static_cast<std::uint16_t>(rng());
      if (kind == 1) return kVectors[below(std::size(kVectors))];
      const Segment& s = segments[below(static_cast<std::uint32_t>(segments.size()))];
      return static_cast<std::uint16_t>(s.Start + below(static_cast<std::uint32_t>(s.Bytes.size())));
    };
    for (Segment& s : segments) {
      for (std::uint32_t n = static_cast<std::uint32_t>(s.Bytes.size()) / 12; n > 0; --n) {
        const std::size_t at = below(static_cast<std::uint32_t>(s.Bytes.size() - 2));
        const std::uint16_t to = target();
        s.Bytes[at] = kBranches[below(std::size(kBranches))];
        s.Bytes[at + 1] = static_cast<std::uint8_t>(to & 0xFF);
        s.Bytes[at + 2] = static_cast<std::uint8_t>(to >> 8);
      }
    }
    for (auto& available : emu.Project.IntAvailable) available = below(2) == 0;

    Load(segments);
    ExpectListingReassembles();
    if (HasFailure()) break;  // one seed's report is enough to work from
  }
}

// ---------------------------------------------------------------- source programs

// A source program's listing names cells and jump targets by the source's labels. Names that
// also are mnemonics or directives, that read as another address's "L" label or as a vector's
// label, labels on unloaded addresses and inside instructions, and vectors renamed by their trace.
TEST_F(ListingRoundTrip, SourceLabelsWithAwkwardNames) {
  for (auto source : {InterruptSource::TRAP, InterruptSource::RST5_5, InterruptSource::RST7_5}) {
    emu.Project.IntAvailable[static_cast<std::size_t>(source)] = true;
  }
  LoadSourceProgram(
      "        org 0\n"
      "start:  call mov\n"
      "        call db\n"
      "        call 0003h        ; the next call, which the listing labels L0003\n"
      "        call 000Ah        ; the middle of a call\n"
      "        call l0003\n"
      "        call 0024h\n"
      "        call rst5_5\n"
      "        call 0021h        ; the address 'equ' names\n"
      "        call end\n"
      "        jmp bufor\n"
      "mov:    ret\n"
      "db:     nop\n"
      "end:    ret\n"
      "equ:    ret\n"
      "l0003:  ret\n"
      "rst5_5: ret\n"
      "        org 0024h\n"
      "trap:   jmp start\n"
      "        org 002Ch\n"
      "inny:   jmp start\n"
      "        org 0100h\n"
      "bufor:  ds 4\n"
      "koniec:\n");
  ASSERT_TRUE(emu.ProgramLoaded) << ::testing::PrintToString(host.Messages);
  EXPECT_EQ(emu.AsmText(0x0000), "call mov");
  EXPECT_EQ(emu.AsmText(0x001B), "jmp bufor");
  ExpectListingReassembles();
}

// Random sources: labelled jumps and calls among random bytes, in blocks at random places, some
// labels on reserved (unloaded) space, some named like the listing's own labels.
TEST_F(ListingRoundTrip, RandomSourcePrograms) {
  static const char* const kBranches[] = {"jmp", "call", "jnz", "jc", "cz", "cpe", "jm", "cnc"};
  static const char* const kAwkward[] = {"trap", "rst7_5", "l0010", "L0100", "mov", "db", "end", "org", "nop",
                                         "equ", "set", "rstv", "_", "x1"};
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto below = [&rng](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };

    // Statements first, with the labels they define; the branches name labels once all are known.
    struct Statement {
      std::string label;
      std::string text;  // "" for a branch, whose target comes later
      std::string branch;
    };
    std::vector<std::pair<std::uint32_t, std::vector<Statement>>> blocks;
    std::vector<std::string> labels;
    int next = 0;
    auto newLabel = [&]() {
      std::string name = below(4) == 0 ? std::string(kAwkward[below(std::size(kAwkward))]) : "";
      if (name.empty() || std::find(labels.begin(), labels.end(), name) != labels.end()) {
        name = "n" + std::to_string(next++);
      }
      labels.push_back(name);
      return name;
    };
    const std::uint32_t count = 1 + below(3);
    for (std::uint32_t b = 0; b < count; ++b) {
      const std::uint32_t origin = b == 0 ? (below(2) == 0 ? 0 : 0x24) : (below(2) == 0 ? 0x100 * b : 0xF000 + 0x200 * b);
      std::vector<Statement> statements;
      std::uint32_t size = 0;
      const std::uint32_t limit = 40 + below(120);
      while (size < limit) {
        Statement s;
        if (below(3) == 0) s.label = newLabel();
        switch (below(6)) {
          case 0:
          case 1:
            s.branch = kBranches[below(std::size(kBranches))];
            size += 3;
            break;
          case 2:
            s.text = "ds " + std::to_string(1 + below(4));
            size += 4;
            break;
          default: {
            s.text = "db ";
            const std::uint32_t n = 1 + below(4);
            for (std::uint32_t i = 0; i < n; ++i) s.text += (i ? "," : "") + std::to_string(below(256));
            size += n;
            break;
          }
        }
        statements.push_back(std::move(s));
      }
      blocks.emplace_back(origin, std::move(statements));
    }
    std::string source;
    for (const auto& [origin, statements] : blocks) {
      source += "        org " + std::to_string(origin) + "\n";
      for (const Statement& s : statements) {
        if (!s.label.empty()) source += s.label + ":\n";
        std::string text = s.text;
        if (!s.branch.empty()) {
          // A label, or now and then an address: a vector, or the middle of something.
          // ("jmp equ" reads as a constant named jmp, so those two are reached by address.)
          std::string target = labels.empty() ? "" : labels[below(static_cast<std::uint32_t>(labels.size()))];
          if (target.empty() || target == "equ" || target == "set" || below(5) == 0) {
            target = std::to_string(below(2) == 0 ? 0x24 : origin + below(40));
          }
          text = s.branch + " " + target;
        }
        source += "        " + text + "\n";
      }
    }
    for (auto& available : emu.Project.IntAvailable) available = below(2) == 0;

    LoadSourceProgram(source);
    ASSERT_TRUE(emu.ProgramLoaded) << ::testing::PrintToString(host.Messages) << source;
    host.ClearRecords();
    ExpectListingReassembles();
    if (HasFailure()) {
      ADD_FAILURE() << source;
      break;
    }
  }
}

}  // namespace
}  // namespace i8085::testing
