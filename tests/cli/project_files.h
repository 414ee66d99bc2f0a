#pragma once
// Writes a project and its program into a scratch folder, as a user would prepare them for the
// runner.

#include <cstdint>
#include <string>
#include <vector>

#include "support/emulator_fixture.h"

namespace i8085::testing {

// ROM below 8000h, RAM above it, ports 00h..1Fh both ways, no interrupt source.
inline const std::string kPlainMachine = "ROM:0000:7FFF\r\nRAM:8000:FFFF\r\nIO:00:1F\r\n";

struct Chunk {
  std::uint16_t Address;
  std::vector<std::uint8_t> Bytes;
};

// The HEX text of the chunks, ended by the end-of-file record.
inline std::string HexProgram(const std::vector<Chunk>& chunks) {
  std::string text;
  for (const auto& chunk : chunks) text += HexRecords(chunk.Address, chunk.Bytes);
  return text + ":00000001FF\r\n";
}

// Writes `programName` with the chunks and `projectName` naming it by its absolute path, with the
// machine lines; returns the project's path.
inline std::string WriteProject(const TempDir& dir, const std::vector<Chunk>& chunks,
                                const std::string& machine = kPlainMachine, const std::string& projectName = "prog.MEM",
                                const std::string& programName = "prog.hex") {
  WriteFileBytes(dir.Path(programName), HexProgram(chunks));
  WriteFileBytes(dir.Path(projectName), "HEX:" + dir.Path(programName) + "\r\n" + machine + "END\r\n");
  return dir.Path(projectName);
}

}  // namespace i8085::testing
