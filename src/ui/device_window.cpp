#include "ui/device_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/file_io.h"
#include "text/lines.h"
#include "ui/device_config_dialog.h"
#include "text/number_text.h"

namespace i8085::ui {

namespace {

const QColor kLit(255, 48, 48), kDark(70, 28, 28), kFace(24, 24, 24), kGreen(60, 220, 90);

constexpr int kKeypadColumns = 4;
constexpr int kTerminalLines = 8;

QString Caption(const DeviceConfig& d) {
  QString ports;
  for (const std::uint8_t port : d.Ports) ports += (ports.isEmpty() ? "" : ", ") + QString::fromStdString(HexByteText(port)) + "h";
  switch (d.Kind) {
    case DeviceKind::Display:
      return d.Multiplexed ? QString("Wyświetlacz: wybór cyfry %1h, segmenty %2h")
                                 .arg(QString::fromStdString(HexByteText(d.Ports[0])), QString::fromStdString(HexByteText(d.Ports[1])))
                           : "Wyświetlacz: " + QString(d.Ports.size() > 1 ? "porty " : "port ") + ports;
    case DeviceKind::Leds: return "Diody: port " + ports;
    case DeviceKind::Switches: return "Przełączniki: port " + ports + " (kliknij, by przełączyć)";
    case DeviceKind::Keypad: return "Klawiatura: port " + ports;
    case DeviceKind::Terminal: return "Terminal: porty " + ports + " (kliknij i pisz)";
  }
  return {};
}

// One digit's segments in its box: a–g as bars, the point as a dot.
void DrawDigit(QPainter& p, const QRect& box, std::uint8_t lit) {
  const int t = std::max(2, box.width() / 8);  // the bars' thickness
  const int x0 = box.left() + t, x1 = box.right() - 2 * t, y0 = box.top() + t, y1 = box.center().y(),
            y2 = box.bottom() - t;
  const QLine bars[7] = {{x0 + t, y0, x1 - t, y0}, {x1, y0 + t, x1, y1 - t}, {x1, y1 + t, x1, y2 - t},
                         {x0 + t, y2, x1 - t, y2}, {x0, y1 + t, x0, y2 - t}, {x0, y0 + t, x0, y1 - t},
                         {x0 + t, y1, x1 - t, y1}};
  for (int s = 0; s < 7; ++s) {
    p.setPen(QPen((lit >> s & 1) != 0 ? kLit : kDark, t, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bars[s]);
  }
  p.setPen(Qt::NoPen);
  p.setBrush((lit & 0x80) != 0 ? kLit : kDark);
  p.drawEllipse(QPoint(box.right() - t / 2, y2), t * 2 / 3, t * 2 / 3);
}

}  // namespace

DevicePanel::DevicePanel(QWidget* parent) : QWidget(parent) {
  setObjectName("DevicePanel");
  setFocusPolicy(Qt::ClickFocus);
}

void DevicePanel::Use(DeviceBoard* board) {
  board_ = board;
  updateGeometry();
  adjustSize();
  update();
}

int DevicePanel::Unit() const { return fontMetrics().height(); }

int DevicePanel::RowHeight(const DeviceConfig& device) const {
  const int u = Unit();
  int content = 0;
  switch (device.Kind) {
    case DeviceKind::Display: content = 5 * u; break;
    case DeviceKind::Leds: content = 3 * u; break;
    case DeviceKind::Switches: content = 4 * u; break;
    case DeviceKind::Keypad: content = 4 * 2 * u; break;
    case DeviceKind::Terminal: content = kTerminalLines * u + u / 2; break;
  }
  return 2 * u + content;
}

int DevicePanel::RowTop(std::size_t device) const {
  int top = Unit() / 2;
  for (std::size_t i = 0; i < device; ++i) top += RowHeight(board_->Devices()[i]);
  return top;
}

QSize DevicePanel::sizeHint() const {
  const int u = Unit();
  if (board_ == nullptr || board_->Devices().empty()) return {24 * u, 4 * u};
  int width = 36 * u;
  for (const DeviceConfig& d : board_->Devices()) {
    if (d.Kind == DeviceKind::Display) width = std::max(width, d.DigitCount() * 4 * u + 2 * u);
  }
  return {width, RowTop(board_->Devices().size()) + u};
}

QRect DevicePanel::SwitchRect(std::size_t device, int index) const {
  const int u = Unit();
  // Switch 7 on the left, as the bits of a byte are written.
  return {u + (7 - index) * 2 * u, RowTop(device) + 3 * u / 2, 3 * u / 2, 5 * u / 2};
}

QRect DevicePanel::KeyRect(std::size_t device, int key) const {
  const int u = Unit();
  return {u + (key % kKeypadColumns) * 2 * u, RowTop(device) + 3 * u / 2 + (key / kKeypadColumns) * 2 * u,
          2 * u - u / 4, 2 * u - u / 4};
}

void DevicePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int u = Unit();
  if (board_ == nullptr || board_->Devices().empty()) {
    p.drawText(rect().adjusted(u, u, -u, -u), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               "Projekt nie ma urządzeń: opisuje je plik .urz obok pliku projektu.");
    return;
  }
  for (std::size_t i = 0; i < board_->Devices().size(); ++i) {
    const DeviceConfig& d = board_->Devices()[i];
    const int top = RowTop(i);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(u, top, width() - 2 * u, u), Qt::AlignLeft | Qt::AlignVCenter, Caption(d));
    const int y = top + 3 * u / 2;
    switch (d.Kind) {
      case DeviceKind::Display: {
        p.setPen(Qt::NoPen);
        p.setBrush(kFace);
        p.drawRoundedRect(QRect(u, y, d.DigitCount() * 4 * u, 5 * u - u / 2), u / 3, u / 3);
        for (int digit = 0; digit < d.DigitCount(); ++digit) {
          DrawDigit(p, QRect(u + digit * 4 * u + u / 2, y + u / 4, 3 * u, 4 * u), board_->LitSegments(i, digit));
        }
        break;
      }
      case DeviceKind::Leds: {
        const std::uint8_t lit = board_->LitLeds(i);
        for (int bit = 7; bit >= 0; --bit) {
          const QRect box(u + (7 - bit) * 2 * u, y, 3 * u / 2, 3 * u / 2);
          p.setPen(QPen(Qt::black, 1));
          p.setBrush((lit >> bit & 1) != 0 ? kLit : kDark);
          p.drawEllipse(box);
          p.setPen(palette().color(QPalette::WindowText));
          p.drawText(QRect(box.left(), box.bottom(), box.width(), u), Qt::AlignCenter, QString::number(bit));
        }
        break;
      }
      case DeviceKind::Switches: {
        const std::uint8_t up = board_->SwitchPositions(i);
        for (int bit = 7; bit >= 0; --bit) {
          const QRect box = SwitchRect(i, bit);
          p.setPen(QPen(Qt::black, 1));
          p.setBrush(QColor(200, 200, 200));
          p.drawRoundedRect(box, u / 4, u / 4);
          const bool on = (up >> bit & 1) != 0;
          const QRect knob(box.left() + u / 6, on ? box.top() + u / 6 : box.bottom() - u - u / 6, box.width() - u / 3, u);
          p.setBrush(on ? kGreen : QColor(90, 90, 90));
          p.drawRoundedRect(knob, u / 6, u / 6);
          p.setPen(palette().color(QPalette::WindowText));
          p.drawText(QRect(box.left() - u / 2, box.bottom(), box.width() + u, u), Qt::AlignCenter,
                     QString::number(bit) + (on ? ":1" : ":0"));
        }
        break;
      }
      case DeviceKind::Keypad: {
        for (int key = 0; key < 16; ++key) {
          const QRect box = KeyRect(i, key);
          p.setPen(QPen(Qt::black, 1));
          p.setBrush(QColor(225, 225, 225));
          p.drawRoundedRect(box, u / 4, u / 4);
          p.setPen(Qt::black);
          p.drawText(box, Qt::AlignCenter, QString(QChar(HexDigitChar(static_cast<unsigned>(key)))));
        }
        break;
      }
      case DeviceKind::Terminal: {
        const QRect box(u, y, width() - 2 * u, kTerminalLines * u + u / 4);
        p.setPen(QPen(hasFocus() ? kGreen : Qt::darkGray, 2));
        p.setBrush(kFace);
        p.drawRect(box);
        const QStringList lines = QString::fromUtf8(board_->TerminalOutput(i)).split('\n');
        p.setPen(kGreen);
        const int first = std::max<int>(0, static_cast<int>(lines.size()) - kTerminalLines);
        for (int line = first; line < lines.size(); ++line) {
          p.drawText(QRect(box.left() + u / 3, box.top() + (line - first) * u, box.width() - u, u),
                     Qt::AlignLeft | Qt::AlignVCenter, lines[line]);
        }
        break;
      }
    }
  }
}

