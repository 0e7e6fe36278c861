/*
 * Shows one of four messages about the reference clip's sound and rebuilds them when the model
 * announces a change. A pure function turns the model's running flag and optional report into a
 * state, and build() creates the widgets for that state. The constructor installs the layout,
 * listens to the model and builds once; later announcements go through refresh(), which empties
 * the layout and builds again. The stored state also drives visibility and the size hints, so it
 * has to be set before either is used.
 */
#include "app/views/jobs/reference_audio_summary.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/views/jobs/view_parts.h"
#include "app/model/app_model.h"

namespace app {

namespace {

// The label is returned without a parent; adding it to a layout that is installed on a widget
// gives it an owner. Plain text format keeps Qt from reading markup into the string.
QLabel* summaryText(const QString& text, const ThemeColour& colour, const char* name) {
  auto* label = new ThemedLabel(text, colour);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setFont(ReelkeepFont::ui(10.5));
  label->setWordWrap(true);
  return label;
}

// A symbol and its text in one line, the symbol at the text's height.
QWidget* symbolLine(const QIcon& icon, QLabel* text, const QColor& colour) {
  // The line takes ownership of `text` through its layout, so the caller must not place the label
  // anywhere else.
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  // Measured from the label's own font, so that must be set before the call. The height is cut to
  // whole pixels: 13.6 becomes 13.
  const int size = int(QFontMetricsF(text->font()).height());
  layout->addWidget(iconLabel(icon, size, colour), 0, Qt::AlignTop);
  layout->addWidget(text, 1);
  line->setAccessibleName(text->text());
  return line;
}

QString checkingText() { return localized("Audio van gezonde referentie controleren…"); }
QString referenceOnlyNote() {
  return localized(
      "Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, "
      "continuïteit en synchronisatie worden bewezen.");
}
QString unsuitableText() { return localized("Referentie-audio is niet geschikt voor de huidige PCM24-analyse."); }

}  // namespace

// A running check wins over a report that is already there, so old numbers are not shown while new
// ones are being worked out.
ReferenceAudioSummaryState referenceAudioSummaryState(bool profiling,
                                                      const std::optional<ReferenceAudioProfileReport>& profile) {
  if (profiling) return ReferenceAudioSummaryState::checking;
  if (!profile) return ReferenceAudioSummaryState::none;
  // Both parts are needed: a report with the flag set but no audio counts as unsuitable. build()
  // relies on this when it dereferences `audio` without a test.
  if (profile->eligibility.deterministicParameterProfile && profile->audio) return ReferenceAudioSummaryState::confirmed;
  return ReferenceAudioSummaryState::unsuitable;
}

QString confirmedAudioText(const ReferenceAudioTrackProfile& audio) {
  // The arguments fill the placeholders in order: 2 channels, 24 bits and no stated rate end in "0
  // Hz".
  return localized("Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz",
                   audio.channelCount.value_or(0), audio.sampleSizeBits.value_or(0),
                   audio.sampleRateHz.value_or(0));
}

ReferenceAudioProfileSummary::ReferenceAudioProfileSummary(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("reference-audio-summary"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  connect(&model_, &AppModel::changed, this, [this](AppModelProperty property) {
    if (property == AppModelProperty::referenceAudioProfile || property == AppModelProperty::isProfilingReferenceAudio)
      refresh();
  });
  // Must follow the creation of the layout, which build() fetches and fills.
  build();
}

void ReferenceAudioProfileSummary::refresh() {
  // The confirmed numbers may change without the state changing: always built afresh.
  QLayout* stack = layout();
  while (QLayoutItem* item = stack->takeAt(0)) {
    // Taking an item out of the layout leaves its widget a child of this one, so the widget needs
    // its own deletion. It is deferred to the event loop and takes the line's inner labels along.
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  build();
  // The size hints depend on the state, so the surrounding layout is told to ask for them again.
  updateGeometry();
}

void ReferenceAudioProfileSummary::build() {
  state_ = referenceAudioSummaryState(model_.isProfilingReferenceAudio(), model_.referenceAudioProfile());
  // The cast holds because the constructor installs a QVBoxLayout; another layout type there must
  // be changed here too.
  auto* stack = static_cast<QVBoxLayout*>(layout());
  const ThemeColour& secondary = StandardColours::secondary();
  switch (state_) {
    case ReferenceAudioSummaryState::checking: {
      auto* line = new QWidget;
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(8);
      auto* busy = new QProgressBar;
      busy->setObjectName(QStringLiteral("reference-audio-busy"));
      busy->setRange(0, 0);  // indeterminate
      busy->setTextVisible(false);
      busy->setFixedSize(16, 16);
      auto* text = summaryText(checkingText(), secondary, "reference-audio-text");
      row->addWidget(busy, 0, Qt::AlignVCenter);
      row->addWidget(text, 1);
      line->setAccessibleName(text->text());
      stack->addWidget(line);
      break;
    }
    case ReferenceAudioSummaryState::none:
      break;
    case ReferenceAudioSummaryState::confirmed: {
      const ThemeColour& success = ReelkeepTheme::success();
      auto* text = summaryText(confirmedAudioText(*model_.referenceAudioProfile()->audio), success,
                               "reference-audio-text");
      stack->addWidget(symbolLine(reelkeepSymbol(QStringLiteral("waveform.badge.checkmark")), text, success.resolve()));
      stack->addWidget(summaryText(referenceOnlyNote(), secondary, "reference-audio-note"));
      break;
    }
    case ReferenceAudioSummaryState::unsuitable: {
      const ThemeColour& warning = ReelkeepTheme::warning();
      auto* text = summaryText(unsuitableText(), warning, "reference-audio-text");
      stack->addWidget(symbolLine(reelkeepSymbol(QStringLiteral("exclamationmark.triangle")), text, warning.resolve()));
      break;
    }
  }
  // Without anything to say the summary takes no room.
  // (Shown again only where it was hidden here: a summary without a parent never becomes a window.)
  if (state_ == ReferenceAudioSummaryState::none) {
    // An explicit hide also sets the attribute tested below, which a child that was never shown or
    // hidden lacks; such a child is left to appear with its parent.
    setVisible(false);
  } else if (parentWidget() != nullptr && isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
    setVisible(true);
  }
}

QSize ReferenceAudioProfileSummary::sizeHint() const {
  return state_ == ReferenceAudioSummaryState::none ? QSize(0, 0) : QWidget::sizeHint();
}
QSize ReferenceAudioProfileSummary::minimumSizeHint() const {
  return state_ == ReferenceAudioSummaryState::none ? QSize(0, 0) : QWidget::minimumSizeHint();
}

}  // namespace app
