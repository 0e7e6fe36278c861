/*
 * Turns a finding into a short label with a tone, draws that as a rounded capsule, and builds the
 * header widget for a group of findings. `findingPill` looks the finding up in the records and
 * leaves the wording of rebuilt ones to `comesBack`. The pill keeps just text and tone, so `size`
 * and `paint` each measure the text again and must use the same font and padding. The header holds
 * the last counts it was given and passes clicks on as signals; the choice itself changes
 * elsewhere, and the new counts come back through `setCounts`.
 */
#include "app/views/lists/finding_views.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <cmath>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/base/design/fonts.h"
#include "app/base/design/style.h"
#include "app/base/design/theme.h"

namespace app {

QColor FindingPill::colour(Tone tone) {
  switch (tone) {
    case Tone::whole: return ReelkeepTheme::ok();
    case Tone::uncertain: return ReelkeepTheme::warning();
    case Tone::quiet: break;
  }
  return ReelkeepTheme::ink2();
}

double FindingPill::backgroundOpacity(Tone tone) { return tone == Tone::quiet ? 0.10 : 0.15; }

QFont FindingPill::font() { return ReelkeepFont::ui(10, ReelkeepFont::Weight::semibold); }

// Rounds the measured text up before adding the padding, so the text still fits once `paint` takes
// the padding off: an advance of 41.3 gives 42 + 16 = 58, which leaves 42 for the text.
QSize FindingPill::size() const {
  const QFontMetricsF metrics(font());
  return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 16,
          static_cast<int>(std::ceil(metrics.height())) + 6};
}

void FindingPill::paint(QPainter& painter, const QRect& rect, bool rightToLeft) const {
  const QSize whole = size();
  const int width = std::min(whole.width(), rect.width());
  const int height = std::min(whole.height(), rect.height());
  // `QRect::right()` is the last column inside the rectangle, hence the + 1: for a `rect` from 0
  // with width 100 and a pill of 58, x is 99 + 1 - 58 = 42 and the capsule ends flush at 100.
  const int x = rightToLeft ? rect.left() : rect.right() + 1 - width;
  const QRectF capsule(x, rect.top() + (rect.height() - height) / 2.0, width, height);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  QColor fill = colour(tone);
  fill.setAlphaF(static_cast<float>(backgroundOpacity(tone)));
  QPainterPath path;
  path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  painter.fillPath(path, fill);
  painter.setFont(font());
  // Asks for the colour again because `fill` now carries the reduced alpha, which would fade the
  // text too.
  painter.setPen(colour(tone));
  const QRectF textRect = capsule.adjusted(8, 3, -8, -3);
  const QFontMetricsF metrics(font());
  // Cut only what does not fit: the whole pill is sized to its text's exact width.
  const QString shown = metrics.horizontalAdvance(text) <= textRect.width() + 0.5
                            ? text
                            : metrics.elidedText(text, rightToLeft ? Qt::ElideLeft : Qt::ElideRight, textRect.width());
  // Text up to 0.5 wider than `textRect` is passed uncut, so the box gets one unit more on both
  // sides; being even, this leaves the centre where it was.
  painter.drawText(textRect.adjusted(-1, 0, 1, 0), Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, shown);
  painter.restore();
}

