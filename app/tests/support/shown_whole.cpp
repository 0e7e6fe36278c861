/*
 * Walks the widgets inside a window and lists the texts that do not fit where they stand; an empty
 * list means none was found. Each shown widget is first checked against the window's sides, then
 * measured by the rule for its type: height for wrapping text, width for a single line, the
 * tooltip for a shortened path. The application's own types are tried before the general Qt ones,
 * and each branch ends the turn, so only one rule applies to a widget. Sizes are read as they are,
 * so the window must be laid out first.
 */
#include "support/shown_whole.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>

#include "app/base/design/middle_elided_label.h"
#include "app/base/design/wrapping_check_box.h"
#include "app/base/design/wrapping_text.h"

namespace app_test {

namespace {

std::string named(const QWidget& widget, const QString& text) {
  const QString kind = QString::fromLatin1(widget.metaObject()->className());
  return (kind + QStringLiteral(" '") + text.left(48) + QStringLiteral("'")).toStdString();
}

// The widest word of `text` in `widget`'s font.
int widestWord(const QWidget& widget, const QString& text) {
  // A wrapped text can be broken between words, so the widest one sets the least width it needs. A
  // text without words gives 0.
  int widest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = std::max(widest, widget.fontMetrics().horizontalAdvance(word));
  return widest;
}

// Visible all the way up to `window`.
bool shown(const QWidget& widget, const QWidget& window) {
  // The walk stops short of `window`, whose own state does not count: a label in a hidden page is
  // left out, while one in a window not yet shown is still checked.
  for (const QWidget* w = &widget; w != nullptr && w != &window; w = w->parentWidget())
    if (w->isHidden()) return false;
  return widget.isVisibleTo(&window);
}

}  // namespace

std::vector<std::string> cutTexts(QWidget& window) {
  std::vector<std::string> cut;
  // An entry reads like "QLabel 'Name': wide 80 of 120", what there is before what is needed.
  const auto report = [&](const QWidget& widget, const QString& text, int need, int have, const char* what) {
    cut.push_back(named(widget, text) + ": " + what + " " + std::to_string(have) + " of " + std::to_string(need));
  };
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!shown(*widget, window)) continue;
    // Inside a scroll area the page may be taller than the window, never wider.
    const QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    const bool inScrolledPage = [&] {
      for (const QWidget* w = widget->parentWidget(); w != nullptr && w != &window; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(w) != nullptr) return true;
      return false;
    }();
    // QRect's right() is the last pixel inside, which leaves one pixel of slack. In a window 400
    // wide, a widget at 300 with width 101 ends at 400 and passes; with width 102 it ends at 401
    // and is reported as reaching 402.
    if (place.width() > 0 && (place.right() >= window.width() + 1 || place.left() < 0) &&
        !qobject_cast<QScrollBar*>(widget)) {
      QString text;
      if (const auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (const auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      // In a scroll area a widget left of the window may just be scrolled away, so only the right
      // side counts there.
      if (!inScrolledPage || place.right() >= window.width() + 1)
        report(*widget, text, window.width(), place.right() + 1, "reaches");
    }
    if (auto* check = dynamic_cast<app::WrappingCheckBox*>(widget)) {
      if (check->height() < check->heightForWidth(check->width()))
        report(*check, check->text(), check->heightForWidth(check->width()), check->height(), "high");
      continue;
    }
    if (auto* wrapping = dynamic_cast<app::WrappingText*>(widget)) {
      if (wrapping->height() < wrapping->heightForWidth(wrapping->width()))
        report(*wrapping, wrapping->text(), wrapping->heightForWidth(wrapping->width()), wrapping->height(), "high");
      continue;
    }
    // A path cut in the middle on purpose, whole in its tooltip.
    if (auto* elided = dynamic_cast<app::MiddleElidedLabel*>(widget)) {
      // There is no length to compare, so 0 of 1 simply marks the tooltip as lacking the full
      // text.
      if (elided->toolTip() != elided->fullText()) report(*elided, elided->fullText(), 1, 0, "tooltip");
      continue;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
      // Width comes first, as more height cannot help a word that is too wide. A label with a
      // maximum height of its own is not checked for height.
      if (label->wordWrap()) {
        const int word = widestWord(*label, label->text());
        if (word > label->contentsRect().width()) report(*label, label->text(), word, label->contentsRect().width(), "wide");
        else if (label->maximumHeight() == QWIDGETSIZE_MAX && label->height() < label->heightForWidth(label->width()))
          report(*label, label->text(), label->heightForWidth(label->width()), label->height(), "high");
      } else if (label->sizeHint().width() > label->width() + 1) {
        report(*label, label->text(), label->sizeHint().width(), label->width(), "wide");
      }
      continue;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      // One pixel of slack again: a hint of 101 in a width of 100 passes, 102 does not.
      if (!button->text().isEmpty() && button->sizeHint().width() > button->width() + 1)
        report(*button, button->text(), button->sizeHint().width(), button->width(), "wide");
    }
  }
  return cut;
}

}  // namespace app_test
