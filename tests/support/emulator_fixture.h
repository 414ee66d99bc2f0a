#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "app/emulator.h"
#include "support/scripted_host.h"

namespace i8085::testing {

// An emulator wired to a ScriptedHost, with a fixed seed for the RAM fill.
class EmulatorTest : public ::testing::Test {
 protected:
  EmulatorTest() {
    host.Attach(emu);
    emu.SetRandomSeed(12345);
  }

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
  void PlaceCode(std::uint16_t address, std::initializer_list<std::uint8_t> bytes);

  ScriptedHost host;
  Emulator emu{host};
};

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

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& content);

}  // namespace i8085::testing
