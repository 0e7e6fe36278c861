/*
 * Shows one search step as symbol, title, optional bar and figure. The constructor and setStep()
 * store the step and call apply(), which writes it to the widgets using the static helpers for
 * symbol, colour, bar share and spoken text. Those helpers depend only on their arguments. Column
 * width is kept apart from this: the owner collects titleWidthHint() from its rows and gives the
 * widest back through setTitleWidth().
 */
#include "app/views/lists/search_step_row.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"

namespace app {

namespace {

using State = SearchStep::Mark::State;

// The symbol drawn in one colour: the icon's shape filled with `colour`.
QPixmap tinted(const QIcon& icon, int side, const QColor& colour) {
  QPixmap pixmap = icon.pixmap(side, side);
  // A null pixmap cannot be painted on, so it goes back as it is and the mark stays empty.
  if (pixmap.isNull()) return pixmap;
  QPainter painter(&pixmap);
  // SourceIn keeps the icon's transparency and replaces its colour: clear pixels stay clear, and a
  // half-transparent edge becomes half-transparent `colour`.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), colour);
  return pixmap;
}

// Changes one role in a copy of the label's palette, so its other colours stay as they were.
void setTextColour(QLabel& label, const QColor& colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
}

}  // namespace

SearchStepRow::SearchStepRow(SearchStep step, QWidget* parent) : QWidget(parent), step_(std::move(step)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  mark_ = new QLabel(this);
  mark_->setFixedWidth(16);
  mark_->setAlignment(Qt::AlignCenter);
  title_ = new QLabel(this);
  title_->setFont(ReelkeepFont::ui(13));
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  auto* third = new QHBoxLayout;
  third->setSpacing(12);
  bar_ = new QProgressBar(this);
  bar_->setFixedWidth(200);
  bar_->setRange(0, 1000);
  bar_->setTextVisible(false);
  bar_->setMaximumHeight(6);
  figure_ = new QLabel(this);
  figure_->setFont(ReelkeepFont::ui(12));
  figure_->setTextFormat(Qt::PlainText);
  figure_->setWordWrap(true);
  setTextColour(*figure_, ReelkeepTheme::ink2().resolve());
  third->addWidget(bar_, 0, Qt::AlignVCenter);
  third->addWidget(figure_, 1, Qt::AlignVCenter);
  row->addWidget(mark_, 0, Qt::AlignVCenter);
  row->addWidget(title_, 0, Qt::AlignVCenter);
  row->addLayout(third, 1);
  // One element for assistive technology: the row carries the whole sentence.
  setFocusPolicy(Qt::NoFocus);
  // Called directly, because setStep() would find the step equal to the one just stored and return
  // without drawing.
  apply();
}

void SearchStepRow::setStep(SearchStep step) {
  if (step == step_) return;
  step_ = std::move(step);
  apply();
}

// Measured as a single line, since the wrapping label's own hint may be narrower. The 2 spare
// pixels keep a title from breaking at its exact width.
int SearchStepRow::titleWidthHint() const { return title_->fontMetrics().horizontalAdvance(step_.title) + 2; }

// Sets a minimum only, so the layout may still make the title wider.
void SearchStepRow::setTitleWidth(int width) {
  if (title_->minimumWidth() != width) title_->setMinimumWidth(width);
}

const char* SearchStepRow::markSymbol(const SearchStep::Mark& mark) {
  switch (mark.state) {
    case State::busy: return "circle.inset.filled";
    case State::waiting: return "circle";
    case State::done: return "checkmark.circle.fill";
    case State::halted: return "exclamationmark.circle";
  }
  // Reached only by a value outside the four states, which then looks like a waiting step.
  return "circle";
}

const ThemeColour* SearchStepRow::markColour(const SearchStep::Mark& mark) {
  switch (mark.state) {
    case State::busy: return &ReelkeepTheme::accent();
    case State::waiting: return nullptr;
    case State::done: return &ReelkeepTheme::ok();
    case State::halted: return &ReelkeepTheme::warning();
  }
  return nullptr;
}

double SearchStepRow::barFraction(double fraction) {
  // NaN must be caught first: it fails both range comparisons and would otherwise reach the
  // rounding in apply(). So -0.2 gives 0, and 1.3 gives 1 below.
  if (std::isnan(fraction) || fraction < 0) return 0;
  return fraction > 1 ? 1 : fraction;
}

// All wording comes from `texts`, so passing another Localization changes the state word and the
// sentence pattern together.
QString SearchStepRow::spokenLabel(const SearchStep& step, const Localization& texts) {
  QString state;
  switch (step.mark.state) {
    case State::busy: state = texts.text(DOVRIN_TEXT("bezig")); break;
    case State::waiting: state = texts.text(DOVRIN_TEXT("wacht")); break;
    case State::done: state = texts.text(DOVRIN_TEXT("klaar")); break;
    case State::halted: state = texts.text(DOVRIN_TEXT("gestopt")); break;
  }
  return texts.fill(DOVRIN_TEXT("%@: %@, %@"), step.title, state, step.figure);
}

void SearchStepRow::apply() {
  ++redraws_;
  const int side = QFontMetrics(ReelkeepFont::ui(13)).height();
  const ThemeColour* colour = markColour(step_.mark);
  const QColor ink = colour ? colour->resolve() : palette().color(QPalette::PlaceholderText);
  mark_->setPixmap(tinted(reelkeepSymbol(QString::fromLatin1(markSymbol(step_.mark))), side, ink));
  title_->setText(step_.title);
  setTextColour(*title_, step_.mark.state == State::waiting ? ReelkeepTheme::ink2().resolve()
                                                            : palette().color(QPalette::WindowText));
  // A busy step without a known share gets no bar; this test also guards the dereference below.
  const bool withBar = step_.mark.state == State::busy && step_.mark.fraction.has_value();
  bar_->setVisible(withBar);
  // The bar's range is 0 to 1000, so a share of 0.4567 becomes 456.7 and shows as 457.
  if (withBar) bar_->setValue(int(std::lround(barFraction(*step_.mark.fraction) * 1000)));
  figure_->setText(step_.figure);
  setAccessibleName(spokenLabel(step_));
}

}  // namespace app
