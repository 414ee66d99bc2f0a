#include "ui/source_editor.h"

#include "asm/writing_help.h"
#include "ui/asm_lexer.h"

#include <QAction>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace i8085::ui {

namespace {

constexpr int kNumberMargin = 0;
constexpr int kSymbolMargin = 1;
constexpr int kErrorAnnotationStyle = 100;  // above the lexer's styles
constexpr double kBasePoints = 10.0;

bool DarkPalette(const QPalette& palette) { return palette.color(QPalette::Base).lightness() < 128; }

}  // namespace

SourceEditor::SourceEditor(QWidget* parent) : QsciScintilla(parent) {
  setObjectName("SourceEditor");
  setUtf8(true);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFamily("DejaVu Sans Mono");
  font.setPointSizeF(kBasePoints);
  setFont(font);
  setLexer(new AsmLexer(this, DarkPalette(palette()), font));
  setMarginsFont(font);

  setMarginType(kNumberMargin, QsciScintilla::NumberMargin);
  setMarginLineNumbers(kNumberMargin, true);
  UpdateLineNumberWidth();
  connect(this, &QsciScintilla::linesChanged, this, &SourceEditor::UpdateLineNumberWidth);

  setMarginType(kSymbolMargin, QsciScintilla::SymbolMargin);
  setMarginWidth(kSymbolMargin, 18);
  setMarginSensitivity(kSymbolMargin, true);
  setMarginMarkerMask(kSymbolMargin, (1 << kBreakpointMarker) | (1 << kPcMarker) | (1 << kErrorMarker));
  setMarginMarkerMask(kNumberMargin, 0);
  connect(this, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
    if (margin == kSymbolMargin || margin == kNumberMargin) emit BreakpointMarginClicked(line + 1);
  });

  const bool dark = DarkPalette(palette());
  setMarginsBackgroundColor(dark ? QColor(0x2A, 0x2A, 0x32) : QColor(0xEE, 0xEE, 0xEE));
  setMarginsForegroundColor(dark ? QColor(0xA0, 0xA0, 0xA8) : QColor(0x60, 0x60, 0x60));
  markerDefine(QsciScintilla::Circle, kBreakpointMarker);
  setMarkerBackgroundColor(QColor(0xD0, 0x20, 0x20), kBreakpointMarker);
  setMarkerForegroundColor(QColor(0x80, 0x00, 0x00), kBreakpointMarker);
  markerDefine(QsciScintilla::RightArrow, kPcMarker);
  setMarkerBackgroundColor(QColor(0xF0, 0xC0, 0x00), kPcMarker);
  setMarkerForegroundColor(QColor(0x60, 0x40, 0x00), kPcMarker);
  markerDefine(QsciScintilla::Background, kPcLineMarker);
  setMarkerBackgroundColor(dark ? QColor(0x4A, 0x44, 0x10) : QColor(0xFF, 0xF2, 0xA8), kPcLineMarker);
  markerDefine(QsciScintilla::RightTriangle, kErrorMarker);
  setMarkerBackgroundColor(QColor(0xE0, 0x00, 0x00), kErrorMarker);
  setMarkerForegroundColor(QColor(0xE0, 0x00, 0x00), kErrorMarker);

  indicatorDefine(QsciScintilla::SquiggleIndicator, kErrorIndicator);
  setIndicatorForegroundColor(QColor(0xE0, 0x00, 0x00), kErrorIndicator);
  setAnnotationDisplay(QsciScintilla::AnnotationBoxed);
  SendScintilla(SCI_STYLESETFORE, kErrorAnnotationStyle, dark ? QColor(0xFF, 0x90, 0x90) : QColor(0xB0, 0x00, 0x00));
  SendScintilla(SCI_STYLESETBACK, kErrorAnnotationStyle, dark ? QColor(0x40, 0x18, 0x18) : QColor(0xFF, 0xEC, 0xEC));

  setAutoIndent(true);
  setIndentationsUseTabs(false);
  setTabWidth(8);
  setIndentationGuides(false);
  setCaretLineVisible(true);
  setCaretLineBackgroundColor(dark ? QColor(0x30, 0x30, 0x38) : QColor(0xF2, 0xF4, 0xFA));
  setBraceMatching(QsciScintilla::NoBraceMatch);
  setWrapMode(QsciScintilla::WrapNone);
  setEolMode(QsciScintilla::EolUnix);  // the file's own line ends are put back when it is saved

  // Completion, call tips and what hovering shows.
  SendScintilla(SCI_AUTOCSETIGNORECASE, 1);
  SendScintilla(SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(' '));
  SendScintilla(SCI_AUTOCSETMAXHEIGHT, 8);
  SendScintilla(SCI_SETMOUSEDWELLTIME, 600);
  connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &SourceEditor::CharAdded);
  connect(this, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int, int) {
    if (position < 0) return;
    const QString text = HoverTextAt(position);
    if (!text.isEmpty()) SendScintilla(SCI_CALLTIPSHOW, position, text.toUtf8().constData());
  });
  connect(this, &QsciScintillaBase::SCN_DWELLEND, this, [this] { SendScintilla(SCI_CALLTIPCANCEL); });
  connect(this, &QsciScintilla::textChanged, this, [this] { symbolsStale_ = true; });

}

