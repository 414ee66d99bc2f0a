#pragma once
// Shows a text list the logic owns; the model only reads it, so a 64 KiB listing costs nothing to
// "fill" beyond a reset.

#include <QAbstractListModel>

#include "app/text_list.h"

namespace i8085::ui {

class TextListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  TextListModel(const TextList& list, QObject* parent) : QAbstractListModel(parent), list_(list) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(list_.Lines.size());
  }
  QVariant data(const QModelIndex& index, int role) const override;

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void LineChanged(int row) {
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
  }

 private:
  const TextList& list_;
};

}  // namespace i8085::ui
