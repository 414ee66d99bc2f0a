#pragma once
// Shows a text list the logic owns; the model only reads it, line by line as the view asks, so a
// 64 KiB listing costs nothing to "fill" beyond a reset and only the lines shown are formatted.

#include <QAbstractListModel>

#include "app/emulator.h"

namespace i8085::ui {

class TextListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  TextListModel(const Emulator& emulator, ListId list, QObject* parent)
      : QAbstractListModel(parent), emulator_(emulator), list_(list) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : emulator_.ListSize(list_);
  }
  QVariant data(const QModelIndex& index, int role) const override;

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void LineChanged(int row) { LinesChanged(row, row); }
  void LinesChanged(int first, int last) { emit dataChanged(index(first), index(last)); }

 private:
  const Emulator& emulator_;
  ListId list_;
};

}  // namespace i8085::ui
