#pragma once
// The editing surface of the source editor: QScintilla with the margins of a debugger (line
// numbers; breakpoints, the line of PC and the lines with errors), the errors underlined and
// explained under their lines, and the commands every editor has (comment, go to line). It knows
// no emulator: the dock tells it what to mark and hears which margin line was clicked.

#include <Qsci/qsciscintilla.h>

#include <string>
#include <vector>

#include "asm/assembler.h"

namespace i8085::ui {

class SourceEditor : public QsciScintilla {
  Q_OBJECT
 public:
  // An error as the editor shows it: a 1-based line, a 1-based column and a length in characters
  // (0 when the assembler could not say where in the line), and the text under the line.
  struct Error {
    int Line = 0;
    int Column = 0;
    int Length = 0;
    QString Text;
  };

  explicit SourceEditor(QWidget* parent = nullptr);

  // Lines are 1-based everywhere here, as the assembler counts them.
  void SetBreakpointLines(const std::vector<int>& lines);
  std::vector<int> BreakpointLines() const;
  // The arrow and the background of PC's line; 0 for none. The line is brought into view.
  void SetPcLine(int line);
  int PcLine() const { return pcLine_; }
  // Replaces the errors shown; the first one's line is brought into view.
  void ShowErrors(const std::vector<Error>& errors);
  void ClearErrors() { ShowErrors({}); }
  bool HasErrors() const { return !errorLines_.empty(); }
  std::vector<int> ErrorLines() const { return errorLines_; }

  // The cursor's line, 1-based.
  int CursorLine() const;
  // Moves the cursor to the start of the line and shows it.
  void GoTo(int line);
  // ";" before every selected line (the cursor's line without a selection), or taken away when
  // all of them already have one.
  void ToggleComment();
  // The point size the text has at 100 %, times the factor.
  void SetZoomFactor(double factor);
  // Room for a line of code with its comment beside the panel.
  QSize sizeHint() const override;

  // ---- Help while writing.
  // The labels the text defines, as the assembler reads them.
  std::vector<std::string> Labels() const;
  // What hovering at the byte position shows: a mnemonic's call tip, a number in three bases, a
  // label's address; empty for anything else.
  QString HoverTextAt(long position);
  // Offers the words that complete the one before the caret (two letters at least).
  void OfferCompletion();


  static constexpr int kBreakpointMarker = 1;
  static constexpr int kPcMarker = 2;
  static constexpr int kPcLineMarker = 3;
  static constexpr int kErrorMarker = 4;
  static constexpr int kErrorIndicator = 8;

 protected:
  // A key one of the window's items answers to (Ctrl+L, F7 …) is the item's, not the editor's,
  // even while the item is disabled (Ctrl+L would cut the line).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 signals:
  // A click in the breakpoint margin.
  void BreakpointMarginClicked(int line);

 private:
  void UpdateLineNumberWidth();
  bool IsItemKey(const QKeyEvent& key) const;
  void CharAdded(int character);
  // The line's bytes as Scintilla holds them (UTF-8), without its end.
  std::string LineBytes(int line) const;
  // The word that ends at the byte position (letters, digits, _ and a leading dot).
  std::string WordBefore(long position) const;
  // The text's names with their values, assembled again only after an edit.
  const std::vector<AssemblySymbol>& Symbols();

  int pcLine_ = 0;
  std::vector<int> errorLines_;
  double zoomFactor_ = 1.0;
  std::vector<AssemblySymbol> symbols_;
  bool symbolsStale_ = true;
};

}  // namespace i8085::ui
