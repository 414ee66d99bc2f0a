#pragma once
// "Konfiguracja urządzeń": the project's devices as the lines of its device file, to add, change,
// move and remove; each line is checked against the project's ports as it is typed, and the file is
// written only when every line is right. A drawn digit shows which letter names which segment.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "project/project.h"

namespace i8085::ui {

class DeviceConfigDialog : public QDialog {
  Q_OBJECT
 public:
  DeviceConfigDialog(QWidget* parent, const ProjectDescrRecT& project, const std::vector<std::string>& lines);
  // The device lines as the dialog holds them.
  std::vector<std::string> Lines() const;
  // What is wrong with the lines, one message a line; empty when they can be written.
  QStringList Problems() const;

  QListWidget* List() const { return list_; }
  QLineEdit* Editor() const { return editor_; }
  QComboBox* Kinds() const { return kinds_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void AddDevice();
  void Move(int by);
  void Check();

  const ProjectDescrRecT& project_;
  QListWidget* list_;
  QLineEdit* editor_;
  QComboBox* kinds_;
  QLabel* problems_;
  QPushButton* ok_;
};

// The segment letters on a digit, as the dialog draws them.
class SegmentLegend : public QWidget {
 public:
  explicit SegmentLegend(QWidget* parent) : QWidget(parent) {
    const int u = fontMetrics().height();
    setMinimumSize(7 * u, 10 * u);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace i8085::ui
