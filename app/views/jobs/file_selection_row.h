// The line that shows one chosen input file and offers to choose it: the title (as the owner
// gives it), "vereist" when required, the chosen path unchanged (selectable, at most two lines)
// or "Niet geselecteerd", and "Kies…", which runs the owner's action. The row opens no dialog
// of its own.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace app {

class FileSelectionRow : public QWidget {
  Q_OBJECT

 public:
  FileSelectionRow(const QString& title, const std::optional<QString>& path, bool required,
                   std::function<void()> action, QWidget* parent = nullptr);

  // Shows another choice (or none).
  void setPath(const std::optional<QString>& path);
  std::optional<QString> path() const { return path_; }
  // What the second line shows.
  QString shownText() const;

  // The row's title; a screen reader names the row by it, so that each row's "Kies…" is told apart.
  void setTitle(const QString& title);
  QLabel* titleLabel() const { return title_; }
  QLabel* requiredMark() const { return required_; }  // nullptr when not required
  QTextEdit* pathText() const { return pathText_; }
  QPushButton* chooseButton() const { return choose_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitPath();

  std::optional<QString> path_;
  QLabel* title_;
  QLabel* required_ = nullptr;
  QTextEdit* pathText_;
  QPushButton* choose_;
};

}  // namespace app
