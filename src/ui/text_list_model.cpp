#include "ui/text_list_model.h"

namespace i8085::ui {

QVariant TextListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(list_.Lines.size())) {
    return {};
  }
  return QString::fromStdString(list_.Lines[static_cast<std::size_t>(index.row())]);
}

}  // namespace i8085::ui
