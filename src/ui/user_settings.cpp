#include "ui/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace i8085::ui {

namespace {

constexpr const char* kRecentKey = "recentProjects";
constexpr const char* kZoomKey = "zoomPercent";
constexpr const char* kFitValue = "fit";

QString AbsolutePath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

UserSettings::UserSettings(const QString& filePath) : settings_(filePath, QSettings::IniFormat) {}

QString UserSettings::DefaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/i8085emu/i8085emu.ini";
}

QStringList UserSettings::RecentProjects() const {
  QStringList paths;
  for (const QString& path : settings_.value(kRecentKey).toStringList()) {
    if (!path.isEmpty() && !paths.contains(path) && paths.size() < kRecentCount) paths << path;
  }
  return paths;
}

void UserSettings::AddRecentProject(const QString& path) {
  const QString absolute = AbsolutePath(path);
  QStringList paths = RecentProjects();
  paths.removeAll(absolute);
  paths.prepend(absolute);
  WriteRecent(paths.mid(0, kRecentCount));
}

void UserSettings::RemoveRecentProject(const QString& path) {
  QStringList paths = RecentProjects();
  paths.removeAll(AbsolutePath(path));
  WriteRecent(paths);
}

void UserSettings::WriteRecent(const QStringList& paths) {
  settings_.setValue(kRecentKey, paths);
  settings_.sync();
}

std::optional<int> UserSettings::ZoomPercent() const {
  const QString saved = settings_.value(kZoomKey).toString();
  if (saved == kFitValue) return kFitToScreen;
  bool number = false;
  const int percent = saved.toInt(&number);
  if (number && std::find(std::begin(kZoomPercents), std::end(kZoomPercents), percent) != std::end(kZoomPercents)) {
    return percent;
  }
  return std::nullopt;
}

void UserSettings::SetZoomPercent(int percent) {
  settings_.setValue(kZoomKey, percent == kFitToScreen ? QString(kFitValue) : QString::number(percent));
  settings_.sync();
}

QByteArray UserSettings::DockState() const { return settings_.value("dockState").toByteArray(); }

void UserSettings::SetDockState(const QByteArray& state) {
  settings_.setValue("dockState", state);
  settings_.sync();
}

}  // namespace i8085::ui
