#pragma once
// Which files hold a program rather than a project, and the machine a program opened on its own
// runs on. The window (the open dialog, a drop, the command line) and the runner decide alike.

#include <string>
#include <string_view>

#include "project/project.h"

namespace i8085 {

// What a file is, by its extension in any letter case: an assembler source (.asm, .a85, .s), an
// Intel HEX program (.hex), or, whatever else it is called, a project file.
enum class FileKind { Project, Source, Hex };
FileKind KindOfFile(std::string_view fileName);
inline bool IsSourceFileName(std::string_view fileName) { return KindOfFile(fileName) == FileKind::Source; }

// The machine of a program opened without a project: ROM 0000h-7FFFh, RAM 8000h-FFFFh, ports
// 00h-FFh both ways, TRAP and RST 5.5, 6.5 and 7.5 wired. The program is named by its bare file
// name, relative to the project file beside it.
ProjectDescrRecT DefaultMachineProject(const std::string& programPath);

// That project's file: the program's path with the extension .MEM.
std::string DefaultProjectFileName(const std::string& programPath);

}  // namespace i8085
