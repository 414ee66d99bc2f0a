/*
 * Gathers the window's keys into rows and shows them in a read-only table. WindowKeys walks the
 * menu bar twice, first for the letters that open the menus and then, through AddMenuKeys, for the
 * items' own keys, and ends with a fixed list for controls and dialogs. The dialog copies the rows
 * once, in its constructor, so a menu changed later does not reach an open table.
 */
#include "ui/shortcuts_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace i8085::ui {

namespace {

// A caption as the user reads it: no shortcut marker, no keys after a tab, no ellipsis.
QString Plain(QString caption) {
  caption = caption.section('\t', 0, 0).remove(QStringLiteral("…"));
  // A doubled ampersand is a literal one, so it is parked as character 1 while the single markers
  // go: "A&&B &C" becomes "A&B C".
  return caption.replace("&&", QString(QChar(0x1))).remove('&').replace(QChar(0x1), "&");
}

// Walks the menu depth first and appends to rows, so they keep the order of the menus; path grows
// by one caption at each level.
void AddMenuKeys(const QMenu& menu, const QString& path, std::vector<KeyRow>& rows) {
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    const QString itemPath = path + " → " + Plain(action->text());
    // A submenu gives no row of its own, only those of its items.
    if (action->menu() != nullptr) {
      AddMenuKeys(*action->menu(), itemPath, rows);
      continue;
    }
    if (action->shortcuts().isEmpty()) continue;
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::NativeText);
    rows.push_back({keys.join(", "), itemPath});
  }
}

}  // namespace

std::vector<KeyRow> WindowKeys(const QMenuBar& menuBar) {
  std::vector<KeyRow> rows;
  for (const QAction* menu : menuBar.actions()) {
    // A caption without a marked letter gives an empty sequence, and so no row.
    const QKeySequence letter = QKeySequence::mnemonic(menu->text());
    if (!letter.isEmpty()) {
      rows.push_back({letter.toString(QKeySequence::NativeText), "Otwiera menu " + Plain(menu->text())});
    }
  }
  for (const QAction* menu : menuBar.actions()) {
    if (menu->menu() != nullptr) AddMenuKeys(*menu->menu(), Plain(menu->text()), rows);
  }
  const KeyRow controls[] = {
      {"Enter", "Pole rejestru: zapisuje wpisaną wartość"},
      {"↑, ↓, PgUp, PgDown, Home, End", "Lista: przesuwa zaznaczony wiersz"},
      {"Menu", "Lista: otwiera menu podręczne"},
      {"Tab, Shift+Tab", "Przechodzi do następnego, poprzedniego pola"},
      {"Spacja", "Zaznacza pole wyboru, naciska przycisk, na którym jest kursor"},
      {"Enter", "Okienko: zatwierdza (OK, Wybierz, Zmień)"},
      {"Esc", "Okienko: zamyka bez zmian (Anuluj, Zaniechaj)"},
  };
  rows.insert(rows.end(), std::begin(controls), std::end(controls));
  return rows;
}

ShortcutsDialog::ShortcutsDialog(const std::vector<KeyRow>& rows, QWidget* parent) : QDialog(parent) {
  setObjectName("ShortcutsDialog");
  setWindowTitle("Skróty klawiszowe");
  table_ = new QTableWidget(static_cast<int>(rows.size()), 2, this);
  table_->setObjectName("ShortcutsTable");
  table_->setHorizontalHeaderLabels({"Klawisz", "Polecenie"});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    table_->setItem(row, 0, new QTableWidgetItem(rows[static_cast<std::size_t>(row)].Keys));
    table_->setItem(row, 1, new QTableWidgetItem(rows[static_cast<std::size_t>(row)].Command));
  }
  // Rows and columns take their final sizes here, before the header lengths are measured for the
  // minimum size below.
  table_->resizeColumnsToContents();
  table_->resizeRowsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText("Zamknij");
  // The Close button has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(table_);
  column->addWidget(buttons);
  // Every row in sight without scrolling, where the screen allows.
  const int width = table_->horizontalHeader()->length() + 2 * table_->frameWidth() + 40;
  // The vertical header is hidden, but its length is still the sum of the row heights.
  const int height = table_->verticalHeader()->length() + table_->horizontalHeader()->height() +
                     2 * table_->frameWidth();
  // The table may ask for three quarters of the parent's screen, 750 of 1000 usable pixels, or 600
  // when there is no screen to measure; a longer table scrolls.
  const int room = parent != nullptr && parent->screen() != nullptr ? parent->screen()->availableGeometry().height() * 3 / 4
                                                                      : 600;
  table_->setMinimumSize(width, std::min(height, room));
}

}  // namespace i8085::ui
