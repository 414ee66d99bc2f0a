#pragma once
// The colours of 8085 assembly in the source editor, read as the assembler reads the source (one
// line at a time, by the writing help's styler), so a word is never coloured otherwise than it
// assembles. Scintilla asks only for the lines it shows or that changed: typing in a long source
// styles a line, not the file.

#include <Qsci/qscilexercustom.h>

#include <vector>

#include "asm/writing_help.h"

namespace i8085::ui {

class AsmLexer : public QsciLexerCustom {
  Q_OBJECT
 public:
  // Colours for a light or a dark palette; the font is the editor's monospaced one.
  AsmLexer(QObject* parent, bool dark, const QFont& font);

  const char* language() const override { return "8085"; }
  QString description(int style) const override;
  void styleText(int start, int end) override;

 private:
  std::vector<StyledSpan> spans_;  // reused line after line
};

}  // namespace i8085::ui
