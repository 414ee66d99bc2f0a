#include "ui/device_config_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <set>

#include "devices/address_map.h"
#include "devices/device_file.h"
#include "text/number_text.h"

namespace i8085::ui {

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

DeviceConfigDialog::DeviceConfigDialog(QWidget* parent, const ProjectDescrRecT& project,
                                       const std::vector<std::string>& lines)
    : QDialog(parent), project_(project) {
  setObjectName("DeviceConfigDialog");
  setWindowTitle("Konfiguracja urządzeń");
  list_ = new QListWidget(this);
  list_->setObjectName("DeviceLines");
  for (const std::string& line : lines) list_->addItem(QString::fromStdString(line));
  editor_ = new QLineEdit(this);
  editor_->setObjectName("DeviceLineEdit");
  editor_->setPlaceholderText("wiersz urządzenia, np. diody port=31");
  problems_ = new QLabel(this);
  problems_->setWordWrap(true);
  problems_->setStyleSheet("color: #b00000");
  kinds_ = new QComboBox(this);
  kinds_->setObjectName("DeviceKinds");
  kinds_->addItems({"Wyświetlacz siedmiosegmentowy", "Diody (8)", "Przełączniki (8)", "Klawiatura szesnastkowa",
                    "Terminal"});
  auto* add = new QPushButton("Dodaj", this);
  auto* up = new QPushButton("W górę", this);
  auto* down = new QPushButton("W dół", this);
  auto* remove = new QPushButton("Usuń", this);
  add->setObjectName("AddDeviceButton");
  up->setObjectName("DeviceUpButton");
  down->setObjectName("DeviceDownButton");
  remove->setObjectName("RemoveDeviceButton");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  buttons->button(QDialogButtonBox::Cancel)->setText("Anuluj");

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Urządzenia projektu, po jednym w wierszu (porty szesnastkowo):", this));
  left->addWidget(list_);
  left->addWidget(editor_);
  left->addWidget(problems_);
  auto* right = new QVBoxLayout;
  right->addWidget(kinds_);
  right->addWidget(add);
  right->addWidget(up);
  right->addWidget(down);
  right->addWidget(remove);
  right->addWidget(new QLabel("Segmenty cyfry\n(segmenty=abcdefgp:\nbit 0 = a … bit 7 = p)", this));
  right->addWidget(new SegmentLegend(this));
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(buttons);

  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    editor_->setText(row >= 0 ? list_->item(row)->text() : QString());
    editor_->setEnabled(row >= 0);
  });
  connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (QListWidgetItem* item = list_->currentItem()) item->setText(text);
    Check();
  });
  connect(add, &QPushButton::clicked, this, [this] { AddDevice(); });
  connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(down, &QPushButton::clicked, this, [this] { Move(1); });
  connect(remove, &QPushButton::clicked, this, [this] {
    delete list_->takeItem(list_->currentRow());
    Check();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  list_->setCurrentRow(list_->count() > 0 ? 0 : -1);
  editor_->setEnabled(list_->count() > 0);
  Check();
}

std::vector<std::string> DeviceConfigDialog::Lines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < list_->count(); ++i) lines.push_back(list_->item(i)->text().toStdString());
  return lines;
}

QStringList DeviceConfigDialog::Problems() const {
  QStringList problems;
  const DeviceFileText parsed = ParseDeviceText(JoinLines(Lines()));
  for (const std::string& error : parsed.Errors) problems << QString::fromStdString(error);
  for (const std::string& error : CheckDevicePorts(parsed.Devices, project_)) problems << QString::fromStdString(error);
  return problems;
}

void DeviceConfigDialog::Check() {
  const QStringList problems = Problems();
  problems_->setText(problems.join("\n"));
  ok_->setEnabled(problems.isEmpty());
}

void DeviceConfigDialog::AddDevice() {
  // The first ports the project declares for the device that no device uses yet.
  std::set<std::uint8_t> used;
  for (const DeviceConfig& d : ParseDeviceText(JoinLines(Lines())).Devices) used.insert(d.Ports.begin(), d.Ports.end());
  auto free = [&](bool input, bool output) {
    for (int p = 0; p < 256; ++p) {
      const auto port = static_cast<std::uint8_t>(p);
      if (used.contains(port) || (input && !IsInputPort(project_, port)) || (output && !IsOutputPort(project_, port))) continue;
      used.insert(port);
      return HexByteText(port);
    }
    return std::string("??");
  };
  std::string line;
  switch (static_cast<DeviceKind>(kinds_->currentIndex())) {
    case DeviceKind::Display: line = "wyswietlacz porty=" + free(false, true) + " segmenty=abcdefgp"; break;
    case DeviceKind::Leds: line = "diody port=" + free(false, true); break;
    case DeviceKind::Switches: line = "przelaczniki port=" + free(true, false) + " stan=00"; break;
    case DeviceKind::Keypad: line = "klawiatura port=" + free(true, false); break;
    case DeviceKind::Terminal: {
      const std::string data = free(true, true);
      line = "terminal dane=" + data + " status=" + free(true, false);
      break;
    }
  }
  list_->addItem(QString::fromStdString(line));
  list_->setCurrentRow(list_->count() - 1);
  editor_->setFocus();
  Check();
}

void DeviceConfigDialog::Move(int by) {
  const int row = list_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(row);
  list_->insertItem(to, item);
  list_->setCurrentRow(to);
  Check();
}

void SegmentLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Measured in the font's line, so that it grows with the window's zoom; the letters outside the bars.
  const int u = fontMetrics().height();
  const int w = std::max(2 * u, std::min(width() - 4 * u, (height() - 3 * u) / 2)), t = std::max(3, w / 10);
  const int x0 = 3 * u / 2, x1 = x0 + w, y0 = 3 * u / 2, y1 = y0 + w, y2 = y0 + 2 * w;
  struct Bar {
    QLine Line;
    char Letter;
    QPoint Label;
  };
  const Bar bars[] = {{{x0 + t, y0, x1 - t, y0}, 'a', {(x0 + x1) / 2, y0 - 3 * u / 4}},
                      {{x1, y0 + t, x1, y1 - t}, 'b', {x1 + 3 * u / 4, (y0 + y1) / 2}},
                      {{x1, y1 + t, x1, y2 - t}, 'c', {x1 + 3 * u / 4, (y1 + y2) / 2}},
                      {{x0 + t, y2, x1 - t, y2}, 'd', {(x0 + x1) / 2, y2 + 3 * u / 4}},
                      {{x0, y1 + t, x0, y2 - t}, 'e', {x0 - 3 * u / 4, (y1 + y2) / 2}},
                      {{x0, y0 + t, x0, y1 - t}, 'f', {x0 - 3 * u / 4, (y0 + y1) / 2}},
                      {{x0 + t, y1, x1 - t, y1}, 'g', {(x0 + x1) / 2, y1 - 3 * u / 4}}};
  const QSize label(u, u);
  for (const Bar& bar : bars) {
    p.setPen(QPen(QColor(220, 40, 40), t, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bar.Line);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(bar.Label - QPoint(u / 2, u / 2), label), Qt::AlignCenter, QString(QChar(bar.Letter)));
  }
  const QPoint point(x1 + 3 * t, y2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 40, 40));
  p.drawEllipse(point, t, t);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(point + QPoint(t, 0), label), Qt::AlignLeft | Qt::AlignVCenter, "p");
}

}  // namespace i8085::ui
