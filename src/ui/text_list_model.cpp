#include "ui/text_list_model.h"

namespace i8085::ui {

QVariant TextListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= emulator_.ListSize(list_)) return {};
  return QString::fromStdString(emulator_.ListLine(list_, index.row()));
}

}  // namespace i8085::ui
