#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>
#include <string>

#include "app/emulator.h"
#include "support/scripted_host.h"

namespace i8085::testing {

// A scratch folder removed after the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// An emulator wired to a ScriptedHost, with a fixed seed for the RAM fill.
class EmulatorTest : public ::testing::Test {
 protected:
  EmulatorTest() {
    host.Attach(emu);
    emu.SetRandomSeed(12345);
  }

  // The ranges of SetStandardRanges, a program loaded and stopped.
  void SetUpStoppedMachine();
  // Gives the addresses from..to the memory kind, as a loaded project's map would.
  void MapMemory(std::uint16_t from, std::uint16_t to, MemoryKind kind);
  // Writes bytes into the memory image without any check.
  void Poke(std::uint16_t address, std::initializer_list<std::uint8_t> bytes);
  // Marks an instruction at the address (its operand bytes as operands) and rebuilds a listing
  // that has one line per instruction or data cell, each starting with its address.
  void MarkInstruction(std::uint16_t address);
  void RebuildListing();
  // Pokes the bytes and marks them as a straight run of instructions from the address (each
  // instruction's operand bytes as operands), then rebuilds the listing: a small program that
  // steps without the PC check complaining.
  void PlaceCode(std::uint16_t address, const std::vector<std::uint8_t>& bytes);

  // Writes the HEX text to a scratch file, names it in the project and loads it as program load
  // does (the project's ranges and interrupt sources apply).
  void LoadHexProgram(const std::string& hexText);
  // The same for an assembler source, written under the name (edited in place when loaded again).
  void LoadSourceProgram(const std::string& sourceText, const std::string& name = "program.asm");
  // Program load of inline bytes placed in blocks.
  struct Block {
    std::uint16_t address;
    std::vector<std::uint8_t> bytes;
  };
  void Load(const std::vector<Block>& blocks);
  // Marks the interrupt source as supported by the project.
  void Support(InterruptSource source) { emu.Project.IntAvailable[static_cast<std::size_t>(source)] = true; }

  ScriptedHost host;
  Emulator emu{host};

 private:
  std::unique_ptr<TempDir> programDir_;
};

// ROM 0000h..0FFFh, RAM 1000h..FFFFh, input ports 00h..0Fh, output ports 10h..1Fh.
void SetStandardRanges(ProjectDescrRecT& project);

// Intel HEX data records (16 bytes each at most) placing the bytes at the address; no end record.
std::string HexRecords(std::uint16_t address, const std::vector<std::uint8_t>& bytes);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& content);

}  // namespace i8085::testing
