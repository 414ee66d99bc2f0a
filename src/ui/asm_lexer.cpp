#include "ui/asm_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QByteArray>

namespace i8085::ui {

namespace {

constexpr int kStyleCount = static_cast<int>(SourceStyle::Operator) + 1;

struct Look {
  QColor Light, Dark;
  bool Bold;
};

// Strong enough for a projector: no pale colour on white, none dim on black.
Look LookOf(SourceStyle style) {
  switch (style) {
    case SourceStyle::Default: return {QColor(0x20, 0x20, 0x20), QColor(0xE0, 0xE0, 0xE0), false};
    case SourceStyle::Comment: return {QColor(0x2E, 0x7D, 0x32), QColor(0x81, 0xC7, 0x84), false};
    case SourceStyle::Label: return {QColor(0x8E, 0x24, 0xAA), QColor(0xE1, 0x9B, 0xFF), true};
    case SourceStyle::Mnemonic: return {QColor(0x0D, 0x47, 0xA1), QColor(0x82, 0xB1, 0xFF), true};
    case SourceStyle::Register: return {QColor(0xB7, 0x1C, 0x1C), QColor(0xFF, 0x8A, 0x80), false};
    case SourceStyle::Directive: return {QColor(0x00, 0x69, 0x7C), QColor(0x4D, 0xD0, 0xE1), true};
    case SourceStyle::Number: return {QColor(0xBF, 0x36, 0x0C), QColor(0xFF, 0xB7, 0x4D), false};
    case SourceStyle::String: return {QColor(0x82, 0x5C, 0x00), QColor(0xFF, 0xE0, 0x82), false};
    case SourceStyle::Name: return {QColor(0x37, 0x47, 0x4F), QColor(0xCF, 0xD8, 0xDC), false};
    case SourceStyle::Operator: return {QColor(0x45, 0x27, 0xA0), QColor(0xB3, 0x9D, 0xDB), false};
  }
  return {Qt::black, Qt::white, false};
}

}  // namespace

AsmLexer::AsmLexer(QObject* parent, bool dark, const QFont& font) : QsciLexerCustom(parent) {
  setDefaultFont(font);
  setDefaultPaper(dark ? QColor(0x1E, 0x1E, 0x24) : Qt::white);
  setDefaultColor(dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x20, 0x20, 0x20));
  for (int style = 0; style < kStyleCount; ++style) {
    const Look look = LookOf(static_cast<SourceStyle>(style));
    QFont styleFont = font;
    styleFont.setBold(look.Bold);
    setFont(styleFont, style);
    setColor(dark ? look.Dark : look.Light, style);
    setPaper(dark ? QColor(0x1E, 0x1E, 0x24) : Qt::white, style);
  }
}

QString AsmLexer::description(int style) const {
  switch (static_cast<SourceStyle>(style)) {
    case SourceStyle::Default: return "Tekst";
    case SourceStyle::Comment: return "Komentarz";
    case SourceStyle::Label: return "Etykieta";
    case SourceStyle::Mnemonic: return "Mnemonik";
    case SourceStyle::Register: return "Rejestr";
    case SourceStyle::Directive: return "Dyrektywa";
    case SourceStyle::Number: return "Liczba";
    case SourceStyle::String: return "Tekst w cudzysłowie";
    case SourceStyle::Name: return "Nazwa";
    case SourceStyle::Operator: return "Operator";
  }
  return {};
}

// Whole lines from the one that holds `start`: a line's styles depend on nothing before it.
void AsmLexer::styleText(int start, int end) {
  QsciScintilla* sci = editor();
  if (sci == nullptr) return;
  const int first = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
  const int last = static_cast<int>(sci->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end));
  QByteArray bytes;
  for (int line = first; line <= last; ++line) {
    const long from = sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const long to = sci->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
    const long next = line + 1 < sci->lines() ? sci->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1)
                                              : sci->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    bytes.resize(static_cast<int>(to - from) + 1);  // and the terminator Scintilla writes
    sci->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, from, to, bytes.data());
    StyleSourceLine(std::string_view(bytes.constData(), static_cast<std::size_t>(to - from)), spans_);
    startStyling(static_cast<int>(from));
    for (const StyledSpan& span : spans_) setStyling(static_cast<int>(span.Length), static_cast<int>(span.Style));
    if (next > to) setStyling(static_cast<int>(next - to), static_cast<int>(SourceStyle::Default));
  }
}

}  // namespace i8085::ui
