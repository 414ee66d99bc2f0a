#pragma once
// Small readers of an assembly result for the assembler tests.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "asm/assembler.h"

namespace i8085::testing {

// Address -> byte of everything the source placed.
inline std::map<std::uint16_t, std::uint8_t> ImageOf(const AssemblyResult& result) {
  std::map<std::uint16_t, std::uint8_t> image;
  for (const PlacedByte& b : result.Bytes) image[b.Address] = b.Value;
  return image;
}

// The placed bytes in placement order, addresses left out.
inline std::vector<std::uint8_t> BytesOf(const AssemblyResult& result) {
  std::vector<std::uint8_t> bytes;
  for (const PlacedByte& b : result.Bytes) bytes.push_back(b.Value);
  return bytes;
}

// Every error message, one a line, for failure output.
inline std::string ErrorList(const AssemblyResult& result) {
  std::string text;
  for (const AssemblyError& e : result.Errors) text += e.Message() + "\n";
  return text;
}

}  // namespace i8085::testing