void SourceEditor::UpdateLineNumberWidth() {
  const int digits = std::max(3, static_cast<int>(QString::number(lines()).size()));
  setMarginWidth(kNumberMargin, QString(digits + 1, '9'));
}

void SourceEditor::SetBreakpointLines(const std::vector<int>& lines) {
  markerDeleteAll(kBreakpointMarker);
  for (const int line : lines) markerAdd(line - 1, kBreakpointMarker);
}

std::vector<int> SourceEditor::BreakpointLines() const {
  std::vector<int> lines;
  for (int line = markerFindNext(0, 1 << kBreakpointMarker); line >= 0;
       line = markerFindNext(line + 1, 1 << kBreakpointMarker)) {
    lines.push_back(line + 1);
  }
  return lines;
}

void SourceEditor::SetPcLine(int line) {
  if (line == pcLine_) return;
  markerDeleteAll(kPcMarker);
  markerDeleteAll(kPcLineMarker);
  pcLine_ = line;
  if (line <= 0) return;
  markerAdd(line - 1, kPcMarker);
  markerAdd(line - 1, kPcLineMarker);
  ensureLineVisible(line - 1);
}

void SourceEditor::ShowErrors(const std::vector<Error>& errors) {
  markerDeleteAll(kErrorMarker);
  clearAnnotations();
  SendScintilla(SCI_SETINDICATORCURRENT, kErrorIndicator);
  SendScintilla(SCI_INDICATORCLEARRANGE, 0, SendScintilla(SCI_GETLENGTH));
  errorLines_.clear();
  for (const Error& error : errors) {
    if (error.Line <= 0 || error.Line > lines()) continue;
    const int line = error.Line - 1;
    if (std::find(errorLines_.begin(), errorLines_.end(), error.Line) == errorLines_.end()) {
      errorLines_.push_back(error.Line);
      markerAdd(line, kErrorMarker);
    }
    // Several errors of one line go under it one after the other.
    const QString before = annotation(line);
    const QString text = QString("wiersz %1: %2").arg(error.Line).arg(error.Text);
    annotate(line, before.isEmpty() ? text : before + '\n' + text, kErrorAnnotationStyle);
    if (error.Column > 0) {
      QString lineText = this->text(line);
      while (lineText.endsWith('\n') || lineText.endsWith('\r')) lineText.chop(1);
      const int start = std::min(error.Column - 1, static_cast<int>(lineText.size()));
      const int length = std::max(1, std::min(error.Length > 0 ? error.Length : 1,
                                              static_cast<int>(lineText.size()) - start));
      // Scintilla's positions count bytes of UTF-8; the column counts characters.
      const long from = positionFromLineIndex(line, 0) + lineText.left(start).toUtf8().size();
      const long bytes = lineText.mid(start, length).toUtf8().size();
      SendScintilla(SCI_INDICATORFILLRANGE, from, bytes);
    }
  }
  if (!errorLines_.empty()) GoTo(errorLines_.front());
}

bool SourceEditor::IsItemKey(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  for (const QAction* action : window()->findChildren<QAction*>()) {
    // The editing items (undo, find …) act on this editor itself: they may take their keys here.
    if (action->shortcutContext() != Qt::WidgetWithChildrenShortcut && action->shortcuts().contains(pressed)) return true;
  }
  return false;
}

bool SourceEditor::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && IsItemKey(*static_cast<QKeyEvent*>(event))) {
    event->ignore();  // not taken: the shortcut goes to the item
    return false;
  }
  return QsciScintilla::event(event);
}

void SourceEditor::keyPressEvent(QKeyEvent* event) {
  // Here only when the item is disabled: the key does nothing.
  if (IsItemKey(*event)) {
    event->ignore();
    return;
  }
  QsciScintilla::keyPressEvent(event);
}

std::string SourceEditor::LineBytes(int line) const {
  const long from = SendScintilla(SCI_POSITIONFROMLINE, line);
  const long to = SendScintilla(SCI_GETLINEENDPOSITION, line);
  std::string bytes(static_cast<std::size_t>(to - from) + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, from, to, bytes.data());
  bytes.resize(static_cast<std::size_t>(to - from));
  return bytes;
}

std::string SourceEditor::WordBefore(long position) const {
  const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
  const std::string bytes = LineBytes(line);
  std::size_t end = static_cast<std::size_t>(position - SendScintilla(SCI_POSITIONFROMLINE, line));
  end = std::min(end, bytes.size());
  std::size_t start = end;
  const auto wordChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  while (start > 0 && wordChar(bytes[start - 1])) --start;
  if (start > 0 && bytes[start - 1] == '.') --start;
  return bytes.substr(start, end - start);
}