void DevicePanel::mousePressEvent(QMouseEvent* event) {
  if (board_ == nullptr) return;
  const QPoint at = event->position().toPoint();
  for (std::size_t i = 0; i < board_->Devices().size(); ++i) {
    const DeviceKind kind = board_->Devices()[i].Kind;
    for (int item = 0; kind == DeviceKind::Switches && item < 8; ++item) {
      if (!SwitchRect(i, item).contains(at)) continue;
      board_->SetSwitch(i, item, (board_->SwitchPositions(i) >> item & 1) == 0);
      update();
      emit Worked();
      return;
    }
    for (int key = 0; kind == DeviceKind::Keypad && key < 16; ++key) {
      if (!KeyRect(i, key).contains(at)) continue;
      board_->PressKey(i, key);
      update();
      emit Worked();
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

void DevicePanel::keyPressEvent(QKeyEvent* event) {
  if (board_ != nullptr) {
    for (std::size_t i = 0; i < board_->Devices().size(); ++i) {
      if (board_->Devices()[i].Kind != DeviceKind::Terminal) continue;
      // The line carries bytes: a letter goes as its UTF-8 bytes, Enter as LF.
      const QByteArray bytes = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                                   ? QByteArray("\n")
                                   : event->text().toUtf8();
      if (bytes.isEmpty()) break;
      board_->Type(i, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      emit Worked();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

DeviceWindow::DeviceWindow(QWidget* parent, Emulator& emu, StepHistory& history)
    : QDockWidget("Urządzenia", parent), emu_(emu) {
  setObjectName("DeviceWindow");
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  problems_ = new QLabel(body);
  problems_->setObjectName("DeviceProblems");
  problems_->setWordWrap(true);
  problems_->setStyleSheet("color: #b00000");
  problems_->hide();
  configure_ = new QPushButton("Konfiguruj urządzenia…", body);
  configure_->setObjectName("ConfigureDevicesButton");
  connect(configure_, &QPushButton::clicked, this, [this] { Configure(); });
  layout->addWidget(configure_, 0, Qt::AlignLeft);
  layout->addWidget(problems_);
  auto* scroll = new QScrollArea(body);
  panel_ = new DevicePanel(scroll);
  scroll->setWidget(panel_);
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll);
  setWidget(body);
  // Stepping back undoes what the devices were sent, and what was worked between the steps.
  history.UndoAlso([this](const StepJournal::TakenNote& note) { return board_ && board_->UndoNote(note); });
}

DeviceWindow::~DeviceWindow() = default;

void DeviceWindow::FollowProject() {
  const std::string project = emu_.UiState >= UiProjectOpen ? emu_.ProjectFileName : std::string();
  // The project's own lines too: a port added or removed by hand can place or refuse a device.
  const std::string ports = project.empty() ? std::string() : FormatProjectText(emu_.Project);
  if (project == project_ && ports == ports_) return;
  project_ = project;
  ports_ = ports;
  panel_->Use(nullptr);
  board_.reset();
  QStringList problems;
  std::vector<DeviceConfig> devices;
  if (!project.empty()) {
    const std::string path = DeviceFilePath(project);
    const FileReadResult file = ReadWholeFile(path);
    if (file.Error == 0) {
      DeviceFileText parsed = ParseDeviceText(file.Content);
      for (const std::string& error : parsed.Errors) problems << QString::fromStdString(error);
      // Each device on its own: one on a wrong port is left out, the others work.
      for (DeviceConfig& device : parsed.Devices) {
        std::vector<DeviceConfig> with = devices;
        with.push_back(device);
        const std::vector<std::string> errors = CheckDevicePorts(with, emu_.Project);
        if (errors.empty()) {
          devices = std::move(with);
        } else {
          problems << QString::fromStdString(errors.front());
        }
      }
      if (!problems.isEmpty()) problems.prepend(QString::fromStdString(path) + ":");
    }
  }
  problems_->setText(problems.join("\n"));
  problems_->setVisible(!problems.isEmpty());
  if (!devices.empty()) {
    board_ = std::make_unique<DeviceBoard>(
        emu_.GetMachine(), devices,
        [this](std::uint8_t port, bool isInput, std::uint8_t value) { emu_.LogPortOperation(port, isInput, value); },
        [this](InterruptSource source) { emu_.RaiseRequest(source); });
  }
  panel_->Use(board_.get());
  // A floating window takes the size its devices need, within the screen.
  if (isFloating()) {
    const int u = fontMetrics().height();
    QSize size = panel_->sizeHint() + QSize(3 * u, 4 * u);
    if (!problems.isEmpty()) size.rheight() += problems_->heightForWidth(size.width()) + u;
    if (const QScreen* shownOn = screen()) size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
    resize(size);
  }
}

void DeviceWindow::Refresh() {
  configure_->setEnabled(!project_.empty());
  if (isVisible()) panel_->update();
}

void DeviceWindow::Configure() {
  if (project_.empty()) return;
  const std::string path = DeviceFilePath(project_);
  std::vector<std::string> lines;
  const FileReadResult file = ReadWholeFile(path);
  for (const std::string_view line : SplitLines(WithoutByteOrderMark(file.Content))) {
    if (line.find_first_not_of(" \t") != std::string_view::npos) lines.emplace_back(line);
  }
  Emulator::RunTimerHold hold(emu_);  // free running waits while the dialog is open
  DeviceConfigDialog dialog(this, emu_.Project, lines);
  if (dialog.exec() != QDialog::Accepted) return;
  std::string text;
  for (const std::string& line : dialog.Lines()) text += line + "\r\n";
  if (const int error = WriteFileReplacing(path, text); error != 0) {
    problems_->setText(QString::fromStdString(path + ": nie można zapisać pliku: " + FileErrorReason(error, true)));
    problems_->show();
    return;
  }
  project_.clear();  // placed anew from the file just written
  FollowProject();
}

}  // namespace i8085::ui
