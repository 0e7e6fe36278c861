// One step of the search as a row of the search progress card: the mark (a symbol in the
// colour of its state), the title (quieter while the step waits), a progress bar only while the
// step is busy with a known share, and the figure. Spoken as one element: "title: state,
// figure". A row changes its widgets only when its step changes. GUI thread only.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <optional>

#include "app/base/core/localization.h"
#include "app/base/design/theme.h"
#include "app/views/search/search_steps.h"

namespace app {

class SearchStepRow final : public QWidget {
 public:
  explicit SearchStepRow(SearchStep step, QWidget* parent = nullptr);

  const SearchStep& step() const { return step_; }
  // Shows `step`; nothing happens when it equals the step shown.
  void setStep(SearchStep step);
  // How many times the row's content was changed since it was made (the first showing counts).
  int redraws() const { return redraws_; }
  // The width of the title column, so that the card's rows line up.
  int titleWidthHint() const;
  void setTitleWidth(int width);

  QLabel& markLabel() { return *mark_; }
  QLabel& titleLabel() { return *title_; }
  QLabel& figureLabel() { return *figure_; }
  QProgressBar& bar() { return *bar_; }

  // The symbol of a mark, and its colour (none: the secondary text colour).
  static const char* markSymbol(const SearchStep::Mark& mark);
  static const ThemeColour* markColour(const SearchStep::Mark& mark);
  // The share the bar shows: clamped to 0…1, not-a-number as 0.
  static double barFraction(double fraction);
  // "%@: %@, %@" with the title, the state word and the figure.
  static QString spokenLabel(const SearchStep& step, const Localization& texts = Localization::shared());

 private:
  void apply();

  SearchStep step_;
  int redraws_ = 0;
  QLabel* mark_;
  QLabel* title_;
  QProgressBar* bar_;
  QLabel* figure_;
};

}  // namespace app