std::vector<std::string> SourceEditor::Labels() const {
  std::vector<std::string> labels;
  std::vector<StyledSpan> spans;
  for (int line = 0; line < lines(); ++line) {
    const std::string bytes = LineBytes(line);
    StyleSourceLine(bytes, spans);
    for (const StyledSpan& span : spans) {
      if (span.Style != SourceStyle::Label) continue;
      std::string name = bytes.substr(span.Start, span.Length);
      if (!name.empty() && name.back() == ':') name.pop_back();
      if (!name.empty()) labels.push_back(std::move(name));
    }
  }
  return labels;
}

const std::vector<AssemblySymbol>& SourceEditor::Symbols() {
  if (symbolsStale_) {
    symbols_ = Assemble(text().toStdString(), "").Symbols;
    symbolsStale_ = false;
  }
  return symbols_;
}

QString SourceEditor::HoverTextAt(long position) {
  const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
  const std::string bytes = LineBytes(line);
  const auto offset = static_cast<std::size_t>(position - SendScintilla(SCI_POSITIONFROMLINE, line));
  for (const StyledSpan& span : StyleSourceLine(bytes)) {
    if (offset < span.Start || offset >= span.Start + span.Length) continue;
    if (span.Style == SourceStyle::Mnemonic) {
      return QString::fromStdString(InstructionCallTip(bytes.substr(span.Start, span.Length)));
    }
    break;
  }
  return QString::fromStdString(HoverText(bytes, offset, Symbols()));
}

void SourceEditor::OfferCompletion() {
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const std::string prefix = WordBefore(caret);
  if (prefix.size() < 2) return;
  const std::vector<std::string> words = CompletionWords(prefix, Labels());
  if (words.empty() || (words.size() == 1 && QString::fromStdString(words[0]).compare(
                                                     QString::fromStdString(prefix), Qt::CaseInsensitive) == 0)) {
    SendScintilla(SCI_AUTOCCANCEL);
    return;
  }
  std::string list;
  for (const std::string& word : words) {
    if (!list.empty()) list += ' ';
    list += word;
  }
  SendScintilla(SCI_AUTOCSHOW, prefix.size(), list.c_str());
}

// A letter offers completion; a blank after a mnemonic shows its forms, T-states and flags.
void SourceEditor::CharAdded(int character) {
  if (character == ' ' || character == '\t') {
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const std::string word = WordBefore(caret - 1);
    const std::string tip = InstructionCallTip(word);
    if (!tip.empty()) SendScintilla(SCI_CALLTIPSHOW, caret, tip.c_str());
    return;
  }
  if (SendScintilla(SCI_CALLTIPACTIVE) != 0 && character == '\n') SendScintilla(SCI_CALLTIPCANCEL);
  const bool wordChar = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                        character == '_' || character == '.';
  if (wordChar) OfferCompletion();
}

QSize SourceEditor::sizeHint() const {
  // Docked alone it takes the panel's height whatever it asks; under the exercise dock the two share it.
  return {static_cast<int>(std::lround(480 * zoomFactor_)), static_cast<int>(std::lround(200 * zoomFactor_))};
}

int SourceEditor::CursorLine() const {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  return line + 1;
}

void SourceEditor::GoTo(int line) {
  setCursorPosition(std::max(0, line - 1), 0);
  ensureLineVisible(std::max(0, line - 1));
}

void SourceEditor::ToggleComment() {
  int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
  if (hasSelectedText()) {
    getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
    if (toIndex == 0 && toLine > fromLine) --toLine;  // a selection ending at a line's start leaves it
  } else {
    getCursorPosition(&fromLine, &fromIndex);
    toLine = fromLine;
  }
  bool allCommented = true;
  for (int line = fromLine; line <= toLine; ++line) {
    const QString trimmed = text(line).trimmed();
    if (!trimmed.isEmpty() && !trimmed.startsWith(';')) allCommented = false;
  }
  beginUndoAction();
  for (int line = fromLine; line <= toLine; ++line) {
    const QString lineText = text(line);
    if (allCommented) {
      const int at = static_cast<int>(lineText.indexOf(';'));
      if (at < 0) continue;
      const int width = lineText.mid(at + 1, 1) == " " ? 2 : 1;
      setSelection(line, at, line, at + width);
      removeSelectedText();
    } else if (!lineText.trimmed().isEmpty()) {
      insertAt("; ", line, 0);
    }
  }
  endUndoAction();
  if (fromLine != toLine) setSelection(fromLine, 0, toLine + 1, 0);
}

void SourceEditor::SetZoomFactor(double factor) {
  zoomFactor_ = factor;
  // Scintilla's zoom adds points to every style, the margins' numbers too.
  zoomTo(static_cast<int>(std::lround(kBasePoints * (factor - 1.0))));
  setMarginWidth(kSymbolMargin, static_cast<int>(std::lround(18 * factor)));
  UpdateLineNumberWidth();
  updateGeometry();  // the size it asks for beside the panel
}

}  // namespace i8085::ui
