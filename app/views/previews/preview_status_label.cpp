/*
 * Turns a preview phase into a symbol, a short line and a colour. The widget keeps just the phase;
 * the constructor, setStatus() and changeEvent() all end in show_(), which rebuilds both child
 * labels from that phase and the widget's own font. The warning choice sits in warns(), which
 * colour() reads, so the line and its symbol are tinted alike.
 */
#include "app/views/previews/preview_status_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"

namespace app {

using Phase = SimplePreviewStatus::Phase;

QString PreviewStatusLabel::icon(Phase phase) {
  switch (phase) {
    case Phase::queued: return QStringLiteral("clock");
    case Phase::catalog: return QStringLiteral("list.bullet.rectangle");
    case Phase::verifying: return QStringLiteral("checkmark.shield");
    case Phase::reading: return QStringLiteral("externaldrive");
    case Phase::decoding: return QStringLiteral("film");
    case Phase::available: return QStringLiteral("photo");
    case Phase::partial: return QStringLiteral("photo.badge.exclamationmark");
    case Phase::failed: return QStringLiteral("exclamationmark.circle");
    case Phase::cancelled:
    case Phase::cancelling: return QStringLiteral("stop.circle");
    case Phase::sourceChanged: return QStringLiteral("externaldrive.badge.exclamationmark");
  }
  // Reached only by a value outside the enumerators. Having no default case lets the compiler warn
  // when a new phase has no symbol.
  return QStringLiteral("clock");
}

bool PreviewStatusLabel::warns(Phase phase) {
  return phase == Phase::partial || phase == Phase::failed || phase == Phase::sourceChanged;
}

PreviewStatusLabel::PreviewStatusLabel(const SimplePreviewStatus& status, QWidget* parent, const Localization& texts)
    : QWidget(parent), texts_(texts), phase_(status.phase) {
  setObjectName(QStringLiteral("preview-status"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  symbol_ = new QLabel(this);
  text_ = new QLabel(this);
  row->addWidget(symbol_);
  row->addWidget(text_);
  row->addStretch(1);
  show_();
}

void PreviewStatusLabel::setStatus(const SimplePreviewStatus& status) {
  // An equal phase changes nothing on screen, because no other field of the status is used here.
  if (status.phase == phase_) return;
  phase_ = status.phase;
  show_();
}

QString PreviewStatusLabel::text() const { return text_->text(); }

QColor PreviewStatusLabel::colour() const {
  return warns(phase_) ? ReelkeepTheme::warning().resolve() : ReelkeepTheme::ink2().resolve();
}

void PreviewStatusLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The symbol is a pixmap already scaled and tinted, so a new font or palette would not reach it
  // without a redraw. show_() sets the font and palette of the child label, not of this widget, so
  // it does not trigger itself.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) show_();
}

void PreviewStatusLabel::show_() {
  const QString line = SimplePreviewStatus::label(phase_, texts_);
  text_->setText(line);
  text_->setFont(font());
  QPalette palette = text_->palette();
  palette.setColor(QPalette::WindowText, colour());
  text_->setPalette(palette);
  // The symbol as high as the text, tinted like it.
  const int side = QFontMetrics(font()).height();
  QPixmap drawn = reelkeepSymbol(icon(phase_)).pixmap(side, side);
  if (!drawn.isNull()) {
    QPainter painter(&drawn);
    // SourceIn keeps the symbol's alpha and replaces its colour. A null pixmap is left out, since
    // a painter cannot begin on one.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(drawn.rect(), colour());
  }
  symbol_->setPixmap(drawn);
  setAccessibleName(line);
}

}  // namespace app
