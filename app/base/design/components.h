// The shared components every view places: eyebrow, page header, mark, wordmark, the technical
// detail disclosure; the card any widget can become; and the one function every window applies
// to its content. Built and drawn on the GUI thread.
#pragma once

#include <QLabel>
#include <QWidget>
#include <optional>

#include "app/base/design/theme.h"

class QPushButton;

namespace app {

// A label drawn in a theme colour, resolved again whenever the appearance changes.
class ThemedLabel : public QLabel {
 public:
  ThemedLabel(const QString& text, const ThemeColour& colour, QWidget* parent = nullptr);
  void refreshColour();

 private:
  const ThemeColour* colour_;
};

// A 20 by 1 rule in accent, then the text in upper case, monospaced 10.5 with tracking 1.6, in
// ink3. Read by accessibility as one element named by its text.
class ReelkeepEyebrow : public QWidget {
 public:
  explicit ReelkeepEyebrow(const QString& text, QWidget* parent = nullptr);
  QString text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// The eyebrow (when given), the title in the display face of 34, and the subtitle in ink2.
class ReelkeepPageHeader : public QWidget {
 public:
  ReelkeepPageHeader(const std::optional<QString>& eyebrow, const QString& title, const QString& subtitle,
                     QWidget* parent = nullptr);
};

// The product mark: a square of `size` points, the same in both appearances.
class ReelkeepMark : public QWidget {
 public:
  explicit ReelkeepMark(double size, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double size_;
};

// The mark of 42 and "Reelkeep" in the display face of 21 (compact) or 27.
class ReelkeepWordmark : public QWidget {
 public:
  explicit ReelkeepWordmark(bool compact, QWidget* parent = nullptr);
};

// "Technische details", closed at first; opened, the selectable detail in monospace and a small
// button that puts exactly the detail on the clipboard.
class ReelkeepDiagnostic : public QWidget {
 public:
  explicit ReelkeepDiagnostic(const QString& detail, QWidget* parent = nullptr);
  bool isOpen() const;
  void setOpen(bool open);
  QString detail() const { return detail_; }

 private:
  void setLabel(bool open);

  QString detail_;
  QPushButton* toggle_;
  QWidget* body_;
};

// Makes `widget` a card: surface behind it, accentSoft and an accentLine border when selected,
// an outline border otherwise; corner radius 14; no padding. Called again it changes `selected`.
void reelkeepCard(QWidget& widget, bool selected);
bool isSelectedCard(const QWidget& widget);

// Every window's content: the interface face of 13, the background colour, the tint ok, chip
// buttons and card group boxes (the design's style for the whole application), the checkbox's
// accessibility; a widget's own font, style or kind wins. Follows the appearance in force.
void reelkeepWindow(QWidget& content);

// The design's style for the whole application and its following of the appearance, once.
// reelkeepWindow sets it too; called before the first widget is made, it spares the widgets
// made before a window's content their second polish and the style change sent to each.
void useReelkeepStyle();

// Resolves every palette colour again and repaints every window (what an appearance change
// does, on the GUI thread).
void repaintForAppearance();

}  // namespace app
