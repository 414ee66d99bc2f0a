/*
 * Searches and replaces text in the source editor, from one dialog that serves as both the find
 * and the replace window. Open picks the form and takes the search text from the selection; the
 * buttons then run the editor's own search with the two check boxes as options. The selection
 * carries the state between presses: FindNext leaves the match selected, and ReplaceOne replaces
 * it.
 */
#include "ui/find_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "ui/source_editor.h"

namespace i8085::ui {

FindDialog::FindDialog(SourceEditor& editor, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      find_(new QLineEdit(this)),
      replace_(new QLineEdit(this)),
      replaceLabel_(new QLabel("Zamień na:", this)),
      matchCase_(new QCheckBox("Uwzględniaj wielkość liter", this)),
      wholeWords_(new QCheckBox("Całe słowa", this)),
      replaceButton_(new QPushButton("Zamień", this)),
      replaceAllButton_(new QPushButton("Zamień wszystkie", this)),
      note_(new QLabel(this)) {
  setObjectName("FindDialog");
  find_->setObjectName("FindEdit");
  replace_->setObjectName("ReplaceEdit");
  auto* next = new QPushButton("Znajdź następny", this);
  auto* close = new QPushButton("Zamknij", this);
  // Enter in either text field presses this button.
  next->setDefault(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Znajdź:", this), 0, 0);
  grid->addWidget(find_, 0, 1);
  grid->addWidget(next, 0, 2);
  grid->addWidget(replaceLabel_, 1, 0);
  grid->addWidget(replace_, 1, 1);
  grid->addWidget(replaceButton_, 1, 2);
  auto* options = new QHBoxLayout;
  options->addWidget(matchCase_);
  options->addWidget(wholeWords_);
  grid->addLayout(options, 2, 1);
  grid->addWidget(replaceAllButton_, 2, 2);
  grid->addWidget(note_, 3, 1);
  grid->addWidget(close, 3, 2);
  connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(replaceButton_, &QPushButton::clicked, this, [this] { ReplaceOne(); });
  connect(replaceAllButton_, &QPushButton::clicked, this, [this] {
    const int count = ReplaceAll();
    note_->setText(QString("Zamieniono: %1").arg(count));
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::Open(bool replace) {
  setWindowTitle(replace ? "Zamień" : "Znajdź");
  for (QWidget* widget : std::initializer_list<QWidget*>{replaceLabel_, replace_, replaceButton_, replaceAllButton_}) {
    widget->setVisible(replace);
  }
  // A selection over several lines is not taken, as the search field holds a single line; the text
  // searched for before stays.
  if (editor_.hasSelectedText() && !editor_.selectedText().contains('\n')) find_->setText(editor_.selectedText());
  note_->clear();
  show();
  raise();
  activateWindow();
  find_->setFocus();
  find_->selectAll();
}

bool FindDialog::FindNext() {
  note_->clear();
  if (find_->text().isEmpty()) return false;
  const bool found = editor_.findFirst(find_->text(), false, matchCase_->isChecked(), wholeWords_->isChecked(),
                                       true /*wrap*/, true /*forward*/);
  if (!found) note_->setText("Nie znaleziono.");
  return found;
}

// Replaces only when the selection already equals the search text, then moves on. With nothing
// matching selected, the first press just finds and the second replaces, so each match is seen
// before it changes.
void FindDialog::ReplaceOne() {
  const Qt::CaseSensitivity sense = matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  if (editor_.hasSelectedText() && editor_.selectedText().compare(find_->text(), sense) == 0) {
    editor_.replaceSelectedText(replace_->text());
  }
  FindNext();
}

int FindDialog::ReplaceAll() {
  if (find_->text().isEmpty()) return 0;
  int count = 0;
  // Groups all replacements into one step, so a single undo takes them back.
  editor_.beginUndoAction();
  // From the top, never round the end: a replacement that contains the text is not found again.
  bool found = editor_.findFirst(find_->text(), false, matchCase_->isChecked(), wholeWords_->isChecked(), false,
                                 true, 0, 0);
  while (found) {
    // The search goes on after the inserted text: replacing "a" with "aa" in "a b a" gives "aa b
    // aa" and a count of 2.
    editor_.replace(replace_->text());
    ++count;
    found = editor_.findNext();
  }
  editor_.endUndoAction();
  return count;
}

}  // namespace i8085::ui
