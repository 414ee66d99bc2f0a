#pragma once
// The open-file dialog. Qt's own dialog writes file sizes and dates in the system's locale (on a
// machine set to English, "512 bytes" in a Polish dialog): its views get them in Polish here.

#include <QIdentityProxyModel>
#include <QStringList>
#include <optional>
#include <string>

class QWidget;

namespace i8085::ui {

// The file model's sizes and dates in Polish; everything else as the file model gives it.
class PolishFileDetails : public QIdentityProxyModel {
  Q_OBJECT
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

// Asks for an existing file, the first of the filters chosen; empty when cancelled.
std::optional<std::string> AskFileToOpen(QWidget* parent, const QStringList& filters);

}  // namespace i8085::ui
