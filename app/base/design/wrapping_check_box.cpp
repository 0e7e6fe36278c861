#include "app/base/design/wrapping_check_box.h"

#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace app {

namespace {

// What the box and its gap take before the text, as the style lays them out.
int textOffset(const QCheckBox& box) {
  QStyleOptionButton option;
  option.initFrom(&box);
  return box.style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, &box) +
         box.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, &box);
}

}  // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(text);
}

int WrappingCheckBox::heightForWidth(int width) const {
  const int textWidth = std::max(1, width - textOffset(*this));
  const QRect needed = fontMetrics().boundingRect(QRect(0, 0, textWidth, 1'000'000),
                                                  Qt::TextWordWrap | Qt::TextShowMnemonic, text());
  QStyleOptionButton option;
  option.initFrom(this);
  const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
  return std::max({indicator, needed.height(), fontMetrics().height()});
}

QSize WrappingCheckBox::sizeHint() const {
  // As wide as the text on one line, up to what a sentence reads well at.
  const int width =
      textOffset(*this) + std::min(fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().averageCharWidth() * 70);
  return {width, heightForWidth(width)};
}

QSize WrappingCheckBox::minimumSizeHint() const {
  const int width = textOffset(*this) + fontMetrics().averageCharWidth() * 12;
  return {width, heightForWidth(width)};
}

}  // namespace app
