#include "ui/dialog_look.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>

namespace i8085::ui {

namespace {

// What a title bar needs beside the caption: the window icon and each button, and the margins
// around them.
constexpr int kTitleBarItem = 24;
constexpr int kTitleBarMargins = 32;

// Zero width space: a caption that shows nothing, yet is not empty.
constexpr char16_t kInvisibleCaption = 0x200B;

}  // namespace

int CaptionWidth(const QString& caption, int titleBarButtons) {
  // The window manager draws the caption in a font of its own that no toolkit can ask for. The
  // desktop's general font in bold is at least as wide as the title fonts of the common window
  // managers; the application's own font is set small and condensed for the layout, so it would
  // underestimate.
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(caption) + (1 + titleBarButtons) * kTitleBarItem +
         kTitleBarMargins;
}

void SetCaption(QWidget* window, const QString& caption) {
  window->setWindowTitle(caption.isEmpty() ? QString(QChar(kInvisibleCaption)) : caption);
}

void PrepareStandardDialog(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);
  // A message box sizes itself to its text when shown; a spacer as wide as the caption needs is
  // the one minimum it keeps.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

void PrepareStandardDialog(QInputDialog& dialog) {
  dialog.sizeHint();  // builds the dialog's layout and its children
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  // The dialog takes its size limits from its layout, so the width goes there.
  if (auto* column = qobject_cast<QBoxLayout*>(dialog.layout())) column->addStrut(CaptionWidth(dialog.windowTitle()));
}

}  // namespace i8085::ui
