// The first run's and the settings' text that wraps to the width it gets, in the interface face,
// selectable, in a theme colour.
#pragma once

#include <QLabel>
#include <QString>

#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/theme.h"

namespace app {

inline QLabel* wrappedText(const QString& text, double size, const ThemeColour& colour) {
  auto* label = new ThemedLabel(text, colour);
  label->setFont(ReelkeepFont::ui(size));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace app
