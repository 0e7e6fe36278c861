// A one-line label for a path: cut in the middle when it does not fit ("/media/op…/A001.braw"),
// so that both its start and its file name show, with the whole path as its tooltip and
// accessible name. Its width never pushes its window wider. Right to left the path still reads
// left to right. GUI thread only.
#pragma once

#include <QLabel>
#include <QString>

namespace app {

class MiddleElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  QString shownText() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString full_;
};

}  // namespace app
