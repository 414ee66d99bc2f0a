#include "ui/timing_window.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include "platform/file_io.h"
#include "ui/main_window.h"

namespace i8085::ui {

namespace {

constexpr const char* kTitle = "Przebiegi czasowe";

// A picture goes into a report or onto a slide: black on white, whatever the desktop's colours.
QPalette PaperPalette() {
  QPalette paper;
  paper.setColor(QPalette::Base, Qt::white);
  paper.setColor(QPalette::Text, Qt::black);
  paper.setColor(QPalette::Highlight, QColor(0x30, 0x78, 0xd0));
  return paper;
}

}  // namespace

TimingWindow::TimingWindow(QWidget* parent, TI8085EmulForm* panel)
    : QDockWidget(kTitle, parent), panel_(panel), diagram_(new TimingDiagram), scroll_(new QScrollArea) {
  setObjectName("TimingDock");
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  scroll_->setObjectName("TimingScroll");
  scroll_->setWidget(diagram_);  // the diagram keeps its natural size; the area scrolls over it
  scroll_->setBackgroundRole(QPalette::Base);
  pngButton_ = new QPushButton("Eksportuj PNG…");
  pngButton_->setObjectName("ExportPngButton");
  svgButton_ = new QPushButton("Eksportuj SVG…");
  svgButton_->setObjectName("ExportSvgButton");
  connect(pngButton_, &QPushButton::clicked, this, [this] { AskAndExport(Format::Png); });
  connect(svgButton_, &QPushButton::clicked, this, [this] { AskAndExport(Format::Svg); });

  auto* contents = new QWidget;
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(pngButton_);
  buttons->addWidget(svgButton_);
  buttons->addStretch();
  auto* column = new QVBoxLayout(contents);
  column->addWidget(scroll_, 1);
  column->addLayout(buttons);
  setWidget(contents);
  ShowNothing("Brak wykonanego rozkazu");
}

void TimingWindow::Show(const BusCycles& cycles, const QString& caption) {
  if (cycles.Count == 0) {
    ShowNothing("Brak cykli maszynowych");
    return;
  }
  diagram_->SetCycles(cycles, caption);
  pngButton_->setEnabled(true);
  svgButton_->setEnabled(true);
}

void TimingWindow::ShowNothing(const QString& why) {
  diagram_->SetNothing(why);
  pngButton_->setEnabled(false);
  svgButton_->setEnabled(false);
}

void TimingWindow::AskAndExport(Format format) {
  if (!diagram_->HasCycles()) return;
  const bool png = format == Format::Png;
  const QString suffix = png ? "png" : "svg";
  // The folder of the last export, else the project's.
  QString folder = lastFolder_;
  if (folder.isEmpty() && panel_ != nullptr && !panel_->Emu().ProjectFileName.empty()) {
    folder = QFileInfo(QString::fromStdString(panel_->Emu().ProjectFileName)).absolutePath();
  }
  const QString start = (folder.isEmpty() ? QString() : folder + '/') + "przebiegi." + suffix;
  QString path;
  {
    std::optional<TI8085EmulForm::DialogScope> scope;
    if (panel_ != nullptr) scope.emplace(*panel_);
    path = QFileDialog::getSaveFileName(this, png ? "Eksportuj PNG" : "Eksportuj SVG", start,
                                        png ? "Obraz PNG (*.png)" : "Rysunek SVG (*.svg)");
  }
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += '.' + suffix;
  lastFolder_ = QFileInfo(path).absolutePath();
  Export(path, format);
}

QByteArray TimingWindow::Encode(Format format) const {
  const QSize size = diagram_->NaturalSize();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (format == Format::Png) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    diagram_->Render(painter, PaperPalette());
    painter.end();
    image.save(&buffer, "PNG");
  } else {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(kTitle);
    svg.setDescription(diagram_->Caption());
    QPainter painter(&svg);
    diagram_->Render(painter, PaperPalette());
    painter.end();
  }
  return bytes;
}

bool TimingWindow::Export(const QString& path, Format format) {
  const bool existed = QFileInfo::exists(path);
  const int error = WriteFileReplacing(path.toStdString(), Encode(format).toStdString());
  if (error == 0) return true;
  std::optional<TI8085EmulForm::DialogScope> scope;
  if (panel_ != nullptr) scope.emplace(*panel_);
  QString text = QString("Nie zapisano pliku %1: %2.")
                     .arg(QFileInfo(path).fileName(), QString::fromStdString(FileErrorReason(error, true)));
  if (existed) text += "\nPoprzednia zawartość pliku została zachowana.";
  QMessageBox::warning(this, kTitle, text);
  return false;
}

}  // namespace i8085::ui
