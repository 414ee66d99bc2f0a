#pragma once
// A source file opened for editing and saved back in the form it was read in.

#include <string>
#include <string_view>

#include "text/source_file_text.h"

namespace i8085 {

// The file decoded for an editor; when it cannot be read or is no UTF-8 text, Error says why in
// Polish ("nie ma takiego pliku (ENOENT)", "plik nie jest tekstem UTF-8 (wiersz 3)").
SourceFileText ReadSourceFile(const std::string& path);

// Writes the edited text in the form of `file` (its byte-order mark and line ends) through
// WriteFileReplacing, so a failed save leaves the previous file as it was. Empty when saved, else
// the reason in Polish: "brak miejsca na dysku (ENOSPC)".
std::string WriteSourceFile(const std::string& path, const SourceFileText& file, std::string_view text);

}  // namespace i8085
