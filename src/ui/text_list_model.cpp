#include "ui/text_list_model.h"

namespace i8085::ui {

QVariant TextListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= emulator_.ListSize(list_)) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(emulator_.ListLine(list_, index.row()));
  // A listing line of a program assembled from source names the source line it came from.
  if (role == Qt::ToolTipRole && list_ == ListId::Listing) {
    const std::string source = emulator_.ListingLineSource(index.row());
    if (!source.empty()) return QString::fromStdString(source);
  }
  return {};
}

}  // namespace i8085::ui
