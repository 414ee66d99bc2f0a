#pragma once
// Znajdź / Zamień for the source editor: left open beside it while the user works, as every
// editor's find bar is.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace i8085::ui {

class SourceEditor;

class FindDialog : public QDialog {
  Q_OBJECT
 public:
  FindDialog(SourceEditor& editor, QWidget* parent);

  // Shows the replace row or not, with the editor's selection as the text to find.
  void Open(bool replace);
  QLineEdit* FindEdit() const { return find_; }
  QLineEdit* ReplaceEdit() const { return replace_; }

  // The next match after the cursor, round the end; false (and a note in the dialog) when none.
  bool FindNext();
  // The selected match replaced, then the next one found.
  void ReplaceOne();
  // Every match, as one undo step; how many.
  int ReplaceAll();

 private:
  SourceEditor& editor_;
  QLineEdit* find_;
  QLineEdit* replace_;
  QLabel* replaceLabel_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWords_;
  QPushButton* replaceButton_;
  QPushButton* replaceAllButton_;
  QLabel* note_;
};

}  // namespace i8085::ui
