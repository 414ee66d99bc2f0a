#pragma once
// The desktop program's command line: --version and --help, answered without a display, and the
// file to open at start (what a desktop entry's %f or a file manager's "open with" passes).

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace i8085::ui {

class TI8085EmulForm;

// Answers --version and --help on `out`; the exit status when one was asked, else empty. Runs
// before the window system is touched.
std::optional<int> AnswerInfoOptions(int argc, char** argv, std::ostream& out);

struct StartFiles {
  std::vector<std::string> Files;
  std::string Error;  // one line; empty when the arguments are right
};

// The files named after Qt has taken its own options out of argv.
StartFiles StartFilesFromArguments(int argc, char** argv);

// Opens the files once the event loop runs, as a drop of them onto the shown window would.
void OpenOnStart(TI8085EmulForm& form, const std::vector<std::string>& files);

}  // namespace i8085::ui
