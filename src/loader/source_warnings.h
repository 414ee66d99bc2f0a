#pragma once
// What a source that assembled will lose or miss on its machine: bytes placed in RAM, which a load
// refills with random bytes, and an "end" start address the chip never starts at.

#include <string>
#include <vector>

#include "asm/assembler.h"
#include "project/project.h"

namespace i8085 {

// The assembler's warnings and one per line that places a byte where the project has RAM (and no
// ROM over it), by line.
std::vector<AssemblyError> SourceLoadWarnings(const AssemblyResult& result, const ProjectDescrRecT& project);

// The one message a load shows for them, as AssemblyErrorsMessage lists errors: "Ostrzeżenia w
// pliku źródłowym " + name, then "wiersz N: text" for each of the first ten.
std::string SourceWarningsMessage(const std::string& name, const std::vector<AssemblyError>& warnings);

}  // namespace i8085
