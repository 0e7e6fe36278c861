// A check box whose text is a sentence: it wraps onto as many lines as the width it gets needs,
// beside the box, where a plain check box keeps one line and is cut at its window's edge. GUI
// thread only.
#pragma once

#include <QCheckBox>
#include <QString>

namespace app {

class WrappingCheckBox : public QCheckBox {
 public:
  explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};

}  // namespace app
