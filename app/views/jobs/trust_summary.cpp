/*
 * Builds a small panel that tells the user their source stays unchanged: a shield with a title and
 * subtitle, and below it a warning for engineering builds. Whether the warning shows is settled at
 * construction, from a flag given directly or asked once from the helper service. The warning
 * widget is added to the panel either way and takes itself out of the layout when it is not
 * needed. Widgets are made without a parent and get one when they or their layout are added.
 */
#include "app/views/jobs/trust_summary.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/base/core/localization.h"
#include "app/base/design/components.h"
#include "app/base/design/fonts.h"
#include "app/base/design/symbols.h"
#include "app/base/design/theme.h"
#include "app/clients/helper/privileged_helper_service.h"
#include "app/views/jobs/view_parts.h"

namespace app {

namespace {

QString engineeringWarningText() {
  return localized(
      "Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een "
      "ontwikkelaarsinstelling.");
}

QString trustTitle() { return localized("Veilig lokaal herstel"); }
QString trustSubtitle() { return localized("Je bron blijft ongewijzigd"); }
QString trustSymbolDescription() { return localized("Beveiligd"); }

}  // namespace

// When not shown, the constructor stops early, so the widget has no layout, children or accessible
// name.
EngineeringBuildWarning::EngineeringBuildWarning(bool engineeringBuild, QWidget* parent)
    : QWidget(parent), shown_(engineeringBuild) {
  setObjectName(QStringLiteral("engineering-build-warning"));
  if (!shown_) {
    // Nothing drawn and no room taken, not even the stack's spacing.
    setFixedSize(0, 0);
    // An explicitly hidden widget is skipped by a box layout together with its spacing, and is not
    // shown along with its parent. Size zero alone would still cost the panel's spacing of 8.
    setVisible(false);
    return;
  }
  // The icon is drawn in a colour resolved here, while the label below is handed the theme colour
  // itself.
  const QColor warning = ReelkeepTheme::warning().resolve();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* icon = iconLabel(reelkeepSymbol(QStringLiteral("exclamationmark.triangle.fill")), 12, warning);
  icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* text = new ThemedLabel(engineeringWarningText(), ReelkeepTheme::warning());
  text->setObjectName(QStringLiteral("engineering-build-warning-text"));
  text->setFont(ReelkeepFont::ui(10.5));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addWidget(text, 1);
  setAccessibleName(text->text());
  // The wrapped text gets taller as the panel gets narrower, so the height is declared to depend
  // on the width.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

EngineeringBuildWarning::EngineeringBuildWarning(const PrivilegedHelperService& service, QWidget* parent)
    : EngineeringBuildWarning(service.usesEngineeringRegistrationOverride(), parent) {}

// Both hints are zero when not shown, so a layout that asks gets the same answer as the fixed
// size.
QSize EngineeringBuildWarning::sizeHint() const { return shown_ ? QWidget::sizeHint() : QSize(0, 0); }
QSize EngineeringBuildWarning::minimumSizeHint() const { return shown_ ? QWidget::minimumSizeHint() : QSize(0, 0); }

TrustSummaryView::TrustSummaryView(bool engineeringBuild, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("trust-summary"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(8);

  header_ = new CombinedElement;
  header_->setObjectName(QStringLiteral("trust-header"));
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  // The symbol at the height of the interface face of 17.
  const int symbolSize = int(QFontMetricsF(ReelkeepFont::ui(17)).height());
  row->addWidget(iconLabel(reelkeepSymbol(QStringLiteral("checkmark.shield.fill")), symbolSize,
                           StandardColours::green().resolve()),
                 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* title = new QLabel(trustTitle());
  title->setObjectName(QStringLiteral("trust-title"));
  title->setFont(ReelkeepFont::ui(13, ReelkeepFont::Weight::semibold));
  auto* subtitle = new ThemedLabel(trustSubtitle(), StandardColours::secondary());
  subtitle->setObjectName(QStringLiteral("trust-subtitle"));
  subtitle->setFont(ReelkeepFont::ui(10.5));
  texts->addWidget(title);
  texts->addWidget(subtitle);
  row->addLayout(texts);
  // Takes the spare width, keeping the symbol and texts together at the leading edge.
  row->addStretch();
  // Read as one element: the symbol's meaning, the title and the subtitle together.
  header_->setAccessibleName(trustSymbolDescription() + QStringLiteral(", ") + title->text() + QStringLiteral(", ") +
                             subtitle->text());
  header_->setFocusPolicy(Qt::NoFocus);
  stack->addWidget(header_);

  warning_ = new EngineeringBuildWarning(engineeringBuild);
  stack->addWidget(warning_);
}

// The service is asked once and not stored by this constructor, so a later change there does not
// alter the panel.
TrustSummaryView::TrustSummaryView(const PrivilegedHelperService& service, QWidget* parent)
    : TrustSummaryView(service.usesEngineeringRegistrationOverride(), parent) {}

}  // namespace app