QString comesBack(const FindingEntry& entry, const FindingRecords& records, const Localization& texts) {
  std::optional<int64_t> duration;
  std::optional<uint64_t> frames;
  if (const CatalogFileEntry* file = records.file(entry)) {
    // Without a check there is neither a duration nor a frame count to report, so the general word
    // is used.
    if (!file->recordingCheck) return texts.text(DOVRIN_TEXT("Herbouwd"));
    const RecordingCheck& check = *file->recordingCheck;
    duration = check.rebuildableDurationMs ? check.rebuildableDurationMs : check.videoDurationMs;
    frames = check.rebuildableFrames;
  } else if (const CarvedFileEntry* carve = records.carve(entry)) {
    duration = carve->rebuildableDurationMs;
    frames = carve->rebuildableFrames;
  }
  // A duration of zero or less counts as unknown and the frames decide: 0 ms with 1 frame gives "1
  // beeld komt terug", with 25 frames "25 beelden komen terug".
  if (duration && *duration > 0) return texts.fill(DOVRIN_TEXT("%@ komt terug"), RecoveryClock::label(*duration));
  if (!frames) return texts.text(DOVRIN_TEXT("Herbouwd"));
  const int64_t count = *frames;
  return *frames == 1 ? texts.fill(DOVRIN_TEXT("%@ beeld komt terug"), count)
                      : texts.fill(DOVRIN_TEXT("%@ beelden komen terug"), count);
}

FindingPill findingPill(const FindingEntry& entry, const FindingRecords& records, const Localization& texts) {
  using Tone = FindingPill::Tone;
  // Must come before the lookups: a rebuilt finding may also have a file or carve record, whose
  // label would otherwise be shown.
  if (entry.rebuilt) return {comesBack(entry, records, texts), Tone::quiet};
  if (const CatalogFileEntry* file = records.file(entry)) {
    // The missing check is tested first, since the next condition dereferences it.
    const Tone tone = !file->recordingCheck                  ? Tone::quiet
                      : file->recordingCheck->state.is(0) ? Tone::whole
                                                            : Tone::uncertain;
    return {file->statusLabel(), tone};
  }
  if (const CarvedFileEntry* carve = records.carve(entry))
    return {carve->rangeLabel(), carve->complete ? Tone::whole : Tone::uncertain};
  // Neither list has the record, as can happen when a list was replaced after the entry was made:
  // the pill is empty and quiet.
  return {};
}

void GroupHeader::setNote(const QString& note) { note_->setText(note); }

QString GroupHeader::note() const { return note_->text(); }

GroupHeader::GroupHeader(QString title, QString note, QWidget* parent) : QWidget(parent) {
  setControlSize(*this, ControlSize::small);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* column = new QVBoxLayout;
  column->setSpacing(3);
  title_ = new QLabel(title, this);
  title_->setFont(ReelkeepFont::display(18));
  title_->setTextFormat(Qt::PlainText);
  note_ = new QLabel(note, this);
  note_->setFont(ReelkeepFont::ui(11));
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  note_->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(title_);
  column->addWidget(note_);
  // The stretch of 1 gives the texts all spare width, so the note wraps there while the count and
  // buttons keep their own size.
  row->addLayout(column, 1);
  row->addSpacing(12);
  count_ = new QLabel(this);
  count_->setFont(ReelkeepFont::ui(10.5));
  count_->setForegroundRole(QPalette::PlaceholderText);
  all_ = new QPushButton(localized("Alles"), this);
  none_ = new QPushButton(localized("Geen"), this);
  for (QWidget* w : std::initializer_list<QWidget*>{count_, all_, none_}) row->addWidget(w, 0, Qt::AlignTop);
  connect(all_, &QPushButton::clicked, this, &GroupHeader::all);
  connect(none_, &QPushButton::clicked, this, &GroupHeader::none);
  setAccessibleName(title);
  // Comes last because it writes to the count label and both buttons. The stored counts start at
  // -1, so 0 and 0 pass the equality test and the header starts with its text set and both buttons
  // disabled.
  setCounts(0, 0);
}

void GroupHeader::setCounts(int64_t selected, int64_t total) {
  if (selected == selected_ && total == total_) return;
  selected_ = selected;
  total_ = total;
  count_->setText(localized("%@ van %@ gekozen", selected, total));
  count_->setAccessibleName(count_->text());
  // Each button is enabled only while it could change something: 0 of 10 enables just "Alles", 3
  // of 10 both, 10 of 10 just "Geen".
  all_->setEnabled(total != 0 && selected != total);
  none_->setEnabled(selected != 0);
}

}  // namespace app
