#pragma once
// Pomoc → Skróty klawiszowe: every key of the window in one table. The menu keys are read from the
// menu bar itself, so the table cannot fall out of step with the menus; the keys that act inside
// the lists, the edits and the dialogs follow them.

#include <QDialog>
#include <QString>
#include <vector>

class QMenuBar;
class QTableWidget;

namespace i8085::ui {

struct KeyRow {
  QString Keys;
  QString Command;
};

// The menus' letters (Alt+P …), every menu item's keys with the item's path ("Program → Krok"),
// then the keys of the controls and dialogs.
std::vector<KeyRow> WindowKeys(const QMenuBar& menuBar);

class ShortcutsDialog : public QDialog {
  Q_OBJECT
 public:
  ShortcutsDialog(const std::vector<KeyRow>& rows, QWidget* parent);
  QTableWidget* Table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace i8085::ui
