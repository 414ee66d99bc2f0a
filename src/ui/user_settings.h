#pragma once
// What the window remembers between runs, in one small settings file of the user's: the projects
// opened last, the zoom, and where the source editor is. Nothing of a project or of the machine is kept there.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

namespace i8085::ui {

class UserSettings {
 public:
  static constexpr int kRecentCount = 8;
  static constexpr int kZoomPercents[] = {100, 125, 150, 200};
  // The zoom that fits the screen, whatever its size.
  static constexpr int kFitToScreen = 0;

  // The settings in the given INI file, created when first written.
  explicit UserSettings(const QString& filePath);
  // The user's file: i8085emu/i8085emu.ini in the desktop's configuration folder.
  static QString DefaultFilePath();

  // The most recent first, each once, at most kRecentCount.
  QStringList RecentProjects() const;
  // Puts the file first, by its absolute path.
  void AddRecentProject(const QString& path);
  void RemoveRecentProject(const QString& path);

  // One of kZoomPercents or kFitToScreen; nothing when nothing valid was saved.
  std::optional<int> ZoomPercent() const;
  void SetZoomPercent(int percent);

  // The main window's docks as QMainWindow::saveState gives them (the source editor's and the
  // timing diagram's places, sizes and whether they are shown); empty when nothing was saved.
  QByteArray DockState() const;
  void SetDockState(const QByteArray& state);

 private:
  void WriteRecent(const QStringList& paths);

  QSettings settings_;
};

}  // namespace i8085::ui
