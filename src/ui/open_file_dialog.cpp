#include "ui/open_file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace i8085::ui {

namespace {

// The file model's columns.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QVariant PolishFileDetails::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || files == nullptr || !index.isValid()) return QIdentityProxyModel::data(index, role);
  const QModelIndex source = mapToSource(index);
  const QLocale polish(QLocale::Polish, QLocale::Poland);
  if (index.column() == kSizeColumn && !files->isDir(source)) return polish.formattedDataSize(files->size(source));
  if (index.column() == kDateColumn) return polish.toString(files->lastModified(source), QLocale::ShortFormat);
  return QIdentityProxyModel::data(index, role);
}

std::optional<std::string> AskFileToOpen(QWidget* parent, const QStringList& filters) {
  QFileDialog dialog(parent);
  dialog.setObjectName("OpenProjectDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  dialog.setProxyModel(new PolishFileDetails(&dialog));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace i8085::ui
